#pragma once
// The names of the game's sounds: each is a recipe assets/sounds/NAME.json.

#include <array>
#include <string_view>

namespace game::sounds {

// Blows and swings.
inline constexpr std::string_view kThud = "blow.thud";
inline constexpr std::string_view kHeadHit = "blow.head";
inline constexpr std::string_view kWeaponHit = "blow.weapon";
inline constexpr std::string_view kTooSlow = "blow.tooSlow";
inline constexpr std::string_view kSwish = "swing.swish";
// The fight's moments.
inline constexpr std::string_view kCountdownTick = "countdown.tick";
inline constexpr std::string_view kCountdownFight = "countdown.fight";
inline constexpr std::string_view kComboFull = "combo.full";
inline constexpr std::string_view kMeterTick = "finish.meterTick";
inline constexpr std::string_view kFinishImpact = "finish.impact";
inline constexpr std::string_view kVictory = "sting.victory";
inline constexpr std::string_view kDefeat = "sting.defeat";
// The menus and windows.
inline constexpr std::string_view kClick = "ui.click";
inline constexpr std::string_view kCoins = "ui.coins";
inline constexpr std::string_view kWeaponEarned = "ui.weaponEarned";
inline constexpr std::string_view kPurchase = "ui.purchase";
// The march's bed of wind and birds, looped.
inline constexpr std::string_view kMarchAmbience = "ambient.march";

inline constexpr std::array kAll = {
    kThud,           kHeadHit,   kWeaponHit,    kTooSlow,      kSwish,        kCountdownTick,
    kCountdownFight, kComboFull, kMeterTick,    kFinishImpact, kVictory,      kDefeat,
    kClick,          kCoins,     kWeaponEarned, kPurchase,     kMarchAmbience};

}  // namespace game::sounds
