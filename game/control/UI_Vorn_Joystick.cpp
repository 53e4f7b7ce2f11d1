#include "game/control/UI_Vorn_Joystick.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/control/UI_Vorn_Manipulator.h"

namespace game {

void UI_Vorn_Joystick::Start() {
  camera = engine::Camera::main();
}

void UI_Vorn_Joystick::OnDrag(engine::PointerEventData& /*eventData*/) {
  if (!currentManipulator) return;
  engine::Log::Info("DRAG");
  engine::GameObject* target = currentManipulator->targetGO.get();
  if (!target) return;
  if (!camera) camera = engine::Camera::main();
  if (!camera) return;
  // The point under the pointer on the target's own z plane. (Unprojecting at depth 0 would
  // give the camera's position whatever the pointer does.)
  engine::Transform* t = target->transform();
  glm::vec3 p = t->position();
  const engine::Ray ray = camera->ScreenPointToRay(engine::Input::mousePosition());
  if (std::abs(ray.direction.z) < 1e-6f) return;
  const float along = (p.z - ray.origin.z) / ray.direction.z;
  if (along <= 0.0f) return;
  const glm::vec3 hit = ray.GetPoint(along);
  p.x = hit.x;
  p.y = hit.y;
  t->SetPosition(p);
}

}  // namespace game
