#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Camera;
class GameObject;
class Scene;
struct Prefab;
}  // namespace engine

namespace game {
class CameraFollow;
class DollFaces;
class FaceController;
class ObjectManipulation;
class Switch;
struct ManipulativeObject;
}  // namespace game

namespace content {

// The set of a free-play scene: studio floor, light, the camera rig on its follow point, the
// canvas with faces, and the drag plane at z = 0 facing the camera.
struct SandboxStage {
  engine::GameObject* floor = nullptr;
  game::CameraFollow* follow = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* canvas = nullptr;
  game::DollFaces* faces = nullptr;
  engine::GameObject* dragPlane = nullptr;
};
SandboxStage BuildSandboxStage(engine::Scene& scene, engine::GameObject* firstFollowPoint,
                               engine::GameObject* focus);

// A point for the camera to go to, facing `lookAt`.
engine::GameObject* CameraPoint(engine::Scene& scene, const char* name, glm::vec3 at,
                                glm::vec3 lookAt);

// The drag control of these objects, with a ring knob for each on the stage's canvas.
game::ObjectManipulation* AddKnobs(const SandboxStage& stage, const char* name,
                                   const std::vector<game::ManipulativeObject>& objects);

// A ring a thumb wide, anchored at the canvas's lower left, that follows its target.
const engine::Prefab* KnobTemplate();

// A line of caption text at the top of the canvas (y from the top edge), hidden unless shown.
engine::GameObject* Caption(engine::GameObject* canvas, const std::string& name,
                            const std::string& text, float y, float size, bool shown);

// A toggle with a sliding knob and a label to its left, at the canvas's lower right.
game::Switch* BuildSwitch(engine::GameObject* canvas, const std::string& label);

// The stamina bar: a slider over a dark track, full at start.
engine::GameObject* BuildStaminaBar(engine::GameObject* canvas, float y);

}  // namespace content
