// The director: spawning, the enemy sequence through several enemies to the outcome latch
// with exactly one report per enemy, and the hit-effect slot.
#include <gtest/gtest.h>

#include "engine/core/RunReport.h"
#include "engine/render/Camera.h"
#include "game/FightFixture.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/match/Vorn_CameraController.h"

namespace {

using game::Vorn_DollController;
using vorn_test::FaceOf;
using vorn_test::FightFixture;

// Plays fights through the director and checks what it records: which enemy is current, how many
// have fallen, the face strip, the camera's target and the run report. A test builds its enemies
// with MakeFight, usually starts the first bout with BeginFirstFight, then kills fighters by a
// large health change or a finishing blow. The director reacts inside the killing call, so its
// counters are read at once, while the outcome in the run report is read after a frame. Once a
// result stands, later deaths must not alter it.
class DirectorTest : public FightFixture {};

TEST_F(DirectorTest, SpawnsIndependentEnemiesAtTheSpawnPointWithTheirMovers) {
  MakeFight(3);
  // Asserted rather than expected, because the loop below indexes both lists.
  ASSERT_EQ(director->enemyDollControllers.size(), 3u);
  ASSERT_EQ(director->enemiesMoveControllers.size(), 3u);
  EXPECT_EQ(strip->faceCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(director->enemiesMoveControllers[static_cast<size_t>(i)]->gameObject(),
              Enemy(i)->gameObject());
    EXPECT_EQ(director->enemiesMoveControllers[static_cast<size_t>(i)]->deadPoint,
              director->deathPoint);
    EXPECT_EQ(Enemy(i)->transform()->position(), glm::vec3(20.0f, 0.0f, 0.0f));
    // Compares each enemy with those before it, so each pair is checked once: enemy 2 against 0
    // and 1.
    for (int j = 0; j < i; ++j) {
      EXPECT_NE(Enemy(i), Enemy(j));
    }
  }
  const engine::Json& report = engine::RunReport::fields();
  EXPECT_EQ(report["enemiesSpawned"], 3);
  EXPECT_EQ(report["fightBegun"], false);
}

TEST_F(DirectorTest, BringsEnemiesInOneAfterAnotherToVictoryWithOneReportEach) {
  MakeFight(3);
  BeginFirstFight();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Stops here if the director is on another enemy, since the rest of the pass would then
    // examine the wrong one.
    ASSERT_EQ(director->currentEnemy, i);
    Vorn_DollController* enemy = Enemy(i);
    EXPECT_TRUE(enemy->enabled());
    EXPECT_EQ(enemy->hp_slider, director->hp_EnemySlider);
    EXPECT_EQ(player->LookTo, enemy->head.Target);
    EXPECT_FLOAT_EQ(enemy->currentHP, enemy->maxHp);
    if (i + 1 < 3) {
      EXPECT_FALSE(Enemy(i + 1)->gameObject()->activeInHierarchy()) << "waits";
    }
    enemy->ChangeHP(-1000.0f);
    EXPECT_EQ(director->enemiesDefeated(), i + 1);
    // The look target stays empty until the next enemy's fight begins; the next pass then finds it
    // on that enemy's head.
    EXPECT_FALSE(player->LookTo) << "cleared when an enemy falls";
    if (i + 1 < 3) {
      EXPECT_FALSE(director->Result());
      // The next enemy walks in at once and fights 2 s later, with no countdown.
      tw.Frame();
      EXPECT_TRUE(Enemy(i + 1)->gameObject()->activeInHierarchy());
      EXPECT_FALSE(Enemy(i + 1)->enabled());
      // One frame plus 1.9 s is still short of the 2 s wait; the further 0.15 s carries it past.
      tw.Seconds(1.9);
      EXPECT_FALSE(Enemy(i + 1)->enabled());
      tw.Seconds(0.15);
    }
  }
  EXPECT_TRUE(director->Result());
  EXPECT_EQ(strip->current, 3) << "the last face is marked done too";
  EXPECT_FLOAT_EQ(strip->fillAmount(), 1.0f);
  tw.Frame();
  const engine::Json& report = engine::RunReport::fields();
  EXPECT_EQ(report["enemiesDefeated"], 3);
  EXPECT_EQ(report["outcome"], "victory");

  // The latch holds: a later defeat changes nothing.
  director->OnDefeat();
  tw.Frame();
  EXPECT_EQ(engine::RunReport::fields()["outcome"], "victory");
  player->ChangeHP(-1000.0f);
  EXPECT_TRUE(player->isLife) << "the last enemy is dead: the player's death stops early";
}

