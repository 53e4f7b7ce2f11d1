/*
 * Runs the saved key-value store against real files in a fresh temporary directory, then checks
 * the data directory lookup and the JSON helpers. Most store tests put something on disk, open the
 * store there, and compare its status, the logged warnings and the files with what they expect.
 * Prefs is static, so its contents and its lock on the directory outlast a single test, and the
 * fixture puts it back in memory before deleting the directory. Opening the same directory again
 * stands for a new start of the game, since it drops unsaved values and reads the disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/PrefsTesting.h"
#include "engine/core/SafeFile.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using engine::LogLevel;
using engine::Prefs;

namespace {

// Gives the raw bytes, or an empty string when the file cannot be opened. The two-process test
// relies on that to skip samples taken before the first save.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    char tmpl[] = "/tmp/vorn-prefs-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so the template must be a writable
    // array and not a pointer to a literal.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // Cleared here as well, so that a test ending with the forced failure still on cannot pass it
    // to the next one.
    engine::prefs_testing::FailNextSavesBeforeRename(false);
    // This lets go of the lock file inside the directory, so it comes before the directory is
    // removed.
    Prefs::OpenInMemory();
    ::chmod(dir_.c_str(), 0700);
    // Deleting entries needs write permission on the directory, which one test takes away with
    // mode 0500. The chmod above gives it back.
    fs::remove_all(dir_);
    engine::Log::SetConsoleEnabled(true);
  }
  fs::path file() const { return dir_ / "prefs.json"; }
  std::vector<fs::path> KeptFiles() const {
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir_)) {
      // Searching backwards from position 0 can only match at the very start, which makes this a
      // prefix test.
      if (e.path().filename().string().rfind("prefs.json.bad-", 0) == 0) kept.push_back(e.path());
    }
    return kept;
  }
  std::vector<fs::path> Temporaries() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir_)) {
      // Uses the engine's own rule for temporary names, so the tests and the engine agree on what
      // counts as a leftover.
      if (engine::IsTemporaryName(e.path().filename().string())) found.push_back(e.path());
    }
    return found;
  }
  fs::path dir_;
  engine::LogCapture log_;
};

TEST_F(PrefsTest, ValuesSurviveSaveAndReopen) {
  Prefs::Open(dir_);
  EXPECT_FALSE(Prefs::HasKey("coins"));
  EXPECT_EQ(Prefs::GetInt("coins", 7), 7);
  Prefs::SetInt("coins", 120);
  Prefs::SetString("name", "Вася");
  Prefs::SetString("gone", "x");
  Prefs::DeleteKey("gone");
  ASSERT_TRUE(Prefs::Save());

  // Going to memory first drops the loaded values, so what the next Open returns must have come
  // from the file.
  Prefs::OpenInMemory();
  EXPECT_FALSE(Prefs::HasKey("coins"));
  Prefs::Open(dir_);
  EXPECT_EQ(Prefs::GetInt("coins"), 120);
  EXPECT_EQ(Prefs::GetString("name"), "Вася");
  EXPECT_FALSE(Prefs::HasKey("gone"));
  // A key of the other kind reads as missing rather than as a converted value.
  EXPECT_EQ(Prefs::GetString("coins", "none"), "none");
  EXPECT_EQ(Prefs::GetInt("name", -1), -1);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_F(PrefsTest, ChangesAreNotWrittenUntilSave) {
  Prefs::Open(dir_);
  Prefs::SetInt("level", 3);
  EXPECT_FALSE(fs::exists(file()));
  // Opening the directory again discards the value that was set but not saved.
  Prefs::Open(dir_);
  EXPECT_FALSE(Prefs::HasKey("level"));
}

TEST_F(PrefsTest, CrashBetweenWriteAndRenameKeepsTheOldStore) {
  Prefs::Open(dir_);
  Prefs::SetInt("coins", 10);
  ASSERT_TRUE(Prefs::Save());
  const std::string before = ReadAll(file());

  Prefs::SetInt("coins", 99);
  // The forced failure stops Save after the temporary file is written and before it replaces the
  // store. Save then returns false, the old file keeps its bytes, and one temporary is left
  // behind.
  engine::prefs_testing::FailNextSavesBeforeRename(true);
  EXPECT_FALSE(Prefs::Save());
  engine::prefs_testing::FailNextSavesBeforeRename(false);

  EXPECT_EQ(ReadAll(file()), before);
  EXPECT_EQ(Temporaries().size(), 1u);
  // The leftover is deleted, not adopted, so the value is the saved 10 and not the 99 that never
  // reached the store.
  Prefs::Open(dir_);  // what the next start of the game sees
  EXPECT_EQ(Prefs::GetInt("coins"), 10);
  EXPECT_TRUE(KeptFiles().empty());
  EXPECT_TRUE(Temporaries().empty());
  // And the next save goes through over the leftover temporary file.
  Prefs::SetInt("coins", 11);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Open(dir_);
  EXPECT_EQ(Prefs::GetInt("coins"), 11);
}

TEST_F(PrefsTest, BadStoreFilesAreKeptAsideAndTheStoreStartsEmpty) {
  // The last case needs its s suffix: converted from a plain literal, the string would end at the
  // first NUL and lose the part the case is about.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not json", "coins: 12"},
      {"truncated", R"({"coins": 12, "name": "Va)"},
      {"not an object", R"([1, 2, 3])"},
      {"wrong value type", R"({"coins": 12, "weapons": [1, 2]})"},
      {"fraction", R"({"coins": 1.5})"},
      {"empty file", ""},
      // The parser stops at a NUL; what follows must not be silently dropped.
      {"NUL byte", "{\"coins\": 12}\0{\"name\": \"x\"}"s},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    // Earlier cases leave their kept copies behind. Without this the count of exactly one below
    // would fail from the second case on.
    for (const auto& k : KeptFiles()) fs::remove(k);
    WriteAll(file(), text);
    log_.Clear();

    Prefs::Open(dir_);
    EXPECT_FALSE(Prefs::HasKey("coins"));
    EXPECT_GE(log_.Count(LogLevel::Warning, file().string()), 1);
    const auto kept = KeptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadAll(kept[0]), text);

    // Saving afterwards must not destroy the kept copy.
    Prefs::SetInt("coins", 1);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(ReadAll(kept[0]), text);
    fs::remove(file());
  }
}

TEST_F(PrefsTest, UnwritableDirectoryWarnsOnceAndRunsInMemory) {
  if (::geteuid() == 0) {
    // root ignores permission bits; a path under a regular file is unwritable for everyone.
    WriteAll(dir_ / "plain", "x");
    // The parent of this path is a regular file, so no directory can be created there, whoever
    // asks.
    Prefs::Open(dir_ / "plain" / "sub");
  } else {
    ::chmod(dir_.c_str(), 0500);
    Prefs::Open(dir_);
  }
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
  Prefs::SetInt("coins", 5);
  EXPECT_EQ(Prefs::GetInt("coins"), 5);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_FALSE(Prefs::Save());
  // The single warning came from Open. The two failed saves add none, so a game that saves often
  // does not flood the log.
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
}

// What stands at the store's path, so that a test can see it was left exactly as it was.
std::string Describe(const fs::path& p) {
  // lstat looks at the link itself where stat would follow it. The type checks come before any
  // read, because ReadAll on a pipe without a writer would block and /dev/zero never ends.
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(p).string();
  if (S_ISFIFO(st.st_mode)) return "pipe";
  if (S_ISDIR(st.st_mode)) return "directory";
  // Contents are compared only below 4096 bytes. The 400 MB file is judged by its size alone,
  // 419430400 bytes, without reading it.
  return "file of " + std::to_string(st.st_size) +
         " bytes: " + (st.st_size < 4096 ? ReadAll(p) : std::string("..."));
}

TEST_F(PrefsTest, WhatCannotBeReadIsLeftWhereItIsAndNeverOverwritten) {
  const std::string store = R"({"coins": 12})";
  WriteAll(dir_ / "real.json", store);
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"a directory", [&] { fs::create_directory(file()); }},
      // Opened the ordinary way, a pipe with no writer blocks the start for ever.
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file()); }},
      {"a link to a store", [&] { fs::create_symlink(dir_ / "real.json", file()); }},
      {"a 400 MB file",
       [&] {
         WriteAll(file(), store);
         fs::resize_file(file(), 400u << 20);  // sparse: costs no disk
       }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    make();
    const std::string before = Describe(file());
    log_.Clear();

    Prefs::Open(dir_);
    // Unreadable is a different state from damaged: the contents are unknown, so nothing is moved
    // aside, no values are loaded, and saving stays off for as long as the store is open.
    EXPECT_TRUE(Prefs::status().unreadable);
    EXPECT_FALSE(Prefs::status().saving);
    EXPECT_FALSE(Prefs::HasKey("coins"));
    EXPECT_EQ(log_.Count(LogLevel::Warning, "cannot read " + file().string()), 1)
        << (log_.lines().empty() ? "" : log_.lines().back().text);
    Prefs::SetInt("coins", 99);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(Describe(file()), before);
    EXPECT_TRUE(KeptFiles().empty());
    // Describe shows only where a link points, so the file behind it is checked separately. A save
    // that followed the link would show up here.
    EXPECT_EQ(ReadAll(dir_ / "real.json"), store);
    // Handles every kind of entry made above. For a link it removes the link and not its target,
    // so real.json is still there for later cases.
    fs::remove_all(file());
  }
}

TEST_F(PrefsTest, AFileWithoutReadPermissionIsNotDamage) {
  const std::string store = R"({"coins": 12})";
  WriteAll(file(), store);
  ASSERT_EQ(::chmod(file().c_str(), 0), 0);
  // Permission bits do not stop root; checking files as another user does.
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    // The other user must be able to enter the directory and create the lock file, so that the
    // store's own mode is the only thing in the way.
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    ::setfsuid(65534);
    // setfsuid reports no errors and returns the previous id. Asking for the same id a second time
    // is how to learn whether the first call took effect.
    if (::setfsuid(65534) != 65534) GTEST_SKIP() << "cannot check files as another user";
  }
  Prefs::Open(dir_);
  // Copied now, because OpenInMemory below changes the store's state before the checks run.
  const Prefs::Status status = Prefs::status();
  Prefs::SetInt("coins", 1);
  const bool saved = Prefs::Save();
  Prefs::OpenInMemory();  // lets go of the lock file made by the other user
  if (asRoot) ::setfsuid(0);

  EXPECT_TRUE(status.unreadable);
  EXPECT_FALSE(status.damaged);
  EXPECT_FALSE(saved);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "Permission denied"), 1);
  EXPECT_EQ(ReadAll(file()), store);
  EXPECT_TRUE(KeptFiles().empty());
}

TEST_F(PrefsTest, WholeNumbersOutsideThe32BitRangeReadAsTheDefaultAndAreKept) {
  WriteAll(file(), R"({"u64": 18446744073709551615, "i64": 9223372036854775807,
    "over": 2147483648, "under": -2147483649, "max": 2147483647, "min": -2147483648})");
  Prefs::Open(dir_);
  // The last two lie one step outside the range: 2147483648 is INT32_MAX + 1 and -2147483649 is
  // INT32_MIN - 1. The limits themselves, checked after the loop, still read as values.
  for (const char* key : {"u64", "i64", "over", "under"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Prefs::GetInt(key, 7), 7);
    EXPECT_EQ(Prefs::GetInt(key, 7), 7);
    EXPECT_EQ(log_.Count(LogLevel::Warning, key), 1);  // once, however often it is read
  }
  EXPECT_EQ(Prefs::GetInt("max"), INT32_MAX);
  EXPECT_EQ(Prefs::GetInt("min"), INT32_MIN);
  ASSERT_TRUE(Prefs::Save());
  // GetInt answered 7 for this key, yet saving writes the original number back. The default is
  // only an answer to the caller and never replaces the stored value.
  EXPECT_NE(ReadAll(file()).find("18446744073709551615"), std::string::npos);
}

TEST_F(PrefsTest, ASecondCopyReadsTheProfileButNeverWritesIt) {
  WriteAll(file(), R"({"coins": 5})");
  WriteAll(dir_ / "prefs.json.tmp-4242-1", "{");  // the other copy's save under way
  // The other copy: a lock of its own on the same file (flock conflicts within one process).
  const int other = ::open((dir_ / "vorn.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  // The number in the lock file is where the pid in the expected warning comes from.
  ASSERT_EQ(::write(other, "4242\n", 5), 5);

  Prefs::Open(dir_);
  EXPECT_TRUE(Prefs::status().inUse);
  EXPECT_FALSE(Prefs::status().saving);
  EXPECT_EQ(Prefs::GetInt("coins"), 5);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "in use by another copy of the game (pid 4242)"), 1);
  EXPECT_TRUE(log_.Contains("in memory"));
  Prefs::SetInt("coins", 6);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_EQ(ReadAll(file()), R"({"coins": 5})");
  // Without the lock, Open must not clean up: this temporary may be a save the other copy is about
  // to rename into place.
  EXPECT_TRUE(fs::exists(dir_ / "prefs.json.tmp-4242-1"));
  ::close(other);

  // Once the other copy is gone the directory is ours, and stays ours for the run.
  Prefs::Open(dir_);
  EXPECT_TRUE(Prefs::status().saving);
  // The same file that was left alone above is now removed, since holding the lock means no other
  // copy can still be writing it.
  EXPECT_TRUE(Temporaries().empty());
  const int third = ::open((dir_ / "vorn.lock").c_str(), O_RDWR);
  ASSERT_GE(third, 0);
  EXPECT_NE(::flock(third, LOCK_EX | LOCK_NB), 0);
  Prefs::OpenInMemory();
  // Taking the lock succeeds only now, which shows that going to memory releases it.
  EXPECT_EQ(::flock(third, LOCK_EX | LOCK_NB), 0);
  ::close(third);
}

TEST_F(PrefsTest, StaleTemporariesAreRemovedAtStartAndNothingElse) {
  for (const char* name :
       {"prefs.json.tmp", "prefs.json.tmp-77-3", "settings.json.tmp-77", "settings.json.tmp-77-12",
        "notes.tmp-x", "prefs.json.tmp-7a-1", "analytics.jsonl"}) {
    WriteAll(dir_ / name, "x");
  }
  Prefs::Open(dir_);
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) left.insert(e.path().filename().string());
  // The first four names are gone. The one with 7a stays, as that is not a plain number, and so do
  // files not named like a store's temporary. vorn.lock was not in the list: Open creates it.
  EXPECT_EQ(left, (std::set<std::string>{"notes.tmp-x", "prefs.json.tmp-7a-1", "analytics.jsonl",
                                         "vorn.lock"}));
}

// Two processes saving in a loop while a third reads the file: every sample must be a store.
TEST_F(PrefsTest, TwoCopiesSavingAtOnceNeverLeaveAFileThatDoesNotLoad) {
  // A flock is shared with forked children through the inherited descriptor. Holding none here
  // makes the two children compete for a lock each opens itself.
  Prefs::OpenInMemory();
  const std::string pad(2000, 'p');
  pid_t children[2];
  for (pid_t& child : children) {
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Both children open the same directory and one gets the lock. For the other each Save
      // returns false, so it counts no saves and exits with 3. Leaving through _exit keeps a child
      // from running the fixture's TearDown, which would delete the directory under the others.
      Prefs::Open(dir_);
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
      int saves = 0;
      for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
        Prefs::SetInt("n", i);
        Prefs::SetString("pad", pad + std::to_string(i));
        if (Prefs::Save()) ++saves;
      }
      ::_exit(saves > 0 ? 0 : 3);  // 3: this copy kept its profile in memory
    }
  }
  int samples = 0, bad = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < end) {
    // Reads without any lock while saves go on. Because a save renames a finished file into place,
    // a read sees either the old store or the new one, never half of each.
    const std::string text = ReadAll(file());
    if (text.empty()) continue;  // not written yet
    ++samples;
    if (!engine::ParseJson(text)) ++bad;
  }
  std::vector<int> codes;
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    codes.push_back(WEXITSTATUS(status));
  }
  // Either child may win the lock, so the codes are sorted before comparing.
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<int>{0, 3}));  // one writer, one copy in memory
  // Without at least one sample, the check for no bad ones would pass having proved nothing.
  EXPECT_GT(samples, 0);
  EXPECT_EQ(bad, 0) << "of " << samples << " samples";
  // Both children have exited and their locks went with them, so this Open can own the directory
  // and clear any temporaries.
  Prefs::Open(dir_);
  EXPECT_TRUE(Prefs::HasKey("n"));
  EXPECT_FALSE(Prefs::status().damaged);
  EXPECT_TRUE(Temporaries().empty());
}

TEST(DataDirectoryTest, FollowsXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied at once, because the setenv calls below may invalidate the pointer getenv returned.
  // After this, oldXdg only tells whether the variable was set.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(engine::DefaultDataDirectory(), fs::path("/tmp/xdg/vorn"));
  const char* home = std::getenv("HOME");
  // A relative XDG_DATA_HOME is ignored, as the convention says.
  for (const char* xdg : {"", "relative/data", "./data"}) {
    SCOPED_TRACE(xdg);
    ::setenv("XDG_DATA_HOME", xdg, 1);
    if (home) {
      EXPECT_EQ(engine::DefaultDataDirectory(), fs::path(home) / ".local/share/vorn");
    }
  }
  ::unsetenv("XDG_DATA_HOME");
  if (home) {
    EXPECT_EQ(engine::DefaultDataDirectory(), fs::path(home) / ".local/share/vorn");
  }
  // If the variable was not set at the start, the unsetenv above has already restored that state.
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

// The member initialisers double as the defaults for reading: a field that is missing or has the
// wrong type keeps its value from here.
struct Record {
  int coins = 5;
  std::string name = "player";
  std::vector<int> weapons;
};
VORN_JSON_RECORD(Record, coins, name, weapons)

TEST(JsonTest, RecordsKeepDeclaredOrderAndDefaults) {
  Record r;
  r.weapons = {3, 1};
  engine::Json j = r;
  EXPECT_EQ(engine::ToCompactJson(j), R"({"coins":5,"name":"player","weapons":[3,1]})");

  auto parsed = engine::ParseJson(R"({"weapons":[2],"coins":"lots"})");
  ASSERT_TRUE(parsed);
  // Each field is read on its own: coins holds a string and stays 5, name is absent and stays as
  // declared, and weapons is still taken although its neighbour was unusable.
  Record back = parsed->get<Record>();
  EXPECT_EQ(back.coins, 5);  // wrong type keeps the default
  EXPECT_EQ(back.name, "player");
  EXPECT_EQ(back.weapons, std::vector<int>{2});
}

TEST(JsonTest, ParseErrorsAreReportedNotThrown) {
  std::string error;
  EXPECT_FALSE(engine::ParseJson("{\"a\":", &error));
  EXPECT_FALSE(error.empty());
  // Reuses the string that already holds the parse error. Finding the path in it shows that the
  // message was written anew for this failure.
  EXPECT_FALSE(engine::LoadJsonFile("/nonexistent/file.json", &error));
  EXPECT_NE(error.find("/nonexistent/file.json"), std::string::npos);
}

}  // namespace
