#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/campaign/LevelData.h"
#include "game/campaign/WeaponData.h"

namespace content {

// What the launch scene hands the campaign loader: the missions with their levels and icons,
// and the upgrade price settings.
struct CampaignData {
  std::vector<game::Mission> missions;
  float stepHP = 2.0f;
  std::int32_t firstPriceHP = 1;
  std::int32_t stepPriceHP = 1;
  float stepDamage = 3.0f;
  std::int32_t firstPriceDamage = 1;
  std::int32_t stepPriceDamage = 1;
};

// Reads a campaign file. Every level must name a registered scene and every mission hold a
// level; otherwise nothing is returned and error is one line naming the file and the fault.
std::optional<CampaignData> ReadCampaign(const std::string& path, std::string* error);
// Reads a weapon catalogue; index 0 is the starting weapon. Same error rule.
std::optional<game::SO_WeaponsList> ReadWeapons(const std::string& path, std::string* error);

// The game's own campaign.json and weapons.json from the assets folder, read once per run.
// Null (with the error line) when either is bad.
const CampaignData* GameCampaign(std::string* error = nullptr);
const game::SO_WeaponsList* GameWeapons(std::string* error = nullptr);

}  // namespace content
