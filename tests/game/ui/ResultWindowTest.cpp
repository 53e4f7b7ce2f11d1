// The result window and the two offers around the outcome: what each ending pays, the weapon
// bar and the gift, the refusal held back 2 s of game time, and the ways back when the
// advertisement never shows or is closed before its reward.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "game/audio/SoundNames.h"

#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/ui/BetweenFightsFixture.h"
#include "game/ui/UI_BonusFinalRewardWindow.h"
#include "game/ui/UI_ResurrectionWindow.h"
#include "game/ui/UI_Vorn_FinalWindow.h"

namespace {

using engine::GameObject;

// Builds the result window by hand and hooks it to the director, so a test can either call the
// window directly or reach it through a defeat. The resurrection offer is added only by the tests
// that need it.
class ResultWindowTest : public vorn_test::BetweenFightsFixture {
 public:
  // With adsReady false no advertisement loads, so a victory is paid at once without the
  // doubled-reward offer. With true the offer opens and the payment waits for its end.
  void MakeWindow(bool adsReady = true) {
    MakeCampaign(adsReady);
    engine::BuildScope scope;
    GameObject* root = tw.New("FinalWindow");
    window = root->AddComponent<game::UI_Vorn_FinalWindow>();
    window->continueButton = NewButton("Continue", root);
    window->rewardLabelVictory = NewText("Victory", root);
    window->rewardLabelDefeat = NewText("Defeat", root);
    window->rewardWeaponShasow = NewImage("Shadow", root);
    window->rewardWeaponFill = NewImage("Fill", root);
    window->rewardWeaponProgressLabel = NewText("Percent", root);
    window->giftGO = tw.New("Gift", root->transform());
    window->openGiftEffect = tw.New("OpenGift", root->transform());
    // Starts switched off, so that finding it active later proves the gift was opened.
    window->openGiftEffect->SetActive(false);
    GameObject* b = tw.New("Bonus", root->transform());
    bonus = b->AddComponent<game::UI_BonusFinalRewardWindow>();
    bonus->reward = NewText("Reward", b);
    bonus->getBonusButton = NewButton("Get", b);
    bonus->noThanksButton = NewButton("NoThanks", b);
    b->SetActive(false);
    window->bonusFinalRewardWindow = bonus;
    // The window and its offer begin hidden; the tests read from their active state whether the
    // game has opened them.
    root->SetActive(false);
    director->finalWindow = window;
  }

  // Makes no campaign of its own: call MakeWindow first, as the director used here comes from
  // there.
  void MakeResurrection() {
    engine::BuildScope scope;
    GameObject* r = tw.New("Resurrection");
    resurrection = r->AddComponent<game::UI_ResurrectionWindow>();
    resurrection->resurrectionButton = NewButton("Revive", r);
    resurrection->noThanksButton = NewButton("NoThanks", r);
    r->SetActive(false);
    director->resurrectionWindow = resurrection;
  }

