// The limb drive: the push toward each target with its gravity term, the head's black-out and
// bash, the player's head aim, and a released target gliding back to its rest point.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Vorn_DollController.h"
#include "support/TestWorld.h"

namespace {

using game::Vorn_DollController;

constexpr int kPlayerLayer = 8;
constexpr float kG = 9.81f;

// A fighter with free-floating limbs (their bodies feel no gravity, so what moves them is the
// drive alone) and standard gravity in the world for the drive's gravity term.
class LimbDriveTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::LayerMask::SetLayerName(kPlayerLayer, "Plr1");
    engine::Physics::SetGravity(glm::vec3(0.0f, -kG, 0.0f));
  }

  // Builds the fighter with the given limbs; each gets a part at `at` and a target at `target`.
  struct LimbSetup {
    Vorn_DollController::BoneTargetInfo Vorn_DollController::*limb;
    glm::vec3 at;
    glm::vec3 target;
    float force;
    bool useAngles;
  };
  Vorn_DollController* Make(const std::vector<LimbSetup>& limbs, bool player = false) {
    engine::BuildScope scope;
    engine::GameObject* root = tw.New(player ? "Player" : "Enemy");
    if (player) root->SetLayer(kPlayerLayer);
    // The fighter goes on first so its step runs before anything else looks at the bodies.
    auto* fighter = root->AddComponent<Vorn_DollController>();
    for (const LimbSetup& l : limbs) {
      engine::GameObject* part = tw.New("Part");
      part->transform()->SetPosition(l.at);
      part->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
      auto* rb = part->AddComponent<engine::Rigidbody>();
      rb->SetUseGravity(false);
      rb->SetMass(1.0f);
      engine::GameObject* target = tw.New("Target", root->transform());
      target->transform()->SetPosition(l.target);
      Vorn_DollController::BoneTargetInfo& info = fighter->*(l.limb);
      info.Bone = part;
      info.Target = target;
      info.Force = l.force;
      info.UseAngles = l.useAngles;
    }
    return fighter;
  }

  vorn_test::TestWorld tw;
};

using F = Vorn_DollController;

// One step's push is the velocity a body of mass 1 gains in it.
TEST_F(LimbDriveTest, ThePushGrowsWithTheSquareOfTheDistanceAndCarriesAGravityTerm) {
  struct Row {
    float distance;
    glm::vec3 expected;
  };
  // Along x, Force 5: d × 5 × L ÷ 10 toward the target, plus (20 − L) ÷ 20 of 9.81 upward.
  const Row rows[] = {
      {0.0f, {0.0f, kG, 0.0f}},
      {2.0f, {2.0f, 0.9f * kG, 0.0f}},
      {20.0f, {200.0f, 0.0f, 0.0f}},
  };
  // Three limbs of one fighter, far enough apart never to touch.
  Vorn_DollController::BoneTargetInfo F::*limbs[] = {&F::LHand, &F::RHand, &F::RFoot};
  std::vector<LimbSetup> setups;
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 at(0.0f, 5.0f * static_cast<float>(i), 0.0f);
    setups.push_back({limbs[i], at, at + glm::vec3(rows[i].distance, 0.0f, 0.0f), 5.0f, false});
  }
  Vorn_DollController* f = Make(setups);
  tw.Step();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(rows[i].distance);
    const glm::vec3 v = (f->*limbs[i]).BoneRB->velocity();
    EXPECT_NEAR(v.x, rows[i].expected.x, 1e-3f);
    EXPECT_NEAR(v.y, rows[i].expected.y, 1e-3f);
    EXPECT_NEAR(v.z, rows[i].expected.z, 1e-3f);
  }
}

TEST_F(LimbDriveTest, ADisabledFighterDoesNotDrive) {
  Vorn_DollController* f =
      Make({{&F::RHand, glm::vec3(0.0f), glm::vec3(2.0f, 0.0f, 0.0f), 5.0f, false}});
  f->SetEnabled(false);
  tw.Steps(3);
  EXPECT_LT(glm::length(f->RHand.BoneRB->velocity()), 1e-6f);
}

