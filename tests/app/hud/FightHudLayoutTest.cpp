// The fight's HUD on every screen: upright phones from 16:9 to 20:9 and beyond, and sideways
// windows. Nothing essential overlaps, leaves the screen, or sits in the banner's strip at the
// bottom; sideways the strip of faces stays off the head's handle. The strip's faces wear their
// enemies' colours.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/SliderHandler.h"
#include "game/combat/UI_ComboMeter.h"
#include "game/combat/Vorn_DollController.h"
#include "game/control/UI_Vorn_Manipulator.h"
#include "game/match/EnemiesSliderCanvas.h"
#include "game/match/FaceItem.h"
#include "game/match/UI_Vorn_BeginFightPanel.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "support/OnScreen.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Rect;
using game::UI_Vorn_MainCanvas;

using vorn_test::Describe;
using vorn_test::Named;
using vorn_test::OnScreen;
using vorn_test::Overlap;

class FightHudLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Level_1_2"));
    director = UI_Vorn_MainCanvas::Instance();
    ASSERT_NE(director, nullptr);
    tw.Seconds(3.0);  // the fight has begun: the HUD and the handles are up
  }
  void TearDown() override { engine::Screen::SetResolution(540, 960); }

  vorn_test::TestWorld tw;
  UI_Vorn_MainCanvas* director = nullptr;
};

TEST_F(FightHudLayoutTest, EveryAspectReadsWithoutOverlap) {
  GameObject* canvas = director->gameObject();
  struct Case {
    int width, height;
    bool sideways;
  };
  const Case cases[] = {{540, 960, false},  {444, 960, false},   {432, 960, false},
                        {400, 1000, false}, {1080, 2400, false}, {768, 1024, false},
                        {1280, 720, true},  {960, 720, true},    {2560, 1080, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height));
    engine::Screen::SetResolution(k.width, k.height);
    tw.Frame();
    engine::Canvas::ForceUpdateCanvases();
    const Rect screen{0, 0, static_cast<float>(k.width), static_cast<float>(k.height)};
    const float banner = 0.08f * static_cast<float>(k.height);

    struct Piece {
      const char* name;
      Rect rect;
    };
    const std::vector<Piece> hud = {
        {"player bar", OnScreen(director->hp_PlayerSlider->gameObject())},
        {"enemy bar", OnScreen(director->hp_EnemySlider->gameObject())},
        {"strip", OnScreen(director->enemiesCanvas->gameObject())},
        {"combo", OnScreen(director->Combometer->gameObject())},
        {"combo caption", OnScreen(Named(director->Combometer->gameObject(), "Caption"))},
        {"pause button", OnScreen(Named(canvas, "PauseButton"))},
    };
    for (size_t i = 0; i < hud.size(); ++i) {
      const Rect& r = hud[i].rect;
      EXPECT_GE(r.xMin(), 0.0f) << hud[i].name << " " << Describe(r);
      EXPECT_LE(r.xMax(), screen.xMax()) << hud[i].name << " " << Describe(r);
      EXPECT_LE(r.yMax(), screen.yMax()) << hud[i].name << " " << Describe(r);
      EXPECT_GE(r.yMin(), banner) << hud[i].name << " in the banner's strip " << Describe(r);
      for (size_t j = i + 1; j < hud.size(); ++j) {
        if (std::string(hud[j].name) == "combo caption" && std::string(hud[i].name) == "combo")
          continue;  // the caption sits on its bar
        EXPECT_FALSE(Overlap(r, hud[j].rect)) << hud[i].name << " " << Describe(r) << " and "
                                              << hud[j].name << " " << Describe(hud[j].rect);
      }
    }

    // The top corners are kept for the pause button and the coin counter: the bars lie below.
    for (size_t i : {0u, 1u})
      EXPECT_LE(hud[i].rect.yMax(), hud[5].rect.yMin()) << hud[i].name << " in the top corners";

    // The pieces laid out around the middle stay whole on the screen and out of the banner.
    GameObject* prompt = director->FinishHimCanvas.get();
    ASSERT_NE(prompt, nullptr);
    for (const char* name : {"Title", "Hint", "FatalityMeter"}) {
      const Rect r = OnScreen(Named(prompt, name));
      EXPECT_GE(r.xMin(), 0.0f) << name << " " << Describe(r);
      EXPECT_LE(r.xMax(), screen.xMax()) << name << " " << Describe(r);
      EXPECT_GE(r.yMin(), banner) << name << " " << Describe(r);
      // The prompt comes up over the fight, never over the HUD it shares the screen with.
      for (const Piece& p : hud)
        EXPECT_FALSE(Overlap(r, p.rect))
            << name << " " << Describe(r) << " and " << p.name << " " << Describe(p.rect);
    }
    for (const char* name : {"3", "Fight"}) {
      const Rect r = OnScreen(Named(director->beginFightPanel->gameObject(), name));
      EXPECT_GE(r.yMin(), banner) << name << " " << Describe(r);
      EXPECT_LE(r.yMax(), screen.yMax()) << name << " " << Describe(r);
    }

    // Sideways the fighters stand tall in a short screen: the strip must leave the head's
    // handle free to grab.
    for (const auto& handle : director->widgets) {
      if (!handle || handle->gameObject()->name() != "Manipulator_Head") continue;
      const Rect h = OnScreen(handle->gameObject());
      for (const Piece& p : hud)
        EXPECT_FALSE(Overlap(h, p.rect)) << "head handle " << Describe(h) << " and " << p.name;
    }
  }
}

TEST_F(FightHudLayoutTest, StripFacesWearTheirEnemiesColours) {
  const game::EnemiesSliderCanvas* strip = director->enemiesCanvas.get();
  ASSERT_EQ(strip->faceCount(), 3);
  ASSERT_EQ(director->enemyDollControllers.size(), 3u);
  auto colorOf = [](const engine::Ref<engine::Rigidbody>& part) {
    return part->gameObject()->GetComponentInChildren<engine::MeshRenderer>(true)->material->color;
  };
  for (size_t i = 0; i < 3; ++i) {
    const game::Vorn_DollController* enemy = director->enemyDollControllers[i];
    const game::FaceItem* face = strip->faceItems[i];
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->faceImage->color, colorOf(enemy->MyHead)) << i;
    EXPECT_EQ(face->bodyImage->color, colorOf(enemy->MyBody)) << i;
  }
}

}  // namespace
