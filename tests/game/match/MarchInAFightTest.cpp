// The march as the director drives it: enemies queued at the close and middle points, each one
// released into the fighting area with both boosts while the next two move up, the beaten one
// carried off to the death point, and the strip filling to the end.
#include <cmath>

#include <gtest/gtest.h>

#include "game/FightFixture.h"
#include "game/match/BackPointsController.h"

namespace {

using game::GyroMoveController;

class MarchInAFightTest : public vorn_test::FightFixture {
 protected:
  engine::GameObject* At(const char* name, glm::vec3 p) {
    engine::GameObject* go = tw.New(name);
    go->transform()->SetPosition(p);
    return go;
  }
  void MakeMarch(int enemies) {
    // One outer scope: the director spawns only once the queue and the points are in place.
    engine::BuildScope scope;
    MakeFight(enemies);
    queue = tw.New("BackPoints")->AddComponent<game::BackPointsController>();
    queue->closePoint = At("Close", {4, 0, 0});
    queue->middlePoint = At("Middle", {10, 0, 0});
    queue->speed = 5.0f;
    director->backPointsController = queue;
    fightSpot = At("Spot", {1, 0, 0});
    director->movePoints = {fightSpot};
    director->deathPoint->transform()->SetPosition(glm::vec3(1, 0, -6));
  }
  GyroMoveController* Mover(int i) const {
    return director->enemiesMoveControllers[static_cast<size_t>(i)];
  }
  glm::vec3 Pos(int i) const { return Mover(i)->transform()->position(); }

  game::BackPointsController* queue = nullptr;
  engine::GameObject* fightSpot = nullptr;
};

TEST_F(MarchInAFightTest, EnemiesComeUpTheQueueFightAndAreCarriedOff) {
  MakeMarch(3);
  ASSERT_EQ(queue->enemies.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    Mover(i)->speed = 0.5f;
    Mover(i)->switchTimerMin = Mover(i)->switchTimerMax = 1.0f;
  }
  tw.Frame();
  EXPECT_EQ(queue->current, 1) << "the first enemy is released at once";
  EXPECT_TRUE(Mover(0)->isActiveAndEnabled());
  EXPECT_FALSE(Mover(1)->gameObject()->activeInHierarchy());
  EXPECT_EQ(Pos(1), glm::vec3(10, 0, 0)) << "the next waits at the middle point";
  tw.Frame();
  EXPECT_FLOAT_EQ(Mover(0)->speed, 12.5f) << "both boosts";

  tw.Seconds(2.1);
  // 3 units from the close point at 12.5 then 2.5 units a second: long arrived.
  EXPECT_EQ(Pos(0), glm::vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(Mover(0)->speed, 0.5f);
  EXPECT_LE(glm::length(Pos(1) - glm::vec3(4, 0, 0)), std::sqrt(5.0f) + 1e-4f);
  EXPECT_LE(glm::length(Pos(2) - glm::vec3(10, 0, 0)), std::sqrt(5.0f) + 1e-4f);

  Enemy(0)->ChangeHP(-1000.0f);
  EXPECT_EQ(Mover(0)->currentTarget, director->deathPoint);
  EXPECT_FLOAT_EQ(Mover(0)->speed, 7.5f);
  EXPECT_EQ(strip->current, 1);
  tw.Seconds(1.0);
  EXPECT_EQ(Pos(0), glm::vec3(1, 0, -6)) << "carried off";
  EXPECT_TRUE(Mover(1)->isActiveAndEnabled());
  EXPECT_EQ(Mover(1)->currentTarget.get(), fightSpot);
  EXPECT_EQ(queue->current, 2);

  tw.Seconds(1.2);
  Enemy(1)->ChangeHP(-1000.0f);
  tw.Seconds(2.2);
  Enemy(2)->ChangeHP(-1000.0f);
  EXPECT_TRUE(director->Result());
  EXPECT_EQ(strip->current, 3);
  EXPECT_FLOAT_EQ(strip->fillAmount(), 1.0f);
  EXPECT_EQ(queue->current, 3);
}

}  // namespace
