#pragma once

#include "engine/core/Object.h"
#include "game/campaign/PlayerData.h"
#include "game/campaign/SingletonParent.h"

namespace game {

class UI_GlobalCanvas;

// Owner of the player profile (launch scene). Loading and saving come with the profile.
class GameManager : public SingletonParent {
 public:
  static GameManager* Instance() { return instance_.get(); }

  PlayerData playerData;
  engine::Ref<UI_GlobalCanvas> globalCanvas;

  void Awake() override { _Awake(instance_, this, "GameManager"); }

 private:
  static inline engine::Ref<GameManager> instance_;
};

}  // namespace game
