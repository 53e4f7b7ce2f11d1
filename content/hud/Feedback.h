#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class GameObject;
struct Prefab;
}  // namespace engine

namespace game {
class FaceController;
class FaceStickers;
class FinishHimPrompter;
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
// The same face as a template, 100 across: what game::FaceStickers draws over each head.
const engine::Prefab* FaceRigTemplate();

// --- the scene's bindings

// Everything a fight shows of its blows, on a level's HUD. Call it from the level scene's builder
// once the director's fields are set. It adds only what is missing: the faces (unless the HUD has
// game::FaceStickers), a combo meter and hit words (unless the director has them), the finishing
// prompt with its meter (a prompt without a meter is switched off and replaced) and the prompt's
// trigger. Returns the pieces in use.
struct CombatFeedback {
  game::UI_ComboMeter* combo = nullptr;
  game::UI_OnHitTextPopup* hitWords = nullptr;
  FinishHimPrompt finishHim;
  game::FaceStickers* faces = nullptr;
  game::FinishHimPrompter* prompter = nullptr;
};
CombatFeedback AddCombatFeedback(game::UI_Vorn_MainCanvas* director, engine::GameObject* hudRoot);

}  // namespace content
