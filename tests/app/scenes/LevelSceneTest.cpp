// The level scenes run headless: fighters stand still in their guard, enemies come in one at a
// time, and the run's report says how the fight went.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/RagdollHandler.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/GyroMoveController.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "support/TestWorld.h"

namespace {

using game::UI_Vorn_MainCanvas;
using game::Vorn_DollController;

struct PartPose {
  engine::Rigidbody* body;
  glm::vec3 local;  // in the fighter root's frame
};

std::vector<PartPose> Poses(const Vorn_DollController& fighter) {
  std::vector<PartPose> out;
  const auto* body = fighter.GetComponent<game::RagdollHandler>();
  for (const auto& rb : body->ragdoll)
    out.push_back({rb.get(), fighter.transform()->InverseTransformPoint(rb->position())});
  return out;
}

class LevelSceneTest : public ::testing::Test {
 protected:
  void Load(const char* name) {
    engine::RunReport::Clear();
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(name));
    director = UI_Vorn_MainCanvas::Instance();
    ASSERT_NE(director, nullptr);
  }
  vorn_test::TestWorld tw;
  UI_Vorn_MainCanvas* director = nullptr;
};

// Settled bodies must stay put: every part keeps its place on the body and none keeps moving.
void ExpectStandsStill(vorn_test::TestWorld& tw, const Vorn_DollController& fighter) {
  const std::vector<PartPose> settled = Poses(fighter);
  tw.Seconds(3.0);
  const std::vector<PartPose> later = Poses(fighter);
  ASSERT_EQ(settled.size(), later.size());
  for (size_t i = 0; i < settled.size(); ++i) {
    const std::string& part = settled[i].body->gameObject()->name();
    EXPECT_LT(glm::length(later[i].local - settled[i].local), 0.03f)
        << fighter.gameObject()->name() << ": " << part << " drifted";
    EXPECT_LT(glm::length(later[i].body->velocity()), 0.1f)
        << fighter.gameObject()->name() << ": " << part << " jitters";
  }
}

TEST_F(LevelSceneTest, FightersStandInTheirGuardWithoutJitter) {
  Load("Level_1_1");
  Vorn_DollController* player = director->playerDollController;
  ASSERT_NE(player, nullptr);
  tw.Seconds(3.0);  // the first enemy is active from the start and enabled at 2 s
  Vorn_DollController* enemy = director->enemyDollController();
  ASSERT_NE(enemy, nullptr);

  // Upright: the head stays well above the pelvis, the feet near the ground.
  for (const Vorn_DollController* f : {player, enemy}) {
    const auto* body = f->GetComponent<game::RagdollHandler>();
    ASSERT_EQ(body->ragdoll.size(), 15u);
    EXPECT_GT(f->MyHead->position().y, 1.5f);
    EXPECT_LT(f->LFoot.BoneRB->position().y, 0.2f);
    EXPECT_LT(f->RFoot.BoneRB->position().y, 0.2f);
  }
  // Face to face: the player on the left looking right, the enemy on the right looking left.
  EXPECT_LT(player->transform()->position().x, enemy->transform()->position().x);
  EXPECT_GT(player->transform()->forward().x, 0.99f);
  EXPECT_LT(enemy->transform()->forward().x, -0.99f);

  // The enemy attacks and sways on its own; held to its guard, both stand still.
  enemy->StartEnemyAnimationRandomizer("Num", 0, 0, game::EnemyRankParameters{});
  enemy->pointsAnimator->SetInteger("Num", 0);
  enemy->GetComponent<game::GyroMoveController>()->SetEnabled(false);
  tw.Seconds(3.0);
  ExpectStandsStill(tw, *player);
  ExpectStandsStill(tw, *enemy);
}

TEST_F(LevelSceneTest, EnemiesComeInOneAtATime) {
  Load("Level_1_2");
  ASSERT_EQ(director->enemyDollControllers.size(), 3u);
  EXPECT_EQ(director->enemiesMoveControllers.size(), 3u);
  tw.Frame();
  // Only the first is in the scene; the others wait inactive.
  EXPECT_TRUE(director->enemyDollControllers[0]->gameObject()->activeInHierarchy());
  EXPECT_FALSE(director->enemyDollControllers[1]->gameObject()->activeInHierarchy());
  EXPECT_FALSE(director->enemyDollControllers[2]->gameObject()->activeInHierarchy());
  EXPECT_FALSE(director->enemyDollControllers[0]->enabled());
  tw.Seconds(2.1);
  EXPECT_TRUE(director->fightBegin);
  EXPECT_TRUE(director->enemyDollControllers[0]->enabled());
  EXPECT_EQ(director->enemyDollControllers[0]->hp_slider, director->hp_EnemySlider);
  EXPECT_EQ(director->playerDollController->LookTo, director->enemyDollControllers[0]->head.Target);

  // The first one falls; the second walks in and fights two seconds later.
  Vorn_DollController* first = director->enemyDollControllers[0];
  first->ChangeHP(-1000.0f);
  EXPECT_EQ(director->currentEnemy, 1);
  tw.Frame();
  // Limp: every part free, and the body collapses onto the ground.
  EXPECT_TRUE(first->GetComponent<game::RagdollHandler>()->CheckKinematic(false));
  EXPECT_TRUE(director->enemyDollControllers[1]->gameObject()->activeInHierarchy());
  EXPECT_FALSE(director->enemyDollControllers[1]->enabled());
  tw.Seconds(2.1);
  EXPECT_TRUE(director->enemyDollControllers[1]->enabled());
  EXPECT_LT(first->MyBody->position().y, 0.6f) << "a dead body falls";
  const engine::Json& report = engine::RunReport::fields();
  EXPECT_EQ(report["enemiesDefeated"], 1);
  EXPECT_TRUE(report["outcome"].is_null());
}

