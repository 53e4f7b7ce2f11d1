/*
 * Checks that settings survive a save and reopen, that environment variables win over stored
 * values, and that a settings.json which cannot be used is left untouched. Values go in through
 * the setters, reach the file with Save and come back after Open. The store is reached through
 * static calls and so is shared by all the tests here, which is why each one opens a directory or
 * an in-memory store before it sets or reads a value.
 */
#include "engine/core/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

fs::path FreshDir(const char* name) {
  // The process id keeps test runs going on at the same time out of each other's folders. A name
  // used again within one run is emptied first.
  fs::path dir = fs::temp_directory_path() / ("vorn-settings-" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(SettingsTest, SavedValuesReadBackAndTheEnvironmentOverrides) {
  const fs::path dir = FreshDir("roundtrip");
  engine::Settings::Open(dir);
  engine::Settings::SetBool("sound.on", false);
  engine::Settings::SetFloat("sound.volume", 0.25f);
  engine::Settings::SetString("ads.sdkKey", "abc");
  ASSERT_TRUE(engine::Settings::Save());

  engine::Settings::Open(dir);
  // Each fallback differs from the saved value, so a value lost on the way would show.
  EXPECT_FALSE(engine::Settings::GetBool("sound.on", true));
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("sound.volume", 1.0f), 0.25f);
  EXPECT_EQ(engine::Settings::GetString("ads.sdkKey", "x"), "abc");
  // Wrong type and missing keys read as the fallback.
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("ads.sdkKey", 7.0f), 7.0f);
  EXPECT_TRUE(engine::Settings::GetBool("missing", true));

  // The name gets a prefix and capitals, and the dot becomes an underscore.
  EXPECT_EQ(engine::Settings::EnvName("ads.sdkKey"), "VORN_ADS_SDKKEY");
  ::setenv("VORN_ADS_SDKKEY", "fromenv", 1);
  ::setenv("VORN_SOUND_VOLUME", "nan", 1);
  // The variables were set after Open, so they are looked up at the time of the read.
  EXPECT_EQ(engine::Settings::GetString("ads.sdkKey"), "fromenv");
  // A bad number in the environment gives the caller's fallback of 1.0, not the stored 0.25.
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("sound.volume", 1.0f), 1.0f);  // not finite
  ::unsetenv("VORN_ADS_SDKKEY");
  ::unsetenv("VORN_SOUND_VOLUME");
}

TEST(SettingsTest, AFileThatDoesNotParseIsNeverOverwritten) {
  const fs::path dir = FreshDir("damaged");
  { std::ofstream(dir / "settings.json") << "{ not json"; }
  engine::Settings::Open(dir);
  EXPECT_TRUE(engine::Settings::GetBool("sound.on", true));
  // The change gives Save something to write, so its refusal is put to the test.
  engine::Settings::SetBool("sound.on", false);
  EXPECT_FALSE(engine::Settings::Save());
  std::ifstream in(dir / "settings.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{ not json");
  engine::Settings::OpenInMemory();
}

std::string Describe(const fs::path& p) {
  std::error_code ec;
  // The status is that of the link itself, not of its target. Links and pipes must be sorted out
  // before the read below: opening a pipe without a writer would block, and /dev/zero has no end.
  const auto st = fs::symlink_status(p, ec);
  if (fs::is_symlink(st)) return "link to " + fs::read_symlink(p).string();
  if (fs::is_fifo(st)) return "pipe";
  if (fs::is_directory(st)) return "directory";
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SettingsTest, WhatIsNotASettingsFileIsLeftAsItIs) {
  using namespace std::string_literals;
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
      {"a named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
      {"a directory", [](const fs::path& f) { fs::create_directory(f); }},
      {"text after a NUL byte",
       [](const fs::path& f) {
         // The s suffix keeps the NUL and the brace after it, 21 bytes in all. As a plain literal
         // the text would stop at the NUL and leave 19 bytes of valid JSON.
         std::ofstream(f, std::ios::binary) << "{\"sound.on\": false}\0}"s;
       }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    const fs::path dir = FreshDir("odd");
    const fs::path file = dir / "settings.json";
    make(file);
    const std::string before = Describe(file);
    engine::Settings::Open(dir);
    // The last case's text says false, so reading true shows that not even the part before the NUL
    // was taken.
    EXPECT_TRUE(engine::Settings::GetBool("sound.on", true));
    engine::Settings::SetBool("sound.on", false);
    EXPECT_FALSE(engine::Settings::Save());
    // A save that put a regular file in place of the pipe, link or directory would change this
    // description.
    EXPECT_EQ(Describe(file), before);
  }
  engine::Settings::OpenInMemory();
}

TEST(SettingsTest, EverySetCountsAsAChange) {
  engine::Settings::OpenInMemory();
  unsigned last = engine::Settings::revision();
  const std::vector<std::pair<const char*, std::function<void()>>> sets = {
      {"string", [] { engine::Settings::SetString("a", "b"); }},
      {"float", [] { engine::Settings::SetFloat("sound.volume", 0.5f); }},
      {"bool", [] { engine::Settings::SetBool("sound.on", false); }},
  };
  for (const auto& [what, set] : sets) {
    SCOPED_TRACE(what);
    set();
    // Each revision is compared with the one just before it, so every kind of setter must raise it
    // by itself.
    EXPECT_GT(engine::Settings::revision(), last);
    last = engine::Settings::revision();
  }
}

}  // namespace
