/*
 * Picks a random word, puts it in the text and plays the "pop" animation. The count rises before
 * the empty check, so it counts calls rather than words shown.
 */
#include "game/combat/UI_OnHitTextPopup.h"

#include "engine/anim/Animator.h"
#include "engine/canvas/Text.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

void UI_OnHitTextPopup::Pop() {
  ++popCount_;
  if (Texts.empty()) {
    if (!warnedEmpty_) engine::Log::Warning("UI_OnHitTextPopup: no words to show");
    warnedEmpty_ = true;
    return;
  }
  shownText_ = Texts[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Texts.size())))];
  if (MyText) MyText->text = shownText_;
  if (Anmtr) Anmtr->CrossFade("pop", 0.01f);
}

}  // namespace game
