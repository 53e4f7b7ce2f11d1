#pragma once
// Reading and replacing the small files the game keeps (the store, the settings, a screenshot)
// so that nothing but a regular file is ever read or replaced, a read never blocks or runs
// away, and a crash or a power cut leaves either the old file or the new one, whole.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Far above any real profile or settings file; anything larger is not one of ours.
constexpr std::uintmax_t kMaxDataFileBytes = 4u << 20;

enum class FileReadStatus { Ok, Missing, Unreadable };

struct FileRead {
  FileReadStatus status = FileReadStatus::Missing;
  std::string text;
  std::string error;  // why it is unreadable
};

// Reads a regular file of at most maxBytes. A symbolic link, a directory, a device, a named
// pipe, a larger file or one that cannot be opened or read is Unreadable, with the reason.
FileRead ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

// What stands at path when it is not a regular file ("a symbolic link", "a named pipe", ...);
// empty for a regular file or nothing at all.
std::string NonRegularKind(const std::filesystem::path& path);

// Replaces path with text: writes a temporary of this process's own name beside it, flushes it
// to disk, renames it over path and flushes the directory. Refuses anything at path that is
// not a regular file. False with the path and the reason in error.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error);

// Whether a file name is one of the temporaries WriteFileAtomically makes.
bool IsTemporaryName(std::string_view fileName);

// Removes the temporaries a crashed save left in dir; returns how many. Only for the holder
// of the directory's lock: another copy's save may be under way.
int RemoveStaleTemporaries(const std::filesystem::path& dir);

namespace safe_file_testing {
// Makes WriteFileAtomically stop after the temporary is written and flushed, before the
// rename: what a crash at the worst moment leaves behind.
void StopBeforeRename(bool stop);
}  // namespace safe_file_testing

}  // namespace engine
