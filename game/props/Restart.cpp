/*
 * Polls the key once a frame and loads whichever scene is active at that moment, by name.
 */
#include "game/props/Restart.h"

#include "engine/core/SceneManager.h"

namespace game {

void Restart::Update() {
  if (restartKey != engine::KeyCode::None && engine::Input::GetKeyDown(restartKey))
    engine::SceneManager::LoadScene(engine::SceneManager::activeSceneName());
}

}  // namespace game
