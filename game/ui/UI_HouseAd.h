#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

// Draws what the local ad network has on screen: the full-screen house card with its countdown
// ring, the close button once it may be pressed and the reward line, and the banner strip at
// the bottom. Lives over everything in the launch scene.
class UI_HouseAd : public engine::Component {
 public:
  engine::Ref<engine::GameObject> card;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Image> ring;
  engine::Ref<engine::Text> countdown;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> rewardLine;
  engine::Ref<engine::GameObject> banner;

  static UI_HouseAd* Instance() { return instance_.get(); }

  void Awake() override;
  void LateUpdate() override;

 private:
  static inline engine::Ref<UI_HouseAd> instance_;
};

}  // namespace game
