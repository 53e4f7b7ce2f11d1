/*
 * Plays small scenes through the engine's physics and checks which objects hear of a collision or
 * trigger, how often and with what data. A test builds its objects, hangs recorders on them before
 * the steps that matter, runs the world for a while, then reads the recorders' lists and the
 * objects' final places. Tests that run through a table of cases build a fresh world for each
 * case, so that no bodies or events carry over. Waiting times are chosen from free fall under 9.81
 * m/s², with steps of 0.02 s.
 */
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestKit.h"

namespace vorn_test {
namespace {

using engine::Physics;

// Adds nothing to the kit's fixture; it only gives these tests a suite name of their own.
class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, LandingFiresOneEnterWithTheImpactVelocityOnBothSides) {
  engine::GameObject* ground = Ground();
  // The ground's top is at y = 0 and the ball's lowest point is at 1.75 - 0.5 = 1.25.
  engine::GameObject* ball = Sphere("Ball", {0, 1.75f, 0}, 0.5f, 1.0f);  // falls 1.25 m
  auto* ballLog = ball->AddComponent<ContactRecorder>();
  auto* groundLog = ground->AddComponent<ContactRecorder>();
  tw.Seconds(4.0);  // lands, rests, falls asleep

  ASSERT_EQ(ballLog->enters.size(), 1u) << "resting on the ground is one contact, not one a step";
  ASSERT_EQ(groundLog->enters.size(), 1u);
  const engine::Collision& hit = ballLog->enters[0];
  // The speed after a free fall is sqrt(2gh), here sqrt(24.525), about 4.95 m/s. A step of 0.02 s
  // changes the speed by about 0.2 m/s, so the tolerance of 0.3 allows for landing a step early or
  // late.
  const float impact = std::sqrt(2.0f * 9.81f * 1.25f);
  // The relative velocity is the hearer's own minus the other side's: the falling ball sees -4.95,
  // and the ground below sees +4.95.
  EXPECT_NEAR(hit.relativeVelocity.y, -impact, 0.3f);
  EXPECT_NEAR(hit.relativeVelocity.x, 0.0f, 1e-4f);
  EXPECT_EQ(hit.collider, Col(ground));
  // The ground has no body, so the collision names none and its object is the collider's own. With
  // a body on the other side, the object would be the body's, which can be a parent of the
  // collider's.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.gameObject, ground);
  // Stops the test here if there is no contact point, since the lines below read the first one.
  ASSERT_GE(hit.contactCount(), 1);
  EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f) << "from the other collider to this one";
  EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.05f);
  EXPECT_EQ(hit.GetContact(0).thisCollider, Col(ball));

  const engine::Collision& seen = groundLog->enters[0];
  EXPECT_NEAR(seen.relativeVelocity.y, impact, 0.3f);
  EXPECT_EQ(seen.rigidbody, Body(ball));
  EXPECT_NEAR(seen.GetContact(0).normal.y, -1.0f, 1e-3f);
  EXPECT_TRUE(Body(ball)->IsSleeping());
}

