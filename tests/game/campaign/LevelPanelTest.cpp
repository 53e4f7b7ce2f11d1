// The level strip: which look, border and marks each marker shows before a fight and in the
// result, including a mission longer than the strip and markers never set up; and the overlay's
// coin counter and mission badges.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/canvas/Image.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/ui/UI_GlobalCanvas.h"
#include "game/ui/UI_LevelViewItem.h"
#include "game/ui/UI_LevelsViewPanel.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using game::UI_LevelViewItem;

// MakeStrip builds the markers, At sets the level on the campaign's loader, and Look and Looks
// turn what is switched on into text. Every test gets a new fixture, so strip and loader start
// null and MakeStrip has to come before any reading.
class LevelPanelTest : public ::testing::Test {
 public:
  // A strip of n markers, each with its five looks, border and marks; set up or not.
  void MakeStrip(int n, bool setUp = true) {
    // A second call replaces the pointer with a new strip in the same world; Look then reads the
    // newest one only.
    strip = tw.New("Strip")->AddComponent<game::UI_LevelsViewPanel>();
    for (int i = 0; i < n; ++i) {
      GameObject* go = tw.New("Marker" + std::to_string(i), strip->transform());
      auto* item = go->AddComponent<UI_LevelViewItem>();
      // The names of the five looks matter: Look prints the name of the active part, so these
      // strings are the words in the expected results.
      auto part = [&](const char* name) { return tw.New(name, go->transform()); };
      item->defaultView = part("default");
      item->done = part("done");
      item->fail = part("fail");
      item->boss = part("boss");
      item->current = part("current");
      item->border = part("border");
      item->doneMark = part("doneMark");
      item->failMark = part("failMark");
      if (setUp) item->Init();
      strip->ui_levels.push_back(item);
    }
  }
  // The loader is made on the first call and reused after that, so later calls move the level of
  // the same campaign. A test that never calls this has no campaign at all.
  void At(int level) {
    if (!loader) loader = tw.New("Campaign")->AddComponent<game::Vorn_SceneLoader>();
    loader->currentLevel = level;
  }
  // "look border done fail" of marker i, e.g. "boss B - -".
  std::string Look(int i) const {
    const UI_LevelViewItem* item = strip->ui_levels[static_cast<size_t>(i)].get();
    std::string shown;
    int count = 0;
    for (const auto& look : {item->defaultView, item->done, item->fail, item->boss, item->current})
      if (look->activeSelf()) {
        shown = look->name();
        ++count;
      }
    // Anything but exactly one active look replaces the name with the count, so no look or
    // overlapping ones cannot pass for a right answer: two active parts read "2 looks".
    if (count != 1) shown = std::to_string(count) + " looks";
    return shown + (item->border->activeSelf() ? " B" : " -") +
           (item->doneMark->activeSelf() ? " D" : " -") +
           (item->failMark->activeSelf() ? " F" : " -");
  }
  std::vector<std::string> Looks() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < strip->ui_levels.size(); ++i) out.push_back(Look(static_cast<int>(i)));
    return out;
  }

  vorn_test::TestWorld tw;
  game::UI_LevelsViewPanel* strip = nullptr;
  game::Vorn_SceneLoader* loader = nullptr;
};

