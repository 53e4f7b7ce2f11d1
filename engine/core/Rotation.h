#pragma once
// Small rotation arithmetic shared by the drives and the cameras that turn toward a goal.

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Turns `from` toward `to` by at most maxDegrees.
inline glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  const float cosHalf = std::min(1.0f, std::fabs(glm::dot(from, to)));
  const float angle = glm::degrees(2.0f * std::acos(cosHalf));
  if (angle <= maxDegrees || angle < 1e-4f) return to;
  if (maxDegrees <= 0.0f) return from;
  return glm::slerp(from, to, maxDegrees / angle);
}

// The angle between two vectors, in degrees; 0 when either is (almost) zero.
inline float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return 0.0f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

}  // namespace engine
