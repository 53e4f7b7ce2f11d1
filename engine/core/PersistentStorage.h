#pragma once
// After a file of the data directory has been saved: makes it last. On the desktop the save's
// own fsync has done that; in the browser the data directory is a copy in memory of the page's
// persistent storage, which is written back here (in the background, whole files at a time).
namespace engine {
void FlushPersistentStorage();
}
