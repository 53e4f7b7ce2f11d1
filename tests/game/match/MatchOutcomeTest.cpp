// How a fight ends: the outcome latch, the victory and defeat staging (overlays, camera shots,
// finish line, scroll stopper), the resurrection with its immunity, the hand-over that pays
// and goes on to the next level or the same one, once, and the one-per-0.3 s knock effect with
// its damage number.
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/cameras/VirtualCamera.h"
#include "engine/core/Prefs.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/FightFixture.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/match/TerrainTransformer.h"
#include "game/match/Vorn_CameraController.h"
#include "game/match/WorldStopper.h"
#include "game/services/AdsManager.h"
#include "game/ui/UI_ResurrectionWindow.h"

namespace {

using engine::GameObject;
using engine::VirtualCamera;

// An advertising service with both kinds always ready.
class ReadyAds : public game::AdsManager {
 public:
  // Counted across scene loads: the service may go with the level it belongs to.
  static inline int interstitials = 0;
  bool IsLoadReward() override { return true; }
  bool IsLoadInterstitial() override { return true; }
  void ShowInterstitial() override { ++interstitials; }
};

// MakeStagedFight dresses the fight that the base fixture builds; the tests then strike through
// ChangeHP and read the result from object switches with On. Staging checks follow the blow
// directly, with no frame between, so the outcome has to be staged inside that call. What happens
// later, such as the hand-over, is checked by advancing the clock.
class MatchOutcomeTest : public vorn_test::FightFixture {
 public:
  // A fight with the overlays, the handles' container, the finish line, a scrolling piece
  // behind a stopper and the camera director with its victory shots.
  void MakeStagedFight(int enemies = 1) {
    GameObject* cam = tw.New("Camera");
    cam->transform()->SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    engine::Camera::AddMain(cam);
    shots = cam->AddComponent<game::Vorn_CameraController>();
    // The battle shot alone starts active, so finding another shot on later proves that the fight
    // switched to it.
    shots->battleCamera = Shot("battle", true);
    shots->vcam_ShowPlayer = Shot("showPlayer", false);
    shots->vcam_ShowEnemyWin = Shot("enemyWin", false);
    shots->vcam_ShowPlayerWin = Shot("playerWin", false);
    shots->vcam_ShowPlayerFatality = Shot("fatality", false);
    shots->vcam_ShowEnemyKOd = Shot("ko", false);
    // The overlays, finish line and stopper are handed to the director below this call, so
    // whatever it does on waking has not touched them.
    MakeFight(enemies);
    director->InfoCanvas = tw.New("InfoCanvas");
    director->WidgetsContainer = tw.New("WidgetsContainer");
    director->VictoryCanvas = tw.New("VictoryCanvas");
    director->DefeatCanvas = tw.New("DefeatCanvas");
    // Given after the director woke, so hidden here as its waking would have hidden them.
    director->VictoryCanvas->SetActive(false);
    director->DefeatCanvas->SetActive(false);
    GameObject* line = tw.New("FinishLine");
    director->finishLineObj = line->AddComponent<game::GyroMoveController>();
    // Starts switched off, so that an active finish line after a victory can only come from the
    // staging.
    line->SetActive(false);
    terrain = tw.New("Road")->AddComponent<game::TerrainTransformer>();
    // Any speed but zero would do: the tests tell a victory from a defeat by whether it is still 2
    // or has become 0.
    terrain->Speed = 2.0f;
    terrain->Direction = glm::vec3(-1.0f, 0.0f, 0.0f);
    auto* stopper = tw.New("WorldStopper")->AddComponent<game::WorldStopper>();
    stopper->terrains = {terrain};
    director->worldStopper = stopper;
  }

  // Sets the starting state on the shot's own object, the same switch that On reads back.
  VirtualCamera* Shot(const std::string& name, bool active) {
    GameObject* go = tw.New(name);
    auto* vc = go->AddComponent<VirtualCamera>();
    go->SetActive(active);
    return vc;
  }

