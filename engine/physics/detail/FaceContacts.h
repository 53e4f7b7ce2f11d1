#pragma once

// Contacts of a box or a capsule against a face of a static box (the ground, mostly), found
// directly instead of by Bullet's general box-box and capsule-box tests: a part standing or
// lying on the ground is the most common pair of a fight, and there the face is all that can be
// touched. Anywhere else (near an edge, deep inside) Bullet's own algorithm runs as before, on
// the same contact manifold. A capsule and a box of two bodies get Bullet's algorithm, left out
// while they are surely apart (ApartPairs.h).

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace engine {

class FaceContacts {
 public:
  // Sets itself in front of the configuration's box-box and capsule-box algorithms.
  FaceContacts(btCollisionConfiguration* config, btCollisionDispatcher* dispatcher);
  ~FaceContacts();
  FaceContacts(const FaceContacts&) = delete;
  FaceContacts& operator=(const FaceContacts&) = delete;

 private:
  std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> funcs_;
};

}  // namespace engine
