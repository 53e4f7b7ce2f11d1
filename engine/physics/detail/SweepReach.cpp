#include "engine/physics/detail/SweepReach.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Vec {
  double x, y, z;
};

Vec Of(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
Vec Sub(const Vec& a, const Vec& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec Add(const Vec& a, const Vec& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec Scale(const Vec& a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
double Dot(const Vec& a, const Vec& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The point in the shape's frame (the transposed rotation: the basis is orthonormal).
Vec ToLocal(const btTransform& t, const Vec& p) {
  const Vec d = Sub(p, Of(t.getOrigin()));
  const btMatrix3x3& m = t.getBasis();
  return {m[0].x() * d.x + m[1].x() * d.y + m[2].x() * d.z,
          m[0].y() * d.x + m[1].y() * d.y + m[2].y() * d.z,
          m[0].z() * d.x + m[1].z() * d.y + m[2].z() * d.z};
}

// Whether the segment a-b enters the box of half extents h grown by r on every side: a cube
// around the box holds every point within r of it, so a miss is a miss for the sphere too.
bool SegmentEntersGrownBox(const Vec& a, const Vec& b, const btVector3& h, double r) {
  double lo = 0.0, hi = 1.0;
  const double pa[3] = {a.x, a.y, a.z};
  const double pb[3] = {b.x, b.y, b.z};
  for (int k = 0; k < 3; ++k) {
    const double ext = static_cast<double>(h[k]) + r;
    const double d = pb[k] - pa[k];
    if (std::abs(d) < 1e-12) {
      if (pa[k] < -ext || pa[k] > ext) return false;
      continue;
    }
    double t0 = (-ext - pa[k]) / d, t1 = (ext - pa[k]) / d;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

// The squared distance between the segments p0-p1 and q0-q1 (closest points by clamped
// parameters, the parallel case along the first segment's start).
double SegmentSegmentDistance2(const Vec& p0, const Vec& p1, const Vec& q0, const Vec& q1) {
  const Vec d1 = Sub(p1, p0), d2 = Sub(q1, q0), r = Sub(p0, q0);
  const double a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  double s = 0.0, t = 0.0;
  if (a <= 1e-18 && e <= 1e-18) {
    // both points
  } else if (a <= 1e-18) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = Dot(d1, r);
    if (e <= 1e-18) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = Dot(d1, d2);
      const double denom = a * e - b * b;
      s = denom > 1e-18 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0.0) {
        t = 0.0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1.0) {
        t = 1.0;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  const Vec gap = Sub(Add(p0, Scale(d1, s)), Add(q0, Scale(d2, t)));
  return Dot(gap, gap);
}

}  // namespace

bool SegmentMayReach(const btVector3& from, const btVector3& to, btScalar reach,
                     const btCollisionShape& shapeRef, const btTransform& t) {
  const btCollisionShape* shape = &shapeRef;
  const Vec a = Of(from), b = Of(to);
  const double r = reach;
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto* box = static_cast<const btBoxShape*>(shape);
      return SegmentEntersGrownBox(ToLocal(t, a), ToLocal(t, b), box->getHalfExtentsWithMargin(),
                                   r);
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      btVector3 tip(0, 0, 0);
      tip[capsule->getUpAxis()] = capsule->getHalfHeight();
      const double within = r + capsule->getRadius();
      return SegmentSegmentDistance2(a, b, Of(t * tip), Of(t * -tip)) <= within * within;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const auto* sphere = static_cast<const btSphereShape*>(shape);
      const Vec c = Of(t.getOrigin());
      const double within = r + sphere->getRadius();
      return SegmentSegmentDistance2(a, b, c, c) <= within * within;
    }
    default:
      return true;
  }
}

}  // namespace engine
