// The queue of waiting enemies: placing the first two, releasing one at a time, and moving the
// next two up until they are within about 2.24 units of their spots, never onto them.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "game/match/BackPointsController.h"
#include "game/match/GyroMoveController.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using game::BackPointsController;
using game::GyroMoveController;

constexpr float kQueueSpeed = 2.0f;  // 0.04 units a step

class QueueTest : public ::testing::Test {
 protected:
  // A queue of `n` enemies that all start at the spawn point, 20 units out; the close point is
  // at the origin and the middle point 10 units out.
  void MakeQueue(int n) {
    engine::BuildScope scope;
    close = tw.New("ClosePoint");
    middle = tw.New("MiddlePoint");
    middle->transform()->SetPosition(glm::vec3(10, 0, 0));
    queue = tw.New("Queue")->AddComponent<BackPointsController>();
    queue->closePoint = close;
    queue->middlePoint = middle;
    queue->speed = kQueueSpeed;
    for (int i = 0; i < n; ++i) {
      GameObject* go = tw.New("Enemy" + std::to_string(i));
      go->transform()->SetPosition(glm::vec3(20, 0, 0));
      auto* m = go->AddComponent<GyroMoveController>();
      m->speed = 1.0f;
      queue->enemies.push_back(m);
    }
  }
  GyroMoveController* Enemy(int i) const { return queue->enemies[static_cast<size_t>(i)]; }
  glm::vec3 Pos(int i) const { return Enemy(i)->transform()->position(); }
  static float Distance(glm::vec3 a, const GameObject* b) {
    return glm::length(a - b->transform()->position());
  }

  vorn_test::TestWorld tw;
  GameObject* close = nullptr;
  GameObject* middle = nullptr;
  BackPointsController* queue = nullptr;
};

TEST_F(QueueTest, WaitingEnemiesStandStillAtTheCloseAndMiddlePoints) {
  MakeQueue(3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Enemy(i)->enabled()) << i;
  tw.Step();
  EXPECT_EQ(Pos(0), glm::vec3(0, 0, 0));
  EXPECT_EQ(Pos(1), glm::vec3(10, 0, 0));
  EXPECT_EQ(Pos(2), glm::vec3(20, 0, 0)) << "the third waits at the spawn point";
}

TEST_F(QueueTest, ReleaseMovesTheNextTwoUpAndStopsThemWithinRootFive) {
  MakeQueue(3);
  tw.Step();
  queue->NextEnemy();
  EXPECT_TRUE(Enemy(0)->enabled());
  EXPECT_FALSE(Enemy(1)->enabled());
  EXPECT_EQ(queue->current, 1);
  // 10 - sqrt(5) units at 0.04 a step: about 195 steps.
  tw.Steps(260);
  const float limit = std::sqrt(5.0f);
  const float step = kQueueSpeed * 0.02f;
  for (auto [i, spot] : {std::pair{1, close}, std::pair{2, middle}}) {
    SCOPED_TRACE(i);
    const float d = Distance(Pos(i), spot);
    EXPECT_LE(d, limit);
    EXPECT_GT(d, limit - step - 1e-4f) << "it stops on arrival, short of the spot";
    EXPECT_FLOAT_EQ(Pos(i).y, 0.0f);
  }
  const glm::vec3 settled = Pos(1);
  tw.Steps(50);
  EXPECT_EQ(Pos(1), settled) << "the move is over";

  // The next release: the last enemy moves up to the close point; nothing is left for the
  // middle point.
  queue->NextEnemy();
  EXPECT_TRUE(Enemy(1)->enabled());
  tw.Steps(400);
  EXPECT_LE(Distance(Pos(2), close), limit);
  EXPECT_EQ(queue->current, 2);
}

TEST_F(QueueTest, AShortQueueStartsNoMoveAndRefusesReleasesPastItsEnd) {
  MakeQueue(1);
  tw.Step();
  queue->NextEnemy();
  EXPECT_EQ(queue->current, 1);
  EXPECT_TRUE(Enemy(0)->enabled());
  queue->NextEnemy();
  EXPECT_EQ(queue->current, 1);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "no enemy left"), 1);
  tw.Steps(10);
}

TEST_F(QueueTest, TheReleaseBoostStillEndsForAnEnemyThatDiedMeanwhile) {
  MakeQueue(2);
  GameObject* dead = tw.New("Dead");
  Enemy(0)->deadPoint = dead;
  tw.Step();
  queue->NextEnemy();
  tw.Step();  // the start boost
  EXPECT_FLOAT_EQ(Enemy(0)->speed, 25.0f);
  Enemy(0)->Die();
  EXPECT_FLOAT_EQ(Enemy(0)->speed, 375.0f);
  tw.Seconds(2.1);
  // Its own boost died with its routines; the queue's ended on time.
  EXPECT_FLOAT_EQ(Enemy(0)->speed, 75.0f);
}

}  // namespace
