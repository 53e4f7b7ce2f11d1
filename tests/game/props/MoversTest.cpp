// The small movers and triggers: the finish trigger, the spawner, the position returner, the
// follower, and the window request that a headless run leaves alone.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/core/Screen.h"
#include "game/props/FinishLine.h"
#include "game/props/FixResolution.h"
#include "game/props/SpawnObject.h"
#include "game/sandbox/ObjectFollower.h"
#include "game/sandbox/PositionReturner.h"
#include "support/TestWorld.h"

namespace {

constexpr int kPlayerLayer = 8;

// The same collider leaves twice and only the layer of its object changes in between, so the
// switching can be put down to the layer alone.
TEST(FinishLineTest, OnlyAPlayerPartLeavingSwitchesTheObjects) {
  vorn_test::TestWorld tw;
  engine::LayerMask::SetLayerName(kPlayerLayer, "Plr1");
  engine::GameObject* off = tw.New("Off");
  engine::GameObject* on = tw.New("On");
  on->SetActive(false);
  auto* line = tw.New("Line")->AddComponent<game::FinishLine>();
  // The empty slot has to be tolerated: with it in the list, the last exit must still switch both
  // objects.
  line->DisableOnFinish = {off, nullptr};
  line->EnableOnFinish = {on};
  engine::GameObject* part = tw.New("Part");
  auto* collider = part->AddComponent<engine::SphereCollider>();
  part->SetLayer(kPlayerLayer + 1);
  line->OnTriggerExit(collider);
  line->OnTriggerExit(nullptr);
  EXPECT_TRUE(off->activeSelf());
  EXPECT_FALSE(on->activeSelf());
  part->SetLayer(kPlayerLayer);
  line->OnTriggerExit(collider);
  EXPECT_FALSE(off->activeSelf());
  EXPECT_TRUE(on->activeSelf());
}

TEST(SpawnObjectTest, DropsOneCloneByTheEnemyWithoutAParentOrWarnsWithoutAnEnemy) {
  vorn_test::TestWorld tw;
  const engine::Prefab* crate = engine::RegisterPrefab(
      "test.Crate", [](engine::Transform* p) { return engine::NewGameObject("Crate", p); });
  {
    engine::BuildScope scope;
    tw.New("Spawner")->AddComponent<game::SpawnObject>()->spawnedObject = crate;
  }
  tw.Frame();
  EXPECT_EQ(engine::GameObject::Find("Crate"), nullptr);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "Enemy"), 1);

  // Its name is "Foe", so only the tag can lead the spawner to it.
  engine::GameObject* enemy = tw.New("Foe");
  enemy->SetTag("Enemy");
  enemy->transform()->SetPosition({2.0f, 0.0f, 1.0f});
  {
    engine::BuildScope scope;
    auto* spawn = tw.New("Spawner2")->AddComponent<game::SpawnObject>();
    spawn->spawnedObject = crate;
    spawn->spawnOffset = {0.0f, 3.0f, 0.0f};
  }
  tw.Frame();
  engine::GameObject* made = engine::GameObject::Find("Crate");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->transform()->parent(), nullptr);
  // Enemy at (2, 0, 1) plus the offset (0, 3, 0) gives (2, 3, 1).
  EXPECT_NEAR(glm::length(made->transform()->position() - glm::vec3(2.0f, 3.0f, 1.0f)), 0.0f,
              1e-5f);
}

TEST(PositionReturnerTest, KeepsItsStartingXZAndTurnButLetsItRiseAndFall) {
  vorn_test::TestWorld tw;
  engine::GameObject* go = tw.New("Bag");
  // Set before the component is added, so that (1, 2, 3) is the start it remembers.
  go->transform()->SetPosition({1.0f, 2.0f, 3.0f});
  go->AddComponent<game::PositionReturner>();
  tw.Step();
  // All three coordinates and the turn change; one step must then bring x back from 4 to 1 and z
  // from 6 to 3 while y stays at 5.
  go->transform()->SetPosition({4.0f, 5.0f, 6.0f});
  go->transform()->SetEulerAngles({10.0f, 20.0f, 30.0f});
  tw.Step();
  EXPECT_NEAR(glm::length(go->transform()->position() - glm::vec3(1.0f, 5.0f, 3.0f)), 0.0f, 1e-5f);
  // A quaternion and its negative are the same turn, so the absolute dot product is compared: 1
  // means no turn away from the identity.
  EXPECT_NEAR(std::abs(glm::dot(go->transform()->rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
}

TEST(ObjectFollowerTest, JumpsToItsTargetWhenEnabledThenTrailsItAndGrowsAUnitASecond) {
  vorn_test::TestWorld tw;
  engine::GameObject* target = tw.New("Target");
  target->transform()->SetPosition({1.0f, 0.0f, 0.0f});
  engine::GameObject* go = tw.New("Star");
  // Kept inactive while the fields are filled in, since enabling is what makes it jump to its
  // target and start from scale zero.
  go->SetActive(false);
  auto* follower = go->AddComponent<game::ObjectFollower>();
  follower->Target = target;
  follower->Speed = 2.0f;
  // This vector is about 5.2 long, so at one unit a second the scale is still growing when it is
  // measured.
  follower->TargetScale = glm::vec3(3.0f);
  go->SetActive(true);
  EXPECT_EQ(go->transform()->position(), glm::vec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(go->transform()->localScale(), glm::vec3(0.0f));
  target->transform()->SetPosition({11.0f, 0.0f, 0.0f});
  tw.Seconds(1.0);
  // From x = 1 toward 11 at 2 units a second, one second ends at 3.
  EXPECT_NEAR(go->transform()->position().x, 3.0f, 0.05f);
  // The scale moves as one vector: a unit of length a second.
  EXPECT_NEAR(glm::length(go->transform()->localScale()), 1.0f, 0.05f);
  go->SetActive(false);
  EXPECT_EQ(go->transform()->localScale(), glm::vec3(0.0f));
}

TEST(FixResolutionTest, AsksForAWindowOfItsSizeExceptInAHeadlessRun) {
  vorn_test::TestWorld tw;
  // The resolution and the headless flag are shared by the whole process, so they are kept here
  // and put back at the end.
  const int w = engine::Screen::width(), h = engine::Screen::height();
  const bool headless = engine::Application::isHeadless();
  for (bool run : {true, false}) {
    engine::Application::SetHeadless(run);
    // Neither side matches 600 by 800, so a request made or skipped shows in both.
    engine::Screen::SetResolution(540, 960);
    auto* fix = tw.New("Fix")->AddComponent<game::FixResolution>();
    fix->width = 600;
    fix->height = 800;
    tw.Frame();
    EXPECT_EQ(engine::Screen::width(), run ? 540 : 600);
    EXPECT_EQ(engine::Screen::height(), run ? 960 : 800);
    // Gone before the next pass, so that the windowed result comes from the new component alone.
    engine::DestroyImmediate(fix->gameObject());
  }
  engine::Application::SetHeadless(headless);
  engine::Screen::SetResolution(w, h);
}

}  // namespace