  // An unset or destroyed reference counts as off, so a false result alone does not prove that the
  // object was hidden. Where that matters, assert first that it was on. The object's own switch is
  // read, whatever its parents' state.
  static bool On(const engine::Ref<GameObject>& go) { return go && go->activeSelf(); }
  static bool On(const engine::Ref<VirtualCamera>& vc) {
    return vc && vc->gameObject()->activeSelf();
  }

  game::Vorn_CameraController* shots = nullptr;
  game::TerrainTransformer* terrain = nullptr;
};

TEST_F(MatchOutcomeTest, VictoryStagesTheWinAndKeepsTheMarchGoing) {
  MakeStagedFight(1);
  auto* animator = player->gameObject()->AddComponent<engine::Animator>();
  // Switched off first, so that finding it enabled after the win shows that the victory turned it
  // on.
  animator->SetEnabled(false);
  player->baseAnimator = animator;
  BeginFirstFight();
  ASSERT_TRUE(On(director->InfoCanvas));
  ASSERT_TRUE(On(director->WidgetsContainer));

  // The blow is far larger than the enemy's health, and with one enemy in the fight its death
  // decides the match at once.
  Enemy(0)->ChangeHP(-1000.0f);
  ASSERT_TRUE(director->Result());
  EXPECT_FALSE(On(director->InfoCanvas));
  EXPECT_FALSE(On(director->WidgetsContainer)) << "the handles go away";
  ASSERT_TRUE(director->HitTexts);
  // Read through the hierarchy, so it holds whether the text's own object or a parent above it was
  // switched off.
  EXPECT_FALSE(director->HitTexts->gameObject()->activeInHierarchy()) << "no word over the win";
  EXPECT_TRUE(On(director->VictoryCanvas));
  EXPECT_FALSE(On(director->DefeatCanvas));
  EXPECT_TRUE(animator->enabled()) << "the player's victory animation plays";
  EXPECT_TRUE(director->finishLineObj->gameObject()->activeSelf());
  EXPECT_TRUE(On(shots->vcam_ShowPlayerWin));
  EXPECT_FALSE(On(shots->battleCamera));
  EXPECT_FLOAT_EQ(terrain->Speed, 2.0f) << "the scenery keeps scrolling on a victory";

  // 2.9 s and then 0.2 s more put the two checks 0.1 s before and 0.1 s after the hand-over at 3
  // s.
  tw.Seconds(2.9);
  EXPECT_TRUE(On(director->VictoryCanvas));
  tw.Seconds(0.2);
  EXPECT_FALSE(On(director->VictoryCanvas)) << "hidden at the hand-over, 3 s on";
}

TEST_F(MatchOutcomeTest, DefeatWithoutAnOfferCompletesAtOnceAndStopsTheScenery) {
  MakeStagedFight(2);
  BeginFirstFight();
  // MakeStagedFight gives the director no resurrection window, so the defeat has no answer to wait
  // for and its overlay is up within this call.
  player->ChangeHP(-1000.0f);
  ASSERT_TRUE(director->Result());
  EXPECT_FALSE(On(director->InfoCanvas));
  EXPECT_TRUE(On(director->DefeatCanvas));
  EXPECT_FALSE(On(director->VictoryCanvas));
  EXPECT_FALSE(director->finishLineObj->gameObject()->activeSelf()) << "no finish on a defeat";
  EXPECT_TRUE(On(shots->vcam_ShowPlayer)) << "first the beaten player";
  EXPECT_FLOAT_EQ(terrain->Speed, 0.0f);
  // The camera is sampled at 1.1 s, after the change from loser to winner; the next 2.0 s bring
  // the clock to 3.1 s, just past the hand-over.
  tw.Seconds(1.1);
  EXPECT_TRUE(On(shots->vcam_ShowEnemyWin)) << "then the winner";
  tw.Seconds(2.0);
  EXPECT_FALSE(On(director->DefeatCanvas));
}

TEST_F(MatchOutcomeTest, ThePlayersDeathFirstIsADefeatThatHolds) {
  // The player's death first: a defeat, and the enemy's death right after changes nothing.
  MakeStagedFight(1);
  BeginFirstFight();
  player->ChangeHP(-1000.0f);
  // The late death is tried both ways, as damage and as a direct Die call, and neither may count
  // toward the defeated enemies once the outcome is latched.
  Enemy(0)->ChangeHP(-1000.0f);
  Enemy(0)->Die();
  EXPECT_EQ(director->enemiesDefeated(), 0);
  EXPECT_TRUE(On(director->DefeatCanvas));
  EXPECT_FALSE(On(director->VictoryCanvas));
  EXPECT_FALSE(director->finishLineObj->gameObject()->activeSelf());
  // A late outcome call is ignored outright.
  director->OnVictory();
  EXPECT_FALSE(On(director->VictoryCanvas));
  // Reads of the report's outcome in these tests come after a frame, not straight after the blow;
  // keep that order when adding checks.
  tw.Frame();
  EXPECT_EQ(engine::RunReport::fields()["outcome"], "defeat");
}

TEST_F(MatchOutcomeTest, TheLastEnemysDeathFirstIsAVictoryThatHolds) {
  MakeStagedFight(1);
  BeginFirstFight();
  Enemy(0)->ChangeHP(-1000.0f);
  // After the win a deadly blow must leave the player alive, and the direct OnDefeat call below
  // must be ignored as well. The road's speed is the last witness, since a defeat would have set
  // it to 0.
  player->ChangeHP(-1000.0f);
  director->OnDefeat();
  EXPECT_TRUE(player->isLife);
  EXPECT_TRUE(On(director->VictoryCanvas));
  EXPECT_FALSE(On(director->DefeatCanvas));
  EXPECT_FLOAT_EQ(terrain->Speed, 2.0f) << "the defeat never ran";
  tw.Frame();
  EXPECT_EQ(engine::RunReport::fields()["outcome"], "victory");
}

TEST_F(MatchOutcomeTest, ResurrectionRestoresTheFightWithThreeSecondsOfImmunity) {
  // A later launch of this version: the campaign's start-up leaves the profile as it is.
  engine::Prefs::SetString("app_version", engine::Application::version());
  GameObject* owner = tw.New("GameManager");
  auto* gm = owner->AddComponent<game::GameManager>();
  // Chosen apart from the enemy's 100, so the 150 asserted on the fighter below can be traced to
  // the profile.
  gm->playerData.maxHP = 150.0f;
  auto* loader = tw.New("Campaign")->AddComponent<game::Vorn_SceneLoader>();
  loader->currentLevelData.enemyHP = 100.0f;
  // The offer depends on a rewarded advertisement being ready, which this service always reports.
  loader->adsManager = tw.New("Ads")->AddComponent<ReadyAds>();
  MakeStagedFight(2);
  GameObject* offer = tw.New("ResurrectionWindow");
  director->resurrectionWindow = offer->AddComponent<game::UI_ResurrectionWindow>();
  offer->SetActive(false);
  BeginFirstFight();
  ASSERT_FALSE(offer->activeSelf());
  ASSERT_FLOAT_EQ(player->maxHp, 150.0f);
  // The enemy is wounded before the player falls, so that a resurrection which wrongly refilled
  // its health would show up against the value kept here.
  Enemy(0)->ChangeHP(-30.0f);
  const float enemyHP = Enemy(0)->currentHP;
  // Moved off the origin, so that the return to the start position can be seen.
  player->transform()->SetPosition(glm::vec3(-2.0f, 0.0f, 0.0f));
  player->ChangeHP(-1000.0f);
  ASSERT_TRUE(director->Result());
  // A rewarded advertisement is ready: the offer opens and the defeat waits for the answer.
  EXPECT_TRUE(offer->activeSelf());
  EXPECT_FALSE(On(director->DefeatCanvas));
  EXPECT_TRUE(On(director->InfoCanvas)) << "the HUD stays while the offer is open";
  EXPECT_FLOAT_EQ(terrain->Speed, 0.0f);
  // Longer than the 3 s hand-over delay, so a hand-over started by the death itself would have
  // hidden or reloaded something by now.
  tw.Seconds(3.5);
  EXPECT_FALSE(On(director->DefeatCanvas)) << "no hand-over while the offer is open";

  // Reopens the latched outcome: the result, the player's health and place, the widgets and the
  // battle shot come back, while the road stays at speed 0.
  director->ResurrectPlayer();
  EXPECT_FALSE(director->Result());
  EXPECT_TRUE(player->isLife);
  EXPECT_FLOAT_EQ(player->currentHP, 150.0f) << "full profile health";
  EXPECT_FLOAT_EQ(Enemy(0)->currentHP, enemyHP) << "the enemy keeps its health";
  EXPECT_EQ(player->transform()->position(), glm::vec3(0.0f)) << "back at its start";
  EXPECT_TRUE(On(director->WidgetsContainer));
  EXPECT_FALSE(On(director->DefeatCanvas));
  EXPECT_TRUE(On(shots->battleCamera));
  EXPECT_FALSE(On(shots->vcam_ShowPlayer));
  EXPECT_FALSE(On(shots->vcam_ShowEnemyWin));
  EXPECT_FLOAT_EQ(terrain->Speed, 0.0f) << "the scenery stays stopped";
  tw.Frame();
  EXPECT_TRUE(engine::RunReport::fields()["outcome"].is_null()) << "the fight is open again";

  EXPECT_TRUE(player->immunity);
  player->ChangeHP(-40.0f);
  EXPECT_FLOAT_EQ(player->currentHP, 150.0f) << "a blow in the first 3 s does not hurt";
  // The second blow lands about 2.8 s into the immunity and is still absorbed. Another 0.3 s
  // passes the 3 s limit, and the third blow counts: 150 - 40 = 110.
  tw.Seconds(2.8);
  player->ChangeHP(-40.0f);
  EXPECT_FLOAT_EQ(player->currentHP, 150.0f);
  tw.Seconds(0.3);
  EXPECT_FALSE(player->immunity);
  player->ChangeHP(-40.0f);
  EXPECT_FLOAT_EQ(player->currentHP, 110.0f);

  // A later death declares the outcome again, and the offer opens again.
  offer->SetActive(false);
  // This must come after the immunity has run out, or the blow would be absorbed. The window was
  // closed by hand just before, so finding it active proves that it opened a second time.
  player->ChangeHP(-1000.0f);
  EXPECT_TRUE(director->Result());
  EXPECT_TRUE(offer->activeSelf());
  tw.Frame();
  EXPECT_EQ(engine::RunReport::fields()["outcome"], "defeat");
}

// A campaign of two test levels with the profile beside it, as the launch scene has them.
class HandOverTest : public MatchOutcomeTest {
 public:
  // Call this before MakeStagedFight: it loads the level scene, and the fight is then built inside
  // it and goes away with it on the next load.
  void MakeCampaign() {
    engine::SceneManager::Register(
        "test.OutcomeLevel", [](engine::Scene& scene) { scene.CreateGameObject("LevelMarker"); });
    engine::SceneManager::Register(
        "test.NextLevel", [](engine::Scene& scene) { scene.CreateGameObject("NextMarker"); });
    // A failed ASSERT leaves this helper but not the test that called it, so the calling test
    // would go on with gm and loader still null.
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("test.OutcomeLevel"));
    GameObject* launch = tw.New("Launch");
    gm = launch->AddComponent<game::GameManager>();
    loader = launch->AddComponent<game::Vorn_SceneLoader>();
    loader->adsManager = launch->AddComponent<ReadyAds>();
    // Its start-up finds no campaign yet and loads nothing; the test then sets the position.
    tw.Frame();
    game::Mission mission;
    // Two levels are the least that can tell moving on from starting over: a win at index 0 must
    // lead to index 1, a defeat must stay at 0.
    mission.levels.resize(2);
    mission.levels[0].sceneName = "test.OutcomeLevel";
    mission.levels[0].levelAward = 50;
    mission.levels[0].ExperiencePoints = 30;
    mission.levels[1].sceneName = "test.NextLevel";
    loader->missions = {mission};
    loader->currentLevelData = mission.levels[0];
    // The listener is added after the level's own load above, so loads counts just the scene
    // changes that the hand-over causes.
    loads = 0;
    engine::SceneManager::sceneLoaded().AddListener([this](engine::Scene&) { ++loads; });
    // The counter is static and would otherwise carry over from an earlier test in the same
    // process.
    ReadyAds::interstitials = 0;
  }
  // The saved text, not the profile in memory. Tests search it for pieces such as "indexUpHP":4,
  // so they depend on JSON written without spaces after the colon.
  std::string Stored() const { return engine::Prefs::GetString("PlayerData"); }