TEST_F(ContactTest, StackedBodiesFireOneEnterPerPairWhileTheyRest) {
  Ground();
  // The lower box starts exactly on the ground. The upper one starts with its underside at 1.55 -
  // 0.5 = 1.05, a gap of 0.05 above the lower box's top, and its 0.1 sideways offset keeps its
  // centre well over the lower box, so the stack does not topple.
  engine::GameObject* lower = Box("Lower", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
  engine::GameObject* upper = Box("Upper", {0.1f, 1.55f, 0}, {1, 1, 1}, 1.0f);
  auto* lowerLog = lower->AddComponent<ContactRecorder>();
  auto* upperLog = upper->AddComponent<ContactRecorder>();
  tw.Seconds(5.0);
  ASSERT_EQ(upperLog->enters.size(), 1u);
  EXPECT_EQ(upperLog->enters[0].collider, Col(lower));
  EXPECT_EQ(lowerLog->enters.size(), 2u) << "once the ground, once the upper box";
}

TEST_F(ContactTest, EachNewContactAfterABounceFiresAgain) {
  Ground();
  engine::GameObject* ball = Sphere("Ball", {0, 3, 0}, 0.25f, 1.0f);
  auto* log = ball->AddComponent<ContactRecorder>();
  // The ball falls 2.75 m, which takes about 0.75 s; the rest of the time lets it settle, and
  // settling must not add a second event.
  tw.Seconds(1.5);
  ASSERT_EQ(log->enters.size(), 1u);
  // Throw it up: it leaves the ground for far longer than the flicker allowance.
  Body(ball)->SetVelocity({0, 5, 0});
  // Thrown up at 5 m/s, the ball is in the air for 2 * 5 / 9.81, about 1.02 s, and comes back at
  // the speed it left with. Two seconds therefore hold exactly one more landing.
  tw.Seconds(2.0);
  ASSERT_EQ(log->enters.size(), 2u);
  EXPECT_NEAR(log->enters[1].relativeVelocity.y, -5.0f, 0.4f);
}

TEST_F(ContactTest, HandlerReadsTheVelocityAfterTheStep) {
  Ground();
  engine::GameObject* ball = Sphere("Ball", {0, 1.5f, 0}, 0.5f, 1.0f);
  auto* log = ball->AddComponent<ContactRecorder>();
  tw.Seconds(1.0);
  // The ball falls 1 m and arrives at about -4.4 m/s, which is what the event reports. The body's
  // own velocity, read inside the handler, must already be well above that: higher than about -3.4
  // here.
  ASSERT_EQ(log->enters.size(), 1u);
  // The ball is stopped by the ground in the step that reports the contact.
  EXPECT_GT(log->velocityInHandler[0].y, log->enters[0].relativeVelocity.y + 1.0f);
}

TEST_F(ContactTest, ColliderOnAChildReportsToItsObjectAndToTheBodysObject) {
  engine::GameObject* ground = Ground();
  engine::GameObject* root = tw.New("Fighter");
  root->transform()->SetPosition({0, 2, 0});
  // The body's object has no collider of its own. The child's sphere belongs to this body because
  // it is found up the hierarchy, and it is the only thing that can meet the ground.
  root->AddComponent<engine::Rigidbody>();
  engine::GameObject* fist = tw.New("Fist", root->transform());
  fist->transform()->SetLocalPosition({0, -0.5f, 0});
  fist->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
  auto* rootLog = root->AddComponent<ContactRecorder>();
  auto* fistLog = fist->AddComponent<ContactRecorder>();
  auto* groundLog = ground->AddComponent<ContactRecorder>();
  fistLog->SetEnabled(false);  // disabled components still hear of collisions
  tw.Seconds(2.0);
  EXPECT_EQ(rootLog->enters.size(), 1u);
  EXPECT_EQ(fistLog->enters.size(), 1u);
  ASSERT_EQ(groundLog->enters.size(), 1u);
  // The ground is told of the exact collider that touched it, the child's, but of the object that
  // carries the body, the root.
  EXPECT_EQ(groundLog->enters[0].collider, Col(fist));
  EXPECT_EQ(groundLog->enters[0].rigidbody, Body(root));
  EXPECT_EQ(groundLog->enters[0].gameObject, root);
  EXPECT_EQ(Col(fist)->attachedRigidbody(), Body(root));
  // The sphere's centre is 0.5 below the root and its radius is 0.25, so the root comes to rest at
  // 0.75.
  EXPECT_NEAR(root->transform()->position().y, 0.75f, 0.03f) << "the child's sphere holds it up";
}

TEST_F(ContactTest, TriggerReportsEnterAndExitOnceAndDoesNotPush) {
  engine::GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0);
  Col(zone)->SetIsTrigger(true);
  engine::GameObject* ball = Sphere("Ball", {-4, 0, 0}, 0.25f, 1.0f);
  Body(ball)->SetUseGravity(false);
  Body(ball)->SetVelocity({4, 0, 0});
  auto* zoneLog = zone->AddComponent<ContactRecorder>();
  auto* ballLog = ball->AddComponent<ContactRecorder>();
  // The zone's near face is at x = -1, so the ball touches it with its centre at -1.25, after 2.75
  // m or 0.69 s. At 0.75 s the centre is at -1: inside, with the far side still ahead.
  tw.Seconds(0.75);
  ASSERT_EQ(zoneLog->triggerEnters.size(), 1u);
  EXPECT_EQ(zoneLog->triggerEnters[0], Col(ball));
  ASSERT_EQ(ballLog->triggerEnters.size(), 1u);
  EXPECT_EQ(ballLog->triggerEnters[0], Col(zone));
  EXPECT_TRUE(zoneLog->triggerExits.empty()) << "still inside";
  // The ball is clear of the zone once its centre passes 1.25, about 1.31 s after the start; by
  // 2.25 s it is at x = 5.
  tw.Seconds(1.5);
  EXPECT_EQ(zoneLog->triggerEnters.size(), 1u);
  ASSERT_EQ(zoneLog->triggerExits.size(), 1u);
  EXPECT_EQ(ballLog->triggerExits.size(), 1u);
  EXPECT_TRUE(zoneLog->enters.empty() && ballLog->enters.empty()) << "no collision with a trigger";
  EXPECT_NEAR(Body(ball)->velocity().x, 4.0f, 1e-4f);
}

