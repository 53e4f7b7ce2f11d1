#pragma once

// A small fight for tests: a director, the player's fighter and a level of enemies spawned from
// one test template. Bodies float without gravity (none in the world either, so the limb drive
// holds them where they are), far apart, so that nothing touches unless a test delivers a contact.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/FaceController.h"
#include "game/combat/RagdollHandler.h"
#include "game/combat/RagdollItem.h"
#include "game/combat/SliderHandler.h"
#include "game/combat/TimeLerper.h"
#include "game/combat/UI_ComboMeter.h"
#include "game/combat/UI_OnHitTextPopup.h"
#include "game/combat/Vorn_DollController.h"
#include "game/combat/WSUI_DmgNumbers.h"
#include "game/match/EnemiesSliderCanvas.h"
#include "game/match/GyroMoveController.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "support/TestWorld.h"

namespace vorn_test {

// A face that remembers its expressions.
class RecordingFace : public game::FaceController {
 public:
  std::vector<std::string> calls;
  int Count(const std::string& what) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), what));
  }
  void StartFight() override { calls.push_back("StartFight"); }
  void OnSmile() override { calls.push_back("OnSmile"); }
  void OnAngry() override { calls.push_back("OnAngry"); }
  void OnKnockout() override { calls.push_back("OnKnockout"); }
  void OnFright() override { calls.push_back("OnFright"); }
  void OnContinueFight() override { calls.push_back("OnContinueFight"); }
};

constexpr int kPlayerLayer = 8;
constexpr int kEnemyLayer = 9;

inline RecordingFace* FaceOf(const game::Vorn_DollController* f) {
  return dynamic_cast<RecordingFace*>(f->faceController.get());
}

// A fighter of `parts` floating parts in a row along x (1 unit apart) from the root: part 0 a
// box (the torso), part 1 a sphere (the head), the rest boxes.
inline engine::GameObject* BuildTestFighter(engine::Transform* parent, const std::string& name,
                                            int parts, bool enemy) {
  engine::GameObject* root = engine::NewGameObject(name, parent);
  root->SetLayer(enemy ? kEnemyLayer : kPlayerLayer);
  auto* body = root->AddComponent<game::RagdollHandler>();
  for (int i = 0; i < parts; ++i) {
    engine::GameObject* part =
        engine::NewGameObject(name + ".part" + std::to_string(i), root->transform());
    part->SetLayer(root->layer());
    part->transform()->SetLocalPosition(glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
    if (i == 1)
      part->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
    else
      part->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.2f));
    auto* rb = part->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(0.25f * static_cast<float>(i + 1));
    auto* item = part->AddComponent<game::RagdollItem>();
    item->parent = body;
    item->ItsHead = i == 1;
    body->ragdoll.push_back(rb);
  }
  auto* fighter = root->AddComponent<game::Vorn_DollController>();
  engine::GameObject* face = engine::NewGameObject(name + ".face", root->transform());
  fighter->faceController = face->AddComponent<RecordingFace>();
  if (parts > 0) fighter->MyBody = body->ragdoll[0];
  if (parts > 1) {
    fighter->MyHead = body->ragdoll[1];
    fighter->head.Bone = body->ragdoll[1]->gameObject();
    engine::GameObject* target = engine::NewGameObject(name + ".headTarget", root->transform());
    target->transform()->SetLocalPosition(glm::vec3(1.0f, 0.5f, 0.0f));
    fighter->head.Target = target;
  }
  if (enemy) {
    // As in the levels: a queued enemy waits inactive, its fighter off until its fight.
    root->AddComponent<game::GyroMoveController>();
    fighter->SetEnabled(false);
    root->SetActive(false);
  }
  return root;
}

inline const engine::Prefab* TestEnemyTemplate() {
  return engine::RegisterPrefab("test.Enemy", [](engine::Transform* parent) {
    return BuildTestFighter(parent, "Enemy", 3, true);
  });
}

class FightFixture : public ::testing::Test {
 public:
  // A director with the player at the origin and `enemies` enemies at x = 20, one active at a
  // time; the first fight begins at the first frame (no countdown in the scene).
  void MakeFight(int enemies = 1) {
    engine::LayerMask::SetLayerName(kPlayerLayer, "Plr1");
    engine::LayerMask::SetLayerName(kEnemyLayer, "Enemy");
    engine::Physics::IgnoreLayerCollision(kEnemyLayer, kEnemyLayer);
    engine::Physics::SetGravity(glm::vec3(0.0f));
    game::TimeLerper::ResetState();
    engine::BuildScope scope;
    player =
        BuildTestFighter(nullptr, "Player", 3, false)->GetComponent<game::Vorn_DollController>();
    engine::GameObject* hud = tw.New("Director");
    director = hud->AddComponent<game::UI_Vorn_MainCanvas>();
    playerBar = tw.New("PlayerBar", hud->transform())->AddComponent<game::SliderHandler>();
    enemyBar = tw.New("EnemyBar", hud->transform())->AddComponent<game::SliderHandler>();
    strip = tw.New("Strip", hud->transform())->AddComponent<game::EnemiesSliderCanvas>();
    combo = tw.New("Combo", hud->transform())->AddComponent<game::UI_ComboMeter>();
    hitTexts = tw.New("HitTexts", hud->transform())->AddComponent<game::UI_OnHitTextPopup>();
    hitTexts->Texts = {"POW"};
    engine::GameObject* spawn = tw.New("Spawn");
    spawn->transform()->SetPosition(glm::vec3(20.0f, 0.0f, 0.0f));
    director->playerDollController = player;
    director->hp_PlayerSlider = playerBar;
    director->hp_EnemySlider = enemyBar;
    director->enemiesCanvas = strip;
    director->Combometer = combo;
    director->HitTexts = hitTexts;
    director->enemiesPrefabs = {TestEnemyTemplate()};
    director->enemiesCount = enemies;
    director->enemiesSpawnPoint = spawn;
    director->deathPoint = tw.New("Death");
    director->KnockEffect = engine::RegisterPrefab(
        "test.Knock", [](engine::Transform* p) { return engine::NewGameObject("Knock", p); });
    director->DmgNumbersPrefab = engine::RegisterPrefab("test.Number", [](engine::Transform* p) {
      engine::GameObject* go = engine::NewGameObject("Number", p);
      go->AddComponent<game::WSUI_DmgNumbers>();
      return go;
    });
  }

  game::Vorn_DollController* Enemy(int i = 0) const {
    return director->enemyDollControllers[static_cast<size_t>(i)];
  }
  // Runs the first frame and the walk-in of the current enemy, so that both fighters fight.
  void BeginFirstFight() {
    tw.Frame();
    tw.Seconds(2.05);
  }

  TestWorld tw;
  game::UI_Vorn_MainCanvas* director = nullptr;
  game::Vorn_DollController* player = nullptr;
  game::SliderHandler* playerBar = nullptr;
  game::SliderHandler* enemyBar = nullptr;
  game::EnemiesSliderCanvas* strip = nullptr;
  game::UI_ComboMeter* combo = nullptr;
  game::UI_OnHitTextPopup* hitTexts = nullptr;
};

}  // namespace vorn_test
