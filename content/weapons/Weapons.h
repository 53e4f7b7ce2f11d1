#pragma once

#include <string_view>

namespace engine {
struct Sprite;
}

namespace content {

// The weapons a fighter can hold, registered as templates by name ("Weapon_Bat", ...): models
// from primitives held in the right hand, each with its damage multiplier and its icon.
// Called before the catalogue is read, so that its entries find their templates.
void RegisterWeapons();

// The icon of a weapon by the catalogue's icon name ("Bat", "Knife", ...); null for a name
// that is not a weapon's.
const engine::Sprite* WeaponIcon(std::string_view name);

}  // namespace content
