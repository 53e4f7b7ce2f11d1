// The advertising service over the local ad network: the load back-off, the interstitial
// cooldown on real time, the order of a rewarded advertisement's callbacks, the remote
// cooldown value and its three origins, and the off switch.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/canvas/Text.h"
#include "engine/core/Json.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/RemoteConfig.h"
#include "game/services/AdsManager.h"
#include "support/TestWorld.h"

namespace {

using engine::Json;
namespace sdk = engine::sdk;

// Nothing exists until a test calls Make: net and ads are null before it. That leaves room to
// store settings first, as the cooldown test does with its remote value.
class AdsManagerTest : public ::testing::Test {
 public:
  // A network with instant, always-filled loads, a 5 s card closable after 3 s.
  void Make(bool fill = true) {
    // The network is set up before the component is added, so that its first requests already meet
    // these settings.
    net = sdk::LocalAds();
    net->config().loadDelay = 0.0;
    net->config().displayFailRate = 0.0;
    net->config().duration = 5.0;
    net->config().closeDelay = 3.0;
    net->ForceFill(fill);
    ads = tw.New("Ads")->AddComponent<game::AdsManager>();
  }

  // Real seconds between each failed load and the request that follows it.
  std::vector<double> RetryGaps(const char* kind) const {
    // Walks the network's log in order and pairs a failure of the given kind with the next request
    // of that kind; entries of the other kind are skipped, so the two back-offs can be read apart.
    std::vector<double> gaps;
    // A negative time means that no failure is waiting for its retry, so the very first request,
    // which follows no failure, adds no gap.
    double failedAt = -1.0;
    for (const Json& e : net->log().entries()) {
      if (e.value("kind", "") != kind) continue;
      if (e["call"] == "fail") failedAt = e["t"].get<double>();
      if (e["call"] == "request" && failedAt >= 0.0) {
        // Rounded to a tenth of a second so that frame steps do not spoil the exact comparison: a
        // gap of 2.04 s is kept as 2.0.
        gaps.push_back(std::round((e["t"].get<double>() - failedAt) * 10.0) / 10.0);
        failedAt = -1.0;
      }
    }
    return gaps;
  }

  vorn_test::TestWorld tw;
  sdk::LocalAdNetwork* net = nullptr;
  game::AdsManager* ads = nullptr;
};

TEST_F(AdsManagerTest, FailedLoadsBackOffUpTo64SecondsEachKindOnItsOwn) {
  Make(false);
  // The seven waits add up to 190 s; the extra second lets the seventh retry fail too, while the
  // next 64 s wait is still running.
  tw.Seconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1, 0.05f);
  const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64};
  std::vector<double> inter = RetryGaps("interstitial");
  // Drops gaps beyond the seven expected but never pads the list, so a missing retry still fails
  // the comparison.
  inter.resize(std::min(inter.size(), expected.size()));
  EXPECT_EQ(inter, expected);
  // The first load and seven retries.
  EXPECT_EQ(ads->retryAttempt, 8);
  EXPECT_EQ(ads->retryAttemptR, 8);

  // A success resets one counter only: the next interstitial failure waits 2 s again.
  net->ForceFill(true);
  // Asked for directly, because the retry already scheduled can be up to 64 s away.
  ads->LoadInterstitial();
  tw.Frames(2, 0.05f);
  EXPECT_EQ(ads->retryAttempt, 0);
  EXPECT_TRUE(ads->IsLoadInterstitial());
  net->ForceFill(false);
  // A high value that a reset shared by both kinds would visibly wipe out.
  ads->retryAttemptR = 7;
  ads->ShowInterstitial();  // shown, then closed: the reload fails
  tw.Seconds(3.1, 0.05f);
  ASSERT_TRUE(net->Close());
  // The reload fails first, its retry fails 2 s later, and the next one would need 4 s more, so
  // exactly two attempts fit in.
  tw.Seconds(2.5, 0.05f);
  EXPECT_EQ(RetryGaps("interstitial").back(), 2.0);
  EXPECT_EQ(ads->retryAttempt, 2) << "the reload and its first retry";
  EXPECT_GE(ads->retryAttemptR, 7) << "the rewarded counter runs on by itself";
  EXPECT_FALSE(ads->IsLoadReward());
}

