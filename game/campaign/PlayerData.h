#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The coins a new profile starts with; set on the profile's owner in the launch scene.
struct InitPlayerData {
  std::int32_t coins = 100;
};

// The player's whole progress. Stored as one compact JSON object under its own key in the
// key-value store, the fields as keys in the order declared here.
struct PlayerData {
  std::string key;
  std::int32_t coins = 0;
  std::int32_t lastCompletedMission = -1;
  std::int32_t lastCompletedLevel = -1;
  std::int32_t currentRotation = 0;
  float maxHP = 100.0f;
  float damage = 1.0f;
  std::int32_t indexUpHP = 0;
  std::int32_t indexUpDamage = 0;
  std::int32_t experience = 0;
  std::int32_t experienceProgress = 0;
  std::int32_t indexLastCompletedWeapon = 0;
  std::int32_t indexCurrentWeapon = 0;
  bool isShowHelperFirstNewWeapon = false;
  std::vector<std::int32_t> indexesUnlockedWeapons{0};

  PlayerData() { Init(nullptr); }

  // Every field but the key back to its fresh value; the coins from initData when given.
  void Init(const InitPlayerData* initData);
  void Copy(const PlayerData& other);
  // Reads the record stored under key. Missing or empty text gives a fresh record, saved at
  // once; damaged text is kept in a file beside the store first (see KeepDamaged).
  void LoadData(std::string_view loadKey, const InitPlayerData* initData);
  // Writes the record under its own key and flushes the store.
  void SaveData() const;
  // Deletes the stored record and writes a fresh one back under the same key.
  void Reset(std::string_view resetKey, const InitPlayerData* initData);

  // The stored form.
  std::string ToJson() const;
  // Reads the stored form over a fresh record (a missing field keeps its fresh value). Text
  // that is not JSON, not an object, or holds a field of the wrong type is damage: nothing is
  // returned and fault says what was wrong.
  static std::optional<PlayerData> FromJson(std::string_view text, const InitPlayerData* initData,
                                            std::string* fault = nullptr);
};

}  // namespace game
