#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <system_error>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentStorage.h"
#include "engine/core/PrefsTesting.h"
#include "engine/core/SafeFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.json";
constexpr const char* kLockName = "vorn.lock";

struct Store {
  Json values = Json::object();
  fs::path file;  // empty: in memory only
  Prefs::Status status;
  std::set<std::string, std::less<>> warnedKeys;
  int lockFd = -1;
  fs::path lockedDir;
};

Store& S() {
  static Store store;
  return store;
}

void Unlock() {
  Store& s = S();
  if (s.lockFd >= 0) ::close(s.lockFd);  // closing the descriptor releases the lock
  s.lockFd = -1;
  s.lockedDir.clear();
}

enum class LockResult { Held, InUse, Failed };

// An exclusive lock on dir/vorn.lock for the life of the process. The holder's pid is written
// into the file, so that a second copy can say who holds it.
LockResult Lock(const fs::path& dir, std::string& detail) {
  Store& s = S();
  if (s.lockFd >= 0 && s.lockedDir == dir) return LockResult::Held;
  Unlock();
  const fs::path lockFile = dir / kLockName;
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    detail = std::strerror(errno);
    return LockResult::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    char pid[32] = {};
    const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
    ::close(fd);
    if (err != EWOULDBLOCK) {
      detail = std::strerror(err);
      return LockResult::Failed;
    }
    std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : std::string();
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    detail = holder.empty() ? std::string() : " (pid " + holder + ")";
    return LockResult::InUse;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The pid is only for the message of a second copy; the lock holds without it.
  }
  s.lockFd = fd;
  s.lockedDir = dir;
  return LockResult::Held;
}

// A store file holds one object whose values are strings or whole numbers.
bool IsValidStore(const Json& j) {
  if (!j.is_object()) return false;
  for (const auto& [key, value] : j.items()) {
    if (!value.is_string() && !value.is_number_integer()) return false;
  }
  return true;
}

// Moves a damaged store out of the way under a name no other run has used, so that whatever
// it still holds can be recovered by hand.
void KeepBadFile(const fs::path& file) {
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  fs::path kept;
  for (int n = 0;; ++n) {
    kept = file;
    kept += ".bad-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(kept, ec))) break;
  }
  std::error_code ec;
  fs::rename(file, kept, ec);
  if (ec) {
    Log::Warning("Prefs: could not keep " + file.string() + " aside: " + ec.message() +
                 "; it will not be overwritten, and the profile lives in memory");
    S().status.saving = false;
  } else {
    Log::Warning("Prefs: kept the damaged store as " + kept.string());
  }
}

bool DirectoryWritable(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) return false;
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// Why a text read from the store file is not a store; empty when it is one.
std::string Damage(const std::string& text, Json& parsed) {
  // The parser would stop at a NUL and take the text before it as the whole store.
  if (text.find('\0') != std::string::npos) return "it holds a NUL byte";
  std::string error;
  std::optional<Json> j = ParseJson(text, &error);
  if (!j) return error;
  if (!IsValidStore(*j)) return "not a store of strings and whole numbers";
  parsed = std::move(*j);
  return {};
}

}  // namespace

