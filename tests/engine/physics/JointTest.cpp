/*
 * Builds small jointed scenes from engine components, advances simulated time, and compares the
 * resulting poses, contacts or log entries with what the joint settings demand. Anchors are points
 * in the space of the object that carries the joint, and a joint without a connected body ties
 * that object to the world. Single-scene tests share the fixture's world; tests that loop over
 * cases build a fresh TestWorld per case, so no motion or joint carries over.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/detail/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace vorn_test {
namespace {

using engine::Physics;

class JointTest : public PhysicsTest {
 protected:
  // Angle in degrees of the object's right axis in the x-y plane.
  static float Tilt(engine::GameObject* go) {
    const glm::vec3 r = go->transform()->right();
    // 0 means level and negative means the right end is lower, so a bar hanging straight down from
    // its left end reads -90. A swing out of the x-y plane does not show as such.
    return glm::degrees(std::atan2(r.y, r.x));
  }
};

TEST_F(JointTest, HingeToTheWorldSwingsWithinItsLimits) {
  struct Case {
    bool limited;
    float expectedTilt;
  };
  // The bar starts level with its centre 0.5 to the right of the hinge, so gravity turns it
  // towards negative angles: the limit stops it at -30, and without one it comes to rest at -90.
  for (const Case& c : {Case{true, -30.0f}, Case{false, -90.0f}}) {
    TestWorld world;
    engine::GameObject* bar = world.New("Bar");
    bar->transform()->SetPosition({0.5f, 2, 0});
    bar->AddComponent<engine::BoxCollider>()->SetSize({1, 0.1f, 0.1f});
    auto* rb = bar->AddComponent<engine::Rigidbody>();
    rb->SetDrag(2.0f);  // damps the swing, which is mostly the centre's motion
    rb->SetAngularDrag(2.0f);
    auto* hinge = bar->AddComponent<engine::HingeJoint>();
    hinge->SetAnchor({-0.5f, 0, 0});
    hinge->SetAxis({0, 0, 1});
    hinge->SetLimits(c.limited, -30, 30);
    world.Seconds(6.0);
    EXPECT_NEAR(Tilt(bar), c.expectedTilt, 4.0f) << (c.limited ? "limited" : "free");
    // The hinge end stays where it was put.
    const glm::vec3 pin = bar->transform()->TransformPoint({-0.5f, 0, 0});
    // At the start the anchor is (0.5, 2, 0) + (-0.5, 0, 0) = (0, 2, 0), so that is the fixed
    // point to measure from.
    EXPECT_NEAR(glm::length(pin - glm::vec3(0, 2, 0)), 0.0f, 0.02f);
  }
}

TEST_F(JointTest, CharacterJointKeepsAChainTogetherAndLimitsTheSwing) {
  Ground();
  std::vector<engine::GameObject*> links;
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* link = tw.New("Link" + std::to_string(i));
    // Centres are 1 apart and the joints sit 0.5 from them, so each link's right end coincides
    // with the next one's left end and the joints start without any error to correct.
    link->transform()->SetPosition({0.5f + i, 3, 0});
    auto* cap = link->AddComponent<engine::CapsuleCollider>();
    cap->SetDirection(0);
    cap->SetRadius(0.15f);
    cap->SetHeight(1.0f);
    link->AddComponent<engine::Rigidbody>();
    auto* joint = link->AddComponent<engine::CharacterJoint>();
    joint->SetAnchor({-0.5f, 0, 0});
    joint->SetAxis({1, 0, 0});
    joint->SetSwingLimits(20, 20);
    joint->SetTwistLimits(-10, 10);
    // links.back() is still the previous link here, since the new one is pushed afterwards. The
    // first has none and so is pinned to the world at (0, 3, 0).
    if (!links.empty()) joint->SetConnectedBody(Body(links.back()));
    links.push_back(link);
  }
  // The first link hangs from the world: the chain droops but no link bends past its limit.
  tw.Seconds(4.0);
  for (size_t i = 1; i < links.size(); ++i) {
    const glm::vec3 end = links[i - 1]->transform()->TransformPoint({0.5f, 0, 0});
    const glm::vec3 start = links[i]->transform()->TransformPoint({-0.5f, 0, 0});
    EXPECT_LT(glm::length(end - start), 0.03f) << "link " << i;
    // Rounding can push the dot product of two nearly parallel axes just past 1, where acos gives
    // NaN and the comparison below would fail; hence the clamp.
    const float bend = glm::degrees(std::acos(
        std::clamp(glm::dot(links[i - 1]->transform()->right(), links[i]->transform()->right()),
                   -1.0f, 1.0f)));
    // Swinging 20 degrees about both swing axes at once bends a link by roughly the square root of
    // two times as much, so the bound is 28.4 plus 3 degrees of slack.
    EXPECT_LT(bend, 20.0f * 1.42f + 3.0f) << "link " << i;
  }
  // A chain that stayed stiff and level would pass the checks above, so the last link must also
  // have tipped down.
  EXPECT_LT(Tilt(links[3]), -10.0f) << "it did droop";
}

// A bar on a ball joint swung at its swing limit: slow or fast, the limit stops it there (the
// limit's rows are left out of a step only while the limit is out of reach).
TEST_F(JointTest, ACharacterJointStopsAFastSwingAtItsLimit) {
  for (const float speed : {1.0f, 3.0f, 6.0f, 12.0f, 20.0f}) {
    TestWorld world;
    engine::GameObject* bar = world.New("Bar");
    bar->transform()->SetPosition({0.5f, 2, 0});
    auto* cap = bar->AddComponent<engine::CapsuleCollider>();
    cap->SetDirection(0);
    cap->SetRadius(0.1f);
    cap->SetHeight(1.0f);
    auto* rb = bar->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    // Raised well above the fastest case, so a speed cap cannot slow the 20 rad/s swing before it
    // meets the limit.
    rb->SetMaxAngularVelocity(100.0f);
    auto* joint = bar->AddComponent<engine::CharacterJoint>();
    joint->SetAnchor({-0.5f, 0, 0});
    joint->SetAxis({1, 0, 0});
    joint->SetSwingLimits(60, 60);
    joint->SetTwistLimits(-10, 10);
    world.Step();
    // Only the spin is set, while the centre is at rest. The joint has to drag the centre along,
    // which takes up part of the spin, so the bar swings slower than this number.
    rb->SetAngularVelocity({0, 0, speed});
    float worst = 0.0f;
    for (int i = 0; i < 100; ++i) {
      world.Step();
      const float bend = glm::degrees(std::acos(
          std::clamp(glm::dot(bar->transform()->right(), glm::vec3(1, 0, 0)), -1.0f, 1.0f)));
      // The largest bend over the run is kept because the bar may rebound: a brief overshoot would
      // not show in the final pose.
      worst = std::max(worst, bend);
    }
    // The slowest case only has to stay below the limit; the others must come within 3 degrees of
    // 60 on either side.
    if (speed >= 3.0f) {
      EXPECT_GT(worst, 57.0f) << speed << " rad/s: it should reach the limit";
    }
    EXPECT_LT(worst, 63.0f) << speed << " rad/s: it went through the limit";
  }
}

// A light link hanging from the world with a heavy weight under it: few iterations let the
// joints stretch, many hold them. A count set on a body after its joints were built reaches them.
TEST_F(JointTest, IterationsSetOnABodyReachJointsAlreadyBuilt) {
  engine::GameObject* link = Sphere("Link", {0, 3, 0}, 0.1f, 1.0f);
  engine::GameObject* weight = Sphere("Weight", {0, 2, 0}, 0.1f, 200.0f);
  link->AddComponent<engine::CharacterJoint>()->SetAnchor({0, 0.5f, 0});
  auto* joint = weight->AddComponent<engine::CharacterJoint>();
  joint->SetAnchor({0, 0.5f, 0});
  joint->SetConnectedBody(Body(link));
  for (engine::GameObject* go : {link, weight}) Body(go)->SetSolverIterations(1);
  // Sums the gaps at both joints: link to world at y = 3.5 and weight to link at y = 2.5. Both are
  // zero in the starting pose.
  auto stretch = [&] {
    const glm::vec3 top = link->transform()->TransformPoint({0, 0.5f, 0});
    const glm::vec3 joined = link->transform()->TransformPoint({0, -0.5f, 0});
    const glm::vec3 hung = weight->transform()->TransformPoint({0, 0.5f, 0});
    return glm::length(top - glm::vec3(0, 3.5f, 0)) + glm::length(joined - hung);
  };
  tw.Seconds(1.0);
  const float loose = stretch();
  for (engine::GameObject* go : {link, weight}) Body(go)->SetSolverIterations(60);
  tw.Seconds(1.0);
  const float held = stretch();
  // This floor gives the next check meaning: halving a stretch that was already close to zero
  // would prove nothing.
  EXPECT_GT(loose, 0.02f) << "one iteration should let the joints give";
  EXPECT_LT(held, loose * 0.5f) << "the new count did not reach the joints";
  for (engine::GameObject* go : {link, weight}) Body(go)->SetSolverIterations(1);
  tw.Seconds(1.0);
  // Lowering the count must reach the built joints too, so the stretch has to grow again.
  EXPECT_GT(stretch(), held * 1.5f) << "and back";
}

TEST_F(JointTest, JointedNeighboursOnlyCollideWhenAllowed) {
  for (bool allow : {false, true}) {
    TestWorld world;
    auto make = [&](const char* name, float x) {
      engine::GameObject* go = world.New(name);
      go->transform()->SetPosition({x, 0, 0});
      go->AddComponent<engine::BoxCollider>();
      auto* rb = go->AddComponent<engine::Rigidbody>();
      rb->SetUseGravity(false);
      return go;
    };
    engine::GameObject* upper = make("Upper", 0.0f);
    engine::GameObject* lower = make("Lower", 0.8f);  // overlapping by 0.2
    auto* joint = lower->AddComponent<engine::CharacterJoint>();
    joint->SetConnectedBody(Body(upper));
    // The anchor lies at x = 0.8 - 0.4 = 0.4, midway between the two centres.
    joint->SetAnchor({-0.4f, 0, 0});
    joint->SetEnableCollision(allow);
    auto* log = lower->AddComponent<ContactRecorder>();
    world.Seconds(1.0);
    EXPECT_EQ(log->enters.size(), allow ? 1u : 0u) << (allow ? "allowed" : "excluded");
    if (!allow) {
      EXPECT_NEAR(lower->transform()->position().x, 0.8f, 0.01f) << "not pushed apart";
    }
  }
}

// Two joints that each keep the same two bodies apart: with one of them taken away the pair is
// still turned down, with both gone it may touch.
TEST_F(JointTest, JointedNeighboursMayTouchOnceNoJointKeepsThemApart) {
  engine::GameObject* upper = Box("Upper", {0, 0, 0}, {1, 1, 1}, 1.0f);
  engine::GameObject* lower = Box("Lower", {0, -1.5f, 0}, {1, 1, 1}, 1.0f);
  std::vector<engine::CharacterJoint*> joints;
  for (int i = 0; i < 2; ++i) {
    auto* joint = lower->AddComponent<engine::CharacterJoint>();
    joint->SetConnectedBody(Body(upper));
    joints.push_back(joint);
  }
  tw.Seconds(0.1);
  // Asks the pair filter directly, because the boxes start with a gap of 0.5 between them and
  // contacts would tell nothing. Exclusion has to outlast the first removal, so a plain flag
  // cleared by either joint would fail here.
  auto mayTouch = [&] {
    return engine::PhysicsWorld::Get().PairAllowed(Body(upper)->impl()->body.get(),
                                                   Body(lower)->impl()->body.get());
  };
  EXPECT_FALSE(mayTouch()) << "two joints";
  engine::Destroy(joints[0]);
  tw.Seconds(0.1);
  EXPECT_FALSE(mayTouch()) << "one joint left";
  engine::Destroy(joints[1]);
  tw.Seconds(0.1);
  EXPECT_TRUE(mayTouch()) << "no joint left";
}

TEST_F(JointTest, DestroyingTheConnectedBodyFreesTheOther) {
  engine::GameObject* anchor = Box("Anchor", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
  Body(anchor)->SetIsKinematic(true);
  engine::GameObject* weight = Box("Weight", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
  auto* joint = weight->AddComponent<engine::FixedJoint>();
  joint->SetConnectedBody(Body(anchor));
  tw.Seconds(1.0);
  // The kinematic anchor does not fall, so the weight keeps its height only if the joint carries
  // it.
  EXPECT_NEAR(weight->transform()->position().y, 2.0f, 0.02f) << "held up";
  engine::Destroy(anchor);
  tw.Seconds(0.5);
  EXPECT_EQ(joint->connectedBody(), nullptr);
  // Without the anchor the joint holds it where it was, against the world; take the joint off.
  engine::Destroy(joint);
  tw.Seconds(0.5);
  // Half a second of free fall from y = 2 covers about 1.2 under ordinary gravity, which ends near
  // 0.8.
  EXPECT_LT(weight->transform()->position().y, 1.0f);
}

TEST_F(JointTest, DisabledJointLetsGoAndComesBack) {
  engine::GameObject* weight = Box("Weight", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
  auto* joint = weight->AddComponent<engine::FixedJoint>();
  tw.Seconds(0.5);
  EXPECT_NEAR(weight->transform()->position().y, 2.0f, 0.02f);
  joint->SetEnabled(false);
  tw.Seconds(0.3);
  const float fallen = weight->transform()->position().y;
  EXPECT_LT(fallen, 1.8f);
  // The fall speed is removed first, so the re-made joint holds a body at rest and does not have
  // to stop a moving one.
  Body(weight)->SetVelocity({0, 0, 0});
  joint->SetEnabled(true);
  tw.Seconds(0.5);
  EXPECT_NEAR(weight->transform()->position().y, fallen, 0.05f) << "held where it was re-made";
}

TEST_F(JointTest, LargeMassRatioIsWarnedAbout) {
  engine::GameObject* heavy = Box("Heavy", {0, 0, 0}, {1, 1, 1}, 50.0f);
  engine::GameObject* light = Box("Light", {1.2f, 0, 0}, {1, 1, 1}, 1.0f);
  light->AddComponent<engine::HingeJoint>()->SetConnectedBody(Body(heavy));
  tw.Step();
  // The masses are 50 to 1. The exact count also fails if the same warning is logged twice.
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "mass ratio"), 1);
  engine::GameObject* lone = tw.New("Lone");
  lone->AddComponent<engine::HingeJoint>();
  tw.Step();
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "needs a Rigidbody"), 1);
}

TEST_F(JointTest, ChangingABodysShapeKeepsItsJoint) {
  engine::GameObject* top = Box("Top", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
  Body(top)->SetIsKinematic(true);
  engine::GameObject* bob = Sphere("Bob", {0, 2, 0}, 0.2f, 1.0f);
  auto* joint = bob->AddComponent<engine::CharacterJoint>();
  joint->SetConnectedBody(Body(top));
  joint->SetAnchor({0, 1, 0});
  tw.Seconds(0.5);
  // A second collider on the bob shifts its centre of mass; the joint must be re-made around it.
  bob->AddComponent<engine::BoxCollider>()->SetCenter({0, -0.5f, 0});
  tw.Seconds(1.0);
  const glm::vec3 pin = bob->transform()->TransformPoint({0, 1, 0});
  // The anchor starts at (0, 2, 0) + (0, 1, 0), the centre of the kinematic box. A joint frame
  // still measured from the old centre of mass would leave this point off by the shift.
  EXPECT_NEAR(glm::length(pin - glm::vec3(0, 3, 0)), 0.0f, 0.03f);
}

}  // namespace
}  // namespace vorn_test
