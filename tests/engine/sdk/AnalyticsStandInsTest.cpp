// The local stand-ins of the analytics services: what they record in memory and in their files,
// the switch that turns them all off, the key that is checked and never written down, and the
// social service's delay.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/core/Prefs.h"
#include "engine/core/Settings.h"
#include "engine/sdk/AnalyticsServices.h"
#include "support/StoreDataDir.h"
#include "support/TestWorld.h"

namespace {

using engine::Json;
namespace sdk = engine::sdk;

// Each test's own data directory, the store opened in it.
struct DataDir : vorn_test::StoreDataDir {
  DataDir() : StoreDataDir("sdk") {}
};

TEST(AnalyticsStandInsTest, EachServiceAppendsWhatItReceivesToItsOwnFile) {
  vorn_test::TestWorld tw;
  DataDir dir;
  // 32 lower-case hexadecimal digits, a shape Init accepts; the test of wrong shapes below shows
  // some that it refuses.
  const std::string key = "0123456789abcdef0123456789abcdef";
  sdk::Product().Init(key);
  const sdk::AnalyticsParams params{{"totalLevelNumber", 4}, {"sceneName", std::string("L")}};
  sdk::Product().LogEvent("mmStart", &params);
  sdk::Product().SetOnceUserProperty("reg_day", std::string("01/02/2026"));
  // A different value, so that an overwrite would show.
  sdk::Product().SetOnceUserProperty("reg_day", std::string("09/09/2029"));
  sdk::Product().SetUserProperty("session_id", 3);
  sdk::GameAnalytics().AddProgressionEvent(sdk::ProgressionStatus::Complete, "Scene_4");
  // The social service has had no Init in this test, and the event must still reach its file.
  sdk::Social().LogAppEvent("gameStart", nullptr);

  EXPECT_TRUE(sdk::LocalProduct()->initialized());
  EXPECT_EQ(sdk::LocalProduct()->userProperties()["reg_day"], "01/02/2026") << "set once";
  EXPECT_EQ(sdk::LocalProduct()->userProperties()["session_id"], 3);
  const std::string product = dir.Read("analytics-product.jsonl");
  EXPECT_EQ(product.find(key), std::string::npos) << "the key is never written down";
  std::istringstream lines(product);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    const Json j = Json::parse(line);
    EXPECT_TRUE(j.contains("t"));
    // Line n of the file must equal entry n in memory, so both hold the same events in the same
    // order.
    EXPECT_EQ(j, sdk::LocalProduct()->log().entries()[static_cast<size_t>(n)]);
    ++n;
  }
  // Init, LogEvent, two SetOnceUserProperty and SetUserProperty make five. The second set-once
  // changes no property but still leaves its line.
  EXPECT_EQ(n, 5);
  // The parameters are looked for as one piece of text, so they must be written without spaces and
  // in the order given.
  EXPECT_NE(product.find(R"("params":{"totalLevelNumber":4,"sceneName":"L"})"), std::string::npos);
  EXPECT_NE(dir.Read("analytics-game.jsonl").find(R"("status":"Complete","level":"Scene_4")"),
            std::string::npos);
  EXPECT_NE(dir.Read("analytics-social.jsonl").find(R"("name":"gameStart")"), std::string::npos);
}

TEST(AnalyticsStandInsTest, TurnedOffNothingIsWrittenOrKept) {
  vorn_test::TestWorld tw;
  DataDir dir;
  engine::Settings::SetBool("analytics.enabled", false);
  sdk::Product().Init("0123456789abcdef0123456789abcdef");
  sdk::Product().LogEvent("mmStart", nullptr);
  sdk::Product().SetUserProperty("session_id", 1);
  sdk::GameAnalytics().Initialize();
  sdk::Social().LogAppEvent("x", nullptr);
  // The files must not exist at all; an empty one would fail too.
  EXPECT_FALSE(dir.Has("analytics-product.jsonl"));
  EXPECT_FALSE(dir.Has("analytics-game.jsonl"));
  EXPECT_FALSE(dir.Has("analytics-social.jsonl"));
  EXPECT_TRUE(sdk::LocalProduct()->log().entries().empty());
  EXPECT_TRUE(sdk::LocalProduct()->userProperties().empty());
}

TEST(AnalyticsStandInsTest, AKeyOfTheWrongShapeIsNamedAsASettingNotShown) {
  // Among them are 32 digits in upper case, only 16 digits, and letters outside the hexadecimal
  // range.
  for (const char* bad :
       {"", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef", "secret-key"}) {
    // A world for each key: its log holds nothing of the key before, so one warning is the right
    // count each time.
    vorn_test::TestWorld tw;
    sdk::Product().Init(bad);
    EXPECT_FALSE(sdk::LocalProduct()->initialized()) << bad;
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "analytics.productKey"), 1) << bad;
    // An empty text is found in any log, so it would fail this check without cause.
    if (*bad) {
      EXPECT_FALSE(tw.log().Contains(bad)) << "the key itself is not logged";
    }
  }
}

TEST(AnalyticsStandInsTest, TheSocialServiceIsReadyItsDelayAfterInit) {
  vorn_test::TestWorld tw;
  engine::Settings::SetFloat("social.initDelay", 0.5f);
  int ready = 0;
  sdk::Social().Init([&] { ++ready; }, nullptr);
  // 0.45 s is short of the 0.5 s delay, and 0.1 s more passes it.
  tw.Seconds(0.45);
  EXPECT_FALSE(sdk::Social().IsInitialized());
  EXPECT_EQ(ready, 0);
  tw.Seconds(0.1);
  EXPECT_TRUE(sdk::Social().IsInitialized());
  EXPECT_EQ(ready, 1);
  // Twice the delay again, to catch a callback that repeats.
  tw.Seconds(1.0);
  EXPECT_EQ(ready, 1) << "once";
}

}  // namespace