  game::GameManager* gm = nullptr;
  game::Vorn_SceneLoader* loader = nullptr;
  int loads = 0;
};

TEST_F(HandOverTest, AVictoryIsPaidAndTheNextLevelLoadsOnceThreeSecondsOn) {
  MakeCampaign();
  MakeStagedFight(1);
  // A Ref turns false when its object is destroyed, which the plain director pointer could not
  // show after the scene change.
  engine::Ref<game::UI_Vorn_MainCanvas> ref(director);
  BeginFirstFight();
  const int coins = gm->playerData.coins;
  Enemy(0)->ChangeHP(-1000.0f);
  // At 2.9 s nothing may have been shown, paid or queued; at 3.1 s the advertisement, the payment,
  // the save and the new position must all be there.
  tw.Seconds(2.9);
  EXPECT_FALSE(engine::SceneManager::loadPending());
  EXPECT_EQ(ReadyAds::interstitials, 0);
  EXPECT_EQ(gm->playerData.coins, coins) << "nothing paid before the hand-over";
  tw.Seconds(0.2);
  EXPECT_EQ(ReadyAds::interstitials, 1) << "the ready interstitial shows at the hand-over";
  EXPECT_EQ(gm->playerData.coins, coins + 50);
  EXPECT_EQ(gm->playerData.experienceProgress, 30);
  EXPECT_EQ(gm->playerData.lastCompletedLevel, 0);
  EXPECT_NE(Stored().find("\"coins\":" + std::to_string(coins + 50)), std::string::npos)
      << "the payment is saved";
  EXPECT_EQ(loader->currentLevel, 1);
  // Leaves ample time for a second, unwanted load to show up in the count.
  tw.Seconds(5.0);
  EXPECT_FALSE(ref) << "the old level is gone";
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "test.NextLevel");
  EXPECT_EQ(loads, 1) << "one load, and no reload of the level won";
}

