/*
 * Links the game's buttons and reward windows to the ad network and turns the network's events
 * back into game behaviour. Awake installs one listener, starts the network and requests the first
 * ads; from then on OnAdEvent routes events to handlers that load the next ad, back off after a
 * failed load or run the stored callbacks. A caller stores its callbacks before ShowRewarded,
 * because the handlers run whichever ones are stored when an event arrives. The full-screen ad
 * handlers also drive canShowInter, the flag that gates ShowInterstitial.
 */
#include "game/services/AdsManager.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

namespace game {

namespace {

using engine::sdk::AdEvent;
using engine::sdk::AdKind;

// Stream formatting drops trailing zeros: 60.0f gives "60", where std::to_string would give
// "60.000000".
std::string Number(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

// The exponent stops growing at 6: attempt 1 waits 2 seconds, attempt 3 waits 8, and attempt 6 and
// all later ones wait 64.
float AdsManager::RetryDelay(std::int32_t attempt) {
  return std::pow(2.0f, static_cast<float>(std::min<std::int32_t>(6, attempt)));
}

void AdsManager::Awake() {
  // The ids must be read first, because the three Initialize...Ads calls below pass them to the
  // network.
  SDK_Key = engine::Settings::GetString("ads.sdkKey", kPlaceholderSdkKey);
  bannerId = engine::Settings::GetString("ads.bannerId", kPlaceholderBannerId);
  interstitialId = engine::Settings::GetString("ads.interstitialId", kPlaceholderInterstitialId);
  rewardedId = engine::Settings::GetString("ads.rewardedId", kPlaceholderRewardedId);

  // The listener goes in before Initialize and the first loads, so an event raised during those
  // calls already has a handler.
  engine::sdk::AdNetwork& network = engine::sdk::Ads();
  // The initialised event needs no answer; every other one is handled below.
  network.SetListener([ref = engine::Ref<AdsManager>(this)](AdEvent event, AdKind kind,
                                                            const std::string& /*unitId*/) {
    // The reference is tested on every call, so an event that finds the component gone is dropped.
    if (ref) ref->OnAdEvent(event, kind);
  });
  // Tells OnDestroy that there is a listener to take back.
  listening_ = true;
  network.SetSdkKey(SDK_Key);
  network.Initialize();
  InitializeBannerAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
  if (banner) {
    // Clearing first leaves this as the button's one handler, so a click does not also run an
    // earlier one.
    banner->onClick.RemoveAllListeners();
    banner->onClick.AddListener([this] { ShowBanner(); });
  }
  if (interstitial) {
    interstitial->onClick.RemoveAllListeners();
    interstitial->onClick.AddListener([this] { ShowInterstitial(); });
  }
  if (rewarded) {
    rewarded->onClick.RemoveAllListeners();
    rewarded->onClick.AddListener([this] { ShowRewarded(); });
  }

  engine::sdk::RemoteConfig& remote = engine::sdk::Remote();
  remote.SetCustomUserId(engine::Settings::GetString("remoteConfig.userId", kPlaceholderUserId));
  // Set before FetchConfigs, so that a quick answer still finds its handler.
  remote.SetFetchCompleted(
      [ref = engine::Ref<AdsManager>(this)](const engine::sdk::ConfigResponse& response) {
        if (ref) ref->ApplyRemoteSettings(response);
      });
  const userAttributes user;
  const appAttributes app;
  remote.FetchConfigs(
      engine::Json{{"expansionFlag", user.expansionFlag}},
      engine::Json{{"level", app.level}, {"score", app.score}, {"appVersion", app.appVersion}});
  // Publishes both counts at zero, so the report has an entry even in a run that shows no ad.
  PublishReport();
}

void AdsManager::OnDestroy() {
  // There is nothing to take back if Awake never ran, and the services are not touched once no
  // world is current.
  if (!listening_ || !engine::World::CurrentOrNull()) return;
  engine::sdk::Ads().SetListener(nullptr);
  engine::sdk::Remote().SetFetchCompleted(nullptr);
}

void AdsManager::InitializeBannerAds() {
  engine::sdk::Ads().CreateBanner(bannerId);
}

void AdsManager::InitializeInterstitialAds() {
  LoadInterstitial();
}

void AdsManager::InitializeRewardedAds() {
  LoadRewardedAd();
}

// Selects by ad kind first and then by event; a pair without a case is ignored.
void AdsManager::OnAdEvent(AdEvent event, AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      if (event == AdEvent::Loaded) OnBannerLoad();
      return;
    case AdKind::Interstitial:
      switch (event) {
        case AdEvent::Loaded:
          return OnInterstitialLoadedEvent();
        case AdEvent::LoadFailed:
          return OnInterstitialFailedEvent();
        case AdEvent::DisplayFailed:
          return InterstitialFailedToDisplayEvent();
        case AdEvent::Hidden:
          return OnInterstitialDismissedEvent();
        case AdEvent::Displayed:
          // Showing an interstitial is just counted here; its cooldown starts when it is hidden.
          ++shownInter_;
          PublishReport();
          return;
        default:
          return;
      }
    case AdKind::Rewarded:
      switch (event) {
        case AdEvent::Loaded:
          return OnRewardedAdLoadedEvent();
        case AdEvent::LoadFailed:
          return OnRewardedAdFailedEvent();
        case AdEvent::DisplayFailed:
          return OnRewardedAdFailedToDisplayEvent();
        case AdEvent::Displayed:
          return OnRewardedAdDisplayedEvent();
        case AdEvent::Clicked:
          return OnRewardedAdClickedEvent();
        case AdEvent::Hidden:
          return OnRewardedAdDismissedEvent();
        case AdEvent::RewardReceived:
          return OnRewardedAdReceivedRewardEvent();
        default:
          return;
      }
  }
}

void AdsManager::ShowBanner() {
  engine::Log::Info("SHOW BANNER");
  engine::sdk::Ads().ShowBanner(bannerId);
}

void AdsManager::HideBanner() {
  engine::sdk::Ads().HideBanner(bannerId);
}

bool AdsManager::IsLoadInterstitial() {
  return engine::sdk::Ads().IsReady(AdKind::Interstitial, interstitialId);
}

void AdsManager::ShowInterstitial() {
  engine::Log::Info("SHOW INTERSTITIAL");
  // The cooldown keeps full-screen advertisements apart.
  if (!canShowInter) return;
  // When no ad is ready the call does nothing and no event follows. The next load is already
  // driven by the failure and dismissal handlers.
  engine::sdk::AdNetwork& network = engine::sdk::Ads();
  if (network.IsReady(AdKind::Interstitial, interstitialId))
    network.Show(AdKind::Interstitial, interstitialId);
}

bool AdsManager::IsLoadReward() {
  return engine::sdk::Ads().IsReady(AdKind::Rewarded, rewardedId);
}

// The stored callbacks are not used up by running; they stay until the next call replaces them.
// SetSkipAction has to come after this call, since the skip action is cleared here.
void AdsManager::SetRewardAction(std::function<void()> rewardAction,
                                 std::function<void()> defaultEndAction) {
  rewardEndAction = std::move(rewardAction);
  rewardDefaultAction = std::move(defaultEndAction);
  skipAction_ = nullptr;
}

// If no ad is ready, none of the stored callbacks will run, so callers ask IsLoadReward before
// they change any state that a callback has to restore.
void AdsManager::ShowRewarded() {
  engine::Log::Info("SHOW REWARDED");
  engine::sdk::AdNetwork& network = engine::sdk::Ads();
  if (network.IsReady(AdKind::Rewarded, rewardedId)) network.Show(AdKind::Rewarded, rewardedId);
}

void AdsManager::LoadInterstitial() {
  engine::sdk::Ads().Load(AdKind::Interstitial, interstitialId);
}

void AdsManager::LoadRewardedAd() {
  engine::sdk::Ads().Load(AdKind::Rewarded, rewardedId);
}

// ---------------------------------------------------------------- events

void AdsManager::OnBannerLoad() {
  ShowBanner();
}

void AdsManager::OnInterstitialLoadedEvent() {
  // A successful load ends the run of failures, so the next failure waits 2 seconds again.
  retryAttempt = 0;
}

void AdsManager::OnInterstitialFailedEvent() {
  // Counted before the delay is computed, so the first failure waits 2 seconds and not 1.
  ++retryAttempt;
  Invoke([this] { LoadInterstitial(); }, RetryDelay(retryAttempt));
}

void AdsManager::InterstitialFailedToDisplayEvent() {
  LoadInterstitial();
}

// Requests the next ad as soon as this one closes, and puts the time scale back to 1 in case the
// game was paused behind it.
void AdsManager::OnInterstitialDismissedEvent() {
  LoadInterstitial();
  engine::Time::SetTimeScale(1.0f);
  RestartInterCooldown();
}

void AdsManager::OnRewardedAdLoadedEvent() {
  retryAttemptR = 0;
}

void AdsManager::OnRewardedAdFailedEvent() {
  // Rewarded loads have their own counter, so failing interstitials do not lengthen this wait.
  ++retryAttemptR;
  Invoke([this] { LoadRewardedAd(); }, RetryDelay(retryAttemptR));
}

// Just loads a replacement. None of the stored callbacks run on this path, so a caller that paused
// the game needs its own way to notice.
void AdsManager::OnRewardedAdFailedToDisplayEvent() {
  LoadRewardedAd();
}

// The default action runs when the ad appears, not when it ends, and runs again if the reward
// arrives. It must therefore be harmless when repeated for one ad.
void AdsManager::OnRewardedAdDisplayedEvent() {
  ++shownRewarded_;
  // Forgets the previous ad's reward, so that closing this one early counts as a skip.
  rewardSinceDisplay_ = false;
  PublishReport();
  RunDeferred(rewardDefaultAction);
  RestartInterCooldown();
}

void AdsManager::OnRewardedAdDismissedEvent() {
  // A reward received since the ad appeared suppresses the skip action, so a window gets one
  // outcome or the other.
  if (!rewardSinceDisplay_) RunDeferred(skipAction_);
  LoadRewardedAd();
  RestartInterCooldown();
}

void AdsManager::OnRewardedAdReceivedRewardEvent() {
  rewardSinceDisplay_ = true;
  RunDeferred(rewardEndAction);
  RunDeferred(rewardDefaultAction);
  RestartInterCooldown();
}

// ---------------------------------------------------------------- cooldown and callbacks

void AdsManager::RestartInterCooldown() {
  // The older wait must be stopped, or it would reopen interstitials too early. With 60 seconds, a
  // rewarded ad shown at 0 and closed at 30 allows the next interstitial at 90, not at 60.
  if (interCooldownCoroutine) StopCoroutine(interCooldownCoroutine);
  interCooldownCoroutine = StartCoroutine(InterCooldown_Coroutine());
}

engine::Routine AdsManager::InterCooldown_Coroutine() {
  canShowInter = false;
  // Real time keeps the cooldown running while the game's time scale is 0.
  co_await engine::WaitForSecondsRealtime(interCooldown);
  engine::Log::Info("INTER COOLDOWN : " + Number(interCooldown));
  // The handle is cleared as the wait ends, so the next restart does not try to stop a routine
  // that has finished its work.
  interCooldownCoroutine.reset();
  canShowInter = true;
}

void AdsManager::RunDeferred(const std::function<void()>& action) {
  StartCoroutine(Deferred_Coroutine(action));
}

// The action is taken by value, so the waiting routine keeps its own copy even if SetRewardAction
// replaces the stored one before the frame ends. An empty action is skipped.
engine::Routine AdsManager::Deferred_Coroutine(std::function<void()> action) {
  co_await engine::WaitForEndOfFrame();
  if (action) action();
}

// ---------------------------------------------------------------- remote settings

void AdsManager::ApplyRemoteSettings(const engine::sdk::ConfigResponse& configResponse) {
  using engine::sdk::ConfigOrigin;
  const char* line = nullptr;
  const char* prefix = "";
  switch (configResponse.origin) {
    case ConfigOrigin::Remote:
      line = "New settings loaded this session; update values accordingly.";
      break;
    case ConfigOrigin::Cached:
      line = "No settings loaded this session; using cached values from a previous session.";
      prefix = "CACHED : ";
      break;
    case ConfigOrigin::Default:
      line = "No settings loaded this session; using default values.";
      prefix = "DEFAULT : ";
      break;
    default:
      // Any other origin leaves the cooldown and the label as they were.
      return;
  }
  engine::Log::Info(line);
  // Zero stands for a missing key. A value of 45 replaces the cooldown, while 0 keeps the present
  // one, although the label below still shows the 0.
  const float value = engine::sdk::Remote().GetFloat("interCooldown", 0.0f);
  if (value != 0.0f) interCooldown = value;
  if (testText) testText->text = prefix + Number(value);
}

void AdsManager::PublishReport() const {
  engine::RunReport::Set("adsShown",
                         engine::Json{{"interstitial", shownInter_}, {"rewarded", shownRewarded_}});
}

}  // namespace game
