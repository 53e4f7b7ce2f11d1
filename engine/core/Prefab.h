#pragma once

#include <functional>
#include <string_view>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;
class Transform;

// A template: a named builder that makes an object tree. The builder gets the parent the tree
// will hang under (may be null) and returns the root it made.
struct Prefab {
  std::string name;
  std::function<GameObject*(Transform* parent)> build;
};

// Registered templates live as long as the process; pointers to them stay valid.
const Prefab* RegisterPrefab(std::string name, std::function<GameObject*(Transform* parent)> build);
const Prefab* FindPrefab(std::string_view name);

// Runs the template, places the root, and runs Awake/OnEnable of the new tree at the end.
GameObject* Instantiate(const Prefab* prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab* prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
// Clones a live object by re-running the template it was made from; null (with an error line)
// when it was not made from one.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);

// While one lives, components added to objects get Awake/OnEnable only when the outermost scope
// ends, so builders can fill in fields first. Scene builders and Instantiate open one.
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine
