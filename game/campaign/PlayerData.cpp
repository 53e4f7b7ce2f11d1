/*
 * Turns the player's profile into JSON and back, and keeps it in the preferences store under its
 * key. LoadData reads the stored text, has FromJson check it field by field, repairs impossible
 * values and falls back to a fresh profile if the text cannot be read. Damaged text is set aside
 * in a file before SaveData writes over it. Init supplies the starting values both for a fresh
 * profile and for fields that a stored record lacks.
 */
#include "game/campaign/PlayerData.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace game {

namespace {

using engine::Json;

// A missing field counts as success and leaves out as it was, so a record without it keeps the
// value from Init. A present field must be a whole number in range: 2147483648 is refused, and so
// is 2.0, which is stored as a floating-point number.
bool ReadInt(const Json& j, const char* name, std::int32_t& out, std::string& fault) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // Unsigned goes first because is_number_integer is true for unsigned values too; read as int64,
  // 18446744073709551615 would turn into -1 and pass.
  if (it->is_number_unsigned()) {
    if (const auto v = it->get<std::uint64_t>(); v <= static_cast<std::uint64_t>(kMax)) {
      out = static_cast<std::int32_t>(v);
      return true;
    }
  } else if (it->is_number_integer()) {
    if (const auto v = it->get<std::int64_t>(); v >= kMin && v <= kMax) {
      out = static_cast<std::int32_t>(v);
      return true;
    }
  }
  fault = std::string("\"") + name + "\" is not a 32-bit whole number";
  return false;
}

bool ReadFloat(const Json& j, const char* name, float& out, std::string& fault) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  if (it->is_number()) {
    const double v = it->get<double>();
    // Checked as a double before narrowing: 1e39 is finite there but too large for a float. Whole
    // numbers are accepted as well.
    if (std::isfinite(v) && std::abs(v) <= std::numeric_limits<float>::max()) {
      out = static_cast<float>(v);
      return true;
    }
  }
  fault = std::string("\"") + name + "\" is not a number";
  return false;
}

// The local time as text for a file name.
std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// A profile that cannot be read is kept beside the store before a fresh one replaces it, so
// that nothing a player earned is thrown away without a trace.
void KeepDamaged(const std::string& key, const std::string& text, const std::string& fault,
                 const std::string& outcome = "starting afresh") {
  const std::filesystem::path& store = engine::Prefs::filePath();
  if (store.empty()) {
    engine::Log::Warning("PlayerData: the stored profile is damaged (" + fault +
                         "); the store has no data directory to keep it in; " + outcome);
    return;
  }
  const std::string base = key + ".damaged-" + Stamp();
  std::filesystem::path kept;
  // The stamp is only as fine as a second, so a name already taken gets a number: first the plain
  // name, then "-1", "-2" and so on. Without this, a second damaged profile in the same second
  // would overwrite the first.
  for (int n = 0;; ++n) {
    std::string name = base;
    if (n) {
      name += '-';
      name += std::to_string(n);
    }
    name += ".json";
    kept = store.parent_path() / name;
    std::error_code ec;
    // With the error code, a failed check returns false instead of throwing, which also ends the
    // loop.
    if (!std::filesystem::exists(kept, ec)) break;
  }
  std::ofstream out(kept, std::ios::binary);
  out << text;
  // Flushed before the test, so that a write still sitting in the buffer is not reported as kept.
  out.flush();
  if (!out) {
    engine::Log::Warning("PlayerData: the stored profile is damaged (" + fault +
                         ") and could not be kept in " + kept.string() + "; " + outcome);
    return;
  }
  engine::Log::Warning("PlayerData: the stored profile is damaged (" + fault + "); kept in " +
                       kept.string() + "; " + outcome);
}

