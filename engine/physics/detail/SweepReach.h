#pragma once

// A cheap test that rules out most of the objects a continuous-collision sweep looks at, and the
// pairs of parts that are surely apart. Bullet sweeps a sphere along a body's step against every
// object whose broadphase box the path crosses, each with an iterated GJK time of impact, and
// the boxes are fat: most of those objects lie too far from the path to be hit. Likewise a
// capsule and a box whose fat boxes overlap go through GJK every step, near or not. Here a
// segment's distance to a shape is bounded from below directly; what is surely out of reach
// needs no GJK, as Bullet's would find nothing.

#include <btBulletCollisionCommon.h>

namespace engine {

// How far a sweep's centre must stay from an object for Bullet's time of impact to find no
// hit: the sphere's radius and the distance at which the time of impact stops (its sweeps allow
// no penetration there; the allowance of continuous collision only screens the hits' normals),
// with headroom for the float error of its distances (micrometres at our sizes).
inline btScalar SweepReachFor(btScalar sphereRadius) {
  return sphereRadius + btScalar(0.001) + btScalar(1e-3);
}

// False only when every point of the segment a-b stays further than `reach` from every point of
// the shape placed at `pose`. True for shapes it does not know (compounds, meshes).
bool SegmentMayReach(const btVector3& a, const btVector3& b, btScalar reach,
                     const btCollisionShape& shape, const btTransform& pose);

// The same for a sweep's centre moving from `from` to `to` against the object.
inline bool SweepMayReach(const btVector3& from, const btVector3& to, btScalar reach,
                          const btCollisionObject& object) {
  return SegmentMayReach(from, to, reach, *object.getCollisionShape(), object.getWorldTransform());
}

}  // namespace engine