TEST_F(HandOverTest, ADefeatSavesPaysItsConsolationAndStartsTheLevelOverOnce) {
  MakeCampaign();
  MakeStagedFight(1);
  BeginFirstFight();
  const int coins = gm->playerData.coins;
  // The blow is a share of the enemy's full health, because the consolation follows the damage
  // done: 0.3 × 50 gives the 15 coins expected below.
  Enemy(0)->ChangeHP(-Enemy(0)->maxHp * 0.3f);
  // No rewarded advertisement here: the defeat completes at once and is saved at once.
  loader->adsManager = nullptr;
  // Changed in memory only, so finding it in the stored text proves a save made after this line.
  // It is checked before any time passes, so the save belongs to the defeat and not to the
  // hand-over.
  gm->playerData.indexUpHP = 4;
  player->ChangeHP(-1000.0f);
  ASSERT_TRUE(director->Result());
  EXPECT_NE(Stored().find("\"indexUpHP\":4"), std::string::npos) << "a defeat saves the profile";
  tw.Seconds(3.1);
  EXPECT_EQ(gm->playerData.coins, coins + 15) << "30 % of the enemy's health of 50";
  EXPECT_EQ(loader->currentLevel, 0) << "a defeat never moves the position";
  EXPECT_FALSE(loader->lastResultVictory);
  tw.Seconds(5.0);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "test.OutcomeLevel");
  EXPECT_EQ(loads, 1);
}