// Values no play can lead to, in a record that reads otherwise: health or damage at or below
// zero would lose every fight from its first blow, and a negative upgrade count makes the
// next upgrade pay the player. Each goes back to its fresh value; the rest of the record stays.
std::string RepairImpossible(PlayerData& p) {
  // The replacements are the defaults of a newly constructed record, not values from
  // InitPlayerData.
  const PlayerData fresh;
  std::string what;
  auto note = [&what](const char* name) {
    if (!what.empty()) what += ", ";
    what += name;
  };
  if (!(p.maxHP > 0.0f)) {
    p.maxHP = fresh.maxHP;
    note("\"maxHP\"");
  }
  if (!(p.damage > 0.0f)) {
    p.damage = fresh.damage;
    note("\"damage\"");
  }
  if (p.indexUpHP < 0) {
    p.indexUpHP = fresh.indexUpHP;
    note("\"indexUpHP\"");
  }
  if (p.indexUpDamage < 0) {
    p.indexUpDamage = fresh.indexUpDamage;
    note("\"indexUpDamage\"");
  }
  return what;
}

}  // namespace

// Resets the progress but leaves key alone, so SaveData afterwards still writes to the same place.
// Weapon 0 is unlocked, earned and in hand from the start, while mission and level begin at -1
// because index 0 is already the first one.
void PlayerData::Init(const InitPlayerData* initData) {
  coins = 0;
  lastCompletedMission = -1;
  lastCompletedLevel = -1;
  currentRotation = 0;
  maxHP = 100.0f;
  damage = 1.0f;
  indexUpHP = 0;
  indexUpDamage = 0;
  experience = 0;
  experienceProgress = 0;
  indexLastCompletedWeapon = 0;
  indexCurrentWeapon = 0;
  isShowHelperFirstNewWeapon = false;
  indexesUnlockedWeapons = std::vector<std::int32_t>{0};
  if (initData) coins = initData->coins;
}

void PlayerData::Copy(const PlayerData& other) {
  // Every field, the list as a list of its own.
  *this = other;
}

// The names must match those in FromJson: a field written under another name would count as
// missing there and return to its starting value without a fault.
std::string PlayerData::ToJson() const {
  Json j = Json::object();
  j["key"] = key;
  j["coins"] = coins;
  j["lastCompletedMission"] = lastCompletedMission;
  j["lastCompletedLevel"] = lastCompletedLevel;
  j["currentRotation"] = currentRotation;
  j["maxHP"] = maxHP;
  j["damage"] = damage;
  j["indexUpHP"] = indexUpHP;
  j["indexUpDamage"] = indexUpDamage;
  j["experience"] = experience;
  j["experienceProgress"] = experienceProgress;
  j["indexLastCompletedWeapon"] = indexLastCompletedWeapon;
  j["indexCurrentWeapon"] = indexCurrentWeapon;
  j["isShowHelperFirstNewWeapon"] = isShowHelperFirstNewWeapon;
  j["indexesUnlockedWeapons"] = indexesUnlockedWeapons;
  return engine::ToCompactJson(j);
}

