#include "game/props/FixResolution.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"

namespace game {

void FixResolution::Start() {
  // A window of that size rather than full screen: on a desktop the player decides that.
  if (engine::Application::isHeadless() || width <= 0 || height <= 0) return;
  engine::Screen::SetResolution(width, height);
}

void FixResolution::Update() {
  if (restartKey != engine::KeyCode::None && engine::Input::GetKeyDown(restartKey))
    engine::SceneManager::LoadScene(engine::SceneManager::activeSceneName());
}

}  // namespace game
