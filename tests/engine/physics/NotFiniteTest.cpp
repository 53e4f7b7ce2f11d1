// Numbers that are not finite never stay in the simulation: a body that reaches one, or is given
// one, is put back at rest where it last was, with one warning for that body.
#include <cmath>
#include <limits>
#include <string>

#include "tests/engine/physics/PhysicsTestKit.h"

namespace vorn_test {
namespace {

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(NotFiniteTest, ABodyThatGoesWildIsPutBackAtRestWithOneWarning) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    void (*spoil)(engine::Rigidbody*);
    bool spreads;  // to the hinged neighbour within the step
  };
  const Case cases[] = {
      // Finite, but the velocity it gives a light body is not.
      {"a huge impulse",
       [](engine::Rigidbody* rb) {
         rb->AddForce({3e38f, 0, 0}, engine::ForceMode::Impulse);
       },
       true},
      {"a position that is not a number",
       [](engine::Rigidbody* rb) {
         rb->transform()->SetPosition({kNaN, 1.0f, 0.0f});
       },
       false},
      {"an infinite velocity",
       [](engine::Rigidbody* rb) {
         rb->SetVelocity({kInf, 0, 0});
       },
       false},
      {"a rotation that is not a number",
       [](engine::Rigidbody* rb) { rb->transform()->SetRotation(glm::quat(kNaN, 0, 0, 0)); },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestWorld tw;
    engine::GameObject* ground = tw.New("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    auto* contacts = ground->AddComponent<ContactRecorder>();
    // A light ball with a neighbour hinged to it: what goes wild spreads through the joint.
    engine::GameObject* ball = tw.New("Ball");
    ball->transform()->SetPosition({0, 0.25f, 0});
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    auto* rb = ball->AddComponent<engine::Rigidbody>();
    rb->SetMass(0.01f);
    engine::GameObject* bob = tw.New("Bob");
    bob->transform()->SetPosition({0.6f, 0.25f, 0});
    bob->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    bob->AddComponent<engine::Rigidbody>()->SetMass(0.01f);
    auto* hinge = bob->AddComponent<engine::HingeJoint>();
    hinge->SetAnchor({-0.6f, 0, 0});
    hinge->SetConnectedBody(rb);
    tw.Seconds(1.0);  // both rest on the ground
    const glm::vec3 rest = rb->position();

    for (int i = 0; i < 5; ++i) {  // spoilt again and again: still one warning
      k.spoil(rb);
      tw.Step();
      for (engine::GameObject* go : {ball, bob}) {
        engine::Rigidbody* body = go->GetComponent<engine::Rigidbody>();
        ASSERT_TRUE(Finite(body->position())) << go->name();
        ASSERT_TRUE(Finite(go->transform()->position())) << go->name();
        ASSERT_TRUE(Finite(body->velocity())) << go->name();
        ASSERT_TRUE(Finite(body->angularVelocity())) << go->name();
        EXPECT_LT(glm::length(body->velocity()), 1.0f) << go->name() << " at rest";
      }
      EXPECT_LT(glm::length(rb->position() - rest), 0.05f) << "where it last was";
    }
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "'Ball'"), 1);
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "'Bob'"), k.spreads ? 1 : 0);
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "not a finite number"), k.spreads ? 2 : 1);

    // It goes on as a body: it stays on the ground by its neighbour, joint and all.
    tw.Seconds(1.0);
    EXPECT_NEAR(rb->position().y, 0.25f, 0.05f);
    EXPECT_NEAR(glm::length(bob->transform()->position() - rb->position()), 0.6f, 0.05f);
    for (const engine::Collision& c : contacts->enters) {
      EXPECT_TRUE(Finite(c.relativeVelocity)) << "no contact carries a bad number";
      for (const engine::ContactPoint& p : c.contacts) EXPECT_TRUE(Finite(p.point));
    }
  }
}

}  // namespace
}  // namespace vorn_test
