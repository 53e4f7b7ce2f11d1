// The player's torso leans toward where its head is pulled, so that a head-butt reaches: fast
// for a flick, at most its rate for anything, upright again when the head comes back, and not at
// all once the body has gone limp.
#include <gtest/gtest.h>

#include "content/FightLayers.h"
#include "content/fighters/FighterTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/RagdollHandler.h"
#include "game/combat/TorsoLean.h"
#include "game/combat/Vorn_DollController.h"
#include "support/TestWorld.h"

namespace {

class TorsoLeanTest : public ::testing::Test {
 public:
  void SetUp() override {
    content::SetUpFightLayers();
    engine::GameObject* ground = tw.New("Ground");
    ground->transform()->SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
    ground->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(20.0f, 1.0f, 20.0f));
    fighter = engine::Instantiate(content::PlayerFighterTemplate())
                  ->GetComponent<game::Vorn_DollController>();
    lean = fighter->GetComponent<game::TorsoLean>();
    tw.Seconds(0.5);
  }
  // How far the head has come forward of where it stood upright.
  float HeadForward(const glm::vec3& upright) const {
    return glm::dot(fighter->MyHead->position() - upright, fighter->transform()->forward());
  }

  vorn_test::TestWorld tw;
  game::Vorn_DollController* fighter = nullptr;
  game::TorsoLean* lean = nullptr;
};

TEST_F(TorsoLeanTest, AFlickOfTheHeadLeansTheTorsoAtItsRateAndBackUpright) {
  ASSERT_NE(lean, nullptr) << "the player's template leans";
  ASSERT_NEAR(lean->lean(), 0.0f, 1.0f) << "upright at rest";
  const glm::vec3 upright = fighter->MyHead->position();
  engine::Transform* target = fighter->head.Target->transform();
  const glm::vec3 rest = target->position();
  target->SetPosition(rest + fighter->transform()->forward() * 0.6f);
  tw.Step();
  const float perStep = lean->maxRate * engine::Time::fixedDeltaTime();
  EXPECT_NEAR(lean->lean(), perStep, 1e-3f) << "no faster than its rate";
  tw.Steps(10);
  EXPECT_NEAR(lean->lean(), lean->maxLean, 1e-3f) << "a target beyond reach leans it fully";
  EXPECT_GT(HeadForward(upright), 0.35f) << "the head has come well forward";

  target->SetPosition(rest);
  tw.Steps(10);
  EXPECT_NEAR(lean->lean(), 0.0f, 1.0f);
}

TEST_F(TorsoLeanTest, ALimpBodyIsLeftToFall) {
  ASSERT_NE(lean, nullptr);
  auto* body = fighter->GetComponent<game::RagdollHandler>();
  body->ActivateRagdoll();
  fighter->SetEnabled(false);
  engine::Transform* target = fighter->head.Target->transform();
  target->SetPosition(target->position() + fighter->transform()->forward() * 0.6f);
  tw.Steps(5);
  EXPECT_FLOAT_EQ(lean->lean(), 0.0f);
}

}  // namespace
