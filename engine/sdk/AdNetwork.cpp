/*
 * Simulates an ad service on a clock. Load and CreateBanner start a countdown in the slot of their
 * kind, Tick runs the countdowns down and decides the outcome, and Show uses up a ready slot to
 * put one card on screen until Close. Calls and outcomes go to the log, and events queue in
 * pending_ until Deliver hands them to the listener at the end of a Tick. Without regular ticks no
 * load finishes, no card can reach its closing time and no event arrives.
 */
#include "engine/sdk/AdNetwork.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

namespace engine::sdk {

const char* ToString(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "banner";
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::Rewarded:
      return "rewarded";
  }
  // Reached only by a value outside the enum. With no default case, compilers can warn when a new
  // enumerator is left out.
  return "?";
}

const char* ToString(AdEvent event) {
  switch (event) {
    case AdEvent::Initialized:
      return "initialized";
    case AdEvent::Loaded:
      return "loaded";
    case AdEvent::LoadFailed:
      return "loadFailed";
    case AdEvent::DisplayFailed:
      return "displayFailed";
    case AdEvent::Displayed:
      return "displayed";
    case AdEvent::Clicked:
      return "clicked";
    case AdEvent::Hidden:
      return "hidden";
    case AdEvent::RewardReceived:
      return "reward";
  }
  return "?";
}

namespace {

// Unsigned arithmetic wraps at 32 bits, so a large run seed is fine. Text that is not a number
// reads as 0 and gives 7.
std::uint32_t RunSeed() {
  const std::string seed = CommandLine::Get("seed", "1");
  return static_cast<std::uint32_t>(std::strtoul(seed.c_str(), nullptr, 10)) * 2654435761u + 7u;
}

}  // namespace

LocalAdNetwork::LocalAdNetwork() : config_(ConfigFromSettings()), rng_(RunSeed()) {}

// The defaults of Config serve as fallbacks. Chances are limited to 0 to 1 and times to 0 or more,
// so a fill rate of 1.5 counts as 1. The constructor reads this once; later changes to the
// settings do not reach a live network.
LocalAdNetwork::Config LocalAdNetwork::ConfigFromSettings() {
  Config c;
  c.enabled = Settings::GetBool("ads.enabled", c.enabled);
  auto clampChance = [](float v) { return std::clamp(static_cast<double>(v), 0.0, 1.0); };
  auto nonNegative = [](float v) { return std::max(0.0, static_cast<double>(v)); };
  c.loadDelay = nonNegative(Settings::GetFloat("ads.loadDelay", static_cast<float>(c.loadDelay)));
  c.fillRate = clampChance(Settings::GetFloat("ads.fillRate", static_cast<float>(c.fillRate)));
  c.displayFailRate =
      clampChance(Settings::GetFloat("ads.displayFailRate", static_cast<float>(c.displayFailRate)));
  c.duration = nonNegative(Settings::GetFloat("ads.duration", static_cast<float>(c.duration)));
  c.closeDelay =
      nonNegative(Settings::GetFloat("ads.closeDelay", static_cast<float>(c.closeDelay)));
  return c;
}

void LocalAdNetwork::Record(const char* call, AdKind kind, const std::string& unitId, Json extra) {
  Json entry = {{"call", call}, {"kind", ToString(kind)}, {"unit", unitId}};
  // The default extra is null, not an object, and adds nothing. Extra fields go in last, so one
  // named like a standard field would replace it.
  if (extra.is_object())
    for (auto it = extra.begin(); it != extra.end(); ++it) entry[it.key()] = it.value();
  log_.Record(std::move(entry));
}

void LocalAdNetwork::SetSdkKey(std::string_view key) {
  // The key itself is never written down; only whether it has the right shape.
  keyValid_ = key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
              });
  // A malformed key only warns: loading and showing do not depend on keyValid_.
  if (!keyValid_)
    Log::Warning(
        "ads: the SDK key is not 86 letters, digits and underscores; check \"ads.sdkKey\"");
  log_.Record({{"call", "key"}, {"valid", keyValid_}});
}

