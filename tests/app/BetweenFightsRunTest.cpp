// The campaign played whole by the pilots, windows and advertisements included: the report's
// fields, the advertisement decisions in the data directory, the weapon catalogue's models, and
// the switch that turns advertisements off.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "content/campaign/CampaignData.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a run leaves behind. A status of -1 means the program was not run or did not exit normally;
// dir is kept for the test to read and remove.
struct PlayedRun {
  int status = -1;
  Json report;
  fs::path dir;
};

// Runs the program through the shell and parses the last line it prints as the report. The env
// text stands in front of the command, so its assignments hold for that run alone.
PlayedRun Play(const std::string& tag, const std::string& args, const std::string& env = "") {
  PlayedRun r;
  const char* bin = std::getenv("VORN_BIN");
  if (!bin) {
    ADD_FAILURE() << "VORN_BIN is not set (run through ctest)";
    return r;
  }
  // The tag and the process id keep runs apart, and anything left under the same name is cleared.
  r.dir = fs::temp_directory_path() / ("vorn-between-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(r.dir);
  // The output goes beside the data directory, not into it: the directory has just been removed,
  // and the shell opens the redirection before the program starts.
  const fs::path out = r.dir.string() + ".out";
  const std::string cmd = env + " '" + bin + "' --headless --autoplay --report --data-dir '" +
                          r.dir.string() + "' " + args + " >'" + out.string() + "' 2>/dev/null";
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::string text = Slurp(out);
  fs::remove(out);
  // The search begins before the final newline. In "a\nb\n" it starts at index 2, finds the
  // newline at 1 and leaves "b\n".
  const auto last = text.find_last_of('\n', text.size() >= 2 ? text.size() - 2 : 0);
  // Parsing does not throw here; a line that is not JSON gives a value that fails is_object.
  r.report = Json::parse(text.substr(last == std::string::npos ? 0 : last + 1), nullptr, false);
  return r;
}

TEST(BetweenFightsRunTest, ACampaignWithEveryWindowEarnsAndEquipsAWeapon) {
  PlayedRun r = Play("six", "--levels 6 --seed 3");
  ASSERT_EQ(r.status, 0);
  ASSERT_TRUE(r.report.is_object());
  const Json& f = r.report;
  EXPECT_EQ(f["levelsPlayed"], 6);
  EXPECT_GE(f["weaponsEarned"].get<int>(), 1);
  EXPECT_NE(f["equippedWeapon"], "Fists");
  EXPECT_TRUE(f["coins"].is_number_integer());
  EXPECT_GE(f["upgradesBought"].get<int>(), 1);
  EXPECT_GT(f["offersAccepted"].get<int>() + f["offersRefused"].get<int>(), 0);
  ASSERT_TRUE(f["adsShown"].is_object());
  EXPECT_GE(f["adsShown"]["interstitial"].get<int>(), 1);

  // Every decision is a line of its own, and the shown cards add up to the report's count.
  std::istringstream lines(Slurp(r.dir / "ads.jsonl"));
  std::string line;
  int shown = 0, requests = 0;
  while (std::getline(lines, line)) {
    const Json j = Json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object()) << line;
    if (j["call"] == "request") ++requests;
    // Banners are left out because the report's sum below takes in interstitial and rewarded cards
    // alone.
    if (j["call"] == "show" && j["kind"] != "banner") ++shown;
  }
  EXPECT_GT(requests, 2);
  EXPECT_EQ(shown, f["adsShown"]["interstitial"].get<int>() + f["adsShown"]["rewarded"].get<int>());
  // A failed ASSERT returns before this line, so the directory then stays behind for a look.
  fs::remove_all(r.dir);
}

TEST(BetweenFightsRunTest, WithAdvertisementsOffNothingIsShownAndTheCampaignGoesOn) {
  PlayedRun r = Play("off", "--levels 3 --seed 2", "VORN_ADS_ENABLED=false");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.report["levelsPlayed"], 3);
  EXPECT_EQ(r.report["adsShown"]["interstitial"], 0);
  EXPECT_EQ(r.report["adsShown"]["rewarded"], 0);
  EXPECT_EQ(r.report["offersAccepted"], 0) << "no offer is ever opened";
  const std::string ads = Slurp(r.dir / "ads.jsonl");
  // Switched off, the log is still written: it holds no load call but does give the reason.
  EXPECT_EQ(ads.find("\"call\":\"load\""), std::string::npos);
  EXPECT_NE(ads.find("\"reason\":\"disabled\""), std::string::npos);
  fs::remove_all(r.dir);
}

TEST(BetweenFightsRunTest, EveryWeaponBeyondTheFistsHasAModelAndAnIcon) {
  std::string error;
  const game::SO_WeaponsList* weapons = content::GameWeapons(&error);
  ASSERT_NE(weapons, nullptr) << error;
  ASSERT_GE(weapons->list.size(), 6u);
  EXPECT_EQ(weapons->list[0].prefab, nullptr) << "the fists hold nothing";
  // Starts at 1, which passes over the fists and gives the price comparison a predecessor.
  for (size_t i = 1; i < weapons->list.size(); ++i) {
    SCOPED_TRACE(weapons->list[i].name);
    EXPECT_NE(weapons->list[i].prefab, nullptr);
    EXPECT_NE(weapons->list[i].weaponIcon, nullptr);
    EXPECT_GT(weapons->list[i].priceExperience, weapons->list[i - 1].priceExperience);
  }
}

}  // namespace
