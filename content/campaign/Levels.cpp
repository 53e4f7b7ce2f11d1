// The campaign's level scenes, Level_M_L (mission M, level L, both from 1), each built from a
// description: which enemies and how many, and the scenery they march through. The fifth level
// of every mission is its boss: one bigger, stronger enemy.
#include <array>
#include <string>
#include <vector>

#include "content/fighters/FighterBuilder.h"
#include "content/fighters/FighterTemplates.h"
#include "content/scenes/LevelScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace content {

namespace {

enum class Foe { Brawler, Striker, Brute, Boss };

struct LevelDescription {
  int mission;  // from 1
  int level;    // from 1
  int enemies;
  std::vector<Foe> from;
  int trees = 44;
  int rocks = 18;
};

// Each mission's boss: the build of a brute and more, in colours no other enemy wears.
struct BossLook {
  glm::vec4 shirt;
  glm::vec4 gloves;
};
constexpr std::array<BossLook, 3> kBosses{{
    {{0.16f, 0.16f, 0.18f, 1.0f}, {0.85f, 0.12f, 0.1f, 1.0f}},
    {{0.1f, 0.25f, 0.55f, 1.0f}, {0.95f, 0.75f, 0.1f, 1.0f}},
    {{0.25f, 0.05f, 0.35f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f}},
}};

const engine::Prefab* BossTemplate(int mission) {
  static std::array<const engine::Prefab*, 3> made{};
  const size_t i = static_cast<size_t>((mission - 1) % 3);
  if (made[i]) return made[i];
  FighterDesign design;
  design.name = "Enemy_Boss_" + std::to_string(mission);
  design.enemy = true;
  design.look.skin = {0.7f, 0.52f, 0.4f, 1.0f};
  design.look.shirt = kBosses[i].shirt;
  design.look.trousers = {0.08f, 0.08f, 0.08f, 1.0f};
  design.look.gloves = kBosses[i].gloves;
  design.look.bulk = 1.4f;
  design.look.height = 1.16f;
  design.stats = {200.0f, 9.0f, 12.0f};
  made[i] = engine::RegisterPrefab("Fighter_" + design.name, [design](engine::Transform* parent) {
    engine::GameObject* root = BuildFighter(parent, design);
    root->transform()->SetLocalRotation(engine::QuatFromEuler(glm::vec3(0.0f, -90.0f, 0.0f)));
    return root;
  });
  return made[i];
}

const engine::Prefab* TemplateOf(Foe foe, int mission) {
  switch (foe) {
    case Foe::Brawler:
      return BrawlerTemplate();
    case Foe::Striker:
      return StrikerTemplate();
    case Foe::Brute:
      return BruteTemplate();
    case Foe::Boss:
      return BossTemplate(mission);
  }
  return BrawlerTemplate();
}

using F = Foe;
// The first mission's scenery is the road as it always was; later ones grow sparser and
// rockier as the march climbs.
const std::vector<LevelDescription> kLevels = {
    {1, 1, 1, {F::Brawler}},
    {1, 2, 3, {F::Brawler, F::Striker, F::Brute}},
    {1, 3, 2, {F::Brawler, F::Striker}},
    {1, 4, 3, {F::Brawler, F::Striker}},
    {1, 5, 1, {F::Boss}},
    {2, 1, 2, {F::Striker, F::Brawler}, 30, 26},
    {2, 2, 3, {F::Striker, F::Brute}, 30, 26},
    {2, 3, 3, {F::Brawler, F::Striker, F::Brute}, 30, 26},
    {2, 4, 4, {F::Brawler, F::Striker, F::Brute}, 30, 26},
    {2, 5, 1, {F::Boss}, 30, 26},
    {3, 1, 3, {F::Brute, F::Striker}, 16, 36},
    {3, 2, 3, {F::Brawler, F::Striker, F::Brute}, 16, 36},
    {3, 3, 4, {F::Striker, F::Brute}, 16, 36},
    {3, 4, 4, {F::Brawler, F::Striker, F::Brute}, 16, 36},
    {3, 5, 1, {F::Boss}, 16, 36},
};

void Build(engine::Scene& scene, const LevelDescription& d) {
  LevelSetup setup;
  setup.enemiesCount = d.enemies;
  for (Foe foe : d.from) setup.enemies.push_back(TemplateOf(foe, d.mission));
  setup.trees = d.trees;
  setup.rocks = d.rocks;
  BuildLevelScene(scene, setup);
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const LevelDescription& d : kLevels) {
    const std::string name = "Level_" + std::to_string(d.mission) + "_" + std::to_string(d.level);
    engine::SceneManager::Register(name, [d](engine::Scene& scene) { Build(scene, d); });
  }
  return true;
}();

}  // namespace

}  // namespace content
