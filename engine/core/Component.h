#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <type_traits>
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

  // A small number a family of component types sets in its constructors, so that a system walking
  // many components tells its own apart without a cast (the canvas: graphics, canvases, groups).
  // 0 for none.
  std::uint8_t familyTag() const { return familyTag_; }

  // Runtime bookkeeping, not for game code.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool pendingDestroy() const { return pendingDestroy_; }

  // The per-step and per-frame callbacks, as bits: the world calls only those a component's
  // type overrides (most components override one or two, and the walks run every step).
  enum Callback : std::uint8_t {
    kFixedUpdate = 1,
    kUpdate = 2,
    kLateUpdate = 4,
    kOnBeforeRender = 8,
    kAllCallbacks = 15,
  };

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
  // Its object's activeInHierarchy(), kept beside the flags above: the frame's walks test them
  // all for every listed component, and reaching into each object cost a cache miss apiece.
  bool objectActive_ = true;
  std::uint8_t callbacks_ = kAllCallbacks;  // AddComponent narrows it to what the type overrides
  std::uint64_t order_ = 0;                 // place in its scene's list of components
  std::uint8_t familyTag_ = 0;

 protected:
  void SetFamilyTag(std::uint8_t tag) { familyTag_ = tag; }
};

namespace detail {
// True when T's callback is still Component's own empty one. A type whose callback cannot be
// named from here (hidden, overloaded) counts as overriding it, so it is called.
template <class T>
concept InheritsFixedUpdate = requires {
  requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
};
template <class T>
concept InheritsUpdate = requires {
  requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
};
template <class T>
concept InheritsLateUpdate = requires {
  requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
};
template <class T>
concept InheritsOnBeforeRender = requires {
  requires std::is_same_v<decltype(&T::OnBeforeRender), void (Component::*)()>;
};

template <class T>
constexpr std::uint8_t OverriddenCallbacks() {
  std::uint8_t bits = 0;
  if constexpr (!InheritsFixedUpdate<T>) bits |= Component::kFixedUpdate;
  if constexpr (!InheritsUpdate<T>) bits |= Component::kUpdate;
  if constexpr (!InheritsLateUpdate<T>) bits |= Component::kLateUpdate;
  if constexpr (!InheritsOnBeforeRender<T>) bits |= Component::kOnBeforeRender;
  return bits;
}
}  // namespace detail

}  // namespace engine

// Component's templates need the whole GameObject.
#include "engine/core/GameObject.h"
