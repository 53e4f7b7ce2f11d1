/*
 * Switches two lists of objects when a collider on layer "Plr1" leaves; an object in both lists
 * ends up active, because enabling runs last.
 */
#include "game/props/FinishLine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"

namespace game {

void FinishLine::OnTriggerExit(engine::Collider* other) {
  if (!other || other->gameObject()->layer() != engine::LayerMask::NameToLayer("Plr1")) return;
  for (const auto& go : DisableOnFinish)
    if (go) go->SetActive(false);
  for (const auto& go : EnableOnFinish)
    if (go) go->SetActive(true);
}

}  // namespace game