// The head, sitting on its target: only the gravity term, scaled by headForce.
class HeadTimersTest : public LimbDriveTest {
 public:
  void SetUp() override {
    LimbDriveTest::SetUp();
    f = Make({{&F::head, glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 2.0f, 0.0f), 5.0f, false}});
    rb = f->head.BoneRB;
  }
  // The upward velocity the head gained in one more step.
  float Lift() {
    rb->SetVelocity(glm::vec3(0.0f));
    rb->transform()->SetPosition(glm::vec3(0.0f, 2.0f, 0.0f));
    tw.Step();
    return rb->velocity().y;
  }
  Vorn_DollController* f = nullptr;
  engine::Rigidbody* rb = nullptr;
};

TEST_F(HeadTimersTest, ABlackedOutHeadHangsFreeThenItsPushRecoversOverASecond) {
  EXPECT_NEAR(Lift(), kG, 1e-3f);
  f->MicroBlackout();
  f->HeadBash();
  // 0.5 s: no push at all, headForce held at 0.
  for (int i = 0; i < 24; ++i) {
    EXPECT_NEAR(Lift(), 0.0f, 1e-6f) << "step " << i;
    EXPECT_EQ(f->headForce, 0.0f);
  }
  // Then the push restarts from nothing and grows by one step's worth each step...
  for (int i = 0; i < 3; ++i) Lift();
  EXPECT_GT(f->headForce, 0.0f);
  EXPECT_LT(f->headForce, 0.1f);
  EXPECT_GT(rb->velocity().y, 0.0f);
  // ...and is whole again a second later.
  for (int i = 0; i < 50; ++i) Lift();
  EXPECT_FLOAT_EQ(f->headForce, 1.0f);
  EXPECT_NEAR(Lift(), kG, 1e-3f);
}

TEST_F(HeadTimersTest, HeadForceRecoversAtExactlyOneASecond) {
  f->headForce = 0.0f;
  const float dt = engine::Time::fixedDeltaTime();
  for (int i = 1; i <= 40; ++i) {
    Lift();
    ASSERT_NEAR(f->headForce, std::min(1.0f, static_cast<float>(i) * dt), 1e-5f) << "step " << i;
  }
  for (int i = 0; i < 20; ++i) Lift();
  EXPECT_FLOAT_EQ(f->headForce, 1.0f) << "and rests at 1";
}

TEST_F(HeadTimersTest, TheBashedHeadIsPulledFromBehindItsTargetBackOntoIt) {
  // The fighter faces +z; a bash puts the aim point half a unit × bashTmr behind the target.
  f->MicroBlackout();
  f->HeadBash();
  EXPECT_FLOAT_EQ(f->bashTmr, 0.5f);
  EXPECT_NEAR(f->BashPos.z, -0.5f, 1e-6f);
  for (int i = 0; i < 26; ++i) Lift();
  ASSERT_LE(f->blackoutTmr, 0.0f);
  const float bashLeft = f->bashTmr;
  EXPECT_GT(bashLeft, 0.4f);
  Lift();
  EXPECT_LT(rb->velocity().z, 0.0f) << "pulled backward";
  for (int i = 0; i < 30; ++i) Lift();
  EXPECT_LE(f->bashTmr, 0.0f);
  const float lift = Lift();
  EXPECT_NEAR(lift, kG * f->headForce, 0.01f) << "only the gravity term again";
  EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-3f);
}

TEST_F(HeadTimersTest, ASecondHeadBlowRestartsBothTimers) {
  f->MicroBlackout();
  f->HeadBash();
  for (int i = 0; i < 15; ++i) Lift();  // 0.3 s
  EXPECT_NEAR(f->blackoutTmr, 0.2f, 1e-4f);
  f->MicroBlackout();
  f->HeadBash();
  EXPECT_FLOAT_EQ(f->blackoutTmr, 0.5f);
  EXPECT_FLOAT_EQ(f->bashTmr, 0.5f);
  // Free for a whole half second from the second blow, past the end of the first one.
  for (int i = 0; i < 24; ++i) EXPECT_NEAR(Lift(), 0.0f, 1e-6f) << "step " << i;
}

