/*
 * Turns two JSON files into the campaign's missions and the weapon list, checking values as they
 * are read. ReadCampaign and ReadWeapons both open their file through LoadObject and put a Reader
 * over each object whose fields they want. Reading stops with the first fault, which lands in one
 * string shared by the helpers and gets the file's path in front from the local failed().
 * GameCampaign and GameWeapons go through LoadOnce, which keeps the result or the error for the
 * rest of the run.
 */
#include "content/campaign/CampaignData.h"

#include <cmath>
#include <limits>

#include "content/campaign/MissionIcons.h"
#include "content/weapons/Weapons.h"
#include "engine/canvas/Sprites.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneManager.h"

namespace content {

namespace {

using engine::Json;

// Reads fields of one object, remembering the first fault with where it was.
class Reader {
 public:
  // Keeps a reference to the object and a pointer to the fault, so both must outlive the Reader. A
  // fault already in the string makes ok() false here too.
  Reader(const Json& j, std::string where, std::string* fault)
      : j_(j), where_(std::move(where)), fault_(fault) {}

  bool ok() const { return fault_->empty(); }
  // Later faults are dropped, so a caller can read several fields in a row, test ok() once and
  // still report the first one.
  void Fail(const std::string& what) {
    if (fault_->empty()) *fault_ = where_ + what;
  }
  const Json* Find(const char* name) {
    auto it = j_.find(name);
    return it == j_.end() ? nullptr : &*it;
  }
  // A missing field leaves out as it was, which is how the structs' defaults survive; a bad value
  // leaves it too, but records a fault.
  void Int(const char* name, std::int32_t& out, std::int32_t min = 0) {
    const Json* v = Find(name);
    if (!v) return;
    // Compared as 64 bits before narrowing, so 3000000000 is refused instead of wrapping to a
    // negative number. A value written as 5.0 counts as a float and is refused as well.
    if (!v->is_number_integer() || v->get<std::int64_t>() < min ||
        v->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
      Fail(std::string("\"") + name + "\" is not a whole number of at least " +
           std::to_string(min));
      return;
    }
    out = static_cast<std::int32_t>(v->get<std::int64_t>());
  }
  void Float(const char* name, float& out) {
    const Json* v = Find(name);
    if (!v) return;
    // The negated comparison also turns away NaN, for which >= is false.
    if (!v->is_number() || !(v->get<double>() >= 0.0) || v->get<double>() > 1e9) {
      Fail(std::string("\"") + name + "\" is not a number of at least 0");
      return;
    }
    out = static_cast<float>(v->get<double>());
  }
  void String(const char* name, std::string& out) {
    const Json* v = Find(name);
    if (!v) return;
    if (!v->is_string()) {
      Fail(std::string("\"") + name + "\" is not text");
      return;
    }
    out = v->get<std::string>();
  }

