// Each moment of a fight asks for its sound: the fixture's fight with the fight's sounds on the
// director and the null device recording what is asked for.
#include "game/audio/FightSounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Prefab.h"
#include "game/FightFixture.h"
#include "game/audio/SoundNames.h"
#include "game/audio/UiSounds.h"
#include "game/combat/Strike.h"
#include "game/combat/UI_FatalityMeter.h"
#include "game/combat/Vorn_Weapon.h"
#include "game/match/UI_Vorn_BeginFightPanel.h"

namespace {

using game::Blow;
using game::FightSounds;
using game::RagdollItem;
using game::Vorn_DollController;
namespace sounds = game::sounds;

// Puts a null audio device under the fixture's fight. Tests deliver blows or run the clock, then
// read the device's record of names, volumes, pitches and times. MakeSoundFight or SetUpBlows must
// come first; the pointers below are null until then.
class FightSoundsTest : public vorn_test::FightFixture {
 public:
  // The fight's sounds and a null device, then the fight as the fixture makes it.
  void MakeSoundFight(int enemies = 1) {
    auto device = std::make_unique<engine::NullAudioDevice>();
    // Taken before the move: ownership goes on with the options, and the tests only read and clear
    // the record through this pointer.
    null = device.get();
    engine::AudioOptions o;
    o.device = std::move(device);
    o.loadSounds = false;
    tw.world().AddSystem<engine::AudioSystem>(std::move(o))->Start();
    MakeFight(enemies);
    fightSounds = director->gameObject()->AddComponent<FightSounds>();
  }
  // Goes through the walk-in so that both fighters are fighting, then forgets the sounds made on
  // the way. Counts in the tests therefore start from zero.
  void SetUpBlows() {
    MakeSoundFight();
    BeginFirstFight();
    enemy = Enemy(0);
    null->played.clear();
  }
  // part is an index into the fixture's ragdoll: 0 the torso, 1 the head, 2 another box. It is not
  // checked, and the fighters here have three parts.
  static RagdollItem* Item(Vorn_DollController* f, int part) {
    return f->GetComponent<game::RagdollHandler>()
        ->ragdoll[static_cast<size_t>(part)]
        ->GetComponent<RagdollItem>();
  }
  static engine::Rigidbody* Body(engine::Component* c) {
    return c->GetComponent<engine::Rigidbody>();
  }
  // A contact delivered as the physics step would, with the striker moving at that velocity.
  template <class Striker>
  void Strike(Striker* striker, RagdollItem* struck, glm::vec3 velocity) {
    Body(striker)->SetVelocity(velocity);
    Body(struck)->SetVelocity(glm::vec3(0.0f));
    engine::Collision c;
    c.collider = struck->GetComponent<engine::Collider>();
    c.rigidbody = Body(struck);
    c.gameObject = struck->gameObject();
    c.transform = struck->transform();
    c.relativeVelocity = velocity;
    c.contacts.push_back(
        engine::ContactPoint{struck->transform()->position(), glm::vec3(-1.0f, 0.0f, 0.0f), 0.0f,
                             striker->template GetComponent<engine::Collider>(), c.collider});
    // Only the striker's handler is called. The bodies need not overlap, and one contact gives one
    // call.
    striker->OnCollisionEnter(c);
  }

