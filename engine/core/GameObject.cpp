/*
 * Implements an object's ownership of its components, its activation, and the global functions
 * that create, find and destroy objects. Activation flows down the transform tree: SetActive or a
 * new parent leads to RefreshActivation, which wakes or disables the components here and then
 * visits the children. Components reach Awake and OnEnable through WakeAndEnable, or are queued
 * with the World while it is building.
 */
#include "engine/core/GameObject.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// Counts real layer changes across all objects, so comparing two readings of layerChanges() tells
// whether any happened in between.
std::uint64_t g_layerChanges = 0;
}  // namespace

GameObject::GameObject(Scene* scene, std::string name,
                       std::unique_ptr<Transform> (*makeTransform)(GameObject*))
    : scene_(scene), name_(std::move(name)), transform_(makeTransform(this)) {}

GameObject::~GameObject() {
  // Components go first: their destructors may still look at the transform.
  components_.clear();
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= 32) {
    Log::Error("GameObject::SetLayer: layer " + std::to_string(layer) + " of '" + name_ +
               "' is outside 0..31");
    return;
  }
  if (layer != layer_) ++g_layerChanges;
  layer_ = layer;
}

std::uint64_t GameObject::layerChanges() {
  return g_layerChanges;
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* child : transform_->children()) child->gameObject()->SetLayerRecursively(layer);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  // The copy must be set here, because RefreshActivation updates it only when the object's state
  // changes.
  raw->objectActive_ = activeInHierarchy_;
  components_.push_back(std::move(c));
  scene_->Register(raw);
  if (!activeInHierarchy_ || pendingDestroy_) return;  // wakes when the object is activated
  World& world = World::Current();
  if (world.building()) {
    world.QueueAwake(raw);
  } else {
    WakeAndEnable(raw);
  }
}

void GameObject::WakeAndEnable(Component* c) {
  if (c->pendingDestroy_) return;
  if (!c->awoken_) {
    // Marked before the call, so that an Awake which leads back here, say by toggling the object,
    // does not run twice.
    c->awoken_ = true;
    c->Awake();
  }
  GameObject* go = c->gameObject_;
  // Tested after Awake, which may have disabled the component, deactivated the object or scheduled
  // either for destruction.
  if (c->enabled_ && !c->enabledCalled_ && go->activeInHierarchy_ && !c->pendingDestroy_) {
    c->enabledCalled_ = true;
    go->scene_->AddUnstarted(c);
    c->OnEnable();
  }
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshActivation();
}

void GameObject::OnParentChanged() {
  RefreshActivation();
}

void GameObject::RefreshActivation() {
  const Transform* parent = transform_->parent();
  // An object is active only if its own flag and its parent's effective state both are. A child
  // with its flag set under an inactive parent stays off, and wakes when the parent's refresh
  // reaches it.
  const bool now = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
  // The children depend on this value alone, so when it is unchanged the whole subtree can be
  // skipped.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Before any callback, so that whatever they run sees every component's copy up to date.
  for (const auto& c : components_) c->objectActive_ = now;
  World& world = World::Current();
  if (now) {
    // Walked by index because a callback may add components, and growing the vector would
    // invalidate iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (world.building()) {
        world.QueueAwake(c);
      } else {
        WakeAndEnable(c);
      }
      // The nested refresh has already dealt with the components and children, so going on would
      // undo its work.
      if (!activeInHierarchy_) return;  // a callback switched us off again
    }
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      // Routines stop even for components that were never enabled, and before OnDisable runs.
      world.StopRoutinesOf(c);
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      if (activeInHierarchy_) return;  // a callback switched us back on
    }
  }
  // Children may be re-parented by a callback; walk a copy.
  auto children = transform_->children();
  for (Transform* child : children) child->gameObject()->RefreshActivation();
}

void GameObject::RemoveDestroyedComponents() {
  // Erasing destroys the component, since the vector owns it.
  std::erase_if(components_, [](const std::unique_ptr<Component>& c) { return !c->alive(); });
}

namespace {
template <class Pred>
GameObject* FindFirst(Pred pred) {
  // Scenes and their objects are searched in list order and the first match wins; inactive objects
  // and those awaiting destruction are passed over.
  for (Scene* scene : World::Current().loadedScenes())
    for (const auto& obj : scene->objects())
      if (obj->activeInHierarchy() && !obj->pendingDestroy() && pred(*obj)) return obj.get();
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  return FindFirst([&](const GameObject& o) { return o.name() == name; });
}

// The empty tag is every object's default, so it finds nothing rather than everything.
GameObject* GameObject::FindWithTag(std::string_view tag) {
  if (tag.empty()) return nullptr;
  return FindFirst([&](const GameObject& o) { return o.tag() == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  if (tag.empty()) return out;
  for (Scene* scene : World::Current().loadedScenes())
    for (const auto& obj : scene->objects())
      if (obj->activeInHierarchy() && !obj->pendingDestroy() && obj->tag() == tag)
        out.push_back(obj.get());
  return out;
}

GameObject* NewGameObject(std::string name, Transform* parent,
                          std::unique_ptr<Transform> (*makeTransform)(GameObject*)) {
  // A child is created in its parent's scene, which need not be the active one.
  Scene* scene = parent ? parent->gameObject()->scene() : &World::Current().activeScene();
  return scene->CreateGameObject(std::move(name), parent, makeTransform);
}

void Destroy(GameObject* obj, float delaySeconds) {
  // Null and already destroyed objects are ignored, so destroying twice does no harm.
  if (!obj || !obj->alive()) return;
  World::Current().ScheduleDestroy(obj, delaySeconds);
}

void Destroy(Component* comp) {
  if (!comp || !comp->alive()) return;
  World::Current().ScheduleDestroy(comp);
}

namespace {

// Whoever called the code that destroys may still be using the object (a contact being
// delivered, a press being handled): in a running frame, game code destroys at its end.
void ErrorIfFrameRuns(const SourceLocation& caller) {
  World* w = World::CurrentOrNull();
  // This only reports: the caller goes on to destroy the object either way. Calls made while the
  // world is building are exempt.
  if (!w || !w->runningFrame() || w->building()) return;
  const std::string_view file = caller.file_name();
  const size_t slash = file.find_last_of('/');
  Log::Error(
      "DestroyImmediate called by " + std::string(caller.function_name()) + " (" +
      std::string(slash == std::string_view::npos ? file : file.substr(slash + 1)) + ":" +
      std::to_string(caller.line()) +
      ") while a frame is running; game code destroys with Destroy, at the end of the frame");
}

}  // namespace

void DestroyImmediate(GameObject* obj, SourceLocation caller) {
  if (!obj || !obj->alive()) return;
  ErrorIfFrameRuns(caller);
  // Goes straight to the scene, without the World's schedule that Destroy uses.
  obj->scene()->DestroyNow(obj);
}

void DestroyImmediate(Component* comp, SourceLocation caller) {
  if (!comp || !comp->alive()) return;
  ErrorIfFrameRuns(caller);
  comp->gameObject()->scene()->DestroyComponentNow(comp);
}

void KeepAcrossLoads(GameObject* obj) {
  if (!obj || !obj->alive()) return;
  // The whole tree moves with its root, so keeping a child also keeps its parents and siblings. A
  // tree already in the persistent scene is left alone.
  GameObject* root = obj->transform()->root()->gameObject();
  Scene& persistent = World::Current().persistentScene();
  if (root->scene() != &persistent) root->scene()->MoveTree(root, persistent);
}

}  // namespace engine
