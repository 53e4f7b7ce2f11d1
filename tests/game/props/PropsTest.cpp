// The scene props: the knock-out collider's threshold, the plant randomizer's odds, the switch's
// slide and the reload keys.
#include <vector>

#include <gtest/gtest.h>

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Sprites.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/core/Input.h"
#include "game/props/FixResolution.h"
#include "game/props/KillableCollider.h"
#include "game/props/Restart.h"
#include "game/props/Switch.h"
#include "game/props/TreeRandomizer.h"
#include "game/sandbox/DollController.h"
#include "support/TestWorld.h"

namespace {

// A layer index, not a mask: the fixture shifts it into FatalLayers, while Hit sets it on the fist
// as it is.
constexpr int kFatal = 20;

// Collisions are built by hand and passed straight to OnCollisionEnter, so speed and layer are
// exact and no physics step is involved.
class KillableColliderTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::BuildScope scope;
    doll = tw.New("Doll")->AddComponent<game::DollController>();
    killable = tw.New("Head", doll->transform())->AddComponent<game::KillableCollider>();
    killable->MyDollController = doll;
    killable->FatalLayers = 1 << kFatal;
    killable->FXs = {engine::RegisterPrefab(
        "test.KnockFx", [](engine::Transform* p) { return engine::NewGameObject("KnockFx", p); })};
    fist = tw.New("Fist");
    fist->SetLayer(kFatal);
    fistCollider = fist->AddComponent<engine::SphereCollider>();
  }

  void Hit(glm::vec3 relativeVelocity, int layer = kFatal) {
    // Set on every hit, so a layer passed to one call does not carry over into the next.
    fist->SetLayer(layer);
    engine::Collision c;
    c.collider = fistCollider;
    c.gameObject = fist;
    c.relativeVelocity = relativeVelocity;
    c.contacts.push_back(engine::ContactPoint{glm::vec3(0.0f, 1.0f, 0.0f)});
    killable->OnCollisionEnter(c);
  }
  // Counts by switching each effect off until Find, which must pass over inactive objects for the
  // loop to end, returns null. A call therefore uses up what it counts: after a knock-out the
  // first call gives 1 and the next gives 0, unless something new was spawned.
  int Effects() const {
    int n = 0;
    while (engine::GameObject::Find("KnockFx")) {
      engine::GameObject::Find("KnockFx")->SetActive(false);
      ++n;
    }
    return n;
  }

  vorn_test::TestWorld tw;
  game::DollController* doll = nullptr;
  game::KillableCollider* killable = nullptr;
  engine::GameObject* fist = nullptr;
  engine::Collider* fistCollider = nullptr;
};

TEST_F(KillableColliderTest, ExactlyOneUnitASecondDoesNothingJustAboveKnocksOutOnce) {
  Hit({0.0f, 1.0f, 0.0f});  // a speed of exactly 1
  EXPECT_TRUE(doll->enabled());
  EXPECT_EQ(Effects(), 0);
  Hit({1.001f, 0.0f, 0.0f}, 3);  // not a fatal layer
  EXPECT_TRUE(doll->enabled());
  // The hit points down the negative axis, so it is the length of the velocity that has to pass 1,
  // not a signed component.
  Hit({0.0f, -1.001f, 0.0f});
  EXPECT_FALSE(doll->enabled());
  EXPECT_EQ(Effects(), 1);
  // Out already: later hits spawn nothing more.
  Hit({0.0f, 0.0f, 30.0f});
  EXPECT_EQ(Effects(), 0);
}

TEST_F(KillableColliderTest, ADollThatIsNotKillableSurvivesAnyHitWithoutAnEffect) {
  doll->Killable = false;
  Hit({0.0f, 0.0f, 50.0f});
  EXPECT_TRUE(doll->enabled());
  EXPECT_EQ(Effects(), 0);
}

// A pot with n plants, its randomizer run once for one seed; the shown plant's index or -1.
int ShownPlant(vorn_test::TestWorld& tw, int n, std::uint64_t seed, glm::vec3* scale = nullptr,
               bool ownNumbers = false) {
  // The game's generator is seeded in both modes; with ownNumbers the randomizer gets the same
  // seed as well.
  engine::Random::InitState(seed);
  engine::GameObject* pot = nullptr;
  std::vector<engine::GameObject*> plants;
  {
    engine::BuildScope scope;
    pot = tw.New("Pot");
    auto* r = pot->AddComponent<game::TreeRandomizer>();
    if (ownNumbers) r->seed = seed;
    for (int i = 0; i < n; ++i) {
      plants.push_back(tw.New("Plant", pot->transform()));
      r->Trees.push_back(plants.back());
    }
  }
  tw.Frame();
  int shown = -1;
  for (int i = 0; i < n; ++i) {
    if (!plants[static_cast<size_t>(i)]->activeSelf()) continue;
    EXPECT_EQ(shown, -1) << "two plants shown";
    shown = i;
    // Written only when a plant is shown; otherwise the caller's value stays as it was.
    if (scale) *scale = plants[static_cast<size_t>(i)]->transform()->localScale();
  }
  // The plants go with their pot, so the hundreds of runs in one world do not pile up objects. The
  // pointers in the list are dead from here on.
  engine::DestroyImmediate(pot);
  return shown;
}