TEST_F(DirectorTest, AFinishingBlowOnAMiddleEnemyIsReportedOnce) {
  MakeFight(3);
  BeginFirstFight();
  player->FatalityGoing = 1;
  // Called directly, without playing the animation. A blow counted twice would leave two defeats
  // and move on to enemy 2.
  player->FatalityHitConnect();
  EXPECT_EQ(director->enemiesDefeated(), 1);
  EXPECT_EQ(director->currentEnemy, 1);
  EXPECT_FALSE(director->Result()) << "no defeat while the next enemy lives";
  EXPECT_FLOAT_EQ(game::TimeLerper::State().TargetTime, 0.4f) << "the slow motion still applies";
  EXPECT_FLOAT_EQ(Enemy(0)->currentHP, 0.0f);
  EXPECT_TRUE(player->isLife);
  // The next fight goes on as usual.
  tw.Seconds(2.1);
  // The 2.1 s just run outlast the 2 s walk-in, so enemy 1 is now fighting.
  EXPECT_TRUE(Enemy(1)->enabled());
  EXPECT_EQ(player->LookTo, Enemy(1)->head.Target);
}

TEST_F(DirectorTest, AFinishingBlowOnTheLastEnemyIsReportedOnce) {
  MakeFight(2);
  BeginFirstFight();
  Enemy(0)->ChangeHP(-1000.0f);
  tw.Seconds(2.1);
  ASSERT_EQ(director->currentEnemy, 1);
  player->FatalityGoing = 3;
  player->FatalityHitConnect();
  EXPECT_EQ(director->enemiesDefeated(), 2);
  EXPECT_EQ(strip->current, 2) << "Next once per enemy and once after the last";
  EXPECT_TRUE(director->Result());
  tw.Frame();
  EXPECT_EQ(engine::RunReport::fields()["outcome"], "victory");
  EXPECT_FLOAT_EQ(game::TimeLerper::State().TargetTime, 0.4f);
}

TEST_F(DirectorTest, AFinishingBlowOnASturdyEnemyStillKillsAndReportsOnce) {
  MakeFight(1);
  BeginFirstFight();
  Enemy(0)->currentHP = 500.0f;  // the 100 points do not finish it; the fatality does
  // Damage alone would leave 400 of the 500 points, so the death has to come from the finishing
  // blow itself.
  player->FatalityHitConnect();
  EXPECT_FALSE(Enemy(0)->isLife);
  EXPECT_EQ(director->enemiesDefeated(), 1);
  EXPECT_TRUE(director->Result());
}

TEST_F(DirectorTest, ThePlayersDeathIsOneDefeatThatHolds) {
  MakeFight(2);
  BeginFirstFight();
  player->ChangeHP(-1000.0f);
  // Result is true for a defeat as well as a victory; it says the match is decided, and the
  // report's outcome says which way.
  EXPECT_TRUE(director->Result());
  // Both sides out in one step: only the first death declares.
  Enemy(0)->Die();
  // An enemy that dies after the defeat is not counted.
  EXPECT_EQ(director->enemiesDefeated(), 0);
  tw.Frame();
  EXPECT_EQ(engine::RunReport::fields()["outcome"], "defeat");
}

TEST_F(DirectorTest, NoDamageBeforeTheFightBegins) {
  MakeFight(1);
  // Before the first frame the fight has not begun.
  EXPECT_FALSE(director->fightBegin);
  player->ChangeHP(-10.0f);
  EXPECT_FLOAT_EQ(player->currentHP, player->maxHp);
  EXPECT_EQ(FaceOf(player)->Count("StartFight"), 0);
}

TEST_F(DirectorTest, TheCameraDirectorFramesEachEnemyInTurn) {
  engine::GameObject* cam = tw.New("Camera");
  engine::Camera::AddMain(cam);
  auto* shots = cam->AddComponent<game::Vorn_CameraController>();
  shots->enemy_battle_lp = tw.New("enemy_battle_lp");
  // The camera is set up before the fight, but the look points have to wait until now because they
  // are children of the spawned enemies.
  MakeFight(2);
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* parent = tw.New("lp" + std::to_string(i), Enemy(i)->transform());
    parent->transform()->SetLocalPosition(glm::vec3(0, 1, 0));
    Enemy(i)->battleLookPointParent = parent;
  }
  BeginFirstFight();
  EXPECT_EQ(director->cameraController.get(), shots);
  EXPECT_EQ(shots->enemyDoll.get(), Enemy(0));
  EXPECT_EQ(shots->enemy_battle_lp->transform()->parent(),
            Enemy(0)->battleLookPointParent->transform());
  Enemy(0)->ChangeHP(-1000.0f);
  // No frame runs after the kill, so the handover must happen inside ChangeHP.
  EXPECT_EQ(shots->enemyDoll.get(), Enemy(1));
  EXPECT_EQ(shots->enemy_battle_lp->transform()->localPosition(), glm::vec3(0.0f));
}

TEST_F(DirectorTest, AnInvalidLevelBeginsNoFight) {
  MakeFight(0);
  tw.Frames(150);
  EXPECT_FALSE(director->fightBegin);
  // At least one message is required; repeats over the 150 frames are allowed.
  EXPECT_GE(tw.log().Count(engine::LogLevel::Error, "no enemies"), 1);
  EXPECT_GE(tw.log().Count(engine::LogLevel::Error, "no fight can begin"), 1);
}

