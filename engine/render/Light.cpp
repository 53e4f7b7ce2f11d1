#include "engine/render/Light.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Light*>& Enabled() {
  static std::vector<Light*> list;
  return list;
}
}  // namespace

Light* Light::main() {
  return Enabled().empty() ? nullptr : Enabled().front();
}

glm::vec3 Light::direction() const {
  return transform()->forward();
}

void Light::OnEnable() {
  Enabled().push_back(this);
}

void Light::OnDisable() {
  std::erase(Enabled(), this);
}

RenderSettings& RenderSettings::current() {
  static RenderSettings settings;
  return settings;
}

}  // namespace engine
