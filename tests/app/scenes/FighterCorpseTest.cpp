// A fighter's body out of the fight: it hangs limp on few solver iterations while nobody drives
// it, and a finishing blow's throw does not bury it in the ground.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "content/FightLayers.h"
#include "content/fighters/FighterTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/RagdollHandler.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/GyroMoveController.h"
#include "support/TestWorld.h"

namespace {

using game::RagdollHandler;

// An enemy on a wide ground, built as the level builds it: inactive, not fighting.
struct Enemy {
  explicit Enemy(vorn_test::TestWorld& tw) {
    content::SetUpFightLayers();
    engine::GameObject* ground = tw.New("Ground");
    ground->transform()->SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
    ground->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(400.0f, 1.0f, 400.0f));
    root = engine::Instantiate(content::BrawlerTemplate());
    enemy = root->GetComponent<game::Vorn_DollController>();
    body = root->GetComponent<RagdollHandler>();
    mover = root->GetComponent<game::GyroMoveController>();
  }

  // In the fight for a second, then killed and carried off to the side as the level does.
  // Returns the hips' height while it stood.
  float FightThenKill(vorn_test::TestWorld& tw) const {
    root->SetActive(true);
    enemy->SetEnabled(true);
    tw.Seconds(1.0);
    engine::GameObject* deadPoint = tw.New("DeadPoint");
    deadPoint->transform()->SetPosition(root->transform()->position() + glm::vec3(3.6f, 0, -2.5f));
    mover->deadPoint = deadPoint;
    const float standingHips = body->ragdoll[0]->position().y;
    enemy->Die();
    mover->Die();
    return standingHips;
  }
  // A finishing blow's throw of one part: push.x forward, push.y up.
  void Throw(engine::Rigidbody* part, glm::vec3 push) const {
    part->AddForce(push.x * root->transform()->forward() + glm::vec3(0.0f, push.y, 0.0f),
                   engine::ForceMode::VelocityChange);
  }

  engine::GameObject* root = nullptr;
  game::Vorn_DollController* enemy = nullptr;
  RagdollHandler* body = nullptr;
  game::GyroMoveController* mover = nullptr;
};

TEST(FighterCorpseTest, AnUndrivenBodyIsLimpAndAFightingOneIsNot) {
  vorn_test::TestWorld tw;
  auto [root, enemy, body, mover] = Enemy(tw);
  ASSERT_TRUE(enemy && body && mover);
  ASSERT_FALSE(body->ragdoll.empty());
  const int live = body->liveSolverIterations;
  ASSERT_GT(live, RagdollHandler::kLimpSolverIterations);
  root->SetActive(true);  // walking in: not yet fighting
  tw.Seconds(0.2);
  for (const auto& part : body->ragdoll) {
    EXPECT_EQ(part->solverIterations(), RagdollHandler::kLimpSolverIterations);
    EXPECT_FLOAT_EQ(part->sleepDelay(), RagdollHandler::kLimpSleepDelay);
    EXPECT_LT(part->sleepAngularSpeed(), 0.0f) << "a waiting body sleeps as usual";
  }
  enemy->SetEnabled(true);  // the fight begins
  for (const auto& part : body->ragdoll) {
    EXPECT_EQ(part->solverIterations(), live) << part->gameObject()->name();
    EXPECT_LT(part->sleepDelay(), 0.0f) << part->gameObject()->name();
    EXPECT_LT(part->sleepAngularSpeed(), 0.0f) << part->gameObject()->name();
    EXPECT_FALSE(part->IsSleeping()) << part->gameObject()->name() << " was left asleep";
  }
  using Mode = engine::CollisionDetectionMode;
  std::vector<Mode> modes;
  for (const auto& part : body->ragdoll) modes.push_back(part->collisionDetectionMode());
  ASSERT_NE(std::count(modes.begin(), modes.end(), Mode::ContinuousDynamic), 0)
      << "the fists, feet and head sweep against the other fighter";
  enemy->Die();
  for (const auto& part : body->ragdoll) {
    EXPECT_EQ(part->solverIterations(), RagdollHandler::kLimpSolverIterations);
    EXPECT_FLOAT_EQ(part->sleepAngularSpeed(), RagdollHandler::kCorpseSleepAngular);
    EXPECT_EQ(part->collisionDetectionMode(), Mode::Continuous)
        << part->gameObject()->name() << ": a corpse sweeps against the ground only";
  }
  // Revival gives each part its own sweeps back: a revived fist must not pass through a head.
  body->ResetDrag();
  for (size_t i = 0; i < body->ragdoll.size(); ++i)
    EXPECT_EQ(body->ragdoll[i]->collisionDetectionMode(), modes[i])
        << body->ragdoll[i]->gameObject()->name();
}