void Prefs::Open(const fs::path& dir) {
  Store& s = S();
  s.values = Json::object();
  s.file = dir / kFileName;
  s.status = Status{};
  s.warnedKeys.clear();

  if (!DirectoryWritable(dir)) {
    Unlock();
    Log::Warning("Prefs: cannot write to " + dir.string() + "; progress is kept in memory only");
  } else {
    std::string detail;
    switch (Lock(dir, detail)) {
      case LockResult::Held:
        s.status.saving = true;
        if (const int n = RemoveStaleTemporaries(dir); n > 0) {
          Log::Info("Prefs: removed " + std::to_string(n) + " temporary file(s) of an earlier run");
        }
        break;
      case LockResult::InUse:
        s.status.inUse = true;
        Log::Warning("Prefs: " + dir.string() + " is in use by another copy of the game" + detail +
                     "; this copy reads the profile but keeps its changes in memory and saves "
                     "nothing");
        break;
      case LockResult::Failed:
        Log::Warning("Prefs: cannot lock " + (dir / kLockName).string() + " (" + detail +
                     "); progress is kept in memory only");
        break;
    }
  }

  const FileRead read = ReadRegularFile(s.file, kMaxDataFileBytes);
  if (read.status == FileReadStatus::Missing) return;
  if (read.status == FileReadStatus::Unreadable) {
    // Not damage: the file may be fine and only out of reach, so it is neither moved nor
    // written over.
    s.status.unreadable = true;
    s.status.saving = false;
    Log::Warning("Prefs: cannot read " + s.file.string() + " (" + read.error +
                 "); the file is left as it is and this run keeps the profile in memory");
    return;
  }
  Json parsed;
  const std::string damage = Damage(read.text, parsed);
  if (damage.empty()) {
    s.values = std::move(parsed);
    return;
  }
  s.status.damaged = true;
  Log::Warning("Prefs: " + s.file.string() + " is damaged (" + damage + "); starting empty");
  if (s.status.saving) {
    KeepBadFile(s.file);
  } else {
    Log::Warning("Prefs: leaving " + s.file.string() + " untouched");
  }
}

void Prefs::OpenInMemory() {
  Store& s = S();
  Unlock();
  s.values = Json::object();
  s.file.clear();
  s.status = Status{};
  s.warnedKeys.clear();
  safe_file_testing::StopBeforeRename(false);
}

const fs::path& Prefs::filePath() {
  return S().file;
}

const Prefs::Status& Prefs::status() {
  return S().status;
}

bool Prefs::HasKey(std::string_view key) {
  return S().values.contains(key);
}

void Prefs::DeleteKey(std::string_view key) {
  auto& v = S().values;
  auto it = v.find(key);
  if (it != v.end()) v.erase(it);
}

void Prefs::DeleteAll() {
  S().values = Json::object();
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  const auto& v = S().values;
  auto it = v.find(key);
  if (it == v.end() || !it->is_string()) return std::string(defaultValue);
  return it->get<std::string>();
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  S().values[std::string(key)] = std::string(value);
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  Store& s = S();
  auto it = s.values.find(key);
  if (it == s.values.end() || !it->is_number_integer()) return defaultValue;
  // Unsigned first: read as signed, 18446744073709551615 would pass as -1.
  const bool fits =
      it->is_number_unsigned()
          ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
          : it->get<std::int64_t>() >= INT32_MIN && it->get<std::int64_t>() <= INT32_MAX;
  if (fits) return static_cast<std::int32_t>(it->get<std::int64_t>());
  if (s.warnedKeys.insert(std::string(key)).second) {
    Log::Warning("Prefs: " + std::string(key) + " holds " + it->dump() +
                 ", outside the 32-bit range; reading it as " + std::to_string(defaultValue));
  }
  return defaultValue;
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
  S().values[std::string(key)] = value;
}

bool Prefs::Save() {
  Store& s = S();
  if (s.file.empty() || !s.status.saving) return false;
  std::string error;
  if (!WriteFileAtomically(s.file, s.values.dump(2, ' ', false, Json::error_handler_t::replace),
                           &error)) {
    Log::Warning("Prefs: " + error);
    return false;
  }
  FlushPersistentStorage();
  return true;
}

fs::path DefaultDataDirectory() {
  // A relative XDG_DATA_HOME would move the profile with the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return fs::path(xdg) / "vorn";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "vorn";
  }
  // No home at all (a bare service account): the working directory is the only sane choice.
  return fs::current_path() / "vorn-data";
}

namespace prefs_testing {
void FailNextSavesBeforeRename(bool fail) {
  safe_file_testing::StopBeforeRename(fail);
}
}  // namespace prefs_testing

}  // namespace engine
