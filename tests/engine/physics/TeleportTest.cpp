// Placing bodies: a teleport puts them somewhere else at rest, joints intact; a parent's move
// carries everything below it as one piece; a kinematic body moved itself sweeps.
#include "tests/engine/physics/PhysicsTestKit.h"

namespace vorn_test {
namespace {

class TeleportTest : public PhysicsTest {
 protected:
  // A fighter in small: a root without a body carrying a kinematic torso and a free arm hinged
  // to it, as the fighters are built.
  void BuildDoll() {
    root = tw.New("Doll");
    torso = Box("Torso", {0, 1, 0}, {0.4f, 0.5f, 0.2f}, 1.0f);
    torso->transform()->SetParent(root->transform());
    Body(torso)->SetIsKinematic(true);
    arm = Box("Arm", {0.45f, 1, 0}, {0.4f, 0.1f, 0.1f}, 1.0f);
    arm->transform()->SetParent(root->transform());
    Body(arm)->SetUseGravity(false);
    auto* hinge = arm->AddComponent<engine::HingeJoint>();
    hinge->SetAnchor({-0.25f, 0, 0});
    hinge->SetAxis({0, 0, 1});
    hinge->SetConnectedBody(Body(torso));
    tw.Step();  // joints are made at Start
  }
  glm::vec3 ArmFromTorso() const { return Body(arm)->position() - Body(torso)->position(); }

  engine::GameObject* root = nullptr;
  engine::GameObject* torso = nullptr;
  engine::GameObject* arm = nullptr;
};

// Spawned, queued, walked in: the doll's root is moved and the whole body goes along as one
// piece, its kinematic torso giving the free arm no push through the joint.
TEST_F(TeleportTest, AParentsMoveCarriesTheWholeBodyAsOnePiece) {
  const glm::vec3 jump{1.0f, 0.0f, -13.7f};
  const glm::vec3 walk{0.0f, 0.0f, -0.2f};  // 10 m/s, a step at a time
  enum class Move { Teleport, Jump, Walk };
  for (const Move move : {Move::Teleport, Move::Jump, Move::Walk}) {
    SCOPED_TRACE(move == Move::Teleport ? "teleported" : move == Move::Jump ? "jumped" : "walked");
    BuildDoll();
    const glm::vec3 rest = ArmFromTorso();
    engine::Transform* t = root->transform();
    const glm::vec3 start = Body(torso)->position();
    const int steps = move == Move::Walk ? 50 : 1;
    for (int i = 0; i < steps; ++i) {
      if (move == Move::Teleport) t->Teleport(t->position() + jump);
      if (move == Move::Jump) t->SetPosition(t->position() + jump);
      if (move == Move::Walk) t->SetPosition(t->position() + walk);
      tw.Step();
      ASSERT_LT(glm::length(ArmFromTorso() - rest), 0.01f) << "step " << i;
      EXPECT_LT(glm::length(Body(torso)->velocity()), 1e-3f) << "carried, not swept";
      EXPECT_LT(glm::length(Body(arm)->velocity()), 0.05f);
    }
    const glm::vec3 moved = move == Move::Walk ? walk * static_cast<float>(steps) : jump;
    EXPECT_LT(glm::length(Body(torso)->position() - (start + moved)), 1e-4f);
    tw.Steps(25);
    EXPECT_LT(glm::length(ArmFromTorso() - rest), 0.01f) << "and it stays whole";
    engine::DestroyImmediate(root);
  }
}

// Moved by its own transform, a kinematic body sweeps: the step gives it the speed of the move,
// which it pushes with; teleported, it jumps.
TEST_F(TeleportTest, AKinematicBodyMovedItselfSweepsUnlessTeleported) {
  const glm::vec3 jump{0.0f, 0.0f, -13.7f};
  const float dt = engine::Time::fixedDeltaTime();
  BuildDoll();
  engine::Transform* t = torso->transform();
  t->SetPosition(t->position() + jump);
  tw.Step();
  EXPECT_NEAR(glm::length(Body(torso)->velocity()), glm::length(jump) / dt, 1.0f);
  t->Teleport(t->position() - jump);
  tw.Step();
  EXPECT_LT(glm::length(Body(torso)->velocity()), 1e-3f);
}

TEST_F(TeleportTest, ATeleportTakesAMovingBodysMotionAway) {
  engine::GameObject* ball = Sphere("Ball", {0, 5, 0}, 0.5f, 1.0f);
  Body(ball)->SetUseGravity(false);
  Body(ball)->SetVelocity({4, 0, 0});
  Body(ball)->SetAngularVelocity({0, 3, 0});
  tw.Step();
  Body(ball)->AddForce({0, 0, 50});  // waiting for the next step: dropped too
  ball->transform()->Teleport({10, 5, 0}, glm::quat(1, 0, 0, 0));
  tw.Step();
  EXPECT_NEAR(ball->transform()->position().x, 10.0f, 1e-4f);
  EXPECT_LT(glm::length(Body(ball)->velocity()), 1e-4f);
  EXPECT_LT(glm::length(Body(ball)->angularVelocity()), 1e-4f);
  // A plain move keeps the motion: the body goes on from where it was put.
  Body(ball)->SetVelocity({4, 0, 0});
  tw.Step();
  ball->transform()->SetPosition({0, 5, 0});
  tw.Step();
  EXPECT_NEAR(Body(ball)->velocity().x, 4.0f, 1e-3f);
}

}  // namespace
}  // namespace vorn_test