TEST_F(LevelPanelTest, EachCaseShowsOneLookPerMarkerWithItsBorderAndMarks) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    int level;
    int final;  // -1 before a fight, 0 after a defeat, 1 after a victory
    V looks;
  };
  // Levels count from 0 and the last of the five markers is the boss. At level 2 markers 0 and 1
  // are done, marker 2 carries the border and marker 3 is still to come. Level 7 lies beyond index
  // 4, so no marker gets the border and the boss shows no mark, though the four before it are
  // done.
  const Case cases[] = {
      {"first level", 0, -1,
       V{"current B - -", "default - - -", "default - - -", "default - - -", "boss - - -"}},
      {"boss level", 4, -1,
       V{"done - D -", "done - D -", "done - D -", "done - D -", "boss B - -"}},
      {"won the third", 2, 1,
       V{"done - D -", "done - D -", "current B D -", "default - - -", "boss - - -"}},
      {"lost the third", 2, 0,
       V{"done - D -", "done - D -", "fail B - F", "default - - -", "boss - - -"}},
      {"lost to the boss", 4, 0,
       V{"done - D -", "done - D -", "done - D -", "done - D -", "boss B - F"}},
      {"won against the boss", 4, 1,
       V{"done - D -", "done - D -", "done - D -", "done - D -", "boss B D -"}},
      {"a mission longer than the strip", 7, -1,
       V{"done - D -", "done - D -", "done - D -", "done - D -", "boss - - -"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one world and one loader; a new strip each time keeps the looks of one case
    // from reaching the next.
    MakeStrip(5);
    At(c.level);
    if (c.final < 0)
      strip->Init();
    else
      strip->InitFinal(c.final == 1);
    EXPECT_EQ(Looks(), c.looks);
  }
}

TEST_F(LevelPanelTest, MarkersNeverSetUpStillShowTheRightLooks) {
  MakeStrip(5, /*setUp=*/false);
  // Before their own set-up every look is on, as built.
  At(1);
  strip->Init();
  EXPECT_EQ(Looks(), (std::vector<std::string>{"done - D -", "current B - -", "default - - -",
                                               "default - - -", "boss - - -"}));
}

TEST_F(LevelPanelTest, WithoutACampaignTheStripIsLeftAsItIs) {
  MakeStrip(3);
  // Puts marker 1 in a state of its own first. At is never called, so there is no campaign, and
  // the strip's Init must leave this marker as it stands.
  strip->ui_levels[1]->SetDone();
  strip->Init();
  EXPECT_EQ(Looks(), (std::vector<std::string>{"default - - -", "done - D -", "default - - -"}));
  // OnDoneMark switches the done look on without switching the default one off, and leaves the
  // small done mark hidden, hence two looks and no "D".
  strip->ui_levels[0]->OnDoneMark();
  EXPECT_EQ(Look(0), "2 looks - - -") << "the done look over what was shown";
}

TEST_F(LevelPanelTest, TheOverlayShowsTheCoinsAndBothMissionsAfterTheLast) {
  auto* gm = tw.New("GameManager")->AddComponent<game::GameManager>();
  GameObject* root = tw.New("Overlay");
  auto* overlay = root->AddComponent<game::UI_GlobalCanvas>();
  overlay->moneyLabel = tw.New("Money", root->transform())->AddComponent<engine::Text>();
  overlay->currentMission = tw.New("Here", root->transform())->AddComponent<engine::Image>();
  overlay->nextMission = tw.New("Next", root->transform())->AddComponent<engine::Image>();
  overlay->levelPanelGO = tw.New("Panel", root->transform());
  overlay->BlackCanvas = tw.New("Black", root->transform());
  // The cover starts off and the panel on, the opposite of what is expected after the first frame,
  // so both checks show a real change.
  overlay->BlackCanvas->SetActive(false);
  MakeStrip(5);
  overlay->levelsPanel = strip;
  gm->globalCanvas = overlay;
  gm->playerData.coins = 1234;
  tw.Frame();
  EXPECT_EQ(overlay->moneyLabel->text, "1234$");
  EXPECT_FALSE(overlay->levelPanelGO->activeSelf()) << "hidden at its first frame";
  EXPECT_TRUE(overlay->BlackCanvas->activeSelf()) << "the cover shown at its first frame";

  At(3);
  // Three different icons, so the sprite alone tells which mission was picked.
  const engine::Sprite* icons[3] = {engine::Sprites::Icon(engine::IconShape::Fist),
                                    engine::Sprites::Icon(engine::IconShape::Star),
                                    engine::Sprites::Icon(engine::IconShape::Skull)};
  loader->missions.resize(3);
  for (int i = 0; i < 3; ++i) {
    loader->missions[static_cast<size_t>(i)].iconMission = icons[i];
    loader->missions[static_cast<size_t>(i)].levels.resize(5);
  }
  loader->currentMission = 2;
  overlay->InitLevelPanel();
  EXPECT_EQ(overlay->currentMission->sprite, icons[2]);
  EXPECT_EQ(overlay->nextMission->sprite, icons[0]) << "after the last mission, the first";
  // InitLevelPanel also refreshes the strip: marker 3 becomes the current one without a direct
  // call to the strip's Init.
  EXPECT_EQ(Look(3), "current B - -");
  // Away from the end the next mission is simply the following one: from 0 it is 1, where from 2
  // of three it went round to 0.
  loader->currentMission = 0;
  overlay->InitLevelPanel();
  EXPECT_EQ(overlay->nextMission->sprite, icons[1]);
}

}  // namespace
