#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class UI_FatalityMeter;
class UI_Vorn_MainCanvas;
class Vorn_DollController;

// Brings up the finishing-blow prompt when the player has earned it: the combo meter is
// complete, or the current enemy's health has fallen to `lowHealth` (once per enemy). Showing it
// spends the combo. It hides again if the fight ends another way first.
//
// After the tap it stages the finish on the player's body animator (the fighter's
// `baseAnimator`): the animator is switched on for the finishing animation the meter chose, the
// game slows to `windUpTimeScale` for the wind-up, the clip event "FatalityHitConnect" lands the
// blow and "FinishDone" hands the targets back to the handles (the animator stays on for the
// victory pose). Until the event that enemy takes no ordinary blow (the animation's fist
// arrives a moment before it), so that the finish lands on it. The blow lands only on the enemy
// it was chosen for: if that one fell some other way meanwhile, the next enemy is not killed by
// it and the time scale returns to 1. A player without a usable body animator gets the blow at
// once, with a warning.
class FinishHimPrompter : public engine::Component {
 public:
  engine::Ref<UI_Vorn_MainCanvas> director;
  engine::Ref<engine::GameObject> prompt;
  engine::Ref<UI_FatalityMeter> meter;
  float lowHealth = 0.3f;
  float windUpTimeScale = 0.5f;
  float windUpEaseRate = 4.0f;
  // Seconds of real time (a pause not counted) after which a finish whose clip never ended is
  // wound up anyway.
  float giveUpAfter = 6.0f;

  bool showing() const;
  // True from the tap until the finishing animation has ended.
  bool finishing() const { return finishing_ && !finishDone_; }
  int blowsLanded() const { return blowsLanded_; }

  void Update() override;

 private:
  void Show(Vorn_DollController* player, Vorn_DollController* enemy);
  void StartFinish(Vorn_DollController* player);
  void Connect();
  void FinishDone();
  engine::Routine Watch(int finish);
  void Listen(engine::Animator* body);

  engine::Ref<Vorn_DollController> lowHealthOffered_;
  engine::Ref<Vorn_DollController> finishing_;
  engine::Ref<Vorn_DollController> player_;
  engine::Ref<engine::Animator> body_;
  engine::Ref<engine::Animator> listening_;
  bool finishDone_ = true;
  bool connected_ = false;
  int choicesSeen_ = 0;
  int finishes_ = 0;
  int blowsLanded_ = 0;
};

}  // namespace game
