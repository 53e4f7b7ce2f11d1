// The analytics bootstrap and the event poster: events held back from the social service until
// it is ready and then delivered in order, the frame-rate buckets, and a single start-up.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/sdk/AnalyticsServices.h"
#include "game/services/Analitic.h"
#include "game/services/AnaliticEvent.h"
#include "support/TestWorld.h"

namespace {

using engine::Json;
using game::Analitic;
using game::AnaliticEvent;

// Keeps the order of the log, so comparing the result with a list checks the order and number of
// the calls as well as their names.
std::vector<std::string> Names(const std::vector<Json>& entries) {
  std::vector<std::string> out;
  for (const Json& e : entries) out.push_back(e["name"].get<std::string>());
  return out;
}

std::vector<std::string> SocialEvents() {
  return Names(engine::sdk::LocalSocial()->log().Calls("appEvent"));
}
std::vector<std::string> ProductEvents() {
  return Names(engine::sdk::LocalProduct()->log().Calls("event"));
}

TEST(AnalyticsTest, EventsBeforeTheSocialServiceIsReadyAreHeldAndDeliveredInOrder) {
  vorn_test::TestWorld tw;
  engine::Settings::SetFloat("social.initDelay", 0.3f);
  tw.New("Analytics")->AddComponent<Analitic>();
  // An int, a float and a string, so the JSON compared at the end shows that each value keeps its
  // own kind.
  auto params = std::make_shared<engine::sdk::AnalyticsParams>(
      engine::sdk::AnalyticsParams{{"level", 3}, {"speed", 1.5f}, {"who", std::string("me")}});
  AnaliticEvent::PostAnalyticsEvent("one", params);
  AnaliticEvent::PostAnalyticsEvent("two");
  AnaliticEvent::PostAnalyticsEvent("three");
  // One warning for each of the three posts. The same count is taken again at the end to show that
  // the fourth post adds none.
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning,
                           "!!! Попытка запостить ивент аналитики до инициализации social SDK !!!"),
            3);
  EXPECT_EQ(ProductEvents(), (std::vector<std::string>{"one", "two", "three"})) << "at once";
  EXPECT_TRUE(SocialEvents().empty());
  ASSERT_EQ(AnaliticEvent::socialInitCache().size(), 3u);
  // This compares the shared pointers, so it holds only if the cache refers to the very object
  // that was posted; an equal copy would fail.
  EXPECT_EQ(AnaliticEvent::socialInitCache()[0].eventParams, params) << "held, not copied";

  // Start-up asks after 0.1 s; the service is ready 0.3 s after that.
  tw.Seconds(0.2);
  // The request made at 0.1 s is only about 0.1 s old here. The next step brings the clock to 0.55
  // s, past the 0.4 s at which the service becomes ready.
  EXPECT_FALSE(engine::sdk::Social().IsInitialized());
  tw.Seconds(0.35);
  ASSERT_TRUE(engine::sdk::Social().IsInitialized());
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Info, "!!! Social Init Success !!!"), 1);
  EXPECT_EQ(engine::sdk::LocalSocial()->log().Calls("activateApp").size(), 1u);
  EXPECT_TRUE(SocialEvents().empty()) << "held until the next post";

  // The post itself empties the cache: the three held events go out first, then the new one, which
  // keeps the order of posting.
  AnaliticEvent::PostAnalyticsEvent("four");
  EXPECT_EQ(SocialEvents(), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_TRUE(AnaliticEvent::socialInitCache().empty());
  const Json first = engine::sdk::LocalSocial()->log().Calls("appEvent")[0];
  EXPECT_EQ(first["params"].dump(), R"({"level":3,"speed":1.5,"who":"me"})");
  EXPECT_FALSE(engine::sdk::LocalSocial()->log().Calls("appEvent")[1].contains("params"))
      << "no parameters, no dictionary";
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "social SDK"), 3) << "no more warnings";
}

TEST(AnalyticsTest, TheFrameRateIsReportedInItsBucketEveryFiveSecondsOfGameTime) {
  struct Case {
    int frames;
    float seconds;
    const char* bucket;
  };
  // The rate is frames over seconds, and a bucket includes its lower bound: 250 / 5 = 50 falls in
  // "50-100" and 150 / 5 = 30 in "30-40", while 149 / 5 = 29.8 stays in "20-30".
  const Case cases[] = {
      {225, 5.0f, "40-50"}, {250, 5.0f, "50-100"}, {50, 5.0f, "10-20"},
      {49, 5.0f, "0-10"},   {150, 5.0f, "30-40"},  {149, 5.0f, "20-30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bucket);
    vorn_test::TestWorld tw;
    engine::SceneManager::Register("test.Fps", [](engine::Scene& s) { s.CreateGameObject("x"); });
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("test.Fps"));
    auto* analytics = tw.New("Analytics")->AddComponent<Analitic>();
    const float dt = c.seconds / static_cast<float>(c.frames);
    // Searching backwards from position 0 can match only at the start, so this keeps the names
    // that begin with "fps_" and drops the other product events.
    auto fpsEvents = [] {
      std::vector<std::string> out;
      for (const std::string& n : ProductEvents())
        if (n.rfind("fps_", 0) == 0) out.push_back(n);
      return out;
    };
    // The window closes on the frame whose time reaches five seconds (summing may land a
    // hair under on the last one, so allow one frame more).
    tw.Frames(c.frames - 1, dt);
    // One frame short of the window: at 225 frames, 224 steps of 1/45 s make about 4.98 s.
    EXPECT_TRUE(fpsEvents().empty());
    tw.Frames(2, dt);
    ASSERT_EQ(fpsEvents().size(), 1u);
    EXPECT_EQ(fpsEvents()[0], std::string("fps_test.Fps_") + c.bucket);
    // If the first of the two frames closed the window, the second already counts in the new one;
    // if the second closed it, the count is 0.
    EXPECT_LE(analytics->frameCount, 1) << "the window starts again";
  }
}

TEST(AnalyticsTest, NoFrameRateIsReportedWhileTheGameStands) {
  vorn_test::TestWorld tw;
  tw.New("Analytics")->AddComponent<Analitic>();
  // At scale zero game time stands still however many frames run. The scale is global, so it is
  // put back before the test ends.
  engine::Time::SetTimeScale(0.0f);
  tw.Frames(1200);
  engine::Time::SetTimeScale(1.0f);
  for (const std::string& n : ProductEvents()) EXPECT_NE(n.rfind("fps_", 0), 0u) << n;
}

TEST(AnalyticsTest, ASecondBootstrapDoesNotStartTheServicesAgain) {
  vorn_test::TestWorld tw;
  auto* first = tw.New("Analytics")->AddComponent<Analitic>();
  // Long enough for the first bootstrap to pass its 0.1 s wait and log its calls, so the single
  // "init" counted below is its own.
  tw.Seconds(1.0);
  tw.New("Analytics2")->AddComponent<Analitic>();
  tw.Seconds(1.0);
  EXPECT_EQ(Analitic::Instance(), first);
  EXPECT_EQ(engine::sdk::LocalProduct()->log().Calls("init").size(), 1u);
  EXPECT_EQ(engine::sdk::LocalSocial()->log().Calls("init").size(), 1u);
}

}  // namespace
