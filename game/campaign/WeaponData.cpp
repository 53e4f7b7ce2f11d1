/*
 * Joins the catalogue's prefix and the template's name into an ID; without a prefab the prefix
 * stands alone.
 */
#include "game/campaign/WeaponData.h"

#include "engine/core/Prefab.h"

namespace game {

std::string WeaponData::GetID() const {
  return prefixID + (prefab ? prefab->name : std::string());
}

}  // namespace game