void LocalAdNetwork::Initialize() {
  initialized_ = true;
  log_.Record({{"call", "init"}, {"enabled", config_.enabled}});
  // The kind only fills the field, as this event concerns no unit. A listener set after this call
  // but before the next Tick still receives it.
  Post(AdEvent::Initialized, AdKind::Banner, {});
}

void LocalAdNetwork::CreateBanner(std::string_view unitId) {
  Slot& s = SlotOf(AdKind::Banner);
  s.unitId = std::string(unitId);
  Record("create", AdKind::Banner, s.unitId);
  // With ads off no countdown starts, so the banner gets neither a Loaded nor a LoadFailed event.
  if (!config_.enabled) return;
  // A house banner is always there to fill.
  s.loading = true;
  s.loadLeft = config_.loadDelay;
}

void LocalAdNetwork::ShowBanner(std::string_view unitId) {
  if (unitId != SlotOf(AdKind::Banner).unitId) return;
  // May be set before the banner has loaded: the log then says visible false, and the banner
  // appears once its load ends.
  bannerShown_ = true;
  Record("show", AdKind::Banner, std::string(unitId), {{"visible", bannerVisible()}});
}

void LocalAdNetwork::HideBanner(std::string_view unitId) {
  if (unitId != SlotOf(AdKind::Banner).unitId) return;
  bannerShown_ = false;
  Record("hide", AdKind::Banner, std::string(unitId));
}

// A forced value of 0 or 1 decides without drawing from the generator, and stays in force for
// later rolls; -1 leaves it to chance. Draws lie in [0, 1), so chance 0 never succeeds and chance
// 1 always does.
bool LocalAdNetwork::Roll(double chance, int& forced) {
  if (forced >= 0) return forced == 1;
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < chance;
}

void LocalAdNetwork::Load(AdKind kind, std::string_view unitId) {
  Slot& s = SlotOf(kind);
  s.unitId = std::string(unitId);
  Record("request", kind, s.unitId);
  if (!config_.enabled) {
    // Off: every load fails after the usual delay, so that callers see one behaviour.
    s.loading = true;
    s.ready = false;
    s.loadLeft = config_.loadDelay;
    return;
  }
  // An ad already loaded is kept, and no second Loaded event follows. A repeated call during a
  // load restarts the delay instead.
  if (s.ready) return;
  s.loading = true;
  s.loadLeft = config_.loadDelay;
}

bool LocalAdNetwork::IsReady(AdKind kind, std::string_view unitId) const {
  // Loaded and not yet shown. A card on screen leaves the other kinds loaded, as a mediation
  // service does: the end of a level puts up an interstitial and opens the result window, whose
  // doubled-reward offer asks for the rewarded one under the card. Show waits its turn.
  const Slot& s = SlotOf(kind);
  return config_.enabled && s.ready && s.unitId == unitId;
}

void LocalAdNetwork::Show(AdKind kind, std::string_view unitId) {
  Slot& s = SlotOf(kind);
  const std::string unit(unitId);
  // A refusal is only logged. No event is posted, so a caller waiting for Displayed or
  // DisplayFailed would wait in vain.
  if (showing_ || !IsReady(kind, unitId)) {
    Record("showRefused", kind, unit, {{"reason", showing_ ? "busy" : "notReady"}});
    return;
  }
  // Used up before the roll, so a failed display needs a new Load just as a successful one does.
  s.ready = false;
  if (Roll(config_.displayFailRate, forcedDisplayFail_)) {
    Record("displayFailed", kind, unit);
    Post(AdEvent::DisplayFailed, kind, unit);
    return;
  }
  showing_ = true;
  showKind_ = kind;
  showUnit_ = unit;
  showElapsed_ = 0.0;
  rewardGranted_ = false;
  ++shownCount_[static_cast<int>(kind)];
  Record("show", kind, unit);
  Post(AdEvent::Displayed, kind, unit);
}

