// The local ad network and remote configuration: readiness after the load delay and under
// another card, the card's close button and reward times, the off switch, the decision lines in
// their files, and the three origins of a fetch.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/core/Prefs.h"
#include "engine/core/Settings.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/RemoteConfig.h"
#include "support/StoreDataDir.h"
#include "support/TestWorld.h"

namespace {

namespace sdk = engine::sdk;
using sdk::AdEvent;
using sdk::AdKind;

// Each test's own data directory, the store opened in it.
struct DataDir : vorn_test::StoreDataDir {
  DataDir() : StoreDataDir("ads") {}
};

// One call of the listener without its unit. Entries are kept in order of arrival, so an index
// such as heard[1] also checks the sequence.
struct Heard {
  AdEvent event;
  AdKind kind;
};

// Uses the network behind LocalAds(), which moves with the world's frames; the tests below build
// their own and call Tick by hand. Times run from the load, then from the display: ready after 1
// s, closable after 3 s, rewarded after 5 s.
TEST(AdNetworkTest, LoadsShowsRewardsAndClosesOnRealTimeWritingEveryDecision) {
  vorn_test::TestWorld tw;
  DataDir dir;
  sdk::LocalAdNetwork* net = sdk::LocalAds();
  ASSERT_NE(net, nullptr);
  net->config().loadDelay = 1.0;
  net->config().duration = 5.0;
  net->config().closeDelay = 3.0;
  net->ForceFill(true);
  net->ForceDisplayFailure(false);
  std::vector<Heard> heard;
  net->SetListener([&](AdEvent e, AdKind k, const std::string&) { heard.push_back({e, k}); });
  const std::string key(86, 'k');
  net->SetSdkKey(key);
  EXPECT_TRUE(net->keyValid());
  net->Load(AdKind::Rewarded, "00000000000000d0");
  // 0.9 s falls short of the 1 s delay; 0.2 s more makes 1.1 s and passes it.
  tw.Seconds(0.9);
  EXPECT_FALSE(net->IsReady(AdKind::Rewarded, "00000000000000d0"));
  tw.Seconds(0.2);
  EXPECT_TRUE(net->IsReady(AdKind::Rewarded, "00000000000000d0"));
  EXPECT_FALSE(net->IsReady(AdKind::Rewarded, "ffffffffffffffff")) << "another unit";

  net->Show(AdKind::Rewarded, "00000000000000d0");
  EXPECT_TRUE(heard.size() == 1u) << "the display event waits for the next frame";
  tw.Frame();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].event, AdEvent::Displayed);
  EXPECT_FALSE(net->IsReady(AdKind::Rewarded, "00000000000000d0")) << "used up";
  // A refused Close changes nothing: the card stays up and still earns its reward below.
  EXPECT_FALSE(net->Close()) << "no close button yet";
  // With the frame already run this passes the 3 s close delay but not the 5 s duration, so there
  // is a stretch in which the card can be closed without a reward.
  tw.Seconds(3.0);
  EXPECT_TRUE(net->view().closable);
  EXPECT_FALSE(net->view().rewarded);
  tw.Seconds(2.1);
  EXPECT_TRUE(net->view().rewarded);
  EXPECT_TRUE(net->Close());
  tw.Frame();
  ASSERT_EQ(heard.size(), 4u);
  // The reward is reported before the card's hiding, so a listener has it by the time the card is
  // gone.
  EXPECT_EQ(heard[2].event, AdEvent::RewardReceived);
  EXPECT_EQ(heard[3].event, AdEvent::Hidden);

  const std::string lines = dir.Read("ads.jsonl");
  for (const char* call :
       {"\"key\"", "\"request\"", "\"load\"", "\"show\"", "\"reward\"", "\"close\""})
    EXPECT_NE(lines.find(std::string("\"call\":") + call), std::string::npos) << call;
  // The "key" call itself is in the file, so this shows that the call is logged without its value.
  EXPECT_EQ(lines.find(key), std::string::npos) << "the key is never written down";
}

TEST(AdNetworkTest, TheOffSwitchLeavesNothingReadyAndNoBanner) {
  vorn_test::TestWorld tw;
  engine::Settings::SetBool("ads.enabled", false);
  sdk::LocalAdNetwork net;
  // With no delay and a forced fill, a failed load can only come from the switch.
  net.config().loadDelay = 0.0;
  net.ForceFill(true);
  int failures = 0;
  net.SetListener([&](AdEvent e, AdKind, const std::string&) {
    if (e == AdEvent::LoadFailed) ++failures;
  });
  net.CreateBanner("00000000000000b0");
  net.Load(AdKind::Interstitial, "00000000000000c0");
  net.Tick(0.1);
  net.ShowBanner("00000000000000b0");
  EXPECT_FALSE(net.IsReady(AdKind::Interstitial, "00000000000000c0"));
  EXPECT_FALSE(net.bannerVisible());
  // CreateBanner and Load together report a single failure.
  EXPECT_EQ(failures, 1);
  // Show without a ready advertisement must put nothing on screen.
  net.Show(AdKind::Interstitial, "00000000000000c0");
  EXPECT_FALSE(net.view().showing);
}