 private:
  const Json& j_;
  std::string where_;
  std::string* fault_;
};

// The fault is left without the path, because the callers' failed() adds it.
std::optional<Json> LoadObject(const std::string& path, std::string* fault) {
  std::string why;
  std::optional<Json> j = engine::LoadJsonFile(path, &why);
  if (!j) {
    *fault = why;
    return std::nullopt;
  }
  if (!j->is_object()) {
    *fault = "not a JSON object";
    return std::nullopt;
  }
  return j;
}

// Takes exactly # and six hex digits: "#e4572e" gives 228, 87 and 46, so about 0.89, 0.34 and
// 0.18, with alpha staying 1.
std::optional<glm::vec4> ParseColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  glm::vec4 c(1.0f);
  for (int i = 0; i < 3; ++i) {
    const std::string part = text.substr(static_cast<size_t>(1 + 2 * i), 2);
    char* end = nullptr;
    const long v = std::strtol(part.c_str(), &end, 16);
    // strtol stops at the first character it cannot use, so "4g" ends one character early and is
    // refused.
    if (end != part.c_str() + 2) return std::nullopt;
    c[i] = static_cast<float>(v) / 255.0f;
  }
  return c;
}

// The match is exact, case included: "heart" finds nothing. A shape has to be in this table before
// a file can name it.
std::optional<engine::IconShape> ParseIcon(const std::string& name) {
  using engine::IconShape;
  static const std::pair<const char*, IconShape> kShapes[] = {
      {"Heart", IconShape::Heart}, {"Fist", IconShape::Fist},     {"Sword", IconShape::Sword},
      {"Lock", IconShape::Lock},   {"AdSign", IconShape::AdSign}, {"Coin", IconShape::Coin},
      {"Star", IconShape::Star},   {"Check", IconShape::Check},   {"Cross", IconShape::Cross},
      {"Arrow", IconShape::Arrow}, {"Gift", IconShape::Gift},     {"Person", IconShape::Person},
      {"Skull", IconShape::Skull}};
  for (const auto& [n, shape] : kShapes)
    if (name == n) return shape;
  return std::nullopt;
}

// The where text ends in its own separator, as in "mission 2: level 3: ", so faults are simply
// appended to it.
std::optional<game::LevelData> ReadLevel(const Json& j, const std::string& where,
                                         std::string* fault) {
  if (!j.is_object()) {
    *fault = where + "is not an object";
    return std::nullopt;
  }
  Reader r(j, where, fault);
  game::LevelData level;
  r.String("sceneName", level.sceneName);
  r.Int("levelAward", level.levelAward);
  r.Int("ExperiencePoints", level.ExperiencePoints);
  r.Float("enemyHP", level.enemyHP);
  r.Float("enemyDamage", level.enemyDamage);
  // Read through a plain integer that starts at the level's default rank, so a file without "rank"
  // keeps that default.
  std::int32_t rank = static_cast<std::int32_t>(level.rank);
  r.Int("rank", rank, 1);
  // Int checks only the lower bound of 1. A rank of 7 is still cast below, but the ok() test then
  // drops the whole level.
  if (rank > 5) r.Fail("\"rank\" is not a rank from 1 to 5");
  level.rank = static_cast<game::EnemyRank>(rank);
  if (!r.ok()) return std::nullopt;
  if (level.sceneName.empty()) {
    r.Fail("names no scene");
    return std::nullopt;
  }
  // Scenes must be registered before a campaign is read, or sound levels would be refused here.
  if (!engine::SceneManager::Exists(level.sceneName)) {
    r.Fail("names the unknown scene \"" + level.sceneName + "\"");
    return std::nullopt;
  }
  return level;
}

}  // namespace

std::optional<CampaignData> ReadCampaign(const std::string& path, std::string* error) {
  std::string fault;
  // Captures fault by reference, so it reports whatever was stored just before the call. The
  // caller may pass a null error.
  auto failed = [&]() -> std::optional<CampaignData> {
    if (error) *error = "campaign: " + path + ": " + fault;
    return std::nullopt;
  };
  std::optional<Json> file = LoadObject(path, &fault);
  if (!file) return failed();
  CampaignData data;
  // The whole block may be absent, and so may any field in it; CampaignData's own defaults then
  // stand.
  if (auto it = file->find("upgrades"); it != file->end()) {
    if (!it->is_object()) {
      fault = "\"upgrades\" is not an object";
      return failed();
    }
    Reader r(*it, "upgrades: ", &fault);
    r.Float("stepHP", data.stepHP);
    r.Int("firstPriceHP", data.firstPriceHP);
    r.Int("stepPriceHP", data.stepPriceHP);
    r.Float("stepDamage", data.stepDamage);
    r.Int("firstPriceDamage", data.firstPriceDamage);
    r.Int("stepPriceDamage", data.stepPriceDamage);
    if (!r.ok()) return failed();
  }
  auto missions = file->find("missions");
  // An empty list is a fault too, so a returned campaign has at least one mission, and by the
  // check below each mission has at least one level.
  if (missions == file->end() || !missions->is_array() || missions->empty()) {
    fault = "no missions";
    return failed();
  }
  int number = 0;
  for (const Json& m : *missions) {
    // Counts from 1, for the fault texts and for the badge's number.
    ++number;
    const std::string where = "mission " + std::to_string(number) + ": ";
    if (!m.is_object()) {
      fault = where + "is not an object";
      return failed();
    }
    auto levels = m.find("levels");
    if (levels == m.end() || !levels->is_array() || levels->empty()) {
      fault = where + "has no levels";
      return failed();
    }
    game::Mission mission;
    int levelNumber = 0;
    for (const Json& l : *levels) {
      ++levelNumber;
      std::optional<game::LevelData> level =
          ReadLevel(l, where + "level " + std::to_string(levelNumber) + ": ", &fault);
      if (!level) return failed();
      mission.levels.push_back(std::move(*level));
    }
    // Without an "icon" object, or with its fields missing or empty, the look keeps its default
    // colour and emblem.
    MissionLook look;
    look.number = number;
    if (auto icon = m.find("icon"); icon != m.end()) {
      if (!icon->is_object()) {
        fault = where + "\"icon\" is not an object";
        return failed();
      }
      Reader r(*icon, where + "icon: ", &fault);
      std::string color, emblem;
      r.String("color", color);
      r.String("emblem", emblem);
      if (!r.ok()) return failed();
      if (!color.empty()) {
        std::optional<glm::vec4> c = ParseColor(color);
        if (!c) {
          fault = where + "icon: \"color\" is not a colour like #e4572e";
          return failed();
        }
        look.color = *c;
      }
      if (!emblem.empty()) {
        std::optional<engine::IconShape> shape = ParseIcon(emblem);
        if (!shape) {
          fault = where + "icon: unknown emblem \"" + emblem + "\"";
          return failed();
        }
        look.emblem = *shape;
      }
    }
    mission.iconMission = MissionIcon(look);
    data.missions.push_back(std::move(mission));
  }
  return data;
}

