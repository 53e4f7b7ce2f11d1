#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/PrefsTesting.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Prefs;

namespace {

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
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    engine::prefs_testing::FailNextSavesBeforeRename(false);
    Prefs::OpenInMemory();
    ::chmod(dir_.c_str(), 0700);
    fs::remove_all(dir_);
    engine::Log::SetConsoleEnabled(true);
  }
  fs::path file() const { return dir_ / "prefs.json"; }
  std::vector<fs::path> KeptFiles() const {
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().rfind("prefs.json.bad-", 0) == 0) kept.push_back(e.path());
    }
    return kept;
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
  Prefs::Open(dir_);
  EXPECT_FALSE(Prefs::HasKey("level"));
}

TEST_F(PrefsTest, CrashBetweenWriteAndRenameKeepsTheOldStore) {
  Prefs::Open(dir_);
  Prefs::SetInt("coins", 10);
  ASSERT_TRUE(Prefs::Save());
  const std::string before = ReadAll(file());

  Prefs::SetInt("coins", 99);
  engine::prefs_testing::FailNextSavesBeforeRename(true);
  EXPECT_FALSE(Prefs::Save());
  engine::prefs_testing::FailNextSavesBeforeRename(false);

  EXPECT_EQ(ReadAll(file()), before);
  Prefs::Open(dir_);  // what the next start of the game sees
  EXPECT_EQ(Prefs::GetInt("coins"), 10);
  EXPECT_TRUE(KeptFiles().empty());
  // And the next save goes through over the leftover temporary file.
  Prefs::SetInt("coins", 11);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Open(dir_);
  EXPECT_EQ(Prefs::GetInt("coins"), 11);
}

TEST_F(PrefsTest, BadStoreFilesAreKeptAsideAndTheStoreStartsEmpty) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not json", "coins: 12"},
      {"truncated", R"({"coins": 12, "name": "Va)"},
      {"not an object", R"([1, 2, 3])"},
      {"wrong value type", R"({"coins": 12, "weapons": [1, 2]})"},
      {"fraction", R"({"coins": 1.5})"},
      {"empty file", ""},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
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
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
}

TEST(DataDirectoryTest, FollowsXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(engine::DefaultDataDirectory(), fs::path("/tmp/xdg/vorn"));
  ::unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (home) {
    EXPECT_EQ(engine::DefaultDataDirectory(), fs::path(home) / ".local/share/vorn");
  }
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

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
  Record back = parsed->get<Record>();
  EXPECT_EQ(back.coins, 5);  // wrong type keeps the default
  EXPECT_EQ(back.name, "player");
  EXPECT_EQ(back.weapons, std::vector<int>{2});
}

TEST(JsonTest, ParseErrorsAreReportedNotThrown) {
  std::string error;
  EXPECT_FALSE(engine::ParseJson("{\"a\":", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(engine::LoadJsonFile("/nonexistent/file.json", &error));
  EXPECT_NE(error.find("/nonexistent/file.json"), std::string::npos);
}

}  // namespace
