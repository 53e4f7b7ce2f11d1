// How the fighters' limbs feel under the drive: a hand follows a moved target quickly and
// settles on it, a committed swing is fast enough to count as a blow, a slow push is not.
#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "content/FightLayers.h"
#include "content/fighters/FighterTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Vorn_DollController.h"
#include "support/TestWorld.h"

namespace {

using game::Vorn_DollController;

class FighterFeelTest : public ::testing::Test {
 public:
  void SetUp() override {
    content::SetUpFightLayers();
    engine::GameObject* ground = tw.New("Ground");
    ground->transform()->SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
    ground->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(20.0f, 1.0f, 20.0f));
    fighter =
        engine::Instantiate(content::PlayerFighterTemplate())->GetComponent<Vorn_DollController>();
    tw.Seconds(1.0);  // settle into the guard
  }

  float Gap(const game::BoneTargetInfo& limb) const {
    return glm::length(limb.Target->transform()->position() - limb.BoneRB->position());
  }
  // The fastest the limb's part moves over `steps` physics steps.
  float TopSpeed(const game::BoneTargetInfo& limb, int steps) {
    float top = 0.0f;
    for (int i = 0; i < steps; ++i) {
      tw.Step();
      top = std::max(top, glm::length(limb.BoneRB->velocity()));
    }
    return top;
  }

  vorn_test::TestWorld tw;
  Vorn_DollController* fighter = nullptr;
};

TEST_F(FighterFeelTest, AHandSettlesOnItsGuardAndFollowsATargetMovedHalfAUnit) {
  for (const game::BoneTargetInfo* limb : fighter->bones)
    EXPECT_LT(Gap(*limb), 0.1f) << limb->Bone->name() << " hangs off its target";

  game::BoneTargetInfo& hand = fighter->RHand;
  engine::Transform* target = hand.Target->transform();
  // Up: the guard raised half a unit, well within the arm's reach.
  target->SetPosition(target->position() + glm::vec3(0.0f, 0.5f, 0.0f));
  int steps = 0;
  while (Gap(hand) > 0.1f && steps < 500) {
    tw.Step();
    ++steps;
  }
  std::printf("[ feel ] hand within 0.1 of a target moved 0.5 away after %d physics steps\n",
              steps);
  RecordProperty("stepsToTarget", steps);
  EXPECT_LE(steps, 20) << "the hand lags";
  // And it stays by it rather than ringing around it; the drive's pull is weak close in, so a
  // raised arm hangs a little below its target, and the player's stiff drive sways it there a
  // little.
  float worst = 0.0f;
  for (int i = 0; i < 50; ++i) {
    tw.Step();
    worst = std::max(worst, Gap(hand));
  }
  EXPECT_LT(worst, 0.2f);
}

TEST_F(FighterFeelTest, ACommittedSwingLandsAndASlowPushDoesNot) {
  game::BoneTargetInfo& hand = fighter->RHand;
  engine::Transform* target = hand.Target->transform();
  const glm::vec3 rest = target->position();
  const glm::vec3 forward = fighter->transform()->forward();

  // A slow push: the target walks forward 0.6 over a second.
  float slow = 0.0f;
  for (int i = 1; i <= 50; ++i) {
    target->SetPosition(rest + forward * (0.6f * static_cast<float>(i) / 50.0f));
    tw.Step();
    slow = std::max(slow, glm::length(hand.BoneRB->velocity()));
  }
  target->SetPosition(rest);
  tw.Seconds(1.0);

  // A committed swing: the target thrown a full drag forward and up at once.
  target->SetPosition(rest + forward * 1.1f + glm::vec3(0.0f, 0.2f, 0.0f));
  const float swing = TopSpeed(hand, 15);
  std::printf("[ feel ] slow push top speed %.2f, committed swing top speed %.2f\n", slow, swing);
  RecordProperty("slowPushSpeed", std::to_string(slow));
  RecordProperty("swingSpeed", std::to_string(swing));
  EXPECT_LT(slow, fighter->MinHitVelocity);
  EXPECT_GE(swing, fighter->MinHitVelocity * 1.2f);
}

}  // namespace