class TreeRandomizerTest : public ::testing::TestWithParam<bool> {};

TEST_P(TreeRandomizerTest, NoTreesShowsNothingAndNTreesShowNoneOnceInNPlusOne) {
  vorn_test::TestWorld tw;
  const bool own = GetParam();
  EXPECT_EQ(ShownPlant(tw, 0, 7, nullptr, own), -1);
  constexpr int kTrees = 3, kRuns = 400;
  std::vector<int> counts(kTrees + 1, 0);
  for (int s = 0; s < kRuns; ++s) {
    // A value inside the allowed range, so a run that shows no plant passes the scale checks
    // below.
    glm::vec3 scale(0.7f);
    const int shown = ShownPlant(tw, kTrees, static_cast<std::uint64_t>(s) + 1, &scale, own);
    // Shifted by one because no plant is -1: slot 0 counts the empty pots and slot 3 counts tree
    // 2.
    ++counts[static_cast<size_t>(shown + 1)];
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(scale[axis], 0.5f);
      EXPECT_LE(scale[axis], 0.9f);
    }
  }
  // Each of the four cases (none, tree 0, 1, 2) about a quarter of the time.
  for (int c : counts) {
    // With 400 runs the expected count is 100, and 56 to 144 passes. The seeds are the fixed
    // numbers 1 to 400, so the counts do not vary from one execution to the next.
    EXPECT_GT(c, kRuns / 4 - 45);
    EXPECT_LT(c, kRuns / 4 + 45);
  }
}

// From the game's random numbers and from a generator of its own.
INSTANTIATE_TEST_SUITE_P(Both, TreeRandomizerTest, ::testing::Bool());

TEST(TreeRandomizerOwnNumbersTest, ASeededRandomizerLeavesTheGamesNumbersAlone) {
  vorn_test::TestWorld tw;
  engine::Random::InitState(5);
  // The first number that follows a seeding with 5.
  const float expected = engine::Random::value();
  ShownPlant(tw, 3, 5, nullptr, true);  // seeds the game's numbers with 5 as well
  // ShownPlant has seeded with 5 again, so this is that same first number only if the randomizer
  // drew nothing from the game's generator in between.
  EXPECT_EQ(engine::Random::value(), expected);
}

TEST(SwitchTest, ASecondPressDuringTheSlideHasNoEffect) {
  vorn_test::TestWorld tw;
  game::Switch* sw = nullptr;
  engine::Button* button = nullptr;
  engine::Slider* slider = nullptr;
  engine::Image* handle = nullptr;
  {
    engine::BuildScope scope;
    engine::GameObject* root = engine::NewUiObject("Switch");
    button = root->AddComponent<engine::Button>();
    engine::GameObject* track = engine::NewUiObject("Track", root->transform());
    slider = track->AddComponent<engine::Slider>();
    handle = engine::NewUiObject("Handle", track->transform())->AddComponent<engine::Image>();
    // The switch is handed the handle and the sprites but not the button or the slider, so it
    // depends on this arrangement: button on its own object, slider on a child, handle below the
    // slider.
    sw = root->AddComponent<game::Switch>();
    sw->switchHandle = handle;
    sw->switchOn = engine::Sprites::Circle();
    sw->switchOff = engine::Sprites::Ring();
  }
  tw.Frame();
  button->Press();
  // The state flips at the press itself, not at the end of the slide.
  EXPECT_TRUE(sw->isOn);
  tw.Frame();
  button->Press();  // still sliding
  EXPECT_TRUE(sw->isOn);
  tw.Frames(12);  // 10 units a second covers the whole range in a tenth of a second
  EXPECT_EQ(slider->value(), 1.0f);
  EXPECT_EQ(handle->sprite, engine::Sprites::Circle());
  // The slide is over, so this press counts again and sends the switch back.
  button->Press();
  EXPECT_FALSE(sw->isOn);
  tw.Frames(12);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(handle->sprite, engine::Sprites::Ring());
}

TEST(RestartKeysTest, WithRestartKeyAtNoneNothingReloadsAndWithAKeyItReloads) {
  vorn_test::TestWorld tw;
  engine::SceneManager::Register("test.RestartScene", [](engine::Scene&) {});
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("test.RestartScene"));
  auto* restart = tw.New("Restart")->AddComponent<game::Restart>();
  auto* fix = tw.New("Fix")->AddComponent<game::FixResolution>();
  tw.Frame();
  // None is pressed as well: a restart key left at None must not match a key event that carries
  // None.
  for (engine::KeyCode key : {engine::KeyCode::Escape, engine::Key('r'), engine::KeyCode::None}) {
    engine::Input::InjectKeyDown(key);
    tw.Frame();
    engine::Input::InjectKeyUp(key);
    EXPECT_FALSE(engine::SceneManager::loadPending());
  }
  // The same key that did nothing in the loop now asks for the reload, so the setting alone makes
  // the difference.
  fix->restartKey = engine::Key('r');
  engine::Input::InjectKeyDown(engine::Key('r'));
  tw.Frame();
  // The load is only requested at this point; it is still waiting when the frame has ended.
  EXPECT_TRUE(engine::SceneManager::loadPending());
  (void)restart;
}

}  // namespace