TEST_F(DirectorTest, TheKnockEffectSlotHoldsOneLiveEffect) {
  engine::GameObject* cam = tw.New("Camera");
  cam->transform()->SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
  engine::Camera::AddMain(cam);
  MakeFight(1);
  tw.Frame();
  // From this point the camera lies along (0, -1, -10), about 10.05 long, so one unit toward it
  // puts the effect near (0, 0.90, -1.00).
  engine::GameObject* first = director->CreateKnock(glm::vec3(0.0f, 1.0f, 0.0f));
  ASSERT_NE(first, nullptr);
  // Moved one unit toward the camera.
  EXPECT_LT(glm::length(first->transform()->position() - glm::vec3(0.0f, 1.0f, 0.0f) -
                        glm::normalize(glm::vec3(0.0f, -1.0f, -10.0f))),
            1e-5f);
  tw.Seconds(0.2);
  EXPECT_EQ(director->CreateKnock(glm::vec3(0.0f)), nullptr) << "one still alive";
  // Brings the total to 0.35 s, past the effect's 0.3 s life, so the slot is free again.
  tw.Seconds(0.15);
  engine::GameObject* second = director->CreateKnock(glm::vec3(0.0f));
  EXPECT_NE(second, nullptr) << "gone after 0.3 s";
  // The block slot is its own, and no template means no effect.
  director->BlockEffect = director->KnockEffect;
  // The second knock effect is still alive here, so a shared slot would refuse this one.
  director->CreateBlock(glm::vec3(0.0f));
  EXPECT_TRUE(director->clone2);
  director->KnockEffect = nullptr;
  // Waits for the knock slot to empty, so the null below comes from the missing template and not
  // from a live effect.
  tw.Seconds(0.35);
  EXPECT_EQ(director->CreateKnock(glm::vec3(0.0f)), nullptr);
}

TEST_F(DirectorTest, TheCampaignsEnemyValuesApplyAtSpawnAndEaseAfterLosingToTheFirstBoss) {
  engine::GameObject* campaign = tw.New("Campaign");
  auto* loader = campaign->AddComponent<game::Vorn_SceneLoader>();
  // Set before MakeFight because the values are taken at spawn. The easing multiplies both by 0.7:
  // 200 health becomes 140 and 10 damage becomes 7.
  loader->currentLevelData.enemyHP = 200.0f;
  loader->currentLevelData.enemyDamage = 10.0f;
  loader->currentLevelData.rank = game::EnemyRank::Rank_4;
  loader->currentMission = 0;
  loader->currentLevel = 4;
  loader->lastResultVictory = false;
  MakeFight(2);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Info, "FIRST BOSS and DEFEAT !!!!!!!!!!!!!"), 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(Enemy(i)->maxHp, 140.0f);
    EXPECT_FLOAT_EQ(Enemy(i)->Damage, 7.0f);
  }
  // Rank 4's shortest period, which shows that the campaign's rank reached the director too.
  EXPECT_FLOAT_EQ(director->rankParameters.minPeriod, 0.9f);
  BeginFirstFight();
  EXPECT_FLOAT_EQ(Enemy(0)->currentHP, 140.0f);
}

TEST(EnemyRankParametersTest, RanksSetTheirTuningAndOthersKeepIt) {
  struct Row {
    int rank;
    float blend, minP, maxP, maxSpeed;
  };
  const Row rows[] = {{1, 0.1f, 1.5f, 2.5f, 1.1f},
                      {2, 0.3f, 1.0f, 2.0f, 1.2f},
                      {3, 0.5f, 1.0f, 1.5f, 1.15f},
                      {4, 0.7f, 0.9f, 1.1f, 1.25f},
                      {5, 1.0f, 0.7f, 1.0f, 1.5f}};
  for (const Row& r : rows) {
    game::EnemyRankParameters p;
    // A value no rank uses, so the check for 1.0 proves that SetRank writes this field for each
    // rank.
    p.minAnimatorSpeed = 3.0f;
    p.SetRank(static_cast<game::EnemyRank>(r.rank));
    EXPECT_FLOAT_EQ(p.BlendParameter, r.blend) << r.rank;
    EXPECT_FLOAT_EQ(p.minPeriod, r.minP) << r.rank;
    EXPECT_FLOAT_EQ(p.maxPeriod, r.maxP) << r.rank;
    EXPECT_FLOAT_EQ(p.minAnimatorSpeed, 1.0f) << r.rank;
    EXPECT_FLOAT_EQ(p.maxAnimatorSpeed, r.maxSpeed) << r.rank;
  }
  game::EnemyRankParameters p;
  p.SetRank(game::EnemyRank::Rank_2);
  // There is no rank 6, so the call must leave rank 2's 0.3 in place.
  p.SetRank(static_cast<game::EnemyRank>(6));
  EXPECT_FLOAT_EQ(p.BlendParameter, 0.3f);
  game::EnemyRankParameters fresh;
  // Rank 0 is out of range as well; a fresh object keeps its default periods of 1 and 2.
  fresh.SetRank(static_cast<game::EnemyRank>(0));
  EXPECT_FLOAT_EQ(fresh.minPeriod, 1.0f);
  EXPECT_FLOAT_EQ(fresh.maxPeriod, 2.0f);
}

}  // namespace
