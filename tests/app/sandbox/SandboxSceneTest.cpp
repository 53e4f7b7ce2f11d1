// The free-play scene: its dolls stand on their own targets untouched (settling a little into
// their knees), and dragged into each other they drop.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/pilot/SandboxPilot.h"
#include "game/sandbox/DollController.h"
#include "support/TestWorld.h"

namespace {

using game::DollController;

std::vector<DollController*> Dolls() {
  std::vector<DollController*> out;
  for (const char* name : {"BlueDoll", "RedDoll"})
    if (engine::GameObject* go = engine::GameObject::Find(name))
      out.push_back(go->GetComponent<DollController>());
  return out;
}

glm::vec3 PartAt(const DollController* doll, const char* part) {
  return doll->transform()->Find(part)->position();
}

TEST(SandboxSceneTest, UntouchedDollsKeepStandingWhereTheyWereBuilt) {
  vorn_test::TestWorld tw;
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Sandbox"));
  std::vector<DollController*> dolls = Dolls();
  ASSERT_EQ(dolls.size(), 2u);
  std::vector<glm::vec3> built;
  for (DollController* d : dolls)
    for (const char* part : {"Pelvis", "Torso", "Head", "Hand_L", "Foot_R"})
      built.push_back(PartAt(d, part));
  tw.Seconds(4.0);
  size_t i = 0;
  for (DollController* d : dolls) {
    EXPECT_TRUE(d->enabled()) << d->gameObject()->name();
    for (const char* part : {"Pelvis", "Torso", "Head", "Hand_L", "Foot_R"}) {
      const glm::vec3 now = PartAt(d, part);
      EXPECT_LT(glm::length(now - built[i]), 0.05f)
          << d->gameObject()->name() << " " << part << " " << now.x << "," << now.y << "," << now.z
          << " was " << built[i].x << "," << built[i].y << "," << built[i].z;
      ++i;
    }
    const glm::vec3 torsoForward = d->transform()->Find("Torso")->forward();
    EXPECT_GT(glm::dot(torsoForward, d->transform()->forward()), 0.95f) << d->gameObject()->name();
  }
}

TEST(SandboxSceneTest, ThePilotDragsTheBlueDollIntoTheRedOneUntilOneDrops) {
  vorn_test::TestWorld tw;
  engine::CommandLine::Clear();
  engine::CommandLine::Set("autoplay");
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Sandbox"));
  engine::CommandLine::Clear();
  engine::GameObject* pilotGo = engine::GameObject::Find("SandboxPilot");
  ASSERT_NE(pilotGo, nullptr);
  std::vector<DollController*> dolls = Dolls();
  ASSERT_EQ(dolls.size(), 2u);
  bool knockedOut = false;
  for (int s = 0; s < 60 && !knockedOut; ++s) {
    tw.Seconds(1.0);
    knockedOut = !dolls[0]->enabled() || !dolls[1]->enabled();
  }
  EXPECT_TRUE(knockedOut);
  EXPECT_GT(pilotGo->GetComponent<game::SandboxPilot>()->drags, 0);
  // A knocked-out doll falls: its head ends up low.
  tw.Seconds(3.0);
  for (DollController* d : dolls) {
    if (d->enabled()) continue;
    EXPECT_LT(PartAt(d, "Head").y, 1.0f) << d->gameObject()->name();
  }
}

}  // namespace