std::optional<PlayerData> PlayerData::FromJson(std::string_view text,
                                               const InitPlayerData* initData,
                                               std::string* faultOut) {
  std::string fault;
  // Captures fault by reference, so it reports whatever text was set just before the call.
  auto fail = [&]() -> std::optional<PlayerData> {
    if (faultOut) *faultOut = fault;
    return std::nullopt;
  };
  std::optional<Json> parsed = engine::ParseJson(text, &fault);
  if (!parsed) {
    fault = "not JSON: " + fault;
    return fail();
  }
  const Json& j = *parsed;
  if (!j.is_object()) {
    fault = "not a record";
    return fail();
  }
  // Filled as a local copy, so a fault halfway through returns nothing rather than a half-read
  // profile. Init comes first: a record without "coins" gets the coins of initData.
  PlayerData p;
  p.Init(initData);
  if (auto it = j.find("key"); it != j.end()) {
    if (!it->is_string()) {
      fault = "\"key\" is not text";
      return fail();
    }
    p.key = it->get<std::string>();
  }
  // The chain stops at the first field that fails, so fault names that one.
  if (!ReadInt(j, "coins", p.coins, fault) ||
      !ReadInt(j, "lastCompletedMission", p.lastCompletedMission, fault) ||
      !ReadInt(j, "lastCompletedLevel", p.lastCompletedLevel, fault) ||
      !ReadInt(j, "currentRotation", p.currentRotation, fault) ||
      !ReadFloat(j, "maxHP", p.maxHP, fault) || !ReadFloat(j, "damage", p.damage, fault) ||
      !ReadInt(j, "indexUpHP", p.indexUpHP, fault) ||
      !ReadInt(j, "indexUpDamage", p.indexUpDamage, fault) ||
      !ReadInt(j, "experience", p.experience, fault) ||
      !ReadInt(j, "experienceProgress", p.experienceProgress, fault) ||
      !ReadInt(j, "indexLastCompletedWeapon", p.indexLastCompletedWeapon, fault) ||
      !ReadInt(j, "indexCurrentWeapon", p.indexCurrentWeapon, fault))
    return fail();
  if (auto it = j.find("isShowHelperFirstNewWeapon"); it != j.end()) {
    if (!it->is_boolean()) {
      fault = "\"isShowHelperFirstNewWeapon\" is not true or false";
      return fail();
    }
    p.isShowHelperFirstNewWeapon = it->get<bool>();
  }
  if (auto it = j.find("indexesUnlockedWeapons"); it != j.end()) {
    if (!it->is_array()) {
      fault = "\"indexesUnlockedWeapons\" is not a list";
      return fail();
    }
    // The stored list replaces the one from Init as a whole; an empty array therefore leaves no
    // weapon unlocked, not even weapon 0.
    std::vector<std::int32_t> list;
    for (const Json& item : *it) {
      std::int32_t v = 0;
      // ReadInt looks a field up by name, so the item is wrapped in a one-field record to get the
      // same range check. Its fault would name "item", hence the clearer text below.
      const Json one = Json{{"item", item}};
      if (!ReadInt(one, "item", v, fault)) {
        fault = "\"indexesUnlockedWeapons\" holds something that is not a 32-bit whole number";
        return fail();
      }
      list.push_back(v);
    }
    p.indexesUnlockedWeapons = std::move(list);
  }
  return p;
}

void PlayerData::LoadData(std::string_view loadKey, const InitPlayerData* initData) {
  const std::string k(loadKey);
  const std::string text = engine::Prefs::GetString(k);
  if (!text.empty()) {
    std::string fault;
    if (std::optional<PlayerData> stored = FromJson(text, initData, &fault)) {
      PlayerData record = std::move(*stored);
      // SaveData writes under key, so a record stored without one takes the key it was loaded by.
      if (record.key.empty()) record.key = k;
      const std::string repaired = RepairImpossible(record);
      Copy(record);
      if (!repaired.empty()) {
        // Keeps the text as it was read, before SaveData replaces it with the repaired record.
        KeepDamaged(k, text, repaired + " out of range",
                    "those values start afresh, the rest is kept");
        SaveData();
      }
      return;
    }
    KeepDamaged(k, text, fault);
  }
  // Reached when nothing was stored or the text could not be read. The key is set here because
  // Init does not touch it and SaveData needs it.
  key = k;
  Init(initData);
  SaveData();
}

void PlayerData::SaveData() const {
  engine::Prefs::SetString(key, ToJson());
  engine::Prefs::Save();
}

// Deletes the entry under resetKey but saves the fresh profile under key, so the two should match,
// as they do when the profile was loaded and stored under the key that GameManager passes.
void PlayerData::Reset(std::string_view resetKey, const InitPlayerData* initData) {
  engine::Prefs::DeleteKey(resetKey);
  engine::Prefs::Save();
  Init(initData);
  SaveData();
}

}  // namespace game