TEST_F(AdsManagerTest, CooldownRunsOnRealTimeWhilePausedWithTheRemoteValue) {
  // Stored before Make, so that the fetch made by the new component finds it.
  engine::Settings::SetFloat("remoteConfig.interCooldown", 30.0f);
  Make();
  tw.Seconds(1.0);
  EXPECT_FLOAT_EQ(ads->interCooldown, 30.0f);
  EXPECT_TRUE(tw.log().Contains("New settings loaded this session; update values accordingly."));
  ASSERT_TRUE(ads->IsLoadInterstitial());
  ads->ShowInterstitial();
  // Past the 3 s after which the card may be closed.
  tw.Seconds(3.1);
  engine::Time::SetTimeScale(0.0f);  // something pauses the game under the card
  ASSERT_TRUE(net->Close());
  tw.Frame();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "a closed interstitial resumes the game";
  EXPECT_FALSE(ads->canShowInter);
  // Paused a second time, since closing the card has just resumed the game. With game time
  // standing still, only a real-time clock can end the cooldown.
  engine::Time::SetTimeScale(0.0f);
  tw.Seconds(29.5);
  EXPECT_FALSE(ads->canShowInter);
  // The count is taken first, so that the refused request shows up as no change in it.
  const int shown = net->shown(sdk::AdKind::Interstitial);
  ads->ShowInterstitial();
  tw.Frame();
  EXPECT_EQ(net->shown(sdk::AdKind::Interstitial), shown) << "not during the cooldown";
  // 29.5 s and 0.6 s make 30.1 s of real time since the card closed, just over the 30 s served.
  tw.Seconds(0.6);
  EXPECT_TRUE(ads->canShowInter) << "30 s of real time, the game paused all along";
  EXPECT_TRUE(tw.log().Contains("INTER COOLDOWN : 30"));
  // The scale is set by a static call and is no member of this fixture, so the test puts it back
  // itself.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(AdsManagerTest, RewardedCallbacksRunAtTheEndOfTheFrameInTheirOrder) {
  // One row says whether a close callback is given, how long the card is watched and which calls
  // must have come by then. A full watch runs the close callback both before and after the reward,
  // so such a callback has to bear being called twice.
  struct Case {
    const char* name;
    bool withClose;
    bool watchToEnd;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"watched to the end", true, true, {"close", "reward", "close"}},
      {"closed early", true, false, {"close"}},
      {"no close callback", false, true, {"reward"}},
  };
  Make();
  // Loads have no delay here, but a frame must still pass before the advertisement counts as
  // ready.
  tw.Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ads->IsLoadReward());
    std::vector<std::string> calls;
    // Both callbacks write into the list of this row by reference, so the card has to be finished
    // before the row ends.
    ads->SetRewardAction(
        [&] { calls.push_back("reward"); },
        c.withClose ? std::function<void()>([&] { calls.push_back("close"); }) : nullptr);
    ads->ShowRewarded();
    EXPECT_TRUE(calls.empty()) << "never inside the request";
    tw.Seconds(c.watchToEnd ? 5.1 : 3.1);
    // Compared while the card is still up: even in the row closed early, the close callback has
    // already run before Close is called.
    EXPECT_EQ(calls, c.expected);
    ASSERT_TRUE(net->Close());
    // Also gives the next advertisement time to load, which the next row demands at its start.
    tw.Frames(3);
    EXPECT_EQ(calls, c.expected) << "closing adds nothing";
  }
}

// The end of a level puts the interstitial up and opens the result window in the same step;
// its doubled-reward offer asks for the rewarded advertisement then, under the card.
TEST_F(AdsManagerTest, RewardedStaysOfferedWhileAnInterstitialCoversTheScreen) {
  Make();
  tw.Frame();
  ASSERT_TRUE(ads->IsLoadReward());
  ASSERT_TRUE(ads->IsLoadInterstitial());
  ads->ShowInterstitial();
  ASSERT_TRUE(net->view().showing);
  EXPECT_TRUE(ads->IsLoadReward()) << "right after the interstitial went up";
  tw.Seconds(1.0);
  EXPECT_TRUE(ads->IsLoadReward()) << "while it is on screen";
  // Four seconds in all: past the 3 s close delay, yet short of the card's 5 s.
  tw.Seconds(3.0);
  ASSERT_TRUE(net->Close());
  tw.Frames(2);
  ASSERT_TRUE(ads->IsLoadReward()) << "once it has gone";
  bool rewarded = false;
  ads->SetRewardAction([&] { rewarded = true; }, nullptr);
  ads->ShowRewarded();
  tw.Seconds(5.1);
  EXPECT_TRUE(rewarded) << "the offer accepted after the card can be watched";
}

TEST_F(AdsManagerTest, ShowRewardedWithNothingLoadedOnlyLogs) {
  Make(false);
  bool called = false;
  ads->SetRewardAction([&] { called = true; }, [&] { called = true; });
  ads->ShowRewarded();
  // Longer than a whole 5 s card, so a callback arriving late would be caught as well.
  tw.Seconds(6.0);
  EXPECT_TRUE(tw.log().Contains("SHOW REWARDED"));
  EXPECT_FALSE(called);
  EXPECT_FALSE(net->view().showing);
}

TEST(AdsManagerRemoteTest, OriginsDecideTheLineAndAZeroKeepsTheCooldown) {
  // What is served and from which origin, then the log line, the text on screen and the cooldown
  // expected. A served 0 must leave the 60 s set by the test untouched.
  struct Row {
    sdk::ConfigOrigin origin;
    float served;
    const char* line;
    const char* shown;
    float cooldown;
  };
  const Row rows[] = {
      {sdk::ConfigOrigin::Remote, 30.0f, "New settings loaded this session", "30", 30.0f},
      {sdk::ConfigOrigin::Cached, 45.0f, "using cached values from a previous session",
       "CACHED : 45", 45.0f},
      {sdk::ConfigOrigin::Default, 0.0f, "using default values", "DEFAULT : 0", 60.0f},
      {sdk::ConfigOrigin::Remote, 0.0f, "New settings loaded", "0", 60.0f},
  };
  for (const Row& r : rows) {
    vorn_test::TestWorld w;
    engine::Settings::SetFloat("remoteConfig.interCooldown", r.served);
    auto* m = w.New("Ads")->AddComponent<game::AdsManager>();
    m->testText = w.New("Text")->AddComponent<engine::Text>();
    w.Seconds(1.0);  // the stand-in's own fetch
    // Set after the component's own fetch has ended; otherwise that fetch could already have put
    // the expected value in place, and the call below would prove nothing.
    m->interCooldown = 60.0f;
    m->ApplyRemoteSettings({r.origin});
    EXPECT_TRUE(w.log().Contains(r.line)) << r.line;
    EXPECT_EQ(m->testText->text, r.shown);
    EXPECT_FLOAT_EQ(m->interCooldown, r.cooldown);
  }
}

}  // namespace
