/*
 * Mirrors the local ad network's current view onto the card and banner every frame. It keeps no ad
 * state of its own; the close button just asks the network to close, and a later frame shows the
 * result.
 */
#include "game/ui/UI_HouseAd.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/sdk/AdNetwork.h"

namespace game {

void UI_HouseAd::Awake() {
  if (!instance_) instance_ = this;
  if (closeButton) {
    closeButton->onClick.RemoveAllListeners();
    closeButton->onClick.AddListener([] {
      if (engine::sdk::LocalAdNetwork* net = engine::sdk::LocalAds()) net->Close();
    });
  }
  // Draws once right away, so the objects do not keep their initial visibility until the first
  // late update.
  LateUpdate();
}

void UI_HouseAd::LateUpdate() {
  engine::sdk::LocalAdNetwork* net = engine::sdk::LocalAds();
  const engine::sdk::HouseAdView view = net ? net->view() : engine::sdk::HouseAdView{};
  // The banner gives way while the full-screen card is up.
  if (banner) banner->SetActive(net && net->bannerVisible() && !view.showing);
  if (card && card->activeSelf() != view.showing) card->SetActive(view.showing);
  if (!view.showing) return;
  const bool rewarded = view.kind == engine::sdk::AdKind::Rewarded;
  if (title) title->text = rewarded ? "WATCH TO EARN" : "VORN";
  // With a duration of 5 and 3.2 elapsed, 1.8 is left: the ring fills to 0.36 and the countdown,
  // rounded up, reads "2".
  const double left = std::max(0.0, view.duration - view.elapsed);
  if (ring)
    ring->SetFillAmount(view.duration > 0.0 ? static_cast<float>(left / view.duration) : 0.0f);
  if (countdown) {
    countdown->text = left > 0.0 ? std::to_string(static_cast<int>(std::ceil(left))) : "";
    countdown->gameObject()->SetActive(left > 0.0);
  }
  if (closeButton) closeButton->gameObject()->SetActive(view.closable);
  if (rewardLine) {
    rewardLine->gameObject()->SetActive(rewarded);
    rewardLine->text = view.rewarded ? "REWARD EARNED!" : "Watch to the end for your reward";
  }
}

}  // namespace game