// Spawned behind the queue, put in line and walked in: an enemy arrives whole, every part where
// the body holds it and none flung, the first and the ones that come up the queue alike.
TEST_F(LevelSceneTest, EnemiesArriveWholeAndUnflung) {
  Load("Level_1_2");
  ASSERT_GE(director->enemyDollControllers.size(), 2u);
  auto arrival = [&](Vorn_DollController* enemy) {
    SCOPED_TRACE(enemy->gameObject()->name());
    const auto* body = enemy->GetComponent<game::RagdollHandler>();
    std::vector<glm::vec3> rest;
    for (const auto& rb : body->ragdoll) rest.push_back(rb->transform()->localPosition());
    float worst = 0.0f, fastest = 0.0f;
    // Until the fight begins, two seconds after it was sent in.
    for (int frame = 0; frame < 115; ++frame) {
      tw.Frame();
      for (size_t i = 0; i < rest.size(); ++i) {
        const engine::Rigidbody* rb = body->ragdoll[i];
        // Where the part is drawn.
        const glm::vec3 at = enemy->transform()->InverseTransformPoint(rb->transform()->position());
        worst = std::max(worst, glm::length(at - rest[i]));
        fastest = std::max(fastest, glm::length(rb->velocity()));
      }
    }
    // The head, not yet held by the drive, may nod a little; a torn body is metres apart.
    EXPECT_LT(worst, 0.25f) << "a part left its place on the body";
    EXPECT_LT(fastest, 15.0f) << "a part was flung";
  };
  arrival(director->enemyDollControllers[0]);
  director->enemyDollControllers[0]->ChangeHP(-1000.0f);
  arrival(director->enemyDollControllers[1]);
}

// The enemy's attacks land on a player who only stands there: often at full force, seldom when
// cautious.
TEST_F(LevelSceneTest, FullForceAttacksLandAndCautiousOnesSeldom) {
  // An undriven player falls to either setting in the end, so the fights are compared by their
  // rates, over a few seeded fights each: one fight a setting is a near tie that any change to
  // the physics can tip.
  constexpr int kSeeds = 3;
  double seconds[2] = {0.0, 0.0};
  float taken[2] = {0.0f, 0.0f};
  int blows[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
      SCOPED_TRACE(testing::Message() << (i == 0 ? "cautious" : "full force") << ", seed " << seed);
      engine::Random::InitState(static_cast<std::uint64_t>(seed));
      Load("Level_1_1");
      director->rankParameters.SetRank(game::EnemyRank::Rank_5);
      director->rankParameters.BlendParameter = i == 0 ? 0.0f : 1.0f;
      // The level starts over a while after an outcome: count up to the outcome at most.
      int f = 0;
      for (; f < 20 * 60 && !director->Result(); ++f) tw.Frame();
      seconds[i] += f / 60.0;
      taken[i] += director->damageTaken();
      blows[i] += director->blowCount();
      // Speed alone makes a blow: a guard hand knocked back fast enough counts, as a graze.
      EXPECT_LT(director->damageDealt(), 0.1f * director->damageTaken())
          << "the player never struck out";
    }
  }
  EXPECT_GE(blows[1], 3 * kSeeds) << "full force";
  EXPECT_LT(blows[0] / seconds[0], blows[1] / seconds[1]) << "cautious blows a second";
  EXPECT_LT(taken[0] / seconds[0], taken[1] / seconds[1]) << "cautious damage a second";
}

// What a person sees when running the level from the command line.
TEST(LevelRunTest, HeadlessReportShowsTheFightBegunWithThreeEnemies) {
  const char* bin = std::getenv("VORN_BIN");
  ASSERT_NE(bin, nullptr) << "VORN_BIN is not set (run through ctest)";
  const std::string cmd =
      std::string("'") + bin + "' --headless --scene Level_1_2 --frames 1500 --report 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe.get())) out.append(buf, n);
  auto report = engine::ParseJson(out);
  ASSERT_TRUE(report) << out;
  EXPECT_EQ((*report)["scene"], "Level_1_2");
  EXPECT_EQ((*report)["enemiesSpawned"], 3);
  EXPECT_EQ((*report)["fightBegun"], true);
  EXPECT_EQ((*report)["enemiesDefeated"], 0);
  // An undriven player may fall within the run (about one seed in six): never a victory.
  EXPECT_NE((*report)["outcome"], "victory");
  for (const char* key : {"playerHP", "blows", "damageDealt", "damageTaken"})
    ASSERT_TRUE((*report)[key].is_number()) << key;
  // Nobody plays the player, so the blows are the enemy's, and what it took shows on the bar. A
  // guard knocked back into the enemy can land a stray rebound of a point or two (about one
  // seed in fifteen).
  EXPECT_LT((*report)["damageDealt"].get<double>(), 3.0);
  EXPECT_NEAR((*report)["playerHP"].get<double>(), 100.0 - (*report)["damageTaken"].get<double>(),
              0.01);
  EXPECT_GT((*report)["playerHP"].get<double>(), 0.0);
}

}  // namespace