bool LocalAdNetwork::Close() {
  // Closing can come before the reward: with the default times a rewarded card may close at 3.5 s,
  // but earns its reward only at 5 s.
  if (!showing_ || showElapsed_ < config_.closeDelay) return false;
  showing_ = false;
  // The kind, unit, time and reward flag stay as they were after closing, until the next Show
  // resets them.
  Record("close", showKind_, showUnit_,
         {{"seconds", std::round(showElapsed_ * 100.0) / 100.0}, {"rewarded", rewardGranted_}});
  Post(AdEvent::Hidden, showKind_, showUnit_);
  return true;
}

void LocalAdNetwork::Click() {
  if (!showing_) return;
  Record("click", showKind_, showUnit_);
  Post(AdEvent::Clicked, showKind_, showUnit_);
}

void LocalAdNetwork::Tick(double realSeconds) {
  // The index doubles as the AdKind value, so slots_ must follow the enum's order.
  for (int k = 0; k < 3; ++k) {
    Slot& s = slots_[k];
    if (!s.loading) continue;
    s.loadLeft -= realSeconds;
    // Even a delay of 0 finishes here, on the next Tick, and never inside Load.
    if (s.loadLeft > 0.0) continue;
    s.loading = false;
    const auto kind = static_cast<AdKind>(k);
    // Banners skip the fill roll and do not use the ready flag; bannerLoaded_ stays set from here
    // on.
    if (kind == AdKind::Banner) {
      bannerLoaded_ = true;
      Record("load", kind, s.unitId);
      Post(AdEvent::Loaded, kind, s.unitId);
      continue;
    }
    // The enabled test comes first, so a disabled network fails its loads without drawing a random
    // number.
    if (config_.enabled && Roll(config_.fillRate, forcedFill_)) {
      s.ready = true;
      Record("load", kind, s.unitId);
      Post(AdEvent::Loaded, kind, s.unitId);
    } else {
      Record("fail", kind, s.unitId, {{"reason", config_.enabled ? "noFill" : "disabled"}});
      Post(AdEvent::LoadFailed, kind, s.unitId);
    }
  }
  if (showing_) {
    showElapsed_ += realSeconds;
    // The flag keeps the reward to one per card, however long it stays open.
    if (showKind_ == AdKind::Rewarded && !rewardGranted_ && showElapsed_ >= config_.duration) {
      rewardGranted_ = true;
      Record("reward", showKind_, showUnit_);
      Post(AdEvent::RewardReceived, showKind_, showUnit_);
    }
  }
  // Comes last, so what this Tick posted goes out at once, after the events queued by calls since
  // the previous one.
  Deliver();
}

void LocalAdNetwork::Post(AdEvent event, AdKind kind, const std::string& unitId) {
  pending_.push_back({event, kind, unitId});
}

void LocalAdNetwork::Deliver() {
  // A handler may start another load or show; what that posts waits for the next tick.
  std::vector<Pending> now;
  // Swapped out first because a handler that posts would otherwise grow the vector while the loop
  // walks it. With no listener set the events are dropped.
  now.swap(pending_);
  for (const Pending& p : now)
    if (listener_) listener_(p.event, p.kind, p.unitId);
}

HouseAdView LocalAdNetwork::view() const {
  HouseAdView v;
  v.showing = showing_;
  v.kind = showKind_;
  v.elapsed = showElapsed_;
  // Rewarded cards count down to the reward, the other kinds to the close button.
  v.duration = showKind_ == AdKind::Rewarded ? config_.duration : config_.closeDelay;
  v.closable = showing_ && showElapsed_ >= config_.closeDelay;
  v.rewarded = rewardGranted_;
  return v;
}

// Only the local network is ticked; a replacement gets no call from here.
void AdServices::BeginFrame() {
  if (auto* local = dynamic_cast<LocalAdNetwork*>(network_.get()))
    local->Tick(Time::unscaledDeltaTime());
}

AdNetwork& Ads() {
  return World::Current().System<AdServices>().network();
}

LocalAdNetwork* LocalAds() {
  return dynamic_cast<LocalAdNetwork*>(&Ads());
}

}  // namespace engine::sdk
