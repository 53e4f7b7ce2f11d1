#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class Vorn_DollController;

// A fighter's rag-doll body and its identity in a blow: two parts belong to the same fighter
// exactly when their hit items name the same body. Goes limp at death, gets its drags and
// collision modes back on revival. The rest are authoring operations that no running game calls.
class RagdollHandler : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Rigidbody>> ragdoll;
  std::vector<engine::Ref<engine::Rigidbody>> mainItems;
  engine::Ref<Vorn_DollController> dollController;
  // The drag of ragdoll[i] at creation.
  std::vector<float> oldDrags;
  // And its collision detection mode.
  std::vector<engine::CollisionDetectionMode> oldModes;
  // Solver iterations on the joints while the fighter fights (0: the world's count).
  int liveSolverIterations = 0;
  // A body nobody drives (walking in, dead) hangs or lies on few iterations, and a still
  // corpse sleeps soon instead of after the usual two seconds.
  static constexpr int kLimpSolverIterations = 4;
  static constexpr float kLimpSleepDelay = 0.3f;
  // A dead limb lying on the ground may keep rolling slowly about its own length against its
  // joints; that much still counts as lying still. Only corpses: a waiting enemy is left as it
  // was, so the fight it starts is the same.
  static constexpr float kCorpseSleepLinear = 0.3f;
  static constexpr float kCorpseSleepAngular = 4.0f;

  void ChangeTriggerColliders(bool value);
  // Every part free and damped with the director's finalDrag.
  void ActivateRagdoll();
  void ResetDrag();
  // Limp: the cheap settings above; not limp: the fighting ones, every part awake.
  void SetLimp(bool limp);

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
