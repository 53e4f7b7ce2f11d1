#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/RemoteConfig.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

// The game's one link to the ad network and the remote configuration. Keeps one interstitial
// and one rewarded advertisement loaded (retrying failed loads with a back-off), shows the
// rewarded one for the window that asks, runs that window's two callbacks at the end of the
// frame, and runs an interstitial cooldown on real time after every full-screen advertisement.
// Reached through Vorn_SceneLoader::adsManager; a missing one means no advertisement.
class AdsManager : public engine::Component {
 public:
  // Placeholders of the right shape; the real values are settings ("ads.sdkKey", ...).
  static constexpr const char* kPlaceholderSdkKey =
      "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "0000";
  static constexpr const char* kPlaceholderBannerId = "00000000000000b0";
  static constexpr const char* kPlaceholderInterstitialId = "00000000000000c0";
  static constexpr const char* kPlaceholderRewardedId = "00000000000000d0";
  static constexpr const char* kPlaceholderUserId = "00000000-0000-0000-0000-000000000000";

  struct userAttributes {
    bool expansionFlag = false;
  };
  struct appAttributes {
    std::int32_t level = 0;
    std::int32_t score = 0;
    std::string appVersion;
  };

  engine::Ref<engine::Button> banner;
  engine::Ref<engine::Button> interstitial;
  engine::Ref<engine::Button> rewarded;
  engine::Ref<engine::Text> testText;
  float interCooldown = 60.0f;
  std::string SDK_Key;
  std::string bannerId;
  std::string interstitialId;
  std::int32_t retryAttempt = 0;
  std::string rewardedId;
  std::int32_t retryAttemptR = 0;
  bool canShowInter = true;
  engine::RoutineHandle interCooldownCoroutine;
  std::function<void()> rewardEndAction;
  std::function<void()> rewardDefaultAction;

  void ShowBanner();
  void HideBanner();
  virtual bool IsLoadInterstitial();
  virtual void ShowInterstitial();
  virtual bool IsLoadReward();
  void SetRewardAction(std::function<void()> rewardAction, std::function<void()> defaultEndAction);
  // Runs at the end of the frame when the rewarded advertisement is closed before its reward;
  // cleared by every SetRewardAction, so only the window that asks for it gets it.
  void SetSkipAction(std::function<void()> skipAction) { skipAction_ = std::move(skipAction); }
  virtual void ShowRewarded();
  void LoadInterstitial();
  void LoadRewardedAd();
  void ApplyRemoteSettings(const engine::sdk::ConfigResponse& configResponse);

  // The back-off after the given number of consecutive failures: 2^min(6, n) seconds.
  static float RetryDelay(std::int32_t attempt);
  // What this run has shown, for the report: interstitials and rewarded ones put on screen.
  int shownInterstitials() const { return shownInter_; }
  int shownRewarded() const { return shownRewarded_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void InitializeBannerAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void OnAdEvent(engine::sdk::AdEvent event, engine::sdk::AdKind kind);
  void OnBannerLoad();
  void OnInterstitialLoadedEvent();
  void OnInterstitialFailedEvent();
  void InterstitialFailedToDisplayEvent();
  void OnInterstitialDismissedEvent();
  void OnRewardedAdLoadedEvent();
  void OnRewardedAdFailedEvent();
  void OnRewardedAdFailedToDisplayEvent();
  void OnRewardedAdDisplayedEvent();
  void OnRewardedAdClickedEvent() {}
  void OnRewardedAdDismissedEvent();
  void OnRewardedAdReceivedRewardEvent();
  void RestartInterCooldown();
  engine::Routine InterCooldown_Coroutine();
  void RunDeferred(const std::function<void()>& action);
  engine::Routine Deferred_Coroutine(std::function<void()> action);
  void PublishReport() const;

  std::function<void()> skipAction_;
  bool rewardSinceDisplay_ = false;
  bool listening_ = false;
  int shownInter_ = 0;
  int shownRewarded_ = 0;
};

}  // namespace game