TEST_F(HandOverTest, AnOpenResurrectionOfferSavesNothingUntilItIsRefused) {
  MakeCampaign();
  MakeStagedFight(1);
  GameObject* offer = tw.New("ResurrectionWindow");
  director->resurrectionWindow = offer->AddComponent<game::UI_ResurrectionWindow>();
  offer->SetActive(false);
  BeginFirstFight();
  // Taken once the fight has begun, so that saves made while starting up are not mistaken for one
  // made during the offer.
  const std::string before = Stored();
  gm->playerData.indexUpDamage = 6;
  player->ChangeHP(-1000.0f);
  ASSERT_TRUE(offer->activeSelf()) << "the offer is open";
  tw.Seconds(3.5);
  EXPECT_EQ(Stored(), before) << "nothing saved while the offer is open";
  EXPECT_EQ(loads, 0);
  // Refusing saves at once and starts the 3 s delay from here; the 3.5 s spent on the open offer
  // do not count toward it.
  director->ContinueDefeat();  // refused
  EXPECT_NE(Stored().find("\"indexUpDamage\":6"), std::string::npos);
  tw.Seconds(3.1);
  // Extra frames for the requested scene load to be carried out and reach the listener.
  tw.Frames(2);
  EXPECT_EQ(loads, 1);
}

