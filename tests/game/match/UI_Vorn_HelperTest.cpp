// The tutorial pointer: hidden until the director picks a button, then on that button's pivot
// with that button's animation; moved by the other call; hidden again by whoever hides it.
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Prefab.h"
#include "game/match/UI_Vorn_Helper.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using game::UI_Vorn_Helper;

// Builds a canvas with two buttons and a pointer object that starts hidden, then drives the
// pointer through its two calls and checks where it ends up. Placement and visibility are read
// straight after a call, while the animation state is read only after simulated time has passed,
// because the animator needs frames to react. The pointer is moved by making it a child of the
// chosen button, so the tests compare parents as well as positions.
class PointerTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::BuildScope scope;
    canvas = engine::NewUiObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // Both buttons hang under the canvas, so the canvas has to exist before these calls.
    damage = Button("DamageButton", {-250.0f, -300.0f});
    weapons = Button("WeaponsButton", {300.0f, 200.0f});
    GameObject* root = engine::NewUiObject("Helper", canvas->transform());
    // The starting place, 40 by 70, matches neither button, so a call that failed to move the
    // pointer would show up in the position checks.
    engine::RectOf(root)->Place({0.5f, 0.5f}, {40.0f, 70.0f}, {200.0f, 200.0f});
    tw.New("Arrow", root->transform());
    tw.New("Halo", root->transform());
    helper = root->AddComponent<UI_Vorn_Helper>();
    animator = root->AddComponent<engine::Animator>();
    animator->SetController(std::string("anim/tutorial_pointer.json"));
    helper->animatorHelper = animator;
    helper->mainRectTransform = root;
    helper->damageButton = damage;
    helper->weaponsButton = weapons;
    // Switched off last, once the references are wired, so each test begins with a hidden pointer.
    root->SetActive(false);
  }

  GameObject* Button(const char* name, glm::vec2 at) {
    GameObject* b = engine::NewUiObject(name, canvas->transform());
    engine::RectOf(b)->Place({0.5f, 0.5f}, at, {300.0f, 160.0f});
    return b;
  }

  // Reads the state through the whole parent chain, which matters because the pointer becomes a
  // child of a button.
  bool Shown() const { return helper->gameObject()->activeInHierarchy(); }
  glm::vec3 Where() const { return helper->transform()->position(); }

  vorn_test::TestWorld tw;
  GameObject* canvas = nullptr;
  GameObject* damage = nullptr;
  GameObject* weapons = nullptr;
  UI_Vorn_Helper* helper = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(PointerTest, EachCallPutsThePointerOnItsButtonWithItsAnimation) {
  struct Case {
    bool weapons;
    const char* button;
    const char* state;
  };
  // The rows run on one helper without a reset, so they cover a switch, a repeat on the same
  // button and a switch back.
  const Case cases[] = {
      {true, "WeaponsButton", "PointWeapons"},
      {false, "DamageButton", "PointDamage"},
      {false, "DamageButton", "PointDamage"},
      {true, "WeaponsButton", "PointWeapons"},
  };
  tw.Frame();
  EXPECT_FALSE(Shown());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.state);
    if (c.weapons)
      helper->PointingWeapons();
    else
      helper->PointingDamage();
    EXPECT_TRUE(Shown());
    GameObject* button = std::string(c.button) == "DamageButton" ? damage : weapons;
    EXPECT_EQ(helper->transform()->parent(), button->transform());
    EXPECT_EQ(helper->transform()->localPosition(), glm::vec3(0.0f));
    const glm::vec3 pivot = button->transform()->position();
    EXPECT_NEAR(Where().x, pivot.x, 1e-3f);
    EXPECT_NEAR(Where().y, pivot.y, 1e-3f);
    // Gives the animator time to leave its previous state; the checks above needed no frame.
    tw.Seconds(0.3);
    EXPECT_EQ(animator->GetCurrentStateName(), c.state);
  }
}

TEST_F(PointerTest, HiddenByOthersAndShownAgainByTheNextCall) {
  helper->PointingDamage();
  tw.Seconds(0.3);
  // The shop hides it when the player buys the upgrade.
  helper->gameObject()->SetActive(false);
  // Time passes while hidden, to show that nothing switches the pointer back on by itself.
  tw.Seconds(0.3);
  EXPECT_FALSE(Shown());
  helper->PointingWeapons();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(helper->transform()->parent(), weapons->transform());
  tw.Seconds(0.3);
  EXPECT_EQ(animator->GetCurrentStateName(), "PointWeapons");
  // Nothing left over from the earlier call pulls it back to the damage animation.
  tw.Seconds(1.0);
  EXPECT_EQ(animator->GetCurrentStateName(), "PointWeapons");
}

TEST_F(PointerTest, TwoCallsInOneFrameEndOnTheLaterButton) {
  // Both triggers are set before the animator runs; the later call must win, in place and in
  // the animation.
  helper->PointingDamage();
  helper->PointingWeapons();
  tw.Seconds(0.5);
  EXPECT_EQ(helper->transform()->parent(), weapons->transform());
  EXPECT_EQ(animator->GetCurrentStateName(), "PointWeapons");
}

TEST_F(PointerTest, AMissingButtonLeavesThePointerHiddenWithAWarning) {
  // Only the weapons reference is cleared, and one call must log exactly one warning.
  helper->weaponsButton = nullptr;
  helper->PointingWeapons();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "no button for PointingWeapons"), 1);
}

}  // namespace
