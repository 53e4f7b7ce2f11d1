/*
 * Switches a fighter's physics parts between fighting and corpse settings, and offers operations
 * to set up, inspect and remove those parts. Awake records the drags and collision modes by index;
 * ActivateRagdoll overrides them and ResetDrag puts them back, so the order of `ragdoll` must not
 * change in between. The operations that change parts mostly step over missing ones, while the
 * inspecting ones stop at the first gap.
 */
#include "game/combat/RagdollHandler.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/RagdollItem.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

void RagdollHandler::Awake() {
  // A list that is already filled is kept; otherwise the parts with a box collider become the main
  // ones.
  if (mainItems.empty()) {
    for (auto& part : ragdoll) {
      // Drags are keyed by index, so a missing part still takes its slot.
      if (!part) {
        oldDrags.push_back(0.0f);
        oldModes.push_back(engine::CollisionDetectionMode::Discrete);
        continue;
      }
      if (part->GetComponent<engine::BoxCollider>()) mainItems.push_back(part);
      oldDrags.push_back(part->drag());
      oldModes.push_back(part->collisionDetectionMode());
    }
  }
  dollController = GetComponent<Vorn_DollController>();
}

void RagdollHandler::ChangeTriggerColliders(bool value) {
  for (auto& part : ragdoll) {
    if (!part) continue;
    for (engine::Collider* c : part->gameObject()->GetComponents<engine::Collider>())
      c->SetIsTrigger(value);
  }
}

void RagdollHandler::ActivateRagdoll() {
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  const float drag = director ? director->finalDrag : UI_Vorn_MainCanvas::kDefaultFinalDrag;
  for (auto& part : ragdoll) {
    if (!part) continue;
    part->SetIsKinematic(false);
    part->SetDrag(drag);
    // A finishing blow throws the body at tens of metres a second: every part sweeps against
    // the ground, or the heavy hips go through it and stay lodged under it. Only the ground:
    // a corpse strikes nobody, and its sweeps were most of a level's.
    part->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    part->SetSleepSpeeds(kCorpseSleepLinear, kCorpseSleepAngular);
    part->WakeUp();
  }
}

void RagdollHandler::ResetDrag() {
  for (size_t i = 0; i < ragdoll.size(); ++i) {
    engine::Rigidbody* part = ragdoll[i].get();
    if (!part) continue;
    // Without a recorded value at this index the part keeps what it has.
    if (i < oldDrags.size()) part->SetDrag(oldDrags[i]);
    if (i < oldModes.size()) part->SetCollisionDetectionMode(oldModes[i]);
    part->SetSleepSpeeds(-1.0f, -1.0f);
  }
}

void RagdollHandler::SetLimp(bool limp) {
  for (auto& part : ragdoll) {
    if (!part) continue;
    part->SetSolverIterations(limp ? kLimpSolverIterations : liveSolverIterations);
    part->SetSleepDelay(limp ? kLimpSleepDelay : -1.0f);
    if (!limp) {
      // Going limp leaves the sleep speeds alone, so it does not undo those ActivateRagdoll set,
      // whichever is called first.
      part->SetSleepSpeeds(-1.0f, -1.0f);
      part->WakeUp();
    }
  }
}

// With parts A, B, missing, C this gives 2, so C is neither judged nor changed by the methods that
// use it as their limit.
size_t RagdollHandler::PresentPrefix() const {
  size_t n = 0;
  while (n < ragdoll.size() && ragdoll[n]) ++n;
  return n;
}

void RagdollHandler::UpdateRagdollItemData() {
  for (auto& part : ragdoll) {
    if (!part) continue;
    RagdollItem* item = part->GetComponent<RagdollItem>();
    // An item already there is reused, so running this again adds no second one.
    if (!item) item = part->gameObject()->AddComponent<RagdollItem>();
    item->parent = this;
  }
}

void RagdollHandler::DeactivateRagdoll() {
  for (size_t i = 0; i < ragdoll.size(); ++i) {
    if (!ragdoll[i]) continue;
    ragdoll[i]->SetIsKinematic(true);
    if (i < oldDrags.size()) ragdoll[i]->SetDrag(oldDrags[i]);
  }
}

// `oldDrags` stays as it was, so ResetDrag can still undo this.
void RagdollHandler::ChangeDrag(float value) {
  for (size_t i = 0; i < PresentPrefix(); ++i) ragdoll[i]->SetDrag(value);
}

// True for an empty list too, since no part contradicts the value.
bool RagdollHandler::CheckKinematic(bool value) const {
  for (size_t i = 0; i < PresentPrefix(); ++i)
    if (ragdoll[i]->isKinematic() != value) return false;
  return true;
}

// A part without a collider counts as agreeing.
bool RagdollHandler::CheckTrigger(bool value) const {
  for (size_t i = 0; i < PresentPrefix(); ++i)
    if (auto* c = ragdoll[i]->GetComponent<engine::Collider>())
      if (c->isTrigger() != value) return false;
  return true;
}

bool RagdollHandler::CheckFreezeAll(bool position, bool rotation) const {
  namespace RC = engine::RigidbodyConstraints;
  for (size_t i = 0; i < PresentPrefix(); ++i) {
    const std::uint32_t c = ragdoll[i]->constraints();
    if (position && c != RC::FreezePosition) return false;
    if (rotation && c != RC::FreezeRotation) return false;
  }
  return true;
}

// An item that names another body fails just as a missing one does.
bool RagdollHandler::CheckRagdollItemData() const {
  for (size_t i = 0; i < PresentPrefix(); ++i) {
    const RagdollItem* item = ragdoll[i]->GetComponent<RagdollItem>();
    if (!item || item->parent.get() != this) return false;
  }
  return true;
}

void RagdollHandler::DeleteRagdollItems() {
  // Counted once before anything is destroyed, so that both passes cover the same parts.
  const size_t n = PresentPrefix();
  // Joints first: a neighbour's joint may still hold a body that goes in this pass.
  for (size_t i = 0; i < n; ++i)
    if (auto* j = ragdoll[i]->GetComponent<engine::Joint>()) engine::DestroyImmediate(j);
  for (size_t i = 0; i < n; ++i) {
    engine::Rigidbody* body = ragdoll[i];
    if (auto* c = body->GetComponent<engine::Collider>()) engine::DestroyImmediate(c);
    engine::DestroyImmediate(body);
  }
  ragdoll.clear();
  mainItems.clear();
}

// Judged by the first slot alone, the same as a PresentPrefix of 0.
bool RagdollHandler::CheckDestroyRagdollSystem() const {
  return ragdoll.empty() || !ragdoll[0];
}

}  // namespace game
