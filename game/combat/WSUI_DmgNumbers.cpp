#include "game/combat/WSUI_DmgNumbers.h"

#include <cmath>

#include "engine/canvas/WorldText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace game {

void WSUI_DmgNumbers::SetText(const std::string& txt, bool isPlayer) {
  const float angle = glm::radians(engine::Random::Range(0.0f, 360.0f));
  if (isPlayer) red_ = true;
  Movement = glm::vec3(std::cos(angle), std::sin(angle), 0.0f);
  text_ = txt;
  if (MyText) {
    MyText->text = txt;
    // Pure red, its opacity too: the template's colour must not soften it.
    if (isPlayer) MyText->color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
  }
}

void WSUI_DmgNumbers::Start() {
  if (engine::Camera* cam = engine::Camera::main()) Cam = cam->gameObject();
}

void WSUI_DmgNumbers::Update() {
  // The drift and the turn to the camera are only seen: a headless run counts the life alone.
  if (!engine::Application::isHeadless()) {
    engine::Transform* t = transform();
    if (Cam) {
      const glm::vec3 away = t->position() - Cam->transform()->position();
      if (glm::dot(away, away) > 1e-8f) t->SetForward(glm::normalize(away));
    }
    t->SetPosition(t->position() + Movement * engine::Time::deltaTime());
  }
  lifetime -= engine::Time::deltaTime();
  if (lifetime < 0.0f) engine::Destroy(gameObject());
}

}  // namespace game