TEST_F(ContactTest, BodyAsleepInsideATriggerStaysInside) {
  Ground();
  engine::GameObject* zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, 0);
  Col(zone)->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactRecorder>();
  engine::GameObject* crate = Box("Crate", {0, 1, 0}, {1, 1, 1}, 1.0f);
  tw.Seconds(5.0);
  EXPECT_TRUE(Body(crate)->IsSleeping());
  // The zone's bottom face lies on the ground's top, yet the crate is the only visitor expected:
  // two colliders without bodies do not report each other. The crate must not be counted out, or
  // in again, when it falls asleep.
  EXPECT_EQ(zoneLog->triggerEnters.size(), 1u);
  EXPECT_TRUE(zoneLog->triggerExits.empty());
}

TEST_F(ContactTest, TriggerOnABodyFollowsIt) {
  engine::GameObject* target = Box("Target", {3, 0, 0}, {1, 1, 1}, 0);
  auto* targetLog = target->AddComponent<ContactRecorder>();
  engine::GameObject* hand = Sphere("Hand", {0, 0, 0}, 0.2f, 1.0f);
  Body(hand)->SetUseGravity(false);
  engine::GameObject* reach = tw.New("Reach", hand->transform());
  auto* sensor = reach->AddComponent<engine::SphereCollider>();
  sensor->SetRadius(0.5f);
  sensor->SetIsTrigger(true);
  auto* handLog = hand->AddComponent<ContactRecorder>();
  // The sensor surrounds the hand's own sphere from the start. Both belong to one body, so these
  // steps must report nothing.
  tw.Steps(5);
  EXPECT_TRUE(handLog->triggerEnters.empty());
  Body(hand)->SetVelocity({5, 0, 0});
  // The target's near face is at x = 2.5. The sensor, 0.5 in radius, reaches it when the hand is
  // at x = 2, after 0.4 s, before the hand's own smaller sphere arrives.
  tw.Seconds(0.5);
  ASSERT_FALSE(targetLog->triggerEnters.empty());
  EXPECT_EQ(targetLog->triggerEnters[0], sensor);
  EXPECT_EQ(handLog->triggerEnters.size(), 1u) << "the body's object hears its child trigger";
}

TEST_F(ContactTest, RemovedColliderLeavesTheTrigger) {
  engine::GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0);
  Col(zone)->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactRecorder>();
  engine::GameObject* ball = Sphere("Ball", {0, 0, 0}, 0.25f, 1.0f);
  Body(ball)->SetUseGravity(false);
  tw.Steps(3);
  ASSERT_EQ(zoneLog->triggerEnters.size(), 1u);
  // Switching the object off ends the overlap with an exit at the next step. Destroying it
  // afterwards must not report that exit a second time.
  ball->SetActive(false);
  tw.Step();
  EXPECT_EQ(zoneLog->triggerExits.size(), 1u);
  engine::Destroy(ball);
  tw.Steps(10);
  EXPECT_EQ(zoneLog->triggerExits.size(), 1u);
}