  game::UI_Vorn_FinalWindow* window = nullptr;
  game::UI_BonusFinalRewardWindow* bonus = nullptr;
  game::UI_ResurrectionWindow* resurrection = nullptr;
};

// A fresh world and campaign for one row of a table.
struct Row : ResultWindowTest {
  // GoogleTest leaves TestBody pure virtual, so this empty body is what lets a Row be created as a
  // plain local object. GoogleTest runs no SetUp or TearDown for such an object; a row depends on
  // its constructor and the Make calls alone.
  void TestBody() override {}
};

TEST_F(ResultWindowTest, ADefeatPaysForTheDamageDoneToTheEnemy) {
  struct Case {
    float enemyHealthLeft;
    int paid;
  };
  // The level is worth 100 coins and pays the share of health taken off: with 0.25 left, 0.75 of
  // 100 gives 75. An untouched enemy pays 0 and one at zero health the full 100.
  for (const Case c : {Case{1.0f, 0}, Case{0.25f, 75}, Case{0.0f, 100}}) {
    SCOPED_TRACE(c.enemyHealthLeft);
    Row t;
    t.MakeWindow();
    t.BeginFirstFight();
    game::Vorn_DollController* enemy = t.Enemy();
    enemy->currentHP = c.enemyHealthLeft * enemy->maxHp;
    // Payments are measured as a difference, so the coins the profile starts with do not matter.
    const int before = t.gm->playerData.coins;
    t.window->OnDefeat();
    EXPECT_EQ(t.window->rewardLabelDefeat->text, std::to_string(c.paid) + "$");
    EXPECT_EQ(t.gm->playerData.coins - before, c.paid);
    // An advertisement is ready in this test, so the offer is missing because a defeat has none,
    // not for want of something to show.
    EXPECT_FALSE(Shown(t.bonus));
  }
}

TEST_F(ResultWindowTest, AVictoryWithNoAdvertisementIsPaidOnceAtOnce) {
  // No advertisement can load, which takes the path that skips the offer.
  MakeWindow(false);
  tw.Frames(2);
  const int coins = gm->playerData.coins;
  window->OnVictory();
  EXPECT_FALSE(Shown(bonus));
  EXPECT_EQ(window->rewardLabelVictory->text, "100$");
  EXPECT_EQ(gm->playerData.coins - coins, 100);
  EXPECT_EQ(window->victoriesBooked(), 1);
  // The bar starts from the old progress (its first step taken at once).
  EXPECT_NEAR(window->rewardWeaponFill->fillAmount(), 0.0f, 0.021f);
  // Enough time for the bar to run from 0 to its goal of 100 / 250 = 0.4.
  tw.Seconds(1.0);
  EXPECT_NEAR(window->rewardWeaponFill->fillAmount(), 0.4f, 0.021f) << "100 of 250";
  EXPECT_EQ(window->rewardWeaponProgressLabel->text, "40%");
}

TEST_F(ResultWindowTest, TheDoubledRewardPaysTwiceTheCoinsAndTheExperienceOnce) {
  MakeWindow();
  tw.Frames(2);
  const int coins = gm->playerData.coins;
  window->OnVictory();
  ASSERT_TRUE(Shown(bonus));
  EXPECT_EQ(bonus->reward->text, "100");
  EXPECT_EQ(window->victoriesBooked(), 0) << "paid when the offer ends";
  // Pressing stops game time until the advertisement comes on; one frame later the offer is hidden
  // and time runs again, with the card still on screen.
  bonus->getBonusButton->Press();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  tw.Frame();
  EXPECT_FALSE(Shown(bonus)) << "hidden as the advertisement comes on";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  // Runs 1.1 s, past the end of the 1 s card, so the reward is granted before the card is closed.
  WatchToTheEnd();
  EXPECT_EQ(gm->playerData.coins - coins, 200);
  // Only the coins are doubled: 2 x 100 coins, but the level's 100 experience a single time.
  EXPECT_EQ(gm->playerData.experience, 100);
  EXPECT_EQ(window->rewardLabelVictory->text, "200$");
  EXPECT_EQ(window->victoriesBooked(), 1);
}

TEST_F(ResultWindowTest, WeaponProgressTable) {
  // openedAt is the fill expected right after the victory, before the bar has run; a negative
  // value means the bar is not checked in that row.
  struct Case {
    const char* what;
    int lastWeapon;
    int progressBefore;
    bool giftShown;
    float openedAt;
    bool earned;
  };
  // A weapon costs 250 experience and the victory adds 100. From 200 the bar opens at 0.8 and 300
  // completes the weapon, leaving 50. Index 2 is the last of three weapons, so nothing is left to
  // earn. From 300 the ratio would be 1.2, but the bar opens at 1.0, and 150 is left.
  const Case cases[] = {
      {"this victory completes the next weapon", 0, 200, true, 0.8f, true},
      {"every weapon already earned", 2, 0, false, -1.0f, false},
      {"progress already above 1", 0, 300, true, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row t;
    t.MakeWindow(false);
    t.tw.Frames(2);
    t.gm->playerData.indexLastCompletedWeapon = c.lastWeapon;
    t.gm->playerData.experienceProgress = c.progressBefore;
    t.window->OnVictory();
    EXPECT_EQ(t.window->giftGO->activeSelf(), c.giftShown);
    if (c.openedAt >= 0.0f) {
      // The old progress, one step of filling at most.
      const float fill = t.window->rewardWeaponFill->fillAmount();
      EXPECT_NEAR(fill, c.openedAt, 0.021f);
      // The label is worked out from the fill just read, cut down to a whole percent, because the
      // first step may already have moved the bar a little.
      EXPECT_EQ(t.window->rewardWeaponProgressLabel->text,
                std::to_string(static_cast<int>(fill * 100.0f)) + "%");
    }
    // Whether a weapon is earned is settled as the victory is booked, before the bar has finished
    // filling.
    EXPECT_EQ(t.window->weaponEarned(), c.earned);
    t.tw.Seconds(1.0);
    if (c.earned) {
      // The bar ends at exactly 1 even when the progress is above the price; by then the label has
      // given way to the gift effect.
      EXPECT_FLOAT_EQ(t.window->rewardWeaponFill->fillAmount(), 1.0f);
      EXPECT_FALSE(t.window->rewardWeaponProgressLabel->gameObject()->activeSelf());
      EXPECT_TRUE(t.window->openGiftEffect->activeSelf());
      EXPECT_EQ(t.gm->playerData.indexLastCompletedWeapon, c.lastWeapon + 1);
      // The surplus stays for the following weapon.
      EXPECT_EQ(t.gm->playerData.experienceProgress, c.progressBefore + 100 - 250);
    } else {
      EXPECT_FALSE(t.window->openGiftEffect->activeSelf());
      EXPECT_FALSE(t.window->fillRunning());
    }
  }
}

// The bar fills in steps of one physics step; it must come to rest on the progress earned,
// not a step past it.
TEST_F(ResultWindowTest, TheBarStopsOnTheProgressEarned) {
  struct Case {
    int progressBefore;  // of 250 for the next weapon; the victory adds 100
    float fill;
    const char* label;
  };
  // Each goal is the old progress plus 100, over 250: 210 / 250 = 0.84, 120 / 250 = 0.48 and 100 /
  // 250 = 0.4.
  for (const Case c : {Case{110, 0.84f, "84%"}, Case{20, 0.48f, "48%"}, Case{0, 0.4f, "40%"}}) {
    SCOPED_TRACE(c.progressBefore);
    Row t;
    t.MakeWindow(false);
    t.tw.Frames(2);
    t.gm->playerData.experienceProgress = c.progressBefore;
    t.window->OnVictory();
    t.tw.Seconds(2.0);
    // Asserted first, so that the exact comparison below reads a bar at rest and not one passing
    // through the value.
    ASSERT_FALSE(t.window->fillRunning());
    EXPECT_FLOAT_EQ(t.window->rewardWeaponFill->fillAmount(), c.fill);
    EXPECT_EQ(t.window->rewardWeaponProgressLabel->text, c.label);
  }
}

// Quitting while the doubled-reward offer still decides the payment must not lose the win.
TEST_F(ResultWindowTest, QuittingBeforeTheOfferEndsStillBooksTheVictoryOnce) {
  struct Case {
    const char* what;
    bool acceptFirst;  // the advertisement is on screen when the game quits
    bool refuseFirst;  // the offer was refused, and so already paid
  };
  const Case cases[] = {
      {"the offer untouched", false, false},
      {"its advertisement on screen", true, false},
      {"the offer already refused", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row t;
    t.MakeWindow();
    t.tw.Frames(2);
    const int coins = t.gm->playerData.coins;
    t.window->OnVictory();
    ASSERT_TRUE(Shown(t.bonus));
    // Two frames bring the card up, well before the 1 s at which its reward would be granted.
    if (c.acceptFirst) {
      t.bonus->getBonusButton->Press();
      t.tw.Frames(2);
      ASSERT_TRUE(t.net->view().showing);
    }
    if (c.refuseFirst) {
      // The refusal button appears only after 2 s of game time, so the row waits that long before
      // pressing it.
      t.tw.Seconds(2.1);
      t.bonus->noThanksButton->Press();
    }
    t.tw.world().SendApplicationQuit();
    // In the first two rows the quit itself has to book the win; in the third it was booked by the
    // refusal, and the quit must not add a second one.
    EXPECT_EQ(t.window->victoriesBooked(), 1);
    // The plain 100 in each row, even with the card on screen, because its reward has not been
    // reached.
    EXPECT_EQ(t.gm->playerData.coins - coins, 100);
    EXPECT_EQ(t.gm->playerData.lastCompletedLevel, 0) << "the level counts as won";
    // Read back from the stored preferences, since a payment held only in memory would be lost
    // with the game.
    const std::string stored = engine::Prefs::GetString("PlayerData");
    EXPECT_NE(stored.find("\"coins\":" + std::to_string(coins + 100)), std::string::npos)
        << "and it is saved";
  }
}

TEST_F(ResultWindowTest, TheRefusalComesAfterTwoSecondsOfGameTime) {
  MakeWindow();
  MakeResurrection();
  tw.Frames(2);
  window->OnVictory();
  // Opened in the same step as the victory, so that both refusals count their 2 s from the same
  // moment.
  resurrection->gameObject()->SetActive(true);
  resurrection->Open();
  for (engine::Button* no : {bonus->noThanksButton.get(), resurrection->noThanksButton.get()})
    EXPECT_FALSE(no->gameObject()->activeSelf());
  // At half speed 3.9 s of real time are 1.95 s of game time, and the further 0.2 s bring it to
  // 2.05 s. A delay counted in real time would have shown the buttons long before the first check.
  engine::Time::SetTimeScale(0.5f);
  tw.Seconds(3.9);
  EXPECT_FALSE(bonus->noThanksButton->gameObject()->activeSelf()) << "1.95 s of game time";
  tw.Seconds(0.2);
  EXPECT_TRUE(bonus->noThanksButton->gameObject()->activeSelf());
  EXPECT_TRUE(resurrection->noThanksButton->gameObject()->activeSelf());
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(ResultWindowTest, AnAdvertisementThatNeverShowsGivesThePlayerTheWayBack) {
  MakeWindow();
  tw.Frames(2);
  window->OnVictory();
  // The advertisement is loaded and offered but fails to come on screen, so the callbacks that
  // normally restart the game are not to be counted on.
  net->ForceDisplayFailure(true);
  bonus->getBonusButton->Press();
  // Disabled while the request is open, so it cannot be pressed a second time.
  EXPECT_FALSE(bonus->getBonusButton->interactable);
  tw.Seconds(2.9);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_FALSE(bonus->noThanksButton->gameObject()->activeSelf()) << "game time stood still";
  net->ForceDisplayFailure(false);
  // The wait is given up between 2.9 s and 3.1 s of real time. The refusal then shows at once,
  // though hardly any game time has passed, so giving up has to show it without the usual 2 s.
  tw.Seconds(0.2);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(bonus->noThanksButton->gameObject()->activeSelf());
  tw.Frames(3);
  EXPECT_TRUE(bonus->getBonusButton->interactable) << "the reload is ready";
  // The failed attempt has paid nothing; refusing now books the victory, once.
  bonus->noThanksButton->Press();
  EXPECT_EQ(window->victoriesBooked(), 1);
}

TEST_F(ResultWindowTest, ClosedBeforeTheRewardTheVictoryIsPaidOnceAndTheDefeatGoesOn) {
  MakeWindow();
  MakeResurrection();
  BeginFirstFight();
  const int coins = gm->playerData.coins;
  window->OnVictory();
  bonus->getBonusButton->Press();
  // After the 0.5 s at which the card can be closed, but before the 1 s at which it pays.
  tw.Seconds(0.6);
  ASSERT_TRUE(net->Close());
  tw.Frames(3);
  EXPECT_EQ(gm->playerData.coins - coins, 100);
  EXPECT_EQ(window->victoriesBooked(), 1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

  // The defeat: the offer, the advertisement closed early, then the defeat and its window.
  tw.Frames(5);
  // With an advertisement ready the director puts up the resurrection offer first; the defeat
  // itself goes on only when that offer comes to nothing.
  director->OnDefeat();
  ASSERT_TRUE(Shown(resurrection));
  resurrection->resurrectionButton->Press();
  tw.Seconds(0.6);
  ASSERT_TRUE(net->Close());
  tw.Frames(3);
  // The canvas is optional in this fixture, so it is checked only where there is one.
  EXPECT_TRUE(director->DefeatCanvas == nullptr || director->DefeatCanvas->activeSelf());
  // Hidden by hand, so that the check below passes only if the defeat opens the window.
  window->gameObject()->SetActive(false);
  tw.Seconds(3.1);
  EXPECT_TRUE(Shown(window)) << "the result window opens after the defeat";
  EXPECT_TRUE(director->Result());
}

TEST_F(ResultWindowTest, ResurrectionWatchedToTheEndBringsThePlayerBack) {
  MakeWindow();
  MakeResurrection();
  BeginFirstFight();
  director->OnDefeat();
  ASSERT_TRUE(Shown(resurrection));
  resurrection->resurrectionButton->Press();
  WatchToTheEnd();
  EXPECT_FALSE(director->Result());
  EXPECT_FALSE(Shown(resurrection));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  // Longer than the 3.1 s within which the result window opens after a real defeat, so a defeat
  // still pending would show by now.
  tw.Seconds(3.5);
  EXPECT_FALSE(Shown(window)) << "no result window: the fight goes on";
}

}  // namespace

namespace {

// The windows' moments ask for their sounds: coins when a reward is paid, the weapon's when the
// gift opens, the purchase's when an upgrade is bought (heard through a null device).
class WindowSoundsTest : public ResultWindowTest {
 public:
  // Call it before the windows are built, as the test does, so the device is there for their
  // sounds. The returned pointer is borrowed: the audio system in the test's world owns the
  // device, and the pointer must not outlive that world or be deleted.
  engine::NullAudioDevice* Listen() {
    auto device = std::make_unique<engine::NullAudioDevice>();
    // Taken before the move below, after which device no longer holds anything.
    engine::NullAudioDevice* null = device.get();
    engine::AudioOptions o;
    o.device = std::move(device);
    // No sound data is needed, because the test only counts which sounds were asked for.
    o.loadSounds = false;
    tw.world().AddSystem<engine::AudioSystem>(std::move(o))->Start();
    return null;
  }
};

TEST_F(WindowSoundsTest, APaidVictoryChimesItsCoinsAndAnEarnedWeaponItsOwnSound) {
  engine::NullAudioDevice* null = Listen();
  MakeWindow(false);
  tw.Frames(2);
  // 200 and the victory's 100 make 300, over the price of 250.
  gm->playerData.experienceProgress = 200;  // this victory completes the next weapon
  window->OnVictory();
  // Leaves time for the bar to fill and the gift to open, which is when the weapon's sound is
  // asked for.
  tw.Seconds(3.0);
  EXPECT_GE(null->Count(game::sounds::kCoins), 1);
  EXPECT_EQ(null->Count(game::sounds::kWeaponEarned), 1);
}

}  // namespace
