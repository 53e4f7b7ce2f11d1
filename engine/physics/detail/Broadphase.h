#pragma once

// Bullet's tree broadphase with its update of a moved object's box made cheaper, giving Bullet's
// own results.
//
// An object whose box leaves its fat box in the tree is looked up against both trees for the
// objects it now overlaps, every step for a fighter's fast limbs. Bullet walks the trees with its
// general routine for two trees, a stack of node pairs and a call through an interface for each
// node. Here the same walk of one leaf's box down a tree runs with a stack of nodes: the same
// nodes in the same order, so the same pairs go to the pair cache in the same order (the order
// new pairs are added decides the order of the contacts, and so the fight) and the same count
// of them to Bullet's clean-up of stale pairs.

#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine {

class Broadphase final : public btDbvtBroadphase {
 public:
  using btDbvtBroadphase::btDbvtBroadphase;

  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;

 private:
  // Hands every leaf of the tree under `root` whose box overlaps `leaf`'s to the pair cache,
  // paired with `leaf`, in the order of Bullet's walk.
  void Collide(const btDbvtNode* root, const btDbvtNode* leaf);

  std::vector<const btDbvtNode*> stack_;
};

}  // namespace engine
