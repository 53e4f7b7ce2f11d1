#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/fighters/FighterBuilder.h"

namespace engine {
class GameObject;
class Transform;
struct Prefab;
}  // namespace engine

namespace game {
class DollController;
class DollRecording;
class FaceController;
struct ManipulativeObject;
}  // namespace game

namespace content {

// The free-play physics layers: one per doll (its parts never touch each other), one for
// props that knock dolls out, and the drag plane, which touches nothing.
struct SandboxLayers {
  static int Doll(int index);  // index 0..3
  static int Prop();
  static int DragPlane();
  // Names the layers and sets their collision matrix for the world being built.
  static void SetUp();
};

struct SandboxDollSetup {
  std::string name = "Doll";
  FighterLook look;
  int layer = 0;
  glm::vec3 at{0.0f};
  float yaw = 0.0f;  // 90 faces +x (to the right of the side-on picture)
  // Layers whose hits knock it out (KillableCollider on head and torso).
  int fatalLayers = 0;
  std::vector<const engine::Prefab*> knockEffects;
};

// What a free-play doll is made of, for the scene that drives it.
struct SandboxDoll {
  engine::GameObject* root = nullptr;
  game::DollController* controller = nullptr;
  game::DollRecording* recording = nullptr;  // records and plays every target
  game::FaceController* face = nullptr;
  engine::GameObject* rig = nullptr;  // the targets' parent
  // The targets the player drags, each kept within reach of the body: head, hands, feet.
  std::vector<game::ManipulativeObject> handles;
};

// A doll with the fighter's body whose limbs are pulled by a DollController toward targets on
// one rig: pelvis and torso held upright, head, hands and feet free to be dragged. Head and
// torso carry a KillableCollider.
SandboxDoll BuildSandboxDoll(engine::Transform* parent, const SandboxDollSetup& setup);

// The flash where a doll is knocked out: the fight's knock burst, gone again after a moment
// (nothing else clears it in free play, unlike in a fight).
const engine::Prefab* SandboxKnockTemplate();

}  // namespace content
