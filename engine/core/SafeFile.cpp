/*
 * Reads and replaces whole files, accepting only regular ones. A read checks the path, opens it,
 * then checks the opened descriptor again before taking the content up to a limit. A write goes to
 * a temporary file in the same directory, is flushed, and is then renamed over the target, so
 * readers see the old content or the new. Temporaries left by an interrupted run are recognised by
 * their names and removed separately.
 */
#include "engine/core/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::atomic<bool> stopBeforeRename{false};
std::atomic<unsigned> temporaryCount{0};

// Empty means a regular file; callers treat any other result as a reason to refuse.
std::string Kind(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// write may take only part of the text, so the accepted bytes are dropped from the front and the
// rest is tried again.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

// lstat looks at a link itself, not its target. A path that cannot be examined also gives an empty
// result, which lets WriteFileAtomically create a file that does not exist yet.
std::string NonRegularKind(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return Kind(st.st_mode);
}

FileRead ReadRegularFile(const fs::path& path, std::uintmax_t maxBytes) {
  FileRead r;
  auto unreadable = [&](const std::string& why) {
    r.status = FileReadStatus::Unreadable;
    r.error = why;
    r.text.clear();
    return r;
  };
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return r;  // nothing there
    return unreadable(std::strerror(errno));
  }
  if (const std::string kind = Kind(st.st_mode); !kind.empty()) return unreadable("it is " + kind);
  // Non-blocking and not following a link: a pipe or a device swapped in after the look above
  // still cannot hang the start or be read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return unreadable(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) return unreadable(std::strerror(errno));
  // The path may have come to name something else since the first look; this asks about the file
  // actually opened.
  if (const std::string kind = Kind(st.st_mode); !kind.empty()) return unreadable("it is " + kind);
  auto tooLarge = [&] {
    return unreadable("it is larger than " + std::to_string(maxBytes) + " bytes");
  };
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
  // Read one byte past the limit, so that a file still growing is caught too.
  std::string text;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return unreadable(std::strerror(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // Exactly maxBytes is accepted. The text can pass the limit by at most one buffer before the
    // read is given up.
    if (text.size() > maxBytes) return tooLarge();
  }
  r.status = FileReadStatus::Ok;
  r.text = std::move(text);
  return r;
}

bool WriteFileAtomically(const fs::path& path, std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot write '" + path.string() + "': " + why;
    return false;
  };
  if (path.empty() || path.filename().empty()) return fail("no file name");
  if (const std::string kind = NonRegularKind(path); !kind.empty()) {
    return fail("it is " + kind + "; only a regular file is replaced");
  }
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";

  // A name of this process's own: two copies saving at once never write one temporary.
  fs::path temp = path;
  // The first write of process 4210 to prefs.json uses prefs.json.tmp-4210-1. Staying beside the
  // target keeps the rename within one directory. IsTemporaryName must accept whatever is built
  // here.
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++temporaryCount);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return fail(std::strerror(errno));
  bool ok = WriteAll(fd, text);
  // Kept because the close and unlink below may overwrite errno before the message is made.
  int savedErrno = errno;
  // Must come before the rename, or a crash could leave the final name on content that never
  // reached the disk.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(std::strerror(savedErrno));
  }
  // Leaves the temporary in place, unlike the failures around it, as a crash at this point would.
  if (stopBeforeRename) return fail("stopped before the rename");
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    savedErrno = errno;
    ::unlink(temp.c_str());
    return fail(std::strerror(savedErrno));
  }
  // The rename itself reaches the disk only with its directory.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool IsTemporaryName(std::string_view name) {
  const size_t at = name.rfind(".tmp");
  if (at == std::string_view::npos || at == 0) return false;
  std::string_view rest = name.substr(at + 4);
  // "x.tmp" (older builds), "x.tmp-PID", "x.tmp-PID-N".
  for (int part = 0; part < 2 && !rest.empty(); ++part) {
    if (rest[0] != '-') return false;
    rest.remove_prefix(1);
    const size_t dash = rest.find('-');
    // With no further dash this takes all that remains. An empty part fails, so "x.tmp-" is
    // rejected.
    if (!AllDigits(rest.substr(0, dash))) return false;
    rest = dash == std::string_view::npos ? std::string_view() : rest.substr(dash);
  }
  // For "x.tmp-42-3" the passes consume "-42" and "-3" and leave nothing; "x.tmp-42-3-7" still has
  // "-7" and is refused.
  return rest.empty();
}

// Does not check whether the process named in a temporary still runs, so call it only while
// holding the directory, as Prefs::Open does after taking its lock.
int RemoveStaleTemporaries(const fs::path& dir) {
  // Collected first and removed afterwards, so the directory is not changed while it is being
  // walked.
  std::vector<fs::path> stale;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (IsTemporaryName(it->path().filename().string()) && NonRegularKind(it->path()).empty()) {
      stale.push_back(it->path());
    }
  }
  int removed = 0;
  for (const fs::path& p : stale) {
    if (fs::remove(p, ec)) ++removed;
  }
  return removed;
}

namespace safe_file_testing {
void StopBeforeRename(bool stop) {
  stopBeforeRename = stop;
}
}  // namespace safe_file_testing

}  // namespace engine