TEST_F(ContactTest, IgnoreCollisionLetsTwoCollidersPass) {
  struct Case {
    bool ignore;
    bool restoreBeforeLanding;
    bool lands;
  };
  // With nothing ignored the ball lands; while ignored it falls through; and ignoring that is
  // lifted in time leaves no trace.
  const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    TestWorld world;
    engine::GameObject* ground = world.New("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    auto* slab = ground->AddComponent<engine::BoxCollider>();
    slab->SetSize({10, 1, 10});
    engine::GameObject* ball = world.New("Ball");
    ball->transform()->SetPosition({0, 2, 0});
    auto* sphere = ball->AddComponent<engine::SphereCollider>();
    ball->AddComponent<engine::Rigidbody>();
    auto* log = ball->AddComponent<ContactRecorder>();
    if (c.ignore) Physics::IgnoreCollision(sphere, slab);
    // Asked with the colliders the other way round from the call above, because the setting
    // belongs to the pair and not to an order.
    EXPECT_EQ(Physics::GetIgnoreCollision(slab, sphere), c.ignore);
    // Five steps, 0.1 s, let the ball fall only about 5 cm, so the setting is lifted long before
    // it reaches the ground.
    world.Steps(5);
    if (c.restoreBeforeLanding) Physics::IgnoreCollision(sphere, slab, false);
    world.Seconds(2.0);
    const float y = ball->transform()->position().y;
    if (c.lands) {
      EXPECT_NEAR(y, 0.5f, 0.03f);
      EXPECT_EQ(log->enters.size(), 1u);
    } else {
      // Free fall for 2.1 s covers more than 20 m, so a ball that was not stopped is far below
      // this mark.
      EXPECT_LT(y, -5.0f);
      EXPECT_TRUE(log->enters.empty());
    }
  }
}

