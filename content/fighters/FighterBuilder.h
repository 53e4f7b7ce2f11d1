#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// How a fighter looks: colours and proportions (multipliers of the standard build).
struct FighterLook {
  glm::vec4 skin{0.96f, 0.78f, 0.62f, 1.0f};
  glm::vec4 shirt{0.25f, 0.45f, 0.85f, 1.0f};
  glm::vec4 trousers{0.18f, 0.2f, 0.28f, 1.0f};
  glm::vec4 gloves{0.85f, 0.15f, 0.15f, 1.0f};
  glm::vec4 shoes{0.12f, 0.12f, 0.14f, 1.0f};
  float height = 1.0f;  // scales every length
  float bulk = 1.0f;    // scales widths and thicknesses
};

// How it fights.
struct FighterStats {
  float maxHp = 100.0f;
  float Damage = 5.0f;
  float MinHitVelocity = 10.0f;
};

// How hard the limb drive pulls each limb (Force), and how much the driven parts are damped.
// The lead hand and foot are the near ones as the fight is seen: the right.
struct DriveTuning {
  float leadHandForce = 3000.0f;
  float rearHandForce = 3000.0f;
  float footForce = 2000.0f;
  float headForce = 400.0f;
  float handDrag = 8.0f;
  float footDrag = 8.0f;
  float headDrag = 6.0f;
  float limbDrag = 1.0f;  // the parts between them
  // Degrees the carried torso may lean toward where the head is pulled (0: it stays upright).
  float headLean = 0.0f;
};

struct FighterDesign {
  std::string name = "Fighter";
  FighterLook look;
  FighterStats stats;
  DriveTuning drive;
  bool enemy = false;
  // Free play: every part hangs free, pelvis and torso too, and the fight's drive, hit items,
  // animators and look points are left out. The body keeps its head's "Face"; whoever builds
  // the doll drives its limbs.
  bool bodyOnly = false;
};

// A humanoid rag-doll fighter standing on y = 0 at the root, facing the root's +z. The pelvis
// and torso are kinematic and carried by the root: the body stands in its guard without a
// drive. Head and limbs hang on limited joints; every limb the drive pulls has a target. An
// enemy's root starts inactive with its fighter disabled and carries a mover, as the director
// expects of the level's enemy templates.
engine::GameObject* BuildFighter(engine::Transform* parent, const FighterDesign& design);

}  // namespace content
