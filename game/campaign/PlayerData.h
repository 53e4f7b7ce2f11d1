#pragma once

namespace game {

// The parts of the player profile a fight reads; the whole record and its storage come with
// the profile.
struct PlayerData {
  float maxHP = 100.0f;
  float damage = 1.0f;
  bool isShowHelperFirstNewWeapon = false;
};

}  // namespace game
