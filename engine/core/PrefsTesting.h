#pragma once

namespace engine::prefs_testing {

// Makes Save() stop after the temporary file is written and flushed, before the rename: what a
// crash at the worst moment would leave behind.
void FailNextSavesBeforeRename(bool fail);

}  // namespace engine::prefs_testing