float AngleDegrees(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

TEST_F(LimbDriveTest, ThePlayersHeadFacesTheEnemyOrStraightAheadWithout) {
  engine::Physics::SetGravity(glm::vec3(0.0f));  // nothing but the turn matters here
  const glm::vec3 headAt(0.0f, 1.0f, 0.0f);
  Vorn_DollController* player = Make({{&F::head, headAt, headAt, 5.0f, true}}, true);
  tw.Step();
  EXPECT_LT(AngleDegrees(player->head.Target->transform()->rotation(),
                         engine::QuatFromEuler({0.0f, 90.0f, 270.0f})),
            0.1f);

  // The target at (0, 1, 0) and the enemy's head at (1, 0, 0) are 90 degrees apart as seen
  // from the origin: a = 45 + 90.
  engine::GameObject* enemyHead = tw.New("EnemyHead");
  enemyHead->transform()->SetPosition(glm::vec3(1.0f, 0.0f, 0.0f));
  player->LookTo = enemyHead;
  tw.Step();
  const glm::quat aim = engine::QuatFromEuler({0.0f, 135.0f, 270.0f});
  EXPECT_LT(AngleDegrees(player->head.Target->transform()->rotation(), aim), 0.1f);

  // The head turns toward it at 180 degrees a second at most.
  engine::Transform* headBone = player->head.Bone->transform();
  const float before = AngleDegrees(headBone->rotation(), aim);
  ASSERT_GT(before, 10.0f);
  tw.Step();
  EXPECT_NEAR(before - AngleDegrees(headBone->rotation(), aim), 3.6f, 0.05f);
  tw.Steps(60);
  EXPECT_LT(AngleDegrees(headBone->rotation(), aim), 0.1f);
}

TEST_F(LimbDriveTest, AnEnemysHeadTargetKeepsItsOwnRotation) {
  engine::Physics::SetGravity(glm::vec3(0.0f));  // nothing but the turn matters here
  const glm::vec3 headAt(0.0f, 1.0f, 0.0f);
  Vorn_DollController* enemy = Make({{&F::head, headAt, headAt, 5.0f, true}});
  const glm::quat tilt = engine::QuatFromEuler({10.0f, 20.0f, 0.0f});
  enemy->head.Target->transform()->SetRotation(tilt);
  tw.Steps(100);
  EXPECT_LT(AngleDegrees(enemy->head.Target->transform()->rotation(), tilt), 0.1f);
  EXPECT_LT(AngleDegrees(enemy->head.Bone->transform()->rotation(), tilt), 0.1f);
}

TEST_F(LimbDriveTest, OtherLimbsTakeTheirTargetsRotationAtOnce) {
  engine::Physics::SetGravity(glm::vec3(0.0f));  // nothing but the turn matters here
  Vorn_DollController* f =
      Make({{&F::LHand, glm::vec3(0.0f), glm::vec3(0.0f), 5.0f, false},
            {&F::RHand, glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 5.0f, true}});
  const glm::quat turn = engine::QuatFromEuler({0.0f, 0.0f, 80.0f});
  f->LHand.Target->transform()->SetRotation(turn);
  f->RHand.Target->transform()->SetRotation(turn);
  tw.Step();
  EXPECT_LT(AngleDegrees(f->RHand.Bone->transform()->rotation(), turn), 0.1f);
  EXPECT_GT(AngleDegrees(f->LHand.Bone->transform()->rotation(), turn), 79.0f);
}

TEST_F(LimbDriveTest, AReleasedTargetGlidesBackInStepsOfATenthOfAUnitApart) {
  Vorn_DollController* f =
      Make({{&F::RHand, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 5.0f, false}});
  tw.Step();
  engine::Transform* target = f->RHand.Target->transform();
  const glm::vec3 rest = f->RHand.startTargetPosition;
  target->SetPosition(rest + glm::vec3(1.05f, 0.0f, 0.0f));

  f->ResetPositionBone(f->RHand.Target.get());
  EXPECT_NEAR(target->position().x - rest.x, 0.85f, 1e-5f) << "the first move is at once";
  for (float left : {0.65f, 0.45f, 0.25f, 0.05f}) {
    tw.Step();
    EXPECT_NEAR(target->position().x - rest.x, left, 1e-5f);
  }
  tw.Steps(5);
  EXPECT_NEAR(target->position().x - rest.x, 0.05f, 1e-5f) << "the last gap is left";
}

TEST_F(LimbDriveTest, ATargetOfNoLimbOfThisFighterIsLeftAlone) {
  Vorn_DollController* f = Make({{&F::RHand, glm::vec3(0.0f), glm::vec3(0.0f), 5.0f, false}});
  engine::GameObject* stranger = tw.New("Stranger");
  stranger->transform()->SetPosition(glm::vec3(3.0f, 0.0f, 0.0f));
  f->ResetPositionBone(stranger);
  f->ResetPositionBone(nullptr);
  tw.Steps(3);
  EXPECT_EQ(stranger->transform()->position(), glm::vec3(3.0f, 0.0f, 0.0f));
}

}  // namespace
