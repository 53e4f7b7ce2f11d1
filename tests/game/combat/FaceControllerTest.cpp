// Facial expressions: each operation sets its parameter, and the face rig's controller turns it
// into an expression that shows (which parts are up) and then settles back.
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "game/combat/FaceController.h"
#include "support/TestWorld.h"

namespace {

// The parts the face asset animates, as the HUD's face rig names them; the rest pose has the
// plain eyes and the straight mouth up.
const char* const kParts[] = {"EyeL",  "EyeR",  "HappyL", "HappyR", "KoL",   "KoR",
                              "BrowL", "BrowR", "Mouth",  "Smile",  "Frown", "MouthO"};

class FaceControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* rig = engine::NewUiObject("FaceRig");
    for (const char* name : kParts) {
      engine::GameObject* part = engine::NewUiObject(name, rig->transform());
      const std::string n = name;
      part->SetActive(n == "EyeL" || n == "EyeR" || n == "BrowL" || n == "BrowR" || n == "Mouth");
    }
    animator = rig->AddComponent<engine::Animator>();
    ASSERT_TRUE(animator->SetController("anim/face.json"));
    face = tw.New("Face")->AddComponent<game::FaceController>();
    face->faceAnimator = animator;
    tw.Frame();
    ASSERT_TRUE(animator->usable());
  }

  bool Shown(const char* part) const {
    for (engine::Transform* t : animator->transform()->children())
      if (t->gameObject()->name() == part) return t->gameObject()->activeSelf();
    ADD_FAILURE() << "no part " << part;
    return false;
  }

  vorn_test::TestWorld tw;
  engine::Animator* animator = nullptr;
  game::FaceController* face = nullptr;
};

TEST_F(FaceControllerTest, EachExpressionShowsAndSettles) {
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  face->StartFight();
  EXPECT_TRUE(animator->GetBool("StartFight"));
  tw.Seconds(0.3);
  EXPECT_EQ(animator->GetCurrentStateName(), "Fight");

  struct Case {
    void (game::FaceController::*op)();
    const char* state;
    const char* shown;   // a part only this expression puts up
    const char* hidden;  // a part of the rest pose it takes down
  };
  const Case cases[] = {
      {&game::FaceController::OnAngry, "Angry", "Frown", "Mouth"},
      {&game::FaceController::OnSmile, "Smile", "HappyL", "EyeL"},
      {&game::FaceController::OnFright, "Fright", "MouthO", "Mouth"},
      {&game::FaceController::OnContinueFight, "Continue", "Smile", "Mouth"},
  };
  for (const Case& c : cases) {
    (face->*c.op)();
    tw.Seconds(0.15);
    EXPECT_EQ(animator->GetCurrentStateName(), c.state);
    EXPECT_TRUE(Shown(c.shown)) << c.state;
    EXPECT_FALSE(Shown(c.hidden)) << c.state;
    tw.Seconds(3.5);
    EXPECT_EQ(animator->GetCurrentStateName(), "Fight") << "back from " << c.state;
    EXPECT_TRUE(Shown("Mouth")) << "rest pose after " << c.state;
    EXPECT_FALSE(Shown(c.shown)) << "rest pose after " << c.state;
  }
}

TEST_F(FaceControllerTest, KnockoutHoldsUntilTheFightContinues) {
  face->StartFight();
  tw.Seconds(0.3);
  face->OnKnockout();
  tw.Seconds(4.0);
  EXPECT_EQ(animator->GetCurrentStateName(), "Knockout");
  EXPECT_TRUE(Shown("KoL"));
  EXPECT_TRUE(Shown("KoR"));
  EXPECT_FALSE(Shown("EyeL"));
  face->OnContinueFight();
  tw.Seconds(0.2);
  EXPECT_EQ(animator->GetCurrentStateName(), "Continue");
  EXPECT_TRUE(Shown("EyeL")) << "eyes open again";
  tw.Seconds(1.5);
  EXPECT_EQ(animator->GetCurrentStateName(), "Fight");
}

// A finishing blow frightens and knocks out in the same frame; blows on the body afterwards
// frighten or anger it again. None of that may wake a knocked-out face.
TEST_F(FaceControllerTest, NoReactionWakesAKnockedOutFace) {
  face->StartFight();
  tw.Seconds(0.3);
  face->OnFright();
  face->OnKnockout();
  tw.Seconds(2.0);
  EXPECT_EQ(animator->GetCurrentStateName(), "Knockout");
  face->OnAngry();
  face->OnFright();
  face->OnSmile();
  tw.Seconds(2.0);
  EXPECT_EQ(animator->GetCurrentStateName(), "Knockout");
  EXPECT_TRUE(Shown("KoL"));
}

TEST_F(FaceControllerTest, BeforeTheFightAReactionReturnsToIdle) {
  face->OnAngry();
  tw.Seconds(0.2);
  EXPECT_EQ(animator->GetCurrentStateName(), "Angry");
  tw.Seconds(1.2);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

TEST_F(FaceControllerTest, AFaceWithoutARigDoesNothing) {
  auto* bare = tw.New("Bare")->AddComponent<game::FaceController>();
  bare->StartFight();
  bare->OnSmile();
  bare->OnAngry();
  bare->OnKnockout();
  bare->OnFright();
  bare->OnContinueFight();
  tw.Frame();
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