  engine::NullAudioDevice* null = nullptr;
  FightSounds* fightSounds = nullptr;
  Vorn_DollController* enemy = nullptr;
};

TEST(FightSoundsRules, HarderBlowsAreLouderAndLowerFasterOnesLouderAndBrighter) {
  const float minV = 10.0f;
  auto sound = [&](float damage, float speed, bool weapon = false, bool head = false) {
    Blow b;
    b.damage = damage;
    b.speed = speed;
    b.weapon = weapon;
    b.head = head;
    return FightSounds::SoundOf(b, minV);
  };
  // soft and hard differ only in damage, soft and fast only in speed, so each comparison below
  // tries one cause.
  const auto soft = sound(1.0f, 10.0f), hard = sound(12.0f, 10.0f), fast = sound(1.0f, 25.0f);
  EXPECT_EQ(soft.name, sounds::kThud);
  EXPECT_GT(hard.volume, soft.volume);
  EXPECT_LT(hard.pitch, soft.pitch);
  EXPECT_GT(fast.volume, soft.volume);
  EXPECT_GT(fast.pitch, soft.pitch);
  EXPECT_EQ(sound(5.0f, 12.0f, false, true).name, sounds::kHeadHit);
  EXPECT_EQ(sound(5.0f, 12.0f, true, true).name, sounds::kWeaponHit);
  // Beyond the scale it holds at its ends, and nonsense stays inside it.
  for (const auto& s : {sound(1e6f, 1e6f), sound(-5.0f, -1.0f), sound(0.0f, 0.0f)}) {
    EXPECT_GE(s.volume, 0.3f);
    EXPECT_LE(s.volume, 1.0f);
    EXPECT_GE(s.pitch, 0.8f);
    EXPECT_LE(s.pitch, 1.3f);
  }
}

TEST_F(FightSoundsTest, EachKindOfBlowAsksForItsSoundFollowingItsDamage) {
  SetUpBlows();
  RagdollItem* fist = Item(player, 2);
  Strike(fist, Item(enemy, 0), glm::vec3(11.0f, 0.0f, 0.0f));
  ASSERT_EQ(null->Count(sounds::kThud), 1);
  const float light = null->Last(sounds::kThud)->volume;
  // The pause keeps the next blow from counting as part of the same touch, which would silence it
  // unless it were harder.
  tw.Seconds(0.2);
  Strike(fist, Item(enemy, 0), glm::vec3(40.0f, 0.0f, 0.0f));
  ASSERT_EQ(null->Count(sounds::kThud), 2);
  EXPECT_GT(null->Last(sounds::kThud)->volume, light);
  tw.Seconds(0.2);
  Strike(fist, Item(enemy, 1), glm::vec3(12.0f, 0.0f, 0.0f));
  EXPECT_EQ(null->Count(sounds::kHeadHit), 1);

  engine::GameObject* blade = tw.New("Blade");
  blade->AddComponent<engine::BoxCollider>();
  blade->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  auto* weapon = blade->AddComponent<game::Vorn_Weapon>();
  weapon->parent = player->GetComponent<game::RagdollHandler>();
  tw.Seconds(0.2);
  Strike(weapon, Item(enemy, 0), glm::vec3(15.0f, 0.0f, 0.0f));
  EXPECT_EQ(null->Count(sounds::kWeaponHit), 1);
  // Blows of the fight are slowed with it.
  tw.Seconds(0.2);
  // Set only around the blow, so the pauses run at full speed and the pitch is taken as the blow
  // lands.
  engine::Time::SetTimeScale(0.5f);
  Strike(fist, Item(enemy, 0), glm::vec3(11.0f, 0.0f, 0.0f));
  engine::Time::SetTimeScale(1.0f);
  // 0.7 lies under SoundOf's lowest pitch of 0.8, so only the slowing can bring it there; half of
  // even the highest, 1.3, is 0.65.
  EXPECT_LT(null->Last(sounds::kThud)->pitch, 0.7f);
  // A touch too slow to strike makes no blow's sound.
  const size_t before = null->played.size();
  Strike(fist, Item(enemy, 0), glm::vec3(5.0f, 0.0f, 0.0f));
  EXPECT_EQ(null->played.size(), before);
}

TEST_F(FightSoundsTest, ATouchTooSlowToCountPuffsWithTheCue) {
  SetUpBlows();
  auto* cue = player->gameObject()->AddComponent<game::SlowBlowCue>();
  cue->cueTemplate = engine::RegisterPrefab(
      "test.TooSlow", [](engine::Transform* p) { return engine::NewGameObject("TooSlow", p); });
  // The head is being pushed toward the enemy, and touches it too slowly.
  player->head.Target->transform()->SetPosition(player->head.startTargetPosition +
                                                glm::vec3(0.4f, 0.0f, 0.0f));
  tw.Frame();
  Strike(Item(player, 1), Item(enemy, 0), glm::vec3(5.0f, 0.0f, 0.0f));
  // The cue shows itself inside the contact; its sound may follow a frame later, hence the frame
  // before each count.
  ASSERT_EQ(cue->shown(), 1);
  tw.Frame();
  EXPECT_EQ(null->Count(sounds::kTooSlow), 1);
  EXPECT_EQ(null->Count(sounds::kThud), 0);
  // Within the cue's interval it shows nothing, and nothing is heard either.
  Strike(Item(player, 1), Item(enemy, 0), glm::vec3(5.0f, 0.0f, 0.0f));
  tw.Frame();
  EXPECT_EQ(null->Count(sounds::kTooSlow), 1);
  tw.Seconds(0.7);
  Strike(Item(player, 1), Item(enemy, 0), glm::vec3(5.0f, 0.0f, 0.0f));
  tw.Frame();
  EXPECT_EQ(null->Count(sounds::kTooSlow), 2);
  // A cue made again in place of the old one is the one heard.
  const auto* look = cue->cueTemplate;
  // The frame lets the old cue go before the new one is added. The new one counts its showings
  // from zero, so after the old one's two its first must still be noticed.
  engine::Destroy(cue);
  tw.Frame();
  auto* again = player->gameObject()->AddComponent<game::SlowBlowCue>();
  again->cueTemplate = look;
  tw.Seconds(0.7);
  Strike(Item(player, 1), Item(enemy, 0), glm::vec3(5.0f, 0.0f, 0.0f));
  ASSERT_EQ(again->shown(), 1);
  tw.Frame();
  EXPECT_EQ(null->Count(sounds::kTooSlow), 3);
}

TEST_F(FightSoundsTest, TheSoundsDrawNoneOfTheFightsRandomNumbers) {
  SetUpBlows();
  // Seeding twice with the same number first reads the draw to expect, then rewinds. One draw made
  // by a sound in between would shift the last one.
  engine::Random::InitState(5);
  const int next = engine::Random::Range(0, 1 << 30);
  engine::Random::InitState(5);
  for (int i = 0; i < 5; ++i) {
    // Sent straight to blowLanded's listeners, so no contact has to be delivered and the combat
    // code behind one stays out of the test.
    Blow b;
    b.striker = player;
    b.struck = enemy;
    b.damage = 2.0f * static_cast<float>(i + 1);  // each louder than the last, so each is heard
    b.speed = 12.0f;
    director->blowLanded.Invoke(b);
  }
  // Shows that the sounds were really asked for; silence would pass the check below.
  EXPECT_EQ(null->Count(sounds::kThud), 5);
  EXPECT_EQ(engine::Random::Range(0, 1 << 30), next);
}

TEST_F(FightSoundsTest, PartsTouchingTogetherSoundOnceUnlessAHarderBlowFollows) {
  SetUpBlows();
  // No time passes between these blows. 20 is heard, 11 from another part is lighter and stays
  // silent, 60 is harder and is heard again.
  Strike(Item(player, 2), Item(enemy, 0), glm::vec3(20.0f, 0.0f, 0.0f));
  Strike(Item(player, 1), Item(enemy, 0), glm::vec3(11.0f, 0.0f, 0.0f));
  EXPECT_EQ(null->Count(sounds::kThud), 1);
  Strike(Item(player, 0), Item(enemy, 0), glm::vec3(60.0f, 0.0f, 0.0f));
  EXPECT_EQ(null->Count(sounds::kThud), 2);
  // The other fighter's blows are counted on their own.
  Strike(Item(enemy, 2), Item(player, 0), glm::vec3(11.0f, 0.0f, 0.0f));
  // 11 is far lighter than the player's 60 just before, and is heard all the same because each
  // striker has its own reckoning.
  EXPECT_EQ(null->Count(sounds::kThud), 3);
}

TEST_F(FightSoundsTest, AFastSwingThatMissesSwishesOnceAndOneThatLandsDoesNot) {
  SetUpBlows();
  engine::Rigidbody* hand = Body(Item(player, 2));
  // The fixture sets up only the head, so the swinging hand has to be given.
  player->RHand.BoneRB = hand;
  // Plays a swing as one speed for each step, rising to a peak and falling back. With landAtPeak a
  // blow is delivered at speeds of 12 or more, which in these lists is only the 12.5.
  auto swing = [&](std::initializer_list<float> speeds, bool landAtPeak) {
    for (float s : speeds) {
      hand->SetVelocity(glm::vec3(s, 0.0f, 0.0f));
      tw.Step();
      if (landAtPeak && s >= 12.0f) Strike(Item(player, 2), Item(enemy, 0), glm::vec3(s, 0, 0));
    }
  };
  swing({3.0f, 11.0f, 12.5f, 9.0f, 7.0f, 4.0f, 2.0f}, false);
  EXPECT_EQ(null->Count(sounds::kSwish), 1);
  const engine::PlayedSound* swish = null->Last(sounds::kSwish);
  EXPECT_FALSE(swish->loop);

  tw.Seconds(0.3);
  swing({3.0f, 11.0f, 12.5f, 9.0f, 7.0f, 4.0f, 2.0f}, true);
  EXPECT_EQ(null->Count(sounds::kSwish), 1);
  // A slow push is no swing.
  swing({3.0f, 6.0f, 8.0f, 9.5f, 6.0f, 2.0f}, false);
  // The peak of 9.5 is under the speed that counts as a swing, which lies between it and 12.5.
  EXPECT_EQ(null->Count(sounds::kSwish), 1);
}

TEST_F(FightSoundsTest, TheCountdownTicksThreeTimesThenCallsTheFight) {
  MakeSoundFight();
  engine::GameObject* panelGo = tw.New("Countdown");
  auto* panel = panelGo->AddComponent<game::UI_Vorn_BeginFightPanel>();
  panel->go_3 = tw.New("3", panelGo->transform());
  panel->go_2 = tw.New("2", panelGo->transform());
  panel->go_1 = tw.New("1", panelGo->transform());
  panel->go_Fight = tw.New("Fight", panelGo->transform());
  // Given before the first frame: without a panel the fight would begin in that frame.
  director->beginFightPanel = panel;
  tw.Frame();
  null->played.clear();
  const double shown = engine::Time::time();
  panel->Show();
  tw.Seconds(2.5);
  ASSERT_EQ(null->Count(sounds::kCountdownTick), 3);
  ASSERT_EQ(null->Count(sounds::kCountdownFight), 1);
  std::vector<double> at;
  for (const engine::PlayedSound& p : null->played)
    if (p.name == sounds::kCountdownTick || p.name == sounds::kCountdownFight)
      at.push_back(p.time - shown);
  // Three ticks half a second apart from 0.2 s, then the fight at 1.7 s. The tolerance of 0.02 s
  // leaves room for the rounding to frames.
  const double expected[] = {0.2, 0.7, 1.2, 1.7};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(at[i], expected[i], 0.02) << i;
  EXPECT_EQ(null->played.back().name, sounds::kCountdownFight);
}

TEST_F(FightSoundsTest, TheComboMeterChimesEachTimeItFills) {
  MakeSoundFight();
  BeginFirstFight();
  combo->GainCombo(0.6f);
  tw.Frames(3);
  EXPECT_EQ(null->Count(sounds::kComboFull), 0);
  // 0.6 + 0.6 passes the full mark; the third gain finds the meter already full and must stay
  // silent.
  combo->GainCombo(0.6f);
  tw.Frames(3);
  EXPECT_EQ(null->Count(sounds::kComboFull), 1);
  combo->GainCombo(0.6f);
  tw.Frames(3);
  EXPECT_EQ(null->Count(sounds::kComboFull), 1);
  combo->ClearCombo();
  // A frame with the meter empty, so that filling it again is a new event.
  tw.Frame();
  combo->GainCombo(1.0f);
  tw.Frames(3);
  EXPECT_EQ(null->Count(sounds::kComboFull), 2);
}

TEST_F(FightSoundsTest, TheFinishingMeterTicksAtItsEndsAndItsMiddle) {
  MakeSoundFight();
  BeginFirstFight();
  engine::GameObject* prompt = tw.New("FinishHimCanvas");
  auto* meter = tw.New("Meter", prompt->transform())->AddComponent<game::UI_FatalityMeter>();
  meter->GreenFatality = meter->YellowFatality = meter->RedFatality = {1};
  director->FinishHimCanvas = prompt;
  prompt->SetActive(false);
  tw.Seconds(1.0);
  EXPECT_EQ(null->Count(sounds::kMeterTick), 0);
  prompt->SetActive(true);
  // From the middle to one end, back through the middle to the other end, and to the middle.
  tw.Seconds(2.0 / 3.0 + 4.0 / 3.0 + 2.0 / 3.0 + 0.05);
  // The run covers the end at 2/3 s, the middle, the other end at 2 s and the middle again at 8/3
  // s, with 0.05 s to spare: four ticks.
  const int ticks = null->Count(sounds::kMeterTick);
  EXPECT_EQ(ticks, 4);
  int middles = 0;
  // The middle's tick is told from the ends' by its pitch above 1.2; the comparison adds 1 or 0.
  for (const engine::PlayedSound& p : null->played) middles += p.pitch > 1.2f;
  EXPECT_EQ(middles, 2);
  prompt->SetActive(false);
  tw.Seconds(1.0);
  EXPECT_EQ(null->Count(sounds::kMeterTick), ticks);
}

TEST_F(FightSoundsTest, TheFinishingBlowLandsInSlowMotionAndTheVictoryWaitsForIt) {
  MakeSoundFight();
  BeginFirstFight();
  null->played.clear();
  Enemy(0)->DieByFatality();
  tw.Frame();
  ASSERT_EQ(null->Count(sounds::kFinishImpact), 1);
  EXPECT_FLOAT_EQ(null->Last(sounds::kFinishImpact)->pitch, 0.4f);
  tw.Seconds(0.5);
  EXPECT_EQ(null->Count(sounds::kVictory), 0);
  tw.Seconds(0.5);
  ASSERT_EQ(null->Count(sounds::kVictory), 1);
  // Measured in unscaled time, because scaled time runs slower during the slow motion and would
  // show a smaller gap.
  EXPECT_GE(
      null->Last(sounds::kVictory)->unscaledTime - null->Last(sounds::kFinishImpact)->unscaledTime,
      0.79);
  EXPECT_EQ(null->Count(sounds::kDefeat), 0);
  tw.Seconds(2.0);
  EXPECT_EQ(null->Count(sounds::kFinishImpact), 1);
  EXPECT_EQ(null->Count(sounds::kVictory), 1);
  // The slow motion is put back by hand so that it does not outlast the test.
  game::TimeLerper::ResetState();
  engine::Time::SetTimeScale(1.0f);
}

class OutcomeSounds : public FightSoundsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OutcomeSounds, PlayTheirStingOnce) {
  // The parameter picks who loses: true the enemy, false the player. The other sting is counted
  // too, so playing both would fail.
  const bool playerWins = GetParam();
  MakeSoundFight();
  BeginFirstFight();
  (playerWins ? Enemy(0) : player)->ChangeHP(-1000.0f);
  tw.Seconds(2.0);
  EXPECT_EQ(null->Count(playerWins ? sounds::kVictory : sounds::kDefeat), 1);
  EXPECT_EQ(null->Count(playerWins ? sounds::kDefeat : sounds::kVictory), 0);
}

