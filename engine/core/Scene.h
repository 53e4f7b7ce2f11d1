#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A set of game objects that is loaded and unloaded together. Owns its objects.
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }

  GameObject* CreateGameObject(
      std::string name, Transform* parent = nullptr,
      std::unique_ptr<Transform> (*makeTransform)(GameObject*) = &MakeTransform<>);
  std::vector<GameObject*> GetRootGameObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  int objectCount() const { return static_cast<int>(objects_.size()); }

  // Components in the order they were added; entries of destroyed components read null until
  // the end of the frame compacts the list.
  const std::vector<Component*>& components() const { return components_; }

  // Destroys everything at once (scene unload), with OnDisable/OnDestroy calls.
  void Clear();

 private:
  friend class Component;
  friend class GameObject;
  friend class World;
  friend void DestroyImmediate(Component*, SourceLocation);
  friend void DestroyImmediate(GameObject*, SourceLocation);
  friend void KeepAcrossLoads(GameObject*);
  // Moves an object tree from this scene into another one.
  void MoveTree(GameObject* root, Scene& to);
  void DestroyNow(GameObject* obj);
  void DestroyComponentNow(Component* c);
  void Compact();
  // Bookkeeping of the lists below.
  void Register(Component* c);
  void AddUnstarted(Component* c);
  bool RemoveUnstarted(Component* c);  // true when it was there
  // The first unstarted component added at or after that place in the order.
  std::vector<Component*>::iterator FirstUnstartedFrom(std::uint64_t order);
  void ForgetDying(Component* c);

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  // The components whose type has each per-step or per-frame callback (by bit, see
  // Component::Callback), in the order of components_: the world walks only these.
  static constexpr int kCallbackLists = 4;
  std::vector<Component*> callbackLists_[kCallbackLists];
  // Enabled (OnEnable ran) and not yet started, by order_: what the start pass looks at.
  std::vector<Component*> unstarted_;
  std::uint64_t nextOrder_ = 1;
  bool needsCompact_ = false;
};

}  // namespace engine
