#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/sdk/ServiceLog.h"

namespace engine::sdk {

enum class AdKind { Banner, Interstitial, Rewarded };

enum class AdEvent {
  Initialized,
  Loaded,
  LoadFailed,
  DisplayFailed,
  Displayed,
  Clicked,
  Hidden,
  RewardReceived,
};

const char* ToString(AdKind kind);
const char* ToString(AdEvent event);

// The narrow face of an ad mediation service, so that a real one can take the local network's
// place: a key, initialisation, loads, readiness, display, and events that arrive between
// frames (never inside the call that caused them).
class AdNetwork {
 public:
  using Listener = std::function<void(AdEvent event, AdKind kind, const std::string& unitId)>;

  virtual ~AdNetwork() = default;
  virtual void SetSdkKey(std::string_view key) = 0;
  virtual void Initialize() = 0;
  virtual void SetListener(Listener listener) = 0;
  virtual void CreateBanner(std::string_view unitId) = 0;
  virtual void ShowBanner(std::string_view unitId) = 0;
  virtual void HideBanner(std::string_view unitId) = 0;
  virtual void Load(AdKind kind, std::string_view unitId) = 0;
  virtual bool IsReady(AdKind kind, std::string_view unitId) const = 0;
  virtual void Show(AdKind kind, std::string_view unitId) = 0;
};

// What the house card on screen needs to draw itself.
struct HouseAdView {
  bool showing = false;
  AdKind kind = AdKind::Interstitial;
  double elapsed = 0.0;   // real seconds on screen
  double duration = 0.0;  // the countdown's length
  bool closable = false;  // the close button is up
  bool rewarded = false;  // the reward has been granted
};

// The game's own network: loads complete after a delay with a fill rate, a display may fail,
// and what is shown is a house card that the screen draws (a countdown, a close button after a
// few seconds, the reward when the countdown of a rewarded one ends). Every decision is a JSON
// line in ads.jsonl. Settings: "ads.enabled" (off: nothing is ever ready, no banner),
// "ads.loadDelay", "ads.fillRate", "ads.displayFailRate", "ads.duration", "ads.closeDelay".
// Its chances come from its own generator seeded with the run's seed, so that advertisements
// never shift the fight's random numbers.
class LocalAdNetwork : public AdNetwork {
 public:
  struct Config {
    bool enabled = true;
    double loadDelay = 1.5;
    double fillRate = 0.85;
    double displayFailRate = 0.05;
    double duration = 5.0;
    double closeDelay = 3.0;
  };

  LocalAdNetwork();
  // The settings as they read now.
  static Config ConfigFromSettings();

  void SetSdkKey(std::string_view key) override;
  void Initialize() override;
  void SetListener(Listener listener) override { listener_ = std::move(listener); }
  void CreateBanner(std::string_view unitId) override;
  void ShowBanner(std::string_view unitId) override;
  void HideBanner(std::string_view unitId) override;
  void Load(AdKind kind, std::string_view unitId) override;
  bool IsReady(AdKind kind, std::string_view unitId) const override;
  void Show(AdKind kind, std::string_view unitId) override;

  // The card's close button (also the way a test closes it); false while it is not up.
  bool Close();
  // A press on the card itself.
  void Click();
  // Advances loads and the card by real seconds and delivers what happened.
  void Tick(double realSeconds);

  Config& config() { return config_; }
  // Forces the outcome of the next loads or display: for tests of the back-off.
  void ForceFill(bool fill) { forcedFill_ = fill ? 1 : 0; }
  void ForceDisplayFailure(bool fail) { forcedDisplayFail_ = fail ? 1 : 0; }

  HouseAdView view() const;
  bool bannerVisible() const { return config_.enabled && bannerLoaded_ && bannerShown_; }
  bool keyValid() const { return keyValid_; }
  int shown(AdKind kind) const { return shownCount_[static_cast<int>(kind)]; }
  const ServiceLog& log() const { return log_; }

 private:
  struct Slot {
    std::string unitId;
    bool loading = false;
    bool ready = false;
    double loadLeft = 0.0;
  };
  struct Pending {
    AdEvent event;
    AdKind kind;
    std::string unitId;
  };

  Slot& SlotOf(AdKind kind) { return slots_[static_cast<int>(kind)]; }
  const Slot& SlotOf(AdKind kind) const { return slots_[static_cast<int>(kind)]; }
  bool Roll(double chance, int& forced);
  void Post(AdEvent event, AdKind kind, const std::string& unitId);
  void Deliver();
  void Record(const char* call, AdKind kind, const std::string& unitId, Json extra = {});

  Config config_;
  Listener listener_;
  ServiceLog log_{"ads.jsonl"};
  std::minstd_rand rng_;
  Slot slots_[3];
  std::vector<Pending> pending_;
  bool initialized_ = false;
  bool keyValid_ = false;
  bool bannerLoaded_ = false;
  bool bannerShown_ = false;
  int forcedFill_ = -1;
  int forcedDisplayFail_ = -1;
  // The card on screen.
  bool showing_ = false;
  AdKind showKind_ = AdKind::Interstitial;
  std::string showUnit_;
  double showElapsed_ = 0.0;
  bool rewardGranted_ = false;
  int shownCount_[3] = {0, 0, 0};
};

// The world's ad network (the local one unless replaced), ticked each frame on real time.
class AdServices : public WorldSystem {
 public:
  AdServices() : network_(std::make_unique<LocalAdNetwork>()) {}
  AdNetwork& network() { return *network_; }
  void SetNetwork(std::unique_ptr<AdNetwork> n) { network_ = std::move(n); }
  void BeginFrame() override;

 private:
  std::unique_ptr<AdNetwork> network_;
};

AdNetwork& Ads();
// The local network of the current world, or null when it was replaced.
LocalAdNetwork* LocalAds();

}  // namespace engine::sdk