INSTANTIATE_TEST_SUITE_P(FightSoundsTest, OutcomeSounds, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Victory" : "Defeat"; });

TEST_F(FightSoundsTest, EveryButtonClicksWhileTheMenusSoundsListen) {
  MakeSoundFight();
  engine::GameObject* ui = tw.New("UiSounds");
  ui->AddComponent<game::UiSounds>();
  engine::GameObject* buttonGo = engine::NewUiObject("Button");
  auto* button = buttonGo->AddComponent<engine::Button>();
  int clicked = 0;
  button->onClick.AddListener([&] { ++clicked; });
  // The button is given no link to UiSounds, so its click must be picked up without one; the frame
  // lets the listening begin.
  tw.Frame();
  button->Press();
  EXPECT_EQ(clicked, 1);
  ASSERT_EQ(null->Count(sounds::kClick), 1);
  EXPECT_EQ(null->Last(sounds::kClick)->bus, engine::AudioBus::Ui);
  button->interactable = false;
  // Neither sound nor onClick: clicked ends at 2, not 3.
  button->Press();
  EXPECT_EQ(null->Count(sounds::kClick), 1);
  // After the frame the listener is gone. The button still calls onClick, but silently.
  engine::Destroy(ui);
  tw.Frame();
  button->interactable = true;
  button->Press();
  EXPECT_EQ(clicked, 2);
  EXPECT_EQ(null->Count(sounds::kClick), 1);
  // The windows that have no hook of their own call one line.
  game::PlayUiSound(sounds::kCoins);
  // Works with UiSounds already destroyed, so a window can call it on its own.
  EXPECT_EQ(null->Last(sounds::kCoins)->bus, engine::AudioBus::Ui);
}

}  // namespace
