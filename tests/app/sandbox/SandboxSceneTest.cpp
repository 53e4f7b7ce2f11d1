// The free-play scene: its dolls stand on their own targets untouched (settling a little into
// their knees), and dragged into each other they drop; the flash of a knock-out goes out again;
// the slow-motion switch reads apart from its label and slows the scene while it is on; on an
// upright phone and in a sideways window the rings keep their size beside the dolls.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/pilot/SandboxPilot.h"
#include "game/props/KillableCollider.h"
#include "game/props/Switch.h"
#include "game/sandbox/DollController.h"
#include "game/sandbox/ObjectManipulation.h"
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

// Free play has no director to clear a knock-out's flash: each effect a doll's struck parts
// spawn must go out by itself, or it hangs in the air for the rest of the scene.
TEST(SandboxSceneTest, AKnockOutsFlashGoesOutByItself) {
  struct Case {
    const char* scene;
    std::vector<const char*> dolls;
  };
  const Case cases[] = {{"Sandbox", {"BlueDoll", "RedDoll"}},
                        {"RecordingDemo", {"RedDoll", "BlueDoll"}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.scene);
    vorn_test::TestWorld tw;
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(k.scene));
    tw.Frames(2);
    for (const char* name : k.dolls) {
      engine::GameObject* doll = engine::GameObject::Find(name);
      ASSERT_NE(doll, nullptr) << name;
      const auto struck = doll->GetComponentsInChildren<game::KillableCollider>(true);
      ASSERT_FALSE(struck.empty()) << name;
      for (const game::KillableCollider* part : struck) {
        ASSERT_FALSE(part->FXs.empty()) << name << " " << part->gameObject()->name();
        for (const engine::Prefab* fx : part->FXs) {
          engine::Ref<engine::GameObject> flash = engine::Instantiate(
              fx, glm::vec3(0.0f, 1.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
          ASSERT_TRUE(flash) << name;
          tw.Seconds(1.0);
          EXPECT_FALSE(flash) << name << " " << part->gameObject()->name()
                              << ": the flash is still there a second later";
        }
      }
    }
  }
}

// An element's rectangle on the screen, in pixels.
engine::Rect OnScreen(const engine::GameObject* go) {
  const auto c = engine::RectOf(go)->GetWorldCorners();
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

TEST(SandboxSceneTest, TheSlowSwitchReadsApartFromItsLabelKeepsItsKnobInsideAndSlowsTheScene) {
  vorn_test::TestWorld tw;
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Sandbox"));
  tw.Frames(2);
  engine::GameObject* root = engine::GameObject::Find("Switch");
  ASSERT_NE(root, nullptr);
  auto* sw = root->GetComponent<game::Switch>();
  ASSERT_NE(sw, nullptr);
  engine::GameObject* label = root->transform()->Find("Label")->gameObject();
  engine::GameObject* handle = root->transform()->Find("Track/Handle")->gameObject();

  const engine::Rect body = OnScreen(root);
  // The label's text is set to the right of its box: it must end before the pill begins.
  const engine::Rect box = OnScreen(label);
  const auto* text = label->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  const float pixelsPerUnit = box.width / engine::RectOf(label)->rect().width;
  EXPECT_GT(text->preferredWidth() * pixelsPerUnit, 0.0f);
  EXPECT_LE(box.xMax(), body.xMin()) << "the label runs into the switch";
  EXPECT_GE(box.xMax() - text->preferredWidth() * pixelsPerUnit, 0.0f) << "the label is cut off";

  struct Case {
    bool on;
    float timeScale;
  };
  const Case cases[] = {{false, 1.0f}, {true, 0.3f}, {false, 1.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.on ? "on" : "off");
    if (sw->isOn != k.on) sw->OnClickSwitchButton();
    tw.Seconds(0.5);
    EXPECT_EQ(sw->isOn, k.on);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), k.timeScale);
    const engine::Rect knob = OnScreen(handle);
    EXPECT_NEAR(knob.width, knob.height, 0.5f) << "the knob is drawn out of round";
    EXPECT_GE(knob.xMin(), body.xMin());
    EXPECT_LE(knob.xMax(), body.xMax()) << "the knob sticks out of the switch";
    EXPECT_GE(knob.yMin(), body.yMin());
    EXPECT_LE(knob.yMax(), body.yMax()) << "the knob sticks out of the switch";
  }
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// The picture's scale follows the screen's height; the rings must too, or in a wide window they
// swell past the dolls and one doll's ring covers the other's.
TEST(SandboxSceneTest, OnEveryScreenTheRingsOfOneDollStayOffTheOthersAndTheTextFits) {
  struct Case {
    int width, height;
  };
  const Case cases[] = {{540, 960}, {444, 960}, {768, 1024}, {1280, 720}, {2560, 1080}};
  vorn_test::TestWorld tw;
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Sandbox"));
  tw.Frames(2);
  auto* knobs = engine::GameObject::Find("DollKnobs")->GetComponent<game::ObjectManipulation>();
  ASSERT_NE(knobs, nullptr);
  ASSERT_EQ(knobs->Knobs.size(), knobs->Manipulatable.size());
  const size_t perDoll = knobs->Knobs.size() / 2;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height));
    engine::Screen::SetResolution(k.width, k.height);
    tw.Frames(2);
    engine::Canvas::ForceUpdateCanvases();
    for (size_t a = 0; a < perDoll; ++a)
      for (size_t b = perDoll; b < knobs->Knobs.size(); ++b)
        EXPECT_FALSE(Overlap(OnScreen(knobs->Knobs[a]->gameObject()),
                             OnScreen(knobs->Knobs[b]->gameObject())))
            << "ring " << a << " of the blue doll over ring " << b - perDoll << " of the red";
    for (const char* name : {"Title", "Hint"}) {
      engine::GameObject* caption = engine::GameObject::Find(name);
      ASSERT_NE(caption, nullptr) << name;
      const engine::Rect box = OnScreen(caption);
      const auto* text = caption->GetComponent<engine::Text>();
      ASSERT_NE(text, nullptr) << name;
      const float pixels =
          text->preferredWidth() * box.width / engine::RectOf(caption)->rect().width;
      EXPECT_LE(pixels, static_cast<float>(k.width)) << name << " is cut off";
    }
  }
  engine::Screen::SetResolution(540, 960);
}

}  // namespace