std::optional<game::SO_WeaponsList> ReadWeapons(const std::string& path, std::string* error) {
  std::string fault;
  auto failed = [&]() -> std::optional<game::SO_WeaponsList> {
    if (error) *error = "weapons: " + path + ": " + fault;
    return std::nullopt;
  };
  std::optional<Json> file = LoadObject(path, &fault);
  if (!file) return failed();
  game::SO_WeaponsList list;
  // No prefix here, as these fields belong to the file as a whole.
  Reader top(*file, "", &fault);
  top.String("name", list.name);
  if (!top.ok()) return failed();
  auto weapons = file->find("weapons");
  if (weapons == file->end() || !weapons->is_array() || weapons->empty()) {
    fault = "no weapons (index 0 is the starting one)";
    return failed();
  }
  int number = 0;
  for (const Json& w : *weapons) {
    // Counts from 0, unlike missions, so the number in a fault is the weapon's index in the list.
    const std::string where = "weapon " + std::to_string(number++) + ": ";
    if (!w.is_object()) {
      fault = where + "is not an object";
      return failed();
    }
    Reader r(w, where, &fault);
    game::WeaponData weapon;
    std::string prefab, icon;
    r.String("name", weapon.name);
    r.String("prefab", prefab);
    r.String("icon", icon);
    r.Int("priceExperience", weapon.priceExperience);
    if (!r.ok()) return failed();
    // Has to stay ahead of the lookups below, where a model name that is not found fails the whole
    // file.
    RegisterWeapons();
    if (!prefab.empty()) {
      weapon.prefab = engine::FindPrefab(prefab);
      if (!weapon.prefab) {
        fault = where + "unknown weapon model \"" + prefab + "\"";
        return failed();
      }
    }
    // The weapon drawings are tried first and the general shapes second, so a name known to both
    // gives the weapon drawing. An empty name skips both and leaves weaponIcon at its default.
    if (const engine::Sprite* drawn = icon.empty() ? nullptr : WeaponIcon(icon)) {
      weapon.weaponIcon = drawn;
    } else if (!icon.empty()) {
      std::optional<engine::IconShape> shape = ParseIcon(icon);
      if (!shape) {
        fault = where + "unknown icon \"" + icon + "\"";
        return failed();
      }
      weapon.weaponIcon = engine::Sprites::Icon(*shape);
    }
    list.list.push_back(std::move(weapon));
  }
  // Reached only after every weapon has been accepted, so it works on the full list.
  list.OnLoaded();
  return list;
}

namespace {
// The static cache belongs to one pairing of T and Read type. A second file loaded with the same
// pair would get the first file's result, whatever name it passed.
template <class T, class Read>
const T* LoadOnce(const char* file, Read read, std::string* error) {
  struct Cache {
    bool tried = false;
    std::optional<T> value;
    std::string error;
  };
  static Cache cache;
  if (!cache.tried) {
    // Set before reading, so a failed load is not tried again; later calls get the same null and
    // the same error.
    cache.tried = true;
    const std::string& dir = engine::AssetsDir();
    // With no assets folder known, the bare file name is used, relative to the working directory.
    cache.value = read(dir.empty() ? std::string(file) : dir + "/" + file, &cache.error);
  }
  if (error) *error = cache.error;
  // Points into the static cache, which is not refilled, so callers may keep the pointer but do
  // not own it.
  return cache.value ? &*cache.value : nullptr;
}
}  // namespace

const CampaignData* GameCampaign(std::string* error) {
  return LoadOnce<CampaignData>("campaign.json", ReadCampaign, error);
}

const game::SO_WeaponsList* GameWeapons(std::string* error) {
  return LoadOnce<game::SO_WeaponsList>("weapons.json", ReadWeapons, error);
}

}  // namespace content
