#include "engine/core/Scene.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "engine/core/World.h"

namespace engine {

Scene::~Scene() {
  Clear();
}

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

void Scene::Register(Component* c) {
  c->order_ = nextOrder_++;
  components_.push_back(c);
  for (int k = 0; k < kCallbackLists; ++k)
    if (c->callbacks_ & (1u << k)) callbackLists_[k].push_back(c);
}

std::vector<Component*>::iterator Scene::FirstUnstartedFrom(std::uint64_t order) {
  return std::lower_bound(unstarted_.begin(), unstarted_.end(), order,
                          [](const Component* e, std::uint64_t o) { return e->order_ < o; });
}

void Scene::AddUnstarted(Component* c) {
  if (c->started_) return;
  // Mostly the newest component; one enabled later goes back in its place.
  auto it = FirstUnstartedFrom(c->order_);
  if (it != unstarted_.end() && *it == c) return;
  unstarted_.insert(it, c);
}

bool Scene::RemoveUnstarted(Component* c) {
  if (c->started_) return false;
  auto it = FirstUnstartedFrom(c->order_);
  if (it == unstarted_.end() || *it != c) return false;
  unstarted_.erase(it);
  return true;
}

// Takes a component that is going out of every list of this scene (the whole list is nulled or
// compacted by the caller).
void Scene::ForgetDying(Component* c) {
  RemoveUnstarted(c);
  for (int k = 0; k < kCallbackLists; ++k) {
    if (!(c->callbacks_ & (1u << k))) continue;
    auto& list = callbackLists_[k];
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) *it = nullptr;
  }
}

namespace {
void CollectTree(GameObject* obj, std::vector<GameObject*>& out) {
  out.push_back(obj);
  for (Transform* child : obj->transform()->children()) CollectTree(child->gameObject(), out);
}

// What a destruction takes out, asked about every entry of the scene's lists: a sorted list,
// since what goes is mostly a few objects made together and the lists hold thousands, most of
// them outside the span of what goes.
template <class T>
class SortedSet {
 public:
  void Add(const T* p) { items_.push_back(p); }
  void Seal() { std::sort(items_.begin(), items_.end(), std::less<>()); }
  bool Has(const T* p) const {
    if (items_.empty() || std::less<>()(p, items_.front()) || std::less<>()(items_.back(), p))
      return false;
    return std::binary_search(items_.begin(), items_.end(), p, std::less<>());
  }

 private:
  std::vector<const T*> items_;
};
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
  ForgetDying(c);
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
  SortedSet<Component> dying;
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      world.StopRoutinesOf(c.get());
      world.CancelInvokesOf(c.get());
      c->MarkDead();
      dying.Add(c.get());
    }
    o->MarkDead();
  }
  dying.Seal();
  for (auto& entry : components_)
    if (entry && dying.Has(entry)) entry = nullptr;
  for (auto& list : callbackLists_)
    for (auto& entry : list)
      if (entry && dying.Has(entry)) entry = nullptr;
  std::erase_if(unstarted_, [&](const Component* e) { return dying.Has(e); });
  needsCompact_ = true;

  if (Transform* parent = obj->transform()->parent()) {
    auto& sib = parent->children_;
    sib.erase(std::find(sib.begin(), sib.end(), obj->transform()));
    obj->transform()->parent_ = nullptr;
  }
  SortedSet<GameObject> gone;
  for (GameObject* o : tree) gone.Add(o);
  gone.Seal();
  // Destroy children before parents so no transform outlives the one it points at.
  std::vector<std::unique_ptr<GameObject>> doomed;
  for (auto& o : objects_)
    if (gone.Has(o.get())) doomed.push_back(std::move(o));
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
      Component* moved = c;
      c = nullptr;
      // At the end of the other scene's lists, as if added there now.
      const bool unstarted = RemoveUnstarted(moved);
      to.Register(moved);
      if (unstarted) to.unstarted_.push_back(moved);
    }
  }
  for (auto& list : callbackLists_)
    for (auto& entry : list)
      if (entry && movingComponents.count(entry)) entry = nullptr;
  needsCompact_ = true;
}

void Scene::Compact() {
  if (!needsCompact_) return;
  std::erase(components_, nullptr);
  for (auto& list : callbackLists_) std::erase(list, nullptr);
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
  for (auto& list : callbackLists_) list.clear();
  unstarted_.clear();
  needsCompact_ = false;
}

}  // namespace engine
