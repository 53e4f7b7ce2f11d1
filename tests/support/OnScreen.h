#pragma once
// Where canvas elements land on the screen, for layout tests: an element's rectangle in
// pixels, whether two overlap, a rectangle in words, and a descendant found by name.

#include <string>

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace vorn_test {

// An element's rectangle on the screen, in pixels.
inline engine::Rect OnScreen(const engine::GameObject* go) {
  const auto c = engine::RectOf(go)->GetWorldCorners();
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

inline std::string Describe(const engine::Rect& r) {
  return "(" + std::to_string(r.xMin()) + ", " + std::to_string(r.yMin()) + ")-(" +
         std::to_string(r.xMax()) + ", " + std::to_string(r.yMax()) + ")";
}

// The first object named so, depth first from `root` itself; null when there is none.
inline engine::GameObject* Named(engine::GameObject* root, const std::string& name) {
  if (root->name() == name) return root;
  for (engine::Transform* t : root->transform()->children())
    if (engine::GameObject* found = Named(t->gameObject(), name)) return found;
  return nullptr;
}

}  // namespace vorn_test
