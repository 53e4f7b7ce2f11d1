// The contact pass keeps what a manifold between two still objects named and only marks those
// pairs seen again the next step. A pile that settles and sleeps, is hit, has a pair ignored and
// let touch again, loses and regains a collider and is woken and put to sleep by hand must give
// the same messages, to the bit, as a pass that walks every manifold's points each step.
#include <cstdio>
#include <string>

#include "engine/physics/detail/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace vorn_test {
namespace {

std::string Bits(float f) {
  char s[32];
  std::snprintf(s, sizeof s, "%a", static_cast<double>(f));
  return s;
}
std::string Bits(const glm::vec3& v) {
  return Bits(v.x) + "," + Bits(v.y) + "," + Bits(v.z);
}

// Writes every message its object hears, with the step it came in, to a shared log.
class MessageLog : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& c) override {
    *log += std::to_string(*step) + " " + gameObject()->name() + " hit " + c.gameObject->name() +
            " at " + Bits(c.relativeVelocity);
    for (int i = 0; i < c.contactCount(); ++i) {
      const engine::ContactPoint& p = c.GetContact(i);
      *log += " [" + Bits(p.point) + " " + Bits(p.normal) + " " + Bits(p.separation) + "]";
    }
    *log += "\n";
  }
  std::string* log = nullptr;
  const int* step = nullptr;
};

// A world of its own for each run, with the kit's helpers.
class Pile : public PhysicsTest {
 public:
  void TestBody() override {}
  // The whole story of the pile, messages and where everything ends, and how many bodies lay
  // asleep once it had settled.
  std::string Run(bool keepStill, int* sleepingOnceSettled) {
    engine::PhysicsWorld::Get().SetKeepStillContacts(keepStill);
    std::string log;
    int step = 0;
    std::vector<engine::GameObject*> all;
    auto listen = [&](engine::GameObject* go) {
      auto* m = go->AddComponent<MessageLog>();
      m->log = &log;
      m->step = &step;
      all.push_back(go);
      return go;
    };
    engine::GameObject* ground = listen(Ground());
    engine::GameObject* a = listen(Box("A", {0, 0.5f, 0}, {1, 1, 1}, 1.0f));
    engine::GameObject* b = listen(Box("B", {0.1f, 1.55f, 0}, {1, 1, 1}, 1.0f));
    engine::GameObject* c = listen(Box("C", {3, 0.3f, 0.2f}, {0.8f, 0.6f, 1.2f}, 2.0f));
    engine::GameObject* d = listen(Sphere("D", {-3, 0.6f, 0}, 0.5f, 1.0f));
    engine::GameObject* e = listen(Box("E", {0, 0.4f, 3}, {2, 0.8f, 0.5f}, 3.0f));
    // Two feet under one body: a manifold with the ground may name either foot.
    engine::GameObject* bench = tw.New("Bench");
    bench->transform()->SetPosition({-2, 0.8f, -3});
    bench->AddComponent<engine::Rigidbody>()->SetMass(2.0f);
    for (float x : {-0.6f, 0.6f}) {
      engine::GameObject* foot = tw.New(x < 0 ? "LeftFoot" : "RightFoot", bench->transform());
      foot->transform()->SetLocalPosition({x, -0.5f, 0});
      foot->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.6f, 0.5f});
      listen(foot);
    }
    listen(bench);
    // Limbs lying about, as a corpse's do.
    std::vector<engine::GameObject*> limbs;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* limb = tw.New("Limb" + std::to_string(i));
      limb->transform()->SetPosition({1.5f + 0.7f * static_cast<float>(i), 0.25f, -2});
      auto* capsule = limb->AddComponent<engine::CapsuleCollider>();
      capsule->SetRadius(0.12f);
      capsule->SetHeight(0.8f);
      capsule->SetDirection(i % 2 == 0 ? 0 : 2);
      limb->AddComponent<engine::Rigidbody>()->SetMass(1.5f);
      limbs.push_back(listen(limb));
    }
    for (; step < 800; ++step) {
      if (step == 250) {
        *sleepingOnceSettled = 0;
        for (engine::GameObject* go : {a, b, c, d, e, bench})
          if (Body(go)->IsSleeping()) ++*sleepingOnceSettled;
        listen(Box("Dropped", {0.2f, 3.5f, 0}, {0.5f, 0.5f, 0.5f}, 0.5f));
      }
      if (step == 420) engine::Physics::IgnoreCollision(Col(e), Col(ground), true);
      if (step == 430) engine::Physics::IgnoreCollision(Col(e), Col(ground), false);
      if (step == 450) Col(c)->SetEnabled(false);
      if (step == 452) Col(c)->SetEnabled(true);
      if (step == 500) {
        Body(d)->WakeUp();
        Body(d)->Sleep();
      }
      if (step == 520) Body(a)->SetVelocity({0, 0.65f, 0});
      // Rocks onto one foot and back: the other foot leaves the ground a while.
      if (step == 560) Body(bench)->SetAngularVelocity({0, 0, 2.5f});
      if (step == 620) Body(e)->SetVelocity({0, 0.6f, 0});
      if (step == 650) Body(limbs[1])->SetVelocity({1.5f, 0, 0});
      tw.Step();
    }
    for (engine::GameObject* go : all)
      log += go->name() + " ends at " + Bits(go->transform()->position()) + "\n";
    return log;
  }
};

TEST(StillContactsTest, KeptContactsGiveTheMessagesOfAFullWalk) {
  int sleepingWalked = 0;
  const std::string walked = Pile().Run(false, &sleepingWalked);
  int sleepingKept = 0;
  const std::string kept = Pile().Run(true, &sleepingKept);
  EXPECT_GE(sleepingKept, 3) << "the pile must lie asleep for the kept contacts to be used";
  EXPECT_EQ(sleepingKept, sleepingWalked);
  EXPECT_NE(walked.find("Dropped hit"), std::string::npos) << walked;
  EXPECT_EQ(kept, walked);
}

}  // namespace
}  // namespace vorn_test