// The finishing blows throw the head or the body at up to a few hundred metres a second, some
// of them down into the ground.
TEST(FighterCorpseTest, AThrownCorpseStaysAboveTheGround) {
  struct Throw {
    const char* name;
    bool head;
    glm::vec3 push;  // forward, up
  };
  const Throw throws[] = {
      {"head down and forward", true, {300.0f, -150.0f, 0.0f}},
      {"head straight down", true, {30.0f, -150.0f, 0.0f}},
      {"body forward and up", false, {100.0f, 40.0f, 0.0f}},
  };
  for (const Throw& t : throws) {
    SCOPED_TRACE(t.name);
    vorn_test::TestWorld tw;
    const Enemy e(tw);
    RagdollHandler* body = e.body;
    e.FightThenKill(tw);  // carried off to the side while it flies
    e.Throw(t.head ? e.enemy->MyHead.get() : e.enemy->MyBody.get(), t.push);
    float lowest = 1e9f;
    const double freeze = game::GyroMoveController::kDeadFreeSeconds;
    for (double s = 0.0; s < freeze + 0.1; s += 0.1) {
      tw.Seconds(0.1);
      for (const auto& p : body->ragdoll) lowest = std::min(lowest, p->position().y);
    }
    EXPECT_GT(lowest, -0.05f) << "a part went into the ground";
    EXPECT_TRUE(body->ragdoll[0]->isKinematic()) << "the hips froze";
  }
}

// Killed in place and carried off as the level does, a corpse flops down and then lies still
// for good before its hips freeze, so that it costs nothing for the rest of the level.
TEST(FighterCorpseTest, ACorpseFallsThenSleepsBeforeItsHipsFreeze) {
  struct Throw {
    const char* name;
    glm::vec3 push;  // on the body: forward, up
  };
  const Throw throws[] = {
      {"only the death's own push", {0.0f, 0.0f, 0.0f}},
      {"body forward and up", {100.0f, 40.0f, 0.0f}},
      {"body back", {-40.0f, 5.0f, 0.0f}},
  };
  for (const Throw& t : throws) {
    SCOPED_TRACE(t.name);
    vorn_test::TestWorld tw;
    const Enemy e(tw);
    RagdollHandler* body = e.body;
    const float standingHips = e.FightThenKill(tw);
    e.Throw(e.enemy->MyBody.get(), t.push);
    auto allAsleep = [&] {
      for (const auto& p : body->ragdoll)
        if (!p->isKinematic() && !p->IsSleeping()) return false;
      return true;
    };
    double asleepAt = -1.0;
    for (double s = 0.0; s < game::GyroMoveController::kDeadFreeSeconds - 0.2; s += 0.1) {
      tw.Seconds(0.1);
      if (allAsleep()) {
        asleepAt = s + 0.1;
        break;
      }
    }
    ASSERT_GT(asleepAt, 0.0) << "still awake when the hips freeze";
    EXPECT_GE(asleepAt, 0.5) << "asleep before it could fall";
    EXPECT_LT(body->ragdoll[0]->position().y, 0.6f * standingHips) << "asleep standing up";
  }
}

}  // namespace
