#include "engine/render/Light.h"

#include <algorithm>

#include "engine/render/RenderRegistry.h"

namespace engine {

Light* Light::main() {
  const auto& lights = Listed(&RenderRegistry::lights);
  return lights.empty() ? nullptr : lights.front();
}

glm::vec3 Light::direction() const {
  return transform()->forward();
}

void Light::OnEnable() {
  Enlist(&RenderRegistry::lights, this);
}

void Light::OnDisable() {
  Delist(&RenderRegistry::lights, this);
}

RenderSettings& RenderSettings::current() {
  if (RenderRegistry* r = RenderRegistry::Current()) return r->settings;
  // Only a program with no world at all gets here; what it sets is seen by nothing.
  static RenderSettings outsideAnyWorld;
  return outsideAnyWorld;
}

}  // namespace engine
