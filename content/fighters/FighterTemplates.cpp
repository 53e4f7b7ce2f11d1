#include "content/fighters/FighterTemplates.h"

#include "content/fighters/FighterBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"

namespace content {

namespace {

const engine::Prefab* Register(const char* name, FighterDesign design, float yawDegrees) {
  return engine::RegisterPrefab(name, [design, yawDegrees](engine::Transform* parent) {
    engine::GameObject* root = BuildFighter(parent, design);
    root->transform()->SetLocalRotation(engine::QuatFromEuler(glm::vec3(0.0f, yawDegrees, 0.0f)));
    return root;
  });
}

}  // namespace

const engine::Prefab* PlayerFighterTemplate() {
  static const engine::Prefab* prefab = [] {
    FighterDesign design;
    design.name = "PlayerFighter";
    design.look.shirt = {0.22f, 0.45f, 0.9f, 1.0f};
    design.look.gloves = {0.95f, 0.8f, 0.2f, 1.0f};
    return Register("Fighter_Player", design, 90.0f);
  }();
  return prefab;
}

const engine::Prefab* BrawlerTemplate() {
  static const engine::Prefab* prefab = [] {
    FighterDesign design;
    design.name = "Enemy_Brawler";
    design.enemy = true;
    design.look.shirt = {0.85f, 0.22f, 0.2f, 1.0f};
    design.look.trousers = {0.3f, 0.18f, 0.12f, 1.0f};
    design.look.gloves = {0.15f, 0.15f, 0.15f, 1.0f};
    design.look.bulk = 1.15f;
    design.look.height = 0.97f;
    design.stats = {100.0f, 5.0f, 10.0f};
    return Register("Fighter_Enemy_Brawler", design, -90.0f);
  }();
  return prefab;
}

const engine::Prefab* StrikerTemplate() {
  static const engine::Prefab* prefab = [] {
    FighterDesign design;
    design.name = "Enemy_Striker";
    design.enemy = true;
    design.look.skin = {0.78f, 0.58f, 0.42f, 1.0f};
    design.look.shirt = {0.2f, 0.7f, 0.35f, 1.0f};
    design.look.gloves = {0.95f, 0.95f, 0.95f, 1.0f};
    design.look.bulk = 0.9f;
    design.look.height = 1.06f;
    design.stats = {80.0f, 7.0f, 8.0f};
    return Register("Fighter_Enemy_Striker", design, -90.0f);
  }();
  return prefab;
}

const engine::Prefab* BruteTemplate() {
  static const engine::Prefab* prefab = [] {
    FighterDesign design;
    design.name = "Enemy_Brute";
    design.enemy = true;
    design.look.skin = {0.62f, 0.45f, 0.34f, 1.0f};
    design.look.shirt = {0.5f, 0.25f, 0.7f, 1.0f};
    design.look.trousers = {0.1f, 0.1f, 0.1f, 1.0f};
    design.look.gloves = {0.9f, 0.45f, 0.1f, 1.0f};
    design.look.bulk = 1.3f;
    design.look.height = 1.1f;
    design.stats = {150.0f, 9.0f, 12.0f};
    return Register("Fighter_Enemy_Brute", design, -90.0f);
  }();
  return prefab;
}

std::vector<const engine::Prefab*> EnemyTemplates() {
  return {BrawlerTemplate(), StrikerTemplate(), BruteTemplate()};
}

}  // namespace content