TEST_F(ContactTest, LayerMatrixSwitchesPairsOfLayersOff) {
  engine::GameObject* ground = Ground();
  ground->SetLayer(9);
  engine::GameObject* ghost = Sphere("Ghost", {-2, 2, 0}, 0.5f, 1.0f);
  ghost->SetLayer(8);
  engine::GameObject* solid = Sphere("Solid", {2, 2, 0}, 0.5f, 1.0f);
  Physics::IgnoreLayerCollision(8, 9);
  // Asked in the reverse order: the matrix is symmetric. The pair of 0 and 9 stays on, which is
  // why the ball left on its default layer lands.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 9));
  tw.Seconds(2.0);
  EXPECT_LT(ghost->transform()->position().y, -5.0f);
  EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(ContactTest, LayerChangedAtRunTimeIsHonoured) {
  Ground()->SetLayer(9);
  engine::GameObject* ball = Sphere("Ball", {0, 1, 0}, 0.5f, 1.0f);
  Physics::IgnoreLayerCollision(8, 9);
  tw.Seconds(1.0);
  ASSERT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
  // The ball is already resting on the ground, so the new layer has to undo an existing contact
  // and not merely filter pairs that meet later.
  ball->SetLayer(8);
  tw.Seconds(1.0);
  EXPECT_LT(ball->transform()->position().y, -1.0f);
}

// The same for a static collider's layer: the ground moved onto an ignored layer lets the ball
// resting on it fall.
TEST_F(ContactTest, StaticLayerChangedAtRunTimeIsHonoured) {
  engine::GameObject* ground = Ground();
  engine::GameObject* ball = Sphere("Ball", {0, 1, 0}, 0.5f, 1.0f);
  ball->SetLayer(8);
  Physics::IgnoreLayerCollision(8, 9);
  tw.Seconds(1.0);
  ASSERT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
  // Nothing about the ball changes here; the change on the static side alone must end the contact
  // and set the resting ball falling.
  ground->SetLayer(9);
  tw.Seconds(1.0);
  EXPECT_LT(ball->transform()->position().y, -1.0f);
}

// A body's colliders each count by their own layer: a ball on a layer the ground ignores is
// caught by a foot added under it at run time, unless the foot is on that layer too.
TEST_F(ContactTest, ColliderAddedToABodyBringsItsOwnLayer) {
  struct Case {
    int footLayer;
    bool caught;
  };
  // The ball's own sphere is ignored by the ground in both cases, so only the foot's layer
  // decides. If the whole body went by the ball's layer, the first case would fall through as
  // well.
  for (const Case& c : {Case{0, true}, Case{8, false}}) {
    TestWorld world;
    engine::GameObject* ground = world.New("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    ground->SetLayer(9);
    engine::GameObject* ball = world.New("Ball");
    ball->transform()->SetPosition({0, 3, 0});
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    ball->AddComponent<engine::Rigidbody>();
    ball->SetLayer(8);
    Physics::IgnoreLayerCollision(8, 9);
    world.Seconds(0.2);  // falling, nothing below it yet
    engine::GameObject* foot = world.New("Foot", ball->transform());
    foot->transform()->SetLocalPosition({0, -0.6f, 0});
    foot->SetLayer(c.footLayer);
    foot->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    world.Seconds(2.0);
    const float y = ball->transform()->position().y;
    if (c.caught) {
      // The foot's centre is 0.6 below the ball's and its radius is 0.2, so the ball's centre ends
      // 0.8 above the ground.
      EXPECT_NEAR(y, 0.8f, 0.1f) << "the foot stands on the ground";
    } else {
      EXPECT_LT(y, -5.0f) << "both on the ignored layer";
    }
  }
}

// A small body at 150 m/s moves 3 m a step: only a sweep meets a wall 0.1 m thick. Continuous
// sweeps against static colliders only; ContinuousDynamic against bodies too.
TEST_F(ContactTest, FastSmallBodyNeedsContinuousDetectionToHitAThinWall) {
  using Mode = engine::CollisionDetectionMode;
  struct Case {
    const char* name;
    Mode mode;
    bool wallIsABody;
    bool stopped;
  };
  const Case cases[] = {
      {"discrete, static wall", Mode::Discrete, false, false},
      {"continuous, static wall", Mode::Continuous, false, true},
      {"continuous dynamic, static wall", Mode::ContinuousDynamic, false, true},
      {"discrete, wall body", Mode::Discrete, true, false},
      {"continuous, wall body", Mode::Continuous, true, false},
      {"continuous dynamic, wall body", Mode::ContinuousDynamic, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld world;
    engine::GameObject* wall = world.New("Wall");
    wall->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 4, 4});
    if (c.wallIsABody) {
      auto* wallBody = wall->AddComponent<engine::Rigidbody>();
      // Heavy enough that the small body cannot knock it aside, and without gravity so that it
      // stays in the line of flight.
      wallBody->SetMass(1000.0f);
      wallBody->SetUseGravity(false);
    }
    engine::GameObject* bullet = world.New("Bullet");
    // The steps take the centre from -2 to 1 and on to 4. It would touch the wall only between
    // about -0.1 and 0.1, so no step ends in contact.
    bullet->transform()->SetPosition({-2, 0, 0});
    bullet->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
    auto* rb = bullet->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetCollisionDetectionMode(c.mode);
    auto* log = bullet->AddComponent<ContactRecorder>();
    rb->SetVelocity({150, 0, 0});
    world.Steps(5);
    if (!c.stopped) {
      EXPECT_GT(bullet->transform()->position().x, 1.0f) << "tunnels through between two steps";
      EXPECT_TRUE(log->enters.empty());
    } else {
      EXPECT_LT(bullet->transform()->position().x, 0.0f) << "stopped by the wall";
      ASSERT_EQ(log->enters.size(), 1u);
      // The event carries the speed of the approach, not what is left after the sweep has stopped
      // the body.
      EXPECT_NEAR(log->enters[0].relativeVelocity.x, 150.0f, 1.0f);
    }
  }
}

TEST_F(ContactTest, ContinuousBodyIsNotHeldBackByItsJointedNeighbour) {
  engine::GameObject* arm = Box("Arm", {0, 0, 0}, {0.6f, 0.2f, 0.2f}, 1.0f);
  // The fist reaches from 0.23 to 0.47 and the arm ends at 0.3, so the two overlap from the start.
  // At 80 m/s they move 1.6 m a step, and a sweep that counted the arm as an obstacle would stop
  // the fist at once.
  engine::GameObject* fist = Sphere("Fist", {0.35f, 0, 0}, 0.12f, 1.0f);
  auto* joint = fist->AddComponent<engine::FixedJoint>();
  joint->SetConnectedBody(Body(arm));
  Body(fist)->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
  auto* log = fist->AddComponent<ContactRecorder>();
  for (auto* rb : {Body(arm), Body(fist)}) rb->SetUseGravity(false);
  tw.Step();  // joints are made at Start
  Body(arm)->SetVelocity({80, 0, 0});
  Body(fist)->SetVelocity({80, 0, 0});
  tw.Steps(10);
  // Ten steps of 0.02 s at 80 m/s make 16 m, the distance covered if nothing holds the pair back.
  const float expected = 80.0f * 10 * engine::Time::fixedDeltaTime();
  EXPECT_NEAR(arm->transform()->position().x, expected, 0.1f);
  EXPECT_NEAR(fist->transform()->position().x - arm->transform()->position().x, 0.35f, 0.02f);
  EXPECT_TRUE(log->enters.empty());
}

TEST_F(ContactTest, EventHandlersMayDestroyWhatTheyHit) {
  class Smasher : public engine::Component {
   public:
    void OnCollisionEnter(const engine::Collision& c) override {
      ++hits;
      engine::DestroyImmediate(c.gameObject);
    }
    int hits = 0;
  };
  Ground();
  // This ball starts 0.1 above the ground and the other 0.05 above this one. They fall together
  // and keep that gap, so the ground is the first thing hit and destroyed.
  engine::GameObject* a = Sphere("A", {0, 0.6f, 0}, 0.5f, 1.0f);
  engine::GameObject* b = Sphere("B", {0, 1.65f, 0}, 0.5f, 1.0f);
  auto* smash = a->AddComponent<Smasher>();
  b->AddComponent<Smasher>();
  tw.Seconds(1.0);
  EXPECT_GE(smash->hits, 1);
  EXPECT_EQ(engine::GameObject::Find("Ground"), nullptr);
}

// A handler may destroy at once the other side of the contact, or the body its collider belongs
// to: the event then goes no further, and nothing reads what is gone.
TEST(ContactDeliveryTest, AHandlerThatDestroysASideEndsTheDelivery) {
  // Destroys either the other side of the contact or the body its own collider belongs to.
  class Destroyer : public engine::Component {
   public:
    void OnCollisionEnter(const engine::Collision& c) override {
      // Counted before destroying: when the body goes, this component goes with it, as it sits on
      // the body's child, and no member may be touched afterwards.
      ++hits;
      engine::DestroyImmediate(destroyBody ? body : c.gameObject);
    }
    bool destroyBody = false;
    engine::GameObject* body = nullptr;
    int hits = 0;
  };
  // Reads the collision it is given: a dangling one would be a read of freed memory.
  class Reader : public engine::Component {
   public:
    void OnCollisionEnter(const engine::Collision& c) override {
      names.push_back(c.collider->gameObject()->name() + "/" +
                      c.GetContact(0).thisCollider->gameObject()->name());
    }
    std::vector<std::string> names;
  };
  for (const bool destroyBody : {false, true}) {
    SCOPED_TRACE(destroyBody ? "its own body" : "the other side");
    TestWorld world;
    // Made first, the ground is the pair's first side and hears first.
    engine::GameObject* ground = world.New("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    // These references turn null when their object is destroyed, so the checks after the run can
    // tell what survived; plain pointers would dangle.
    const engine::Ref<Reader> onGround = ground->AddComponent<Reader>();
    // The collider sits on a child: the child's object hears before the body's.
    engine::GameObject* root = world.New("Fighter");
    root->transform()->SetPosition({0, 1.0f, 0});
    root->AddComponent<engine::Rigidbody>();
    engine::GameObject* fist = world.New("Fist", root->transform());
    fist->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    const engine::Ref<Destroyer> destroyer = fist->AddComponent<Destroyer>();
    destroyer->destroyBody = destroyBody;
    destroyer->body = root;
    // Added after the destroyer on the same object, so it is next in line for the event, with the
    // body's object after it.
    const engine::Ref<Reader> afterIt = fist->AddComponent<Reader>();
    const engine::Ref<Reader> onBody = root->AddComponent<Reader>();
    const engine::Ref<engine::GameObject> groundRef = ground, rootRef = root;
    world.Seconds(1.0);

    // Exactly one side survives: the ground if the body was destroyed, the body if the ground was.
    // Only components on the surviving side can be read below.
    ASSERT_EQ(onGround.get() != nullptr, destroyBody);
    ASSERT_EQ(rootRef.get() != nullptr, !destroyBody);
    if (destroyBody) {
      // The ground heard while both sides still existed: the other collider is the fist's and its
      // own is the ground's.
      EXPECT_EQ(onGround->names, (std::vector<std::string>{"Fist/Ground"}));
    } else {
      EXPECT_EQ(destroyer->hits, 1);
      EXPECT_TRUE(afterIt->names.empty()) << "the ground is gone: the contact is over";
      EXPECT_TRUE(onBody->names.empty());
    }
    // One error in each case also shows that the destroyer ran exactly once when its own counter
    // is gone with the body.
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error, "DestroyImmediate"), 1)
        << "game code destroys with Destroy";
  }
}

}  // namespace
}  // namespace vorn_test
