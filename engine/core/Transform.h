#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

enum class Space { Self, World };

// Placement of a game object: local position, rotation and scale relative to the parent.
// Axes follow the game's convention: right = +x, up = +y, forward = +z.
// World values are cached and recomputed lazily after a change to this transform or a parent.
class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  virtual ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }

  // --- hierarchy
  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world placement (the local values change); false keeps the
  // local values (the world placement changes).
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // Finds a descendant by a relative path of names separated by '/' ("Arm/Hand").
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;  // true for itself too
  Transform* root();
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  // --- local placement
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;  // degrees
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // --- world placement
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  // Puts the object somewhere else as a jump, not a motion (spawn, queue, reset): the rigid
  // bodies on it and below arrive at rest, their joints intact. The setters above move bodies as
  // a motion, which a kinematic body passes on as velocity.
  void Teleport(const glm::vec3& p);
  void Teleport(const glm::vec3& p, const glm::quat& q);
  glm::vec3 eulerAngles() const;  // degrees
  void SetEulerAngles(const glm::vec3& degrees);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  void SetForward(const glm::vec3& dir);

  // --- moves
  void Translate(const glm::vec3& delta, Space relativeTo = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const glm::vec3& axis, float degrees, Space relativeTo = Space::Self);
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
  void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  // --- conversions
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;  // rotation only
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  glm::vec3 TransformVector(const glm::vec3& v) const;  // rotation and scale
  glm::vec3 InverseTransformVector(const glm::vec3& v) const;
  const glm::mat4& localToWorldMatrix() const;
  // Kept until the world placement changes: the bodies below one parent, written back one by
  // one each step, all need its inverse.
  const glm::mat4& worldToLocalMatrix() const;

  // Differs from any value read before whenever the world placement of this transform changed
  // since, by its own setters or by a parent's. Physics compares it to know whether code moved a
  // body's transform.
  std::uint64_t version() const {
    if (unseen_) MarkSeen();
    return version_;
  }
  // Sets the world placement without marking it as moved by code (used by physics when it
  // writes a simulated pose back). Children are still invalidated.
  void SetWorldPoseFromSimulation(const glm::vec3& p, const glm::quat& q);
  // Grows whenever this transform or a parent is teleported.
  std::uint64_t teleports() const { return teleports_; }
  // Grows whenever code sets this transform's own placement or parent (not a parent's, not the
  // simulation's): a kinematic body moved so sweeps, one carried by a parent's move does not.
  std::uint64_t ownMoves() const { return ownMoves_; }
  // Grows whenever the local values are set, by code or by the simulation: what writes them
  // compares it to know that they are still what it wrote.
  std::uint64_t localChanges() const { return localChanges_; }

  // Set by the constructor of a kind of transform that code asks for often (a UI rectangle), so
  // that asking is a test, not a cast. 0 for a plain transform.
  std::uint8_t familyTag() const { return familyTag_; }
  // Grows whenever any transform gets another parent: what caches depths or paths in the
  // hierarchy compares it.
  static std::uint64_t hierarchyChanges();

 protected:
  void SetFamilyTag(std::uint8_t tag) { familyTag_ = tag; }
  // Called after this transform's own placement or parent changed (code or the simulation set
  // it); a parent's move, which leaves the local values as they are, does not call it.
  virtual void OnTransformChanged() {}

 private:
  friend class Scene;
  // The own placement changed (by code), or only the world one (a parent, the simulation).
  void Invalidate();
  void InvalidateWorld();
  void UpdateWorld() const;
  void MarkSeen() const;
  void SetWorldPoseInternal(const glm::vec3& p, const glm::quat& q);
  void MarkTeleported();

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};

  mutable bool worldDirty_ = true;
  // Dirty, and neither the world placement nor the version of this transform or of any below it
  // has been read since it became so. Everything below an unseen transform is unseen too, so a
  // move of a parent stops there: what is below already reads as changed. Keeps a chain of
  // bodies written back one by one, and scenery nobody draws, from walking whole subtrees again.
  mutable bool unseen_ = false;
  mutable glm::mat4 localToWorld_{1.0f};
  mutable glm::vec3 worldPosition_{0.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // The inverse of localToWorld_ as it was at inverseVersion_: a change of the world placement
  // always moves version_ on, since the matrix had been worked out (and so seen) before.
  mutable glm::mat4 worldToLocal_{1.0f};
  mutable std::uint64_t inverseVersion_ = 0;
  std::uint64_t version_ = 1;
  std::uint64_t teleports_ = 0;
  std::uint64_t ownMoves_ = 0;
  std::uint64_t localChanges_ = 0;
  std::uint8_t familyTag_ = 0;
};

// Rotation helpers with the game's conventions (degrees, forward = +z).
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace engine
