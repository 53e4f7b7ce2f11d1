#pragma once

#include <glm/glm.hpp>

namespace game {

class Vorn_DollController;

// A contact that passed the striking speed, as the fight's listeners (its sounds) hear it. The
// fighters are valid for the call only.
struct Blow {
  Vorn_DollController* striker = nullptr;
  Vorn_DollController* struck = nullptr;
  float damage = 0.0f;  // as the blow dealt it, before the struck fighter's own rules
  float speed = 0.0f;   // of the striking part or weapon
  bool weapon = false;
  bool head = false;  // the struck part is a head
  glm::vec3 point{0.0f};
};

}  // namespace game
