#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class WorldText;
}

namespace game {

// A floating damage number: drifts away in the picture plane and disappears after lifetime.
class WSUI_DmgNumbers : public engine::Component {
 public:
  engine::Ref<engine::WorldText> MyText;
  float lifetime = 1.0f;
  engine::Ref<engine::GameObject> Cam;
  glm::vec3 Movement{0.0f};

  // Red marks damage the player took.
  void SetText(const std::string& txt, bool isPlayer);

  const std::string& text() const { return text_; }
  bool red() const { return red_; }

  void Start() override;
  void Update() override;

 private:
  std::string text_;
  bool red_ = false;
};

}  // namespace game
