/*
 * Keeps a process-wide table of named builders and makes object trees from them. The Instantiate
 * overloads funnel into one helper, which runs the builder inside a BuildScope, records the
 * template on the root, then parents and places it. Cloning relies on that record: it runs the
 * builder afresh, so later changes to the original are not carried over.
 */
#include "engine/core/Prefab.h"

#include <map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// The transparent comparator lets FindPrefab search by string_view without building a string.
std::map<std::string, std::unique_ptr<Prefab>, std::less<>>& Prefabs() {
  static std::map<std::string, std::unique_ptr<Prefab>, std::less<>> prefabs;
  return prefabs;
}
}  // namespace

const Prefab* RegisterPrefab(std::string name, std::function<GameObject*(Transform* parent)> build) {
  // The key is copied from name here, before name is moved into the slot.
  auto& slot = Prefabs()[name];
  if (!slot) slot = std::make_unique<Prefab>();
  // Re-registering keeps the same Prefab, so pointers held elsewhere stay valid.
  slot->name = std::move(name);
  slot->build = std::move(build);
  return slot.get();
}

const Prefab* FindPrefab(std::string_view name) {
  auto it = Prefabs().find(name);
  return it == Prefabs().end() ? nullptr : it->second.get();
}

BuildScope::BuildScope() { World::Current().EnterBuild(); }
BuildScope::~BuildScope() { World::Current().LeaveBuild(); }

namespace {
GameObject* Build(const Prefab* prefab, Transform* parent, const glm::vec3* position,
                  const glm::quat* rotation) {
  if (!prefab || !prefab->build) {
    Log::Error("Instantiate: no template given");
    return nullptr;
  }
  // Closes only after the return below, so the root is already parented and placed by then.
  BuildScope scope;
  GameObject* root = prefab->build(parent);
  if (!root) {
    Log::Error("Instantiate: template '" + prefab->name + "' made nothing");
    return nullptr;
  }
  root->SetPrefab(prefab);
  // Covers a builder that ignored the parent it was given.
  if (parent && root->transform()->parent() != parent) root->transform()->SetParent(parent, false);
  if (position && rotation) root->transform()->SetPositionAndRotation(*position, *rotation);
  return root;
}
}  // namespace

GameObject* Instantiate(const Prefab* prefab, Transform* parent) {
  return Build(prefab, parent, nullptr, nullptr);
}

GameObject* Instantiate(const Prefab* prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  return Build(prefab, parent, &position, &rotation);
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  if (!original || !original->alive()) {
    Log::Error("Instantiate: the object to clone is missing");
    return nullptr;
  }
  if (!original->prefab()) {
    Log::Error("Instantiate: '" + original->name() + "' was not made from a template and cannot be cloned");
    return nullptr;
  }
  return Build(original->prefab(), parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
  // The other overload repeats these tests and logs the matching error, so nothing is built on
  // this path.
  if (!original || !original->alive() || !original->prefab()) return Instantiate(original, parent);
  return Build(original->prefab(), parent, &position, &rotation);
}

}  // namespace engine
