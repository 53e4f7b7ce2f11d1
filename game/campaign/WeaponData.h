#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
struct Prefab;
struct Sprite;
}  // namespace engine

namespace game {

// One entry of the weapon catalogue; its index in the catalogue is its identity.
struct WeaponData {
  std::string name;
  const engine::Prefab* prefab = nullptr;
  const engine::Sprite* weaponIcon = nullptr;
  std::int32_t priceExperience = 100;

  void SetPrefixID(std::string pid) { prefixID = std::move(pid); }
  // The catalogue's prefix followed by the template's name.
  std::string GetID() const;

 private:
  std::string prefixID;
};

// The ordered weapon catalogue; index 0 is the weapon a new profile starts with.
struct SO_WeaponsList {
  std::string name = "SO_WeaponsList";
  std::vector<WeaponData> list;

  // What happens when the asset is loaded: every entry learns the catalogue's name as its
  // identity prefix.
  void OnLoaded() {
    for (WeaponData& w : list) w.SetPrefixID(name);
  }
};

}  // namespace game
