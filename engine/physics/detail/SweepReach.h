#pragma once

// A cheap test that rules out most of the objects a continuous-collision sweep looks at. Bullet
// sweeps a sphere along a body's step against every object whose broadphase box the path
// crosses, each with an iterated GJK time of impact, and the boxes are fat: most of those
// objects lie too far from the path to be hit. Here the path's distance to the object's own
// shape is bounded from below directly; an object that is surely out of reach needs no time of
// impact, as Bullet's would find none.

#include <btBulletCollisionCommon.h>

namespace engine {

// How far a sweep's centre must stay from an object for Bullet's time of impact to find no
// hit: the sphere's radius and the distance at which the time of impact stops (its sweeps allow
// no penetration there; the allowance of continuous collision only screens the hits' normals),
// with headroom for the float error of its distances (micrometres at our sizes).
inline btScalar SweepReachFor(btScalar sphereRadius) {
  return sphereRadius + btScalar(0.001) + btScalar(1e-3);
}

// False only when the sphere's centre, moving from `from` to `to`, stays further than `reach`
// from every point of `object`'s shape. True for shapes it does not know (compounds, meshes).
bool SweepMayReach(const btVector3& from, const btVector3& to, btScalar reach,
                   const btCollisionObject& object);

}  // namespace engine
