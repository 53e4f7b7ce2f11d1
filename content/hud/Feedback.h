#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {
class FaceController;
class UI_ComboMeter;
class UI_FatalityMeter;
class UI_OnHitTextPopup;
class UI_Vorn_MainCanvas;
class Vorn_DollController;
}  // namespace game

namespace content {

// --- the pieces, each under a canvas element

// The combo bar near the bottom of the screen: a dark track, a warm fill and its caption.
game::UI_ComboMeter* BuildComboMeter(engine::GameObject* parent);

// The word that pops over the fight on a good blow (anim/hit_word.json plays the pop).
game::UI_OnHitTextPopup* BuildHitWords(engine::GameObject* parent);

// "FINISH HIM!" over the swinging meter: green middle, yellow sides, red ends, and the marker.
// Both start hidden; the meter carries the zones' finishing numbers.
struct FinishHimPrompt {
  engine::GameObject* canvas = nullptr;
  game::UI_FatalityMeter* meter = nullptr;
};
FinishHimPrompt BuildFinishHimPrompt(engine::GameObject* parent);

// A face drawn with procedural sprites — eyes, brows and the mouths of every expression — whose
// animator plays anim/face.json. `size` is the face's width in canvas units.
engine::Animator* BuildFaceRig(engine::GameObject* parent, float size = 100.0f);

// --- the scene's bindings

// Keeps a face over the head of every fighter of the director (player and enemies, as they are
// spawned) and gives each fighter's FaceController that face's animator, unless it has one.
// Faces turn with the head, look toward the opponent and hide with their fighter. Put it on a
// screen canvas (the HUD's root): the faces go in a container that is its first child, under
// everything else the canvas draws.
class FaceStickers : public engine::Component {
 public:
  engine::Ref<game::UI_Vorn_MainCanvas> director;
  // Fighters to dress besides the director's (scenes without a director).
  std::vector<engine::Ref<game::Vorn_DollController>> extraFighters;
  float headRadius = 0.12f;  // when the head has no sphere to measure

  // The face shown for a fighter; null before its first frame or once it is gone.
  engine::GameObject* StickerOf(const game::Vorn_DollController* fighter) const;

  void LateUpdate() override;

 private:
  struct Sticker {
    engine::Ref<game::Vorn_DollController> fighter;
    engine::Ref<engine::GameObject> anchor;
  };
  void Place(const Sticker& s) const;
  engine::GameObject* Container();
  std::vector<Sticker> stickers_;
  std::vector<game::Vorn_DollController*> fighters_;  // this frame's, reused
  engine::Ref<engine::GameObject> container_;
};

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
  engine::Ref<game::UI_Vorn_MainCanvas> director;
  engine::Ref<engine::GameObject> prompt;
  engine::Ref<game::UI_FatalityMeter> meter;
  float lowHealth = 0.3f;
  float windUpTimeScale = 0.5f;
  float windUpEaseRate = 4.0f;
  // Seconds of real time after which a finish whose clip never ended is wound up anyway.
  float giveUpAfter = 6.0f;

  bool showing() const;
  // True from the tap until the finishing animation has ended.
  bool finishing() const { return finishing_ && !finishDone_; }
  int blowsLanded() const { return blowsLanded_; }

  void Update() override;

 private:
  void Show(game::Vorn_DollController* player, game::Vorn_DollController* enemy);
  void StartFinish(game::Vorn_DollController* player);
  void Connect();
  void FinishDone();
  engine::Routine Watch(int finish);
  void Listen(engine::Animator* body);

  engine::Ref<game::Vorn_DollController> lowHealthOffered_;
  engine::Ref<game::Vorn_DollController> finishing_;
  engine::Ref<game::Vorn_DollController> player_;
  engine::Ref<engine::Animator> body_;
  engine::Ref<engine::Animator> listening_;
  bool finishDone_ = true;
  bool connected_ = false;
  int choicesSeen_ = 0;
  int finishes_ = 0;
  int blowsLanded_ = 0;
};

// Everything a fight shows of its blows, on a level's HUD. Call it from the level scene's builder
// once the director's fields are set. It adds only what is missing: the faces (unless the HUD has
// FaceStickers), a combo meter and hit words (unless the director has them), the finishing prompt
// with its meter (a prompt without a meter is switched off and replaced) and the prompt's
// trigger. Returns the pieces in use.
struct CombatFeedback {
  game::UI_ComboMeter* combo = nullptr;
  game::UI_OnHitTextPopup* hitWords = nullptr;
  FinishHimPrompt finishHim;
  FaceStickers* faces = nullptr;
  FinishHimPrompter* prompter = nullptr;
};
CombatFeedback AddCombatFeedback(game::UI_Vorn_MainCanvas* director, engine::GameObject* hudRoot);

}  // namespace content
