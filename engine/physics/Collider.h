#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Rigidbody;
struct ColliderImpl;

// A collision shape. It belongs to the nearest Rigidbody on its object or a parent; without one
// it is static. A trigger reports enter/exit and does not push.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool t);
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);
  Rigidbody* attachedRigidbody() const;
  // World-space axis-aligned bounds.
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  ColliderImpl* impl() const { return impl_.get(); }

 protected:
  // The shape changed (size, radius, centre): rebuild it.
  void ShapeChanged();

 private:
  std::unique_ptr<ColliderImpl> impl_;
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& c);
  glm::vec3 size() const { return size_; }
  void SetSize(const glm::vec3& s);

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
 public:
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  // Whole length including both caps.
  float height() const { return height_; }
  void SetHeight(float h);
  // 0 = x, 1 = y, 2 = z.
  int direction() const { return direction_; }
  void SetDirection(int axis);

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