TEST_F(MatchOutcomeTest, TwoHardBlowsWithinAThirdOfASecondMakeOneKnockAndOneNumber) {
  MakeStagedFight(1);
  BeginFirstFight();
  // Matches names by their beginning, so a suffix added to a spawned object does not matter.
  // Children are not counted, just root objects.
  auto countNamed = [&](const std::string& name) {
    int n = 0;
    for (GameObject* go : tw.scene().GetRootGameObjects())
      if (go->name().rfind(name, 0) == 0) ++n;
    return n;
  };
  const int knocksBefore = countNamed("Knock");
  const glm::vec3 at(1.0f, 0.0f, 0.0f);
  int made = 0;
  // The blows fall at 0 s and 0.1 s. The second meets the first effect still alive, so CreateKnock
  // returns null and no number is made for it.
  for (int blow = 0; blow < 2; ++blow) {
    if (director->CreateKnock(at)) {
      ++made;
      game::UI_Vorn_MainCanvas::MakeDmgNumbers(at, "12", false);
    }
    tw.Seconds(0.1);
  }
  EXPECT_EQ(made, 1);
  EXPECT_EQ(countNamed("Knock") - knocksBefore, 1);
  EXPECT_EQ(countNamed("Number"), 1);
  // The loop ended at 0.2 s, so this reaches 0.45 s, past the effect's 0.3 s life.
  tw.Seconds(0.25);
  EXPECT_EQ(countNamed("Knock") - knocksBefore, 0) << "the effect lives 0.3 s";
  EXPECT_NE(director->CreateKnock(at), nullptr) << "and then the slot is free again";
}

TEST_F(MatchOutcomeTest, FinishingBlowAndKnockOutShotsGoThroughTheDirector) {
  MakeStagedFight(1);
  BeginFirstFight();
  // These calls are static and name no director, so the shots changing shows that they reach the
  // one running this fight.
  game::UI_Vorn_MainCanvas::ShowFatality();
  EXPECT_TRUE(On(shots->vcam_ShowPlayerFatality));
  EXPECT_FALSE(On(shots->vcam_ShowEnemyKOd));
  game::UI_Vorn_MainCanvas::ShowKOd();
  EXPECT_TRUE(On(shots->vcam_ShowEnemyKOd));
}

}  // namespace
