#include "content/control/Handles.h"

#include <glm/glm.hpp>

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/combat/Vorn_DollController.h"
#include "game/control/UI_Vorn_Manipulator.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/pilot/AutoplayPilot.h"

namespace content {

namespace {

struct HandlePlacement {
  const char* name;
  game::BoneTargetInfo game::Vorn_DollController::*limb;
  float size;        // canvas units; a thumb is about 110
  glm::vec3 offset;  // world units from the limb, so that neighbours do not cover each other
  float maxWidth;    // drag range, world units either way
  float maxHeight;
};

// Side-on, both hands (and both feet) fall on nearly the same screen point, one behind the
// other: the far hand's handle sits behind and below the near one's, the feet's apart along the
// ground. The hands range far enough forward and up to put a fist through the enemy's head and
// body; the feet can kick up to the body; the head only leans in for a butt.
// clang-format off
const HandlePlacement kHandles[] = {
  {"Manipulator_Head",   &game::Vorn_DollController::head,  120.0f, { 0.00f,  0.04f, 0.0f}, 0.60f, 0.25f},
  {"Manipulator_Hand_L", &game::Vorn_DollController::LHand, 130.0f, {-0.22f, -0.12f, 0.0f}, 1.10f, 0.70f},
  {"Manipulator_Hand_R", &game::Vorn_DollController::RHand, 130.0f, { 0.14f,  0.06f, 0.0f}, 1.10f, 0.70f},
  {"Manipulator_Foot_R", &game::Vorn_DollController::RFoot, 120.0f, { 0.18f,  0.10f, 0.0f}, 1.20f, 1.10f},
  {"Manipulator_Foot_L", &game::Vorn_DollController::LFoot, 120.0f, {-0.18f,  0.10f, 0.0f}, 1.20f, 1.10f},
};
// clang-format on

constexpr glm::vec4 kHandleColor{1.0f, 1.0f, 1.0f, 0.7f};

}  // namespace

void AddLimbHandles(game::UI_Vorn_MainCanvas* director, game::Vorn_DollController* fighter) {
  if (!fighter) return;
  engine::BuildScope scope;
  for (const HandlePlacement& placement : kHandles) {
    const game::BoneTargetInfo& limb = fighter->*(placement.limb);
    if (!limb.Target) continue;
    // Hung on the target: the handle takes its parent as the target it moves.
    engine::GameObject* go = engine::NewUiObject(placement.name, limb.Target->transform());
    engine::RectOf(go)->SetSizeDelta(glm::vec2(placement.size));
    auto* image = go->AddComponent<engine::Image>();
    image->color = kHandleColor;
    image->preserveAspect = true;
    auto* handle = go->AddComponent<game::UI_Vorn_Manipulator>();
    handle->mainImage = image;
    handle->fullCircle = engine::Sprites::Circle();
    handle->emptyCircle = engine::Sprites::Ring(0.2f);
    handle->offset = placement.offset;
    handle->MaxWidth = placement.maxWidth;
    handle->MaxHeight = placement.maxHeight;
  }
  if (director) {
    director->FollowToBone = true;
    if (engine::CommandLine::Has("autoplay")) AddAutoplayPilot(director);
  }
}

void AddAutoplayPilot(game::UI_Vorn_MainCanvas* director) {
  engine::BuildScope scope;
  engine::GameObject* go = engine::NewGameObject("AutoplayPilot");
  auto* pilot = go->AddComponent<game::AutoplayPilot>();
  pilot->director = director;
}

}  // namespace content
