#pragma once

// A capsule and a box of two bodies (one fighter's limb against the other's torso, mostly) go
// through Bullet's GJK every step while their fat broadphase boxes overlap, near or not. The
// wrapper runs Bullet's algorithm only when the two may be within the contact breaking distance,
// where it could add a point; further apart, it only refreshes the manifold, as Bullet's run
// would. The manifold is Bullet's own, made by the algorithm's first run as always, so the
// manifolds and their order stay Bullet's.

#include <btBulletCollisionCommon.h>

namespace engine {

// Takes over `general` (Bullet's capsule-box algorithm for the pair) and frees it with itself.
btCollisionAlgorithm* WrapApartPair(btCollisionAlgorithmConstructionInfo& ci,
                                    btCollisionAlgorithm* general);

}  // namespace engine
