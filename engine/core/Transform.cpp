/*
 * Keeps a tree of local poses and works out world poses only when they are read. A setter stores
 * local values and calls Invalidate, which marks this transform and its descendants dirty; the
 * next world read runs UpdateWorld, which brings the parents up to date first. World setters
 * convert into the parent's space before storing, so the local values are what everything else
 * derives from. The unseen_ flag stops repeated moves from walking the subtree again when nothing
 * was read in between, and version_ tells worldToLocalMatrix when its inverse is stale.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kEpsilon = 1e-6f;
// Shared by all transforms. SetParent raises it after its checks, so a refused call or one naming
// the present parent does not count.
std::uint64_t g_hierarchyChanges = 0;

// Brings a finite angle into the range from 0 up to but not including 360: fmod keeps the sign, so
// -450 becomes -90 and then 270.
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // Snap values that are 360 by rounding back to 0.
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}

// A divisor near zero gives 0 instead of infinity: under a parent flattened along an axis, no
// local scale could bring the world size back.
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 r;
  for (int i = 0; i < 3; ++i) r[i] = std::fabs(b[i]) > kEpsilon ? a[i] / b[i] : 0.0f;
  return r;
}

}  // namespace

glm::quat QuatFromEuler(const glm::vec3& degrees) {
  // Applied about z, then x, then y: roll first, then pitch, then heading, so that the heading
  // (y) of a pose is the angle seen from above.
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Takes the angles out in the order in which QuatFromEuler combines them, so they describe the
// same rotation. They need not be the numbers that were set: an x of -30 reads as 330.
glm::vec3 EulerFromQuat(const glm::quat& q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

// Builds the rotation that takes +z to forward and keeps +y as near to up as it can. A forward
// shorter than kEpsilon gives no rotation, since it has no usable direction.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float len = glm::length(forward);
  if (len < kEpsilon) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = forward / len;
  glm::vec3 r = glm::cross(up, f);
  // With forward and up both (0, 1, 0) the cross product vanishes; (0, 0, -1) then gives r = (1,
  // 0, 0). An up of zero length lands here too.
  if (glm::length(r) < kEpsilon) {
    // Up is parallel to forward: any perpendicular will do; pick one that is stable.
    r = glm::cross(std::fabs(f.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1), f);
  }
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  // The columns are where x, y and z end up. Taking r as up x f and u as f x r keeps them
  // perpendicular and right-handed, which quat_cast needs to yield a rotation.
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Transform::~Transform() = default;

std::uint64_t Transform::hierarchyChanges() {
  return g_hierarchyChanges;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Goes down one name at a time, taking the first child that matches and never going back: with two
// children named "Arm", "Arm/Hand" searches only the first. Empty parts are skipped, so
// "/Arm//Hand" means the same, and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : current->children_) {
      if (c->gameObject_->name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

// A transform counts as a child of itself, which is how SetParent also refuses to make one its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // Clamped after the removal, so the index is the final place: moving A to 2 in A, B, C gives B,
  // C, A. The huge index from SetAsLastSibling becomes the end.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("Transform::SetParent: '" + gameObject_->name() +
               "' cannot become a child of its own descendant '" + newParent->gameObject_->name() +
               "'");
    return;
  }
  // Read before the links change; afterwards a fresh world pose would be worked out through the
  // new parent.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();

  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  ++g_hierarchyChanges;

  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(worldPos, 1));
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
      // Divided axis by axis: a world scale of 2 under a parent scaled by 4 becomes 0.5.
      localScale_ = SafeDivide(worldScale, parent_->lossyScale());
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  // Comes before OnParentChanged, so a world pose read from there is worked out under the new
  // parent.
  Invalidate();
  gameObject_->OnParentChanged();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  Invalidate();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  Invalidate();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  Invalidate();
}

glm::vec3 Transform::localEulerAngles() const {
  return EulerFromQuat(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  SetLocalRotation(QuatFromEuler(degrees));
}

namespace {

// The local matrix, translate * rotate * scale, as that product of three matrices works it out
// to the last bit, but without the two 4x4 products: their terms are ones and zeros, which
// change nothing where the result is not zero. Where a rotation or scale entry is zero, or
// anything is not finite, the sign of a zero would depend on the terms: the full product then.
glm::mat4 LocalMatrix(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
  glm::mat4 m(1.0f);
  // Stays true as long as the short way is known to match the full product; once a check fails,
  // the product is used.
  bool exact = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  // No turn at all (zeros positive) and a positive scale, as most UI rectangles are: the
  // product's zeros all come out positive and its other terms are the scale and the offset.
  const bool unturned = q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f &&
                        !std::signbit(q.x) && !std::signbit(q.y) && !std::signbit(q.z);
  if (exact && unturned) {
    for (int j = 0; j < 3 && exact; ++j) {
      exact = s[j] > 0.0f && std::isfinite(s[j]);
      m[j][j] = s[j];
    }
    if (exact) {
      for (int i = 0; i < 3; ++i) m[3][i] = p[i] != 0.0f ? p[i] : 0.0f;
      return m;
    }
    // The loop may have filled part of the diagonal. With no turn, the off-diagonal zeros or the
    // scale check below then lead to the full product.
    m = glm::mat4(1.0f);
    exact = true;
  }
  const glm::mat3 r = glm::mat3_cast(q);
  for (int j = 0; j < 3 && exact; ++j) {
    exact = s[j] > 0.0f && std::isfinite(s[j]);
    for (int i = 0; i < 3 && exact; ++i) {
      // A scale applied before the rotation multiplies whole columns: column j by s[j].
      m[j][i] = r[j][i] * s[j];
      exact = m[j][i] != 0.0f && std::isfinite(m[j][i]);
    }
  }
  if (!exact) {
    return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), s);
  }
  // A zero offset comes out of the product as +0 whatever its own sign.
  for (int i = 0; i < 3; ++i) m[3][i] = p[i] != 0.0f ? p[i] : 0.0f;
  return m;
}

}  // namespace

void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  // Someone is reading the pose, so the next move has to be passed on again.
  unseen_ = false;
  const glm::mat4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
  if (parent_) {
    // This call refreshes the parent and, through it, each dirty ancestor, clearing their unseen_
    // flags as well.
    localToWorld_ = parent_->localToWorldMatrix() * local;
    // Combined from quaternions, not taken from the matrix, whose columns also carry the scale.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  worldPosition_ = glm::vec3(localToWorld_[3]);
  worldDirty_ = false;
}

glm::vec3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

glm::quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
  // An axis-by-axis product up the chain that ignores rotation, so it is approximate under a
  // turned parent with uneven scale. It is not cached.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

const glm::mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return localToWorld_;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
  const glm::mat4& m = localToWorldMatrix();
  // Equal versions mean the inverse was made for this very pose, so it is worked out at most once
  // per recorded move, and only if asked for.
  if (inverseVersion_ != version_) {
    worldToLocal_ = glm::inverse(m);
    inverseVersion_ = version_;
  }
  return worldToLocal_;
}

// Stores local values without marking anything dirty; the caller must do that, as the two callers
// count the move differently.
void Transform::SetWorldPoseInternal(const glm::vec3& p, const glm::quat& q) {
  if (parent_) {
    localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1));
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
}

void Transform::SetPosition(const glm::vec3& p) {
  if (parent_) {
    localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1));
  } else {
    localPosition_ = p;
  }
  Invalidate();
}

void Transform::SetRotation(const glm::quat& q) {
  localRotation_ =
      parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
  Invalidate();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetWorldPoseInternal(p, q);
  Invalidate();
}

void Transform::Teleport(const glm::vec3& p) {
  SetPosition(p);
  MarkTeleported();
}

void Transform::Teleport(const glm::vec3& p, const glm::quat& q) {
  SetPositionAndRotation(p, q);
  MarkTeleported();
}

// Descendants are carried along by the jump, so their counts go up too.
void Transform::MarkTeleported() {
  ++teleports_;
  for (Transform* c : children_) c->MarkTeleported();
}

// Differs from SetPositionAndRotation in leaving ownMoves_ alone, so that count excludes poses set
// through here.
void Transform::SetWorldPoseFromSimulation(const glm::vec3& p, const glm::quat& q) {
  SetWorldPoseInternal(p, q);
  ++localChanges_;
  InvalidateWorld();
  OnTransformChanged();
}

glm::vec3 Transform::eulerAngles() const {
  return EulerFromQuat(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
  SetRotation(QuatFromEuler(degrees));
}

void Transform::SetForward(const glm::vec3& dir) {
  SetRotation(LookRotation(dir, glm::vec3(0, 1, 0)));
}

void Transform::Translate(const glm::vec3& delta, Space relativeTo) {
  // In Self space the delta is turned but not scaled: one unit along z moves one world unit
  // whatever the scale.
  SetPosition(position() + (relativeTo == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
  const glm::quat r = QuatFromEuler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // A factor on the right turns about the transform's own axes; one on the left, as in the other
    // branch, about the world's axes. Both leave the position as it is.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space relativeTo) {
  if (glm::length(axis) < kEpsilon) return;
  const glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  const glm::vec3 dir = worldTarget - position();
  // A target at this position gives no direction, so the present rotation is kept.
  if (glm::length(dir) < kEpsilon) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) {
  LookAt(target.position(), worldUp);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  // The 1 in w brings in the offset; TransformVector passes 0, which leaves rotation and scale
  // only.
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
  // Rotation alone, so the length of d is kept whatever the scale.
  return rotation() * d;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(rotation()) * d;
}

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0));
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0));
}

void Transform::Invalidate() {
  ++ownMoves_;
  ++localChanges_;
  InvalidateWorld();
  OnTransformChanged();
}

void Transform::InvalidateWorld() {
  // Nothing has been read since the last move, so the subtree is marked already: reading a
  // descendant would have cleared this flag on the way up.
  if (unseen_) return;
  worldDirty_ = true;
  unseen_ = true;
  ++version_;
  for (Transform* c : children_) c->InvalidateWorld();
}

// Clears only the flag. worldDirty_ stays set, so a later read still works the pose out.
void Transform::MarkSeen() const {
  // Seen above too: a later move of a parent must reach this transform again. A seen parent's
  // own parents are seen already.
  for (const Transform* t = this; t && t->unseen_; t = t->parent_) t->unseen_ = false;
}

}  // namespace engine
