#include "game/combat/FinishHimPrompter.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/combat/TimeLerper.h"
#include "game/combat/UI_ComboMeter.h"
#include "game/combat/UI_FatalityMeter.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

bool FinishHimPrompter::showing() const {
  return prompt && prompt->activeInHierarchy();
}

void FinishHimPrompter::Update() {
  if (!director || !prompt || !meter) return;
  Vorn_DollController* player = director->playerDollController;
  Vorn_DollController* enemy = director->enemyDollController();
  const bool fightOn = director->fightBegin && !director->Result() && player && enemy &&
                       player->fighting && player->IsLife() && enemy->fighting && enemy->IsLife();

  if (prompt->activeSelf()) {
    if (!fightOn) {
      prompt->SetActive(false);
      meter->gameObject()->SetActive(false);
    }
    return;
  }
  // A tap was made: the finish is under way for that enemy.
  if (meter->choices() != choicesSeen_) {
    choicesSeen_ = meter->choices();
    finishing_ = enemy;
    StartFinish(player);
  }
  if (!fightOn || finishing()) return;
  if (finishing_ && finishing_.get() == enemy) return;

  UI_ComboMeter* combo = director->Combometer;
  const bool comboFull = combo && combo->amount >= UI_ComboMeter::kComplete;
  const bool nearlyBeaten = enemy->percentHP() <= lowHealth && lowHealthOffered_.get() != enemy;
  if (comboFull || nearlyBeaten) Show(player, enemy);
}

void FinishHimPrompter::Show(Vorn_DollController* player, Vorn_DollController* enemy) {
  lowHealthOffered_ = enemy;
  meter->MyDoll = player;
  meter->PlrAnimator = player->baseAnimator;
  meter->meterTm = -1.0f;
  meter->pingpong = false;
  prompt->SetActive(true);
  meter->gameObject()->SetActive(true);
  // The combo is spent on the finish.
  player->ComboCleared();
}

void FinishHimPrompter::Listen(engine::Animator* body) {
  if (listening_.get() == body) return;
  if (listening_) listening_->RemoveEventHandlers(this);
  body->AddEventHandler(
      "FatalityHitConnect", [this] { Connect(); }, this);
  body->AddEventHandler(
      "FinishDone", [this] { FinishDone(); }, this);
  listening_ = body;
}

void FinishHimPrompter::StartFinish(Vorn_DollController* player) {
  if (!player) return;
  player_ = player;
  connected_ = false;
  finishDone_ = false;
  ++finishes_;
  engine::Animator* body = player->baseAnimator.get();
  body_ = body;
  if (!body || !body->usable() || !body->HasParameter("FatalityPower")) {
    engine::Log::Warning(
        "FinishHimPrompter: the player's fighter has no finishing animations; the blow lands at "
        "once");
    Connect();
    FinishDone();
    return;
  }
  Listen(body);
  // The animator holds the targets until the finish is done: the handles go meanwhile.
  if (director->WidgetsContainer) director->WidgetsContainer->SetActive(false);
  // The meter has set the number already when it knows the animator; a prompt shown by other
  // bindings may not have told it.
  body->SetInteger("FatalityPower", meter->chosenFatality());
  // From the guard, whatever state the last finish left the animator in, so that the chosen
  // animation starts at once.
  body->Play("Guard");
  body->SetEnabled(true);
  // The animation's own fist lands a moment before its event: the enemy it is for takes no
  // ordinary blow meanwhile, so that the finish lands on it.
  if (finishing_) finishing_->immunity = true;
  TimeLerper::LerpTime(windUpTimeScale, windUpEaseRate);
  StartCoroutine(Watch(finishes_));
}

engine::Routine FinishHimPrompter::Watch(int finish) {
  // One animation step later the animator has taken up the number, or found nothing to play.
  co_await engine::NextFrame{};
  if (finish != finishes_ || finishDone_) co_return;
  if (body_ && body_->IsInState("Guard") && !body_->IsInTransition()) {
    engine::Log::Warning("FinishHimPrompter: no finishing animation for number " +
                         std::to_string(meter ? meter->chosenFatality() : -1) +
                         "; the blow lands at once");
    Connect();
    FinishDone();
    co_return;
  }
  // Real time, which the slow motion does not stretch; time stopped by a pause does not count.
  for (float waited = 0.0f; waited < giveUpAfter;) {
    co_await engine::NextFrame{};
    if (finish != finishes_ || finishDone_) co_return;
    if (engine::Time::timeScale() > 0.0f) waited += engine::Time::unscaledDeltaTime();
  }
  engine::Log::Warning("FinishHimPrompter: the finishing animation did not end; it is cut short");
  FinishDone();
}

void FinishHimPrompter::Connect() {
  if (connected_ || finishDone_) return;
  connected_ = true;
  if (finishing_) finishing_->immunity = false;
  Vorn_DollController* enemy = director ? director->enemyDollController() : nullptr;
  const bool sameEnemy = enemy && enemy == finishing_.get() && enemy->IsLife();
  if (!player_ || !player_->IsLife() || !sameEnemy || director->Result()) {
    // Its enemy fell to an ordinary blow meanwhile (or the player did): the next enemy is not
    // finished by a blow it never took.
    engine::Log::Info("FinishHimPrompter: the finishing blow has no enemy left to land on");
    TimeLerper::LerpTime(1.0f, 2.0f);
    return;
  }
  ++blowsLanded_;
  player_->FatalityHitConnect();
}

void FinishHimPrompter::FinishDone() {
  if (finishDone_) return;
  finishDone_ = true;
  if (!connected_) {
    // Cut short before the blow: no slow motion or shield is left behind.
    connected_ = true;
    if (finishing_) finishing_->immunity = false;
    TimeLerper::LerpTime(1.0f, 2.0f);
  }
  if (!body_) return;
  body_->SetInteger("FatalityPower", 0);
  // After the last enemy the victory pose plays on the same animator; otherwise the handles
  // take the targets back.
  const bool won = director && director->Result() && player_ && player_->IsLife();
  if (!won) body_->SetEnabled(false);
  // Back to the player unless the fight is over (the director decides about them then).
  if (director && !director->Result() && director->WidgetsContainer)
    director->WidgetsContainer->SetActive(true);
}

}  // namespace game
