#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include "engine/core/SourceLocation.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;
struct Prefab;

// A thing in a scene: a name, a tag, a physics layer, an active flag, one Transform (or a
// subclass such as RectTransform) and any number of components, which it owns.
class GameObject : public Object {
 public:
  // Use NewGameObject or Scene::CreateGameObject instead.
  GameObject(Scene* scene, std::string name,
             std::unique_ptr<Transform> (*makeTransform)(GameObject*));
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer);
  // Grows whenever any object's layer changes: what copies layers compares it.
  static std::uint64_t layerChanges();
  // Sets the layer of this object and all its descendants.
  void SetLayerRecursively(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  Transform* transform() const { return transform_.get(); }
  Scene* scene() const { return scene_; }
  // The template this object was made from, if any (cloning a live object re-runs it).
  const Prefab* prefab() const { return prefab_; }
  void SetPrefab(const Prefab* p) { prefab_ = p; }
  bool pendingDestroy() const { return pendingDestroy_; }

  // Adds a component. Awake and OnEnable run at once when the object is active, or at the end of
  // the enclosing build (scene builder, prefab) so that the builder can set fields first.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    // The object is exactly a T, so what T overrides is all it overrides.
    raw->callbacks_ = detail::OverriddenCallbacks<T>();
    Attach(std::move(c));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->pendingDestroy())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->pendingDestroy())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first, this object first. Inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_.get(); t; t = t->parent())
      if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- finding, in every loaded scene (active objects only, as the game expects)
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Scene;
  friend class Transform;
  friend class World;
  friend class Component;

  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    auto mine = GetComponents<T>();
    out.insert(out.end(), mine.begin(), mine.end());
    for (Transform* child : transform_->children())
      child->gameObject()->CollectInChildren<T>(out, includeInactive);
  }
  // Recomputes activeInHierarchy for this subtree and runs the enable/disable callbacks.
  void RefreshActivation();
  void OnParentChanged();
  // Awake (once) and OnEnable (when enabled) for a component whose object is active.
  static void WakeAndEnable(Component* c);
  void RemoveDestroyedComponents();

  Scene* scene_;
  std::string name_;
  std::string tag_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  const Prefab* prefab_ = nullptr;
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T = Transform>
std::unique_ptr<Transform> MakeTransform(GameObject* owner) {
  return std::make_unique<T>(owner);
}

// Creates an object in the parent's scene (or the active scene without a parent), keeping the
// parent's world placement rules of SetParent(parent, false): local values start at zero.
GameObject* NewGameObject(
    std::string name, Transform* parent = nullptr,
    std::unique_ptr<Transform> (*makeTransform)(GameObject*) = &MakeTransform<>);

// Destruction: at the end of the current frame, after a delay in scaled seconds, or at once
// (authoring code only: called while a frame runs, outside a build, it logs an error naming the
// caller, and still destroys).
void Destroy(GameObject* obj, float delaySeconds = 0.0f);
void Destroy(Component* comp);
void DestroyImmediate(GameObject* obj, SourceLocation caller = SourceLocation::current());
void DestroyImmediate(Component* comp, SourceLocation caller = SourceLocation::current());
// Moves the root of obj's tree (and so the whole tree) to the persistent scene, which every
// scene load leaves alone.
void KeepAcrossLoads(GameObject* obj);

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

// Asked for all the time (every scenery piece every step): inline.
inline Transform* Component::transform() const {
  return gameObject_->transform();
}

}  // namespace engine