// The load succeeds and gives heard[0]; only the display fails, and its event is there after the
// next Tick.
TEST(AdNetworkTest, ADisplayFailureReportsAndShowsNothing) {
  vorn_test::TestWorld tw;
  sdk::LocalAdNetwork net;
  net.config().loadDelay = 0.0;
  net.ForceFill(true);
  net.ForceDisplayFailure(true);
  std::vector<Heard> heard;
  net.SetListener([&](AdEvent e, AdKind k, const std::string&) { heard.push_back({e, k}); });
  net.Load(AdKind::Rewarded, "00000000000000d0");
  net.Tick(0.0);
  net.Show(AdKind::Rewarded, "00000000000000d0");
  net.Tick(0.0);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].event, AdEvent::DisplayFailed);
  EXPECT_FALSE(net.view().showing);
}

// One card at a time, but a card on screen unloads nothing else: a rewarded advertisement
// loaded before an interstitial went up is still ready under it, is refused while the card is
// up, and shows once it has gone.
TEST(AdNetworkTest, ACardOnScreenLeavesTheOthersReadyAndMakesThemWait) {
  vorn_test::TestWorld tw;
  sdk::LocalAdNetwork net;
  net.config().loadDelay = 0.0;
  // No close delay, so Close succeeds after the single short tick below.
  net.config().closeDelay = 0.0;
  net.ForceFill(true);
  net.ForceDisplayFailure(false);
  net.Load(AdKind::Interstitial, "00000000000000c0");
  net.Load(AdKind::Rewarded, "00000000000000d0");
  net.Tick(0.0);
  net.Show(AdKind::Interstitial, "00000000000000c0");
  // The view changes inside Show, with no Tick in between.
  ASSERT_TRUE(net.view().showing);
  EXPECT_FALSE(net.IsReady(AdKind::Interstitial, "00000000000000c0")) << "the one shown is used";
  EXPECT_TRUE(net.IsReady(AdKind::Rewarded, "00000000000000d0")) << "still loaded under the card";
  net.Show(AdKind::Rewarded, "00000000000000d0");
  EXPECT_EQ(net.view().kind, AdKind::Interstitial) << "refused while the card is up";
  EXPECT_TRUE(net.IsReady(AdKind::Rewarded, "00000000000000d0")) << "a refusal uses nothing";
  net.Tick(0.1);
  // Close frees the screen at once: the next Show succeeds without a Tick in between.
  ASSERT_TRUE(net.Close());
  net.Show(AdKind::Rewarded, "00000000000000d0");
  EXPECT_TRUE(net.view().showing);
  EXPECT_EQ(net.view().kind, AdKind::Rewarded);
}

TEST(RemoteConfigTest, ServedThenCachedThenDefault) {
  vorn_test::TestWorld tw;
  engine::Settings::SetFloat("remoteConfig.fetchDelay", 0.0f);
  std::vector<sdk::ConfigOrigin> origins;
  // Runs one whole fetch: the listener is set before the request, and with a zero delay the single
  // tick completes it.
  auto fetch = [&](sdk::LocalRemoteConfig& rc) {
    rc.SetFetchCompleted([&](const sdk::ConfigResponse& r) { origins.push_back(r.origin); });
    rc.FetchConfigs(engine::Json::object(), engine::Json::object());
    rc.Tick(0.1);
  };
  {
    // Shared by online and offline, because the second reads what the first one's fetch kept in
    // this store. Leaving the block ends it.
    DataDir dir;
    engine::Settings::SetFloat("remoteConfig.interCooldown", 30.0f);
    sdk::LocalRemoteConfig online;
    fetch(online);
    EXPECT_FLOAT_EQ(online.GetFloat("interCooldown", 0.0f), 30.0f);
    engine::Settings::SetBool("remoteConfig.online", false);
    // Changed to 99 so that the kept 30 can be told from the present setting.
    engine::Settings::SetFloat("remoteConfig.interCooldown", 99.0f);
    sdk::LocalRemoteConfig offline;
    fetch(offline);
    EXPECT_FLOAT_EQ(offline.GetFloat("interCooldown", 0.0f), 30.0f) << "the kept value";
    EXPECT_NE(dir.Read("remote-config.jsonl").find("\"origin\":\"cached\""), std::string::npos);
  }
  // A new directory with nothing kept, while remoteConfig.online is still false: neither origin
  // can answer, and GetFloat returns the caller's 0.
  DataDir fresh;
  sdk::LocalRemoteConfig none;
  fetch(none);
  EXPECT_FLOAT_EQ(none.GetFloat("interCooldown", 0.0f), 0.0f);
  const std::vector<sdk::ConfigOrigin> expected = {
      sdk::ConfigOrigin::Remote, sdk::ConfigOrigin::Cached, sdk::ConfigOrigin::Default};
  EXPECT_EQ(origins, expected);
  engine::Settings::SetBool("remoteConfig.online", true);
}

}  // namespace
