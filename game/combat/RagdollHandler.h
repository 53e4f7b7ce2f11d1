#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

class Vorn_DollController;

// A fighter's rag-doll body and its identity in a blow: two parts belong to the same fighter
// exactly when their hit items name the same body. Goes limp at death, gets its drags back on
// revival. The rest are authoring operations that no running game calls.
class RagdollHandler : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Rigidbody>> ragdoll;
  std::vector<engine::Ref<engine::Rigidbody>> mainItems;
  engine::Ref<Vorn_DollController> dollController;
  // The drag of ragdoll[i] at creation.
  std::vector<float> oldDrags;

  void ChangeTriggerColliders(bool value);
  // Every part free and damped with the director's finalDrag.
  void ActivateRagdoll();
  void ResetDrag();

  // --- authoring
  void UpdateRagdollItemData();
  void DeactivateRagdoll();
  void ChangeDrag(float value);
  bool CheckKinematic(bool value) const;
  bool CheckTrigger(bool value) const;
  bool CheckFreezeAll(bool position, bool rotation) const;
  bool CheckRagdollItemData() const;
  void DeleteRagdollItems();
  bool CheckDestroyRagdollSystem() const;

  void Awake() override;

 private:
  // Parts before the first missing one: what the inspection operations judge.
  size_t PresentPrefix() const;
};

}  // namespace game
