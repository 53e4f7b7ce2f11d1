// The free-play doll's drive: the pull with its partial gravity cancel, copied angles, the joint
// exclusions and the limp knock-out.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/sandbox/DollController.h"
#include "support/TestWorld.h"

namespace {

using game::DollController;

constexpr float kG = 9.81f;

class DollControllerTest : public ::testing::Test {
 public:
  void SetUp() override { engine::Physics::SetGravity(glm::vec3(0.0f, -kG, 0.0f)); }

  // One limb of the given mass, feeling no gravity itself, at `at` with its target at `target`.
  DollController* Make(glm::vec3 at, glm::vec3 target, float force, float mass,
                       bool useAngles = false) {
    engine::BuildScope scope;
    engine::GameObject* root = tw.New("Doll");
    doll = root->AddComponent<DollController>();
    limb = tw.New("Limb", root->transform());
    limb->transform()->SetPosition(at);
    limb->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
    body = limb->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(mass);
    aim = tw.New("Target", root->transform());
    aim->transform()->SetPosition(target);
    DollController::BoneTargetInfo bone;
    bone.Bone = limb;
    bone.Target = aim;
    bone.Force = force;
    bone.UseAngles = useAngles;
    doll->Bones.push_back(bone);
    return doll;
  }

  vorn_test::TestWorld tw;
  DollController* doll = nullptr;
  engine::GameObject* limb = nullptr;
  engine::GameObject* aim = nullptr;
  engine::Rigidbody* body = nullptr;
};

TEST_F(DollControllerTest, PullTermAndGravityTermAtTheTargetAndAtTwentyUnits) {
  const glm::vec3 g(0.0f, -kG, 0.0f);
  // At the target only minus gravity; at 20 units only the pull (d × force × 20 / 10).
  EXPECT_EQ(DollController::Pull(glm::vec3(0.0f), 500.0f, g), -g);
  const glm::vec3 d(20.0f, 0.0f, 0.0f);
  const glm::vec3 far = DollController::Pull(d, 3.0f, g);
  EXPECT_FLOAT_EQ(far.x, 20.0f * 3.0f * 2.0f);
  EXPECT_FLOAT_EQ(far.y, 0.0f);
  EXPECT_FLOAT_EQ(far.z, 0.0f);
  // Beyond 20 the gravity term adds to gravity.
  EXPECT_LT(DollController::Pull({30.0f, 0.0f, 0.0f}, 1.0f, g).y, 0.0f);
}

TEST_F(DollControllerTest, ALimbAtItsTargetGetsOneStepOfLiftAndNothingElse) {
  Make({1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}, 3000.0f, 2.0f);
  tw.Step();
  // An impulse of -g on a mass of 2: a velocity of |g| / 2 straight up.
  const glm::vec3 v = body->velocity();
  EXPECT_NEAR(v.x, 0.0f, 1e-4f);
  EXPECT_NEAR(v.y, kG / 2.0f, 1e-3f);
  EXPECT_NEAR(v.z, 0.0f, 1e-4f);
}

TEST_F(DollControllerTest, ALimbTwentyUnitsAwayGetsThePullTermOnly) {
  Make({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f}, 0.5f, 10.0f);
  tw.Step();
  // 20 × 0.5 × 20 / 10 = 20 units of momentum on a mass of 10, and no lift.
  const glm::vec3 v = body->velocity();
  EXPECT_NEAR(v.z, 2.0f, 1e-3f);
  EXPECT_NEAR(v.y, 0.0f, 1e-4f);
  EXPECT_NEAR(v.x, 0.0f, 1e-4f);
}

TEST_F(DollControllerTest, UseAnglesCopiesTheTargetsWorldRotationEveryStep) {
  Make({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, true);
  aim->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
  body->SetAngularVelocity({0.0f, 0.0f, 3.0f});
  tw.Steps(5);
  const glm::quat want = aim->transform()->rotation();
  EXPECT_NEAR(std::abs(glm::dot(limb->transform()->rotation(), want)), 1.0f, 1e-3f);
}

TEST_F(DollControllerTest, JointedPartsStopCollidingAndAKnockOutLeavesTheBodiesLimp) {
  Make({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.0f, 1.0f);
  engine::GameObject* other = nullptr;
  {
    engine::BuildScope scope;
    other = tw.New("Upper", doll->transform());
    other->transform()->SetPosition({0.0f, 0.2f, 0.0f});
    other->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
    auto* rb = other->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(5.0f);
    auto* joint = limb->AddComponent<engine::CharacterJoint>();
    joint->SetConnectedBody(rb);
    joint->SetEnableCollision(true);
  }
  body->SetDrag(3.0f);
  tw.Step();
  EXPECT_TRUE(engine::Physics::GetIgnoreCollision(limb->GetComponent<engine::Collider>(),
                                                  other->GetComponent<engine::Collider>()));
  doll->SetEnabled(false);
  for (engine::Rigidbody* rb : {body, other->GetComponent<engine::Rigidbody>()}) {
    EXPECT_EQ(rb->drag(), 0.0f);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0.1f);
  }
  // No more pull once out.
  const glm::vec3 before = body->velocity();
  tw.Step();
  EXPECT_NEAR(glm::length(body->velocity() - before), 0.0f, 1e-3f);
}

}  // namespace
