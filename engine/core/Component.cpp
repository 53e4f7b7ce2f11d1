/*
 * Switches a component on and off, and hands its coroutines and delayed calls to the current World
 * with the component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before Awake or on an inactive object only the flag changes; GameObject::WakeAndEnable reads
  // it later and calls OnEnable then.
  if (!awoken_ || pendingDestroy_ || !gameObject_->activeInHierarchy()) return;
  if (value && !enabledCalled_) {
    // Set before the callback, so that an OnEnable which disables its own component still gets the
    // matching OnDisable.
    enabledCalled_ = true;
    gameObject_->scene()->AddUnstarted(this);
    OnEnable();
  } else if (!value && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !pendingDestroy_;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  return World::Current().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  World::Current().StopRoutine(handle);
}

void Component::StopAllCoroutines() {
  World::Current().StopRoutinesOf(this);
}

void Component::Invoke(std::function<void()> fn, float seconds) {
  World::Current().AddInvoke(this, std::move(fn), seconds);
}

void Component::CancelInvoke() {
  World::Current().CancelInvokesOf(this);
}

}  // namespace engine
