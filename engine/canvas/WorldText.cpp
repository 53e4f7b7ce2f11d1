#include "engine/canvas/WorldText.h"

#include "engine/canvas/Canvas.h"

namespace engine {

WorldText::WorldText() {
  fontSize = 0.3f;
  alignment = TextAnchor::MiddleCenter;
  wrap = false;
}

void WorldText::OnEnable() {
  World::Current().System<CanvasSystem>().Register(this);
}

void WorldText::OnDisable() {
  if (World* w = World::CurrentOrNull())
    if (CanvasSystem* s = w->GetSystem<CanvasSystem>()) s->Unregister(this);
}

bool WorldText::ApplyAnimatedProperty(std::string_view property, std::span<const float> values) {
  if (property == "color" && values.size() >= 4) {
    color = glm::vec4(values[0], values[1], values[2], values[3]);
    return true;
  }
  return false;
}

}  // namespace engine
