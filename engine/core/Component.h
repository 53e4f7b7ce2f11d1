#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// A piece of behaviour on a game object. The runtime calls the lifecycle methods below:
//   Awake (once, when the object is first active), OnEnable, Start (before the first Update),
//   FixedUpdate (every physics step), Update, LateUpdate, OnBeforeRender (every frame),
//   OnDisable, OnDestroy. OnBeforeRender runs once the camera brain has placed the camera for
//   this frame, so what must sit on the final picture (world-space stickers, handles over limbs)
//   reads the camera the frame is drawn with.
// Components on inactive objects, and disabled components, receive no per-frame calls.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  // The enabled flag of this component; the object must also be active for it to run.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // --- routines and delayed calls; they belong to this component and end with its object's
  // deactivation or destruction.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();
  void Invoke(std::function<void()> fn, float seconds);
  void CancelInvoke();

  // --- lifecycle; override what you need
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnBeforeRender() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Animation clips write named properties of components ("color" of an image, say) through
  // this; return true when the property exists. Transform curves and the active flag are
  // handled by the animator itself.
  virtual bool ApplyAnimatedProperty(std::string_view /*property*/,
                                     std::span<const float> /*values*/) {
    return false;
  }

  // Runtime bookkeeping, not for game code.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool pendingDestroy() const { return pendingDestroy_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool pendingDestroy_ = false;
};

}  // namespace engine

// Component's templates need the whole GameObject.
#include "engine/core/GameObject.h"
