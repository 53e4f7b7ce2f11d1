#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

// Shared between an object and every Ref to it; outlives the object so that a Ref can tell
// that its object is gone.
struct ObjectLife {
  bool alive = true;
};

// Base of everything that lives in a scene and can be destroyed: game objects and components.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // A number unique among all objects made by this process.
  std::uint64_t GetInstanceID() const { return id_; }
  const std::shared_ptr<ObjectLife>& life() const { return life_; }
  // False once the object has really been destroyed (not merely marked for destruction).
  bool alive() const { return life_->alive; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<ObjectLife> life_;
  std::uint64_t id_;
};

// The only way to keep a reference to an object that can be destroyed: reads as empty once its
// object is gone, exactly like a reference that was never set.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) life_ = p->life();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  void reset() {
    life_.reset();
    ptr_ = nullptr;
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<ObjectLife> life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
