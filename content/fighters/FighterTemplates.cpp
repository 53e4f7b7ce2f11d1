#include "content/fighters/FighterTemplates.h"

#include <array>

#include "content/fighters/FighterBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"

namespace content {

namespace {

// The player's drive is stiffer and less damped than the enemies': a committed flick of the
// handle (150 pixels in 0.16 s on the default window) brings a hand or foot to the enemy well
// above the player's MinHitVelocity, while a slow push of the same length arrives at a third of
// it. The rear hand, thrown across the body, is the slower one. The enemies keep the gentle
// drive their attack animations were made for.
constexpr DriveTuning kPlayerDrive{.leadHandForce = 10000.0f,
                                   .rearHandForce = 5000.0f,
                                   .footForce = 20000.0f,
                                   .headForce = 1500.0f,
                                   .handDrag = 5.0f,
                                   .footDrag = 2.0f,
                                   .headDrag = 4.0f,
                                   .limbDrag = 1.0f,
                                   .headLean = 40.0f};

struct TemplateRow {
  const char* prefab;
  const char* name;
  bool enemy;
  FighterLook look;
  FighterStats stats;
  DriveTuning drive;
};

enum Row { kPlayer, kBrawler, kStriker, kBrute, kRows };

// The player faces +x, so that it stands on the left looking at its opponents; the enemies face
// -x.
const std::array<TemplateRow, kRows> kRowsTable = {{
    {.prefab = "Fighter_Player",
     .name = "PlayerFighter",
     .enemy = false,
     .look = {.shirt = {0.22f, 0.45f, 0.9f, 1.0f}, .gloves = {0.95f, 0.8f, 0.2f, 1.0f}},
     .stats = {.maxHp = 100.0f, .Damage = 5.0f, .MinHitVelocity = 6.0f},
     .drive = kPlayerDrive},
    {.prefab = "Fighter_Enemy_Brawler",
     .name = "Enemy_Brawler",
     .enemy = true,
     .look = {.shirt = {0.85f, 0.22f, 0.2f, 1.0f},
              .trousers = {0.3f, 0.18f, 0.12f, 1.0f},
              .gloves = {0.15f, 0.15f, 0.15f, 1.0f},
              .height = 0.97f,
              .bulk = 1.15f},
     .stats = {.maxHp = 100.0f, .Damage = 5.0f, .MinHitVelocity = 10.0f},
     .drive = {}},
    {.prefab = "Fighter_Enemy_Striker",
     .name = "Enemy_Striker",
     .enemy = true,
     .look = {.skin = {0.78f, 0.58f, 0.42f, 1.0f},
              .shirt = {0.2f, 0.7f, 0.35f, 1.0f},
              .gloves = {0.95f, 0.95f, 0.95f, 1.0f},
              .height = 1.06f,
              .bulk = 0.9f},
     .stats = {.maxHp = 80.0f, .Damage = 7.0f, .MinHitVelocity = 8.0f},
     .drive = {}},
    {.prefab = "Fighter_Enemy_Brute",
     .name = "Enemy_Brute",
     .enemy = true,
     .look = {.skin = {0.62f, 0.45f, 0.34f, 1.0f},
              .shirt = {0.5f, 0.25f, 0.7f, 1.0f},
              .trousers = {0.1f, 0.1f, 0.1f, 1.0f},
              .gloves = {0.9f, 0.45f, 0.1f, 1.0f},
              .height = 1.1f,
              .bulk = 1.3f},
     .stats = {.maxHp = 150.0f, .Damage = 9.0f, .MinHitVelocity = 12.0f},
     .drive = {}},
}};

const engine::Prefab* Template(Row row) {
  static const std::array<const engine::Prefab*, kRows> prefabs = [] {
    std::array<const engine::Prefab*, kRows> made{};
    for (size_t i = 0; i < kRowsTable.size(); ++i) {
      const TemplateRow& r = kRowsTable[i];
      FighterDesign design;
      design.name = r.name;
      design.enemy = r.enemy;
      design.look = r.look;
      design.stats = r.stats;
      design.drive = r.drive;
      const float yawDegrees = r.enemy ? -90.0f : 90.0f;
      made[i] = engine::RegisterPrefab(r.prefab, [design, yawDegrees](engine::Transform* parent) {
        engine::GameObject* root = BuildFighter(parent, design);
        root->transform()->SetLocalRotation(
            engine::QuatFromEuler(glm::vec3(0.0f, yawDegrees, 0.0f)));
        return root;
      });
    }
    return made;
  }();
  return prefabs[row];
}

}  // namespace

const engine::Prefab* PlayerFighterTemplate() {
  return Template(kPlayer);
}
const engine::Prefab* BrawlerTemplate() {
  return Template(kBrawler);
}
const engine::Prefab* StrikerTemplate() {
  return Template(kStriker);
}
const engine::Prefab* BruteTemplate() {
  return Template(kBrute);
}

std::vector<const engine::Prefab*> EnemyTemplates() {
  return {BrawlerTemplate(), StrikerTemplate(), BruteTemplate()};
}

}  // namespace content
