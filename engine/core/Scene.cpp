#include "engine/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/World.h"

namespace engine {

Scene::~Scene() { Clear(); }

GameObject* Scene::CreateGameObject(std::string name, Transform* parent,
                                    std::unique_ptr<Transform> (*makeTransform)(GameObject*)) {
  if (parent && parent->gameObject()->scene() != this) {
    // Children always live in their parent's scene.
    return parent->gameObject()->scene()->CreateGameObject(std::move(name), parent, makeTransform);
  }
  objects_.push_back(std::make_unique<GameObject>(this, std::move(name), makeTransform));
  GameObject* obj = objects_.back().get();
  if (parent) obj->transform()->SetParent(parent, false);
  return obj;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_)
    if (!o->transform()->parent()) roots.push_back(o.get());
  return roots;
}

namespace {
void CollectTree(GameObject* obj, std::vector<GameObject*>& out) {
  out.push_back(obj);
  for (Transform* child : obj->transform()->children()) CollectTree(child->gameObject(), out);
}
}  // namespace

void Scene::DestroyComponentNow(Component* c) {
  if (!c->alive()) return;
  World& world = World::Current();
  if (!world.TakeDestroyTurn()) {
    world.DestroyAfterTurn(c);
    return;
  }
  c->pendingDestroy_ = true;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  world.StopRoutinesOf(c);
  world.CancelInvokesOf(c);
  c->MarkDead();
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) *it = nullptr;
  needsCompact_ = true;
  c->gameObject()->RemoveDestroyedComponents();
  world.EndDestroyTurn();
}

void Scene::DestroyNow(GameObject* obj) {
  if (!obj->alive()) return;
  World& world = World::Current();
  if (!world.TakeDestroyTurn()) {
    world.DestroyAfterTurn(obj);
    return;
  }
  std::vector<GameObject*> tree;
  CollectTree(obj, tree);
  for (GameObject* o : tree) o->pendingDestroy_ = true;

  // Disable everything first, then tell every component it is going; callbacks see a tree that
  // is still whole.
  for (GameObject* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      c->pendingDestroy_ = true;
      world.StopRoutinesOf(c);
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
  for (GameObject* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->awoken_ && c->alive()) c->OnDestroy();
    }
  }
  std::unordered_set<const Component*> dying;
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      world.StopRoutinesOf(c.get());
      world.CancelInvokesOf(c.get());
      c->MarkDead();
      dying.insert(c.get());
    }
    o->MarkDead();
  }
  for (auto& entry : components_)
    if (entry && dying.count(entry)) entry = nullptr;
  needsCompact_ = true;

  if (Transform* parent = obj->transform()->parent()) {
    auto& sib = parent->children_;
    sib.erase(std::find(sib.begin(), sib.end(), obj->transform()));
    obj->transform()->parent_ = nullptr;
  }
  std::unordered_set<const GameObject*> gone(tree.begin(), tree.end());
  // Destroy children before parents so no transform outlives the one it points at.
  std::vector<std::unique_ptr<GameObject>> doomed;
  for (auto& o : objects_)
    if (gone.count(o.get())) doomed.push_back(std::move(o));
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    // Detach first: the children's transforms are freed with their objects.
    (*it)->transform()->children_.clear();
    it->reset();
  }
  world.EndDestroyTurn();
}

void Scene::MoveTree(GameObject* root, Scene& to) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  std::unordered_set<const GameObject*> moving(tree.begin(), tree.end());
  std::unordered_set<const Component*> movingComponents;
  for (GameObject* o : tree) {
    o->scene_ = &to;
    for (auto& c : o->components_) movingComponents.insert(c.get());
  }
  // Keep creation order in both lists.
  for (auto& o : objects_)
    if (o && moving.count(o.get())) to.objects_.push_back(std::move(o));
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
  for (auto& c : components_) {
    if (c && movingComponents.count(c)) {
      to.components_.push_back(c);
      c = nullptr;
    }
  }
  needsCompact_ = true;
}

void Scene::Compact() {
  if (!needsCompact_) return;
  std::erase(components_, nullptr);
  needsCompact_ = false;
}

void Scene::Clear() {
  while (!objects_.empty()) {
    // Roots first, in creation order; each takes its subtree with it.
    GameObject* root = nullptr;
    for (auto& o : objects_)
      if (!o->transform()->parent()) {
        root = o.get();
        break;
      }
    if (!root) root = objects_.front().get();
    DestroyNow(root);
  }
  components_.clear();
  needsCompact_ = false;
}

}  // namespace engine
