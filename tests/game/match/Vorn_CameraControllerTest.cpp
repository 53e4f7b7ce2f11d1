// The camera director on a real camera brain: which virtual camera is live after each shot, the
// look points it moves, the victory routine's timing, and resurrection back to the battle view.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/cameras/CameraBrain.h"
#include "engine/cameras/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "game/FightFixture.h"
#include "game/match/Vorn_CameraController.h"

namespace {

using engine::GameObject;
using engine::VirtualCamera;
using game::Vorn_DollController;

constexpr glm::vec3 kOffset{0.5f, 0.2f, -0.1f};

class CameraDirectorTest : public vorn_test::FightFixture {
 public:
  // The main camera with its brain and the director, the seven shots (the battle view below
  // the rest, as a scene must have it) and the six look points; then a fight of `enemies`.
  void MakeRig(int enemies = 3) {
    GameObject* cam = tw.New("Camera");
    engine::Camera::AddMain(cam);
    brain = cam->AddComponent<engine::CameraBrain>();
    shots = cam->AddComponent<game::Vorn_CameraController>();
    shots->offsetBattlePoints = kOffset;
    shots->battleCamera = Shot("battle", 10, true);
    shots->vcam_ShowEnemy = Shot("showEnemy", 20, false);
    shots->vcam_ShowPlayer = Shot("showPlayer", 20, false);
    shots->vcam_ShowEnemyWin = Shot("enemyWin", 20, false);
    shots->vcam_ShowPlayerWin = Shot("playerWin", 20, false);
    shots->vcam_ShowPlayerFatality = Shot("fatality", 20, false);
    shots->vcam_ShowEnemyKOd = Shot("ko", 20, false);
    shots->player_battle_lp = tw.New("player_battle_lp");
    shots->player_lose_lp = tw.New("player_lose_lp");
    shots->player_win_lp = tw.New("player_win_lp");
    shots->enemy_battle_lp = tw.New("enemy_battle_lp");
    shots->enemy_lose_lp = tw.New("enemy_lose_lp");
    shots->enemy_win_lp = tw.New("enemy_win_lp");
    MakeFight(enemies);
    GiveLookPoints(player);
    for (int i = 0; i < enemies; ++i) GiveLookPoints(Enemy(i));
  }

  VirtualCamera* Shot(const std::string& name, int priority, bool active) {
    GameObject* go = tw.New(name);
    auto* vc = go->AddComponent<VirtualCamera>();
    vc->priority = priority;
    go->SetActive(active);
    return vc;
  }

  static void GiveLookPoints(Vorn_DollController* f) {
    GameObject* lp = engine::NewGameObject("BattleLookPoints", f->transform());
    lp->transform()->SetLocalPosition(glm::vec3(0.0f, 1.2f, 0.0f));
    f->battleLookPointParent = lp;
    GameObject* fp = engine::NewGameObject("FatalityLookPoint", f->transform());
    fp->transform()->SetLocalPosition(glm::vec3(0.0f, 1.4f, 0.0f));
    f->FatalityLookPoint = fp;
  }

  // The live camera once a frame has let the brain choose.
  VirtualCamera* LiveAfterFrame() {
    tw.Frame();
    return brain->liveCamera();
  }

  // The six shot cameras that are switched on, by name.
  std::string ShotsOn() const {
    std::string out;
    for (VirtualCamera* c : {shots->vcam_ShowEnemy.get(), shots->vcam_ShowPlayer.get(),
                             shots->vcam_ShowEnemyWin.get(), shots->vcam_ShowPlayerWin.get(),
                             shots->vcam_ShowPlayerFatality.get(), shots->vcam_ShowEnemyKOd.get()})
      if (c->gameObject()->activeSelf()) out += (out.empty() ? "" : " ") + c->gameObject()->name();
    return out;
  }

  static engine::Transform* T(const engine::Ref<GameObject>& go) { return go->transform(); }
  static void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }

  engine::CameraBrain* brain = nullptr;
  game::Vorn_CameraController* shots = nullptr;
};

TEST_F(CameraDirectorTest, StartBindsTheFightersAndFramesTheFirstEnemy) {
  MakeRig();
  EXPECT_EQ(LiveAfterFrame(), shots->battleCamera.get());
  EXPECT_EQ(shots->playerDoll.get(), player);
  EXPECT_EQ(shots->enemyDoll.get(), Enemy(0));
  EXPECT_EQ(T(shots->player_battle_lp)->parent(), T(player->battleLookPointParent));
  ExpectNear(T(shots->player_battle_lp)->localPosition(), kOffset);
  EXPECT_EQ(shots->vcam_ShowPlayerFatality->lookAt.get(), T(Enemy(0)->FatalityLookPoint));
  EXPECT_EQ(ShotsOn(), "");
}

TEST_F(CameraDirectorTest, LiveCameraAfterEachOperation) {
  MakeRig();
  BeginFirstFight();
  struct Step {
    const char* what;
    std::function<void(game::Vorn_CameraController&)> op;
    const char* live;
    const char* on;
  };
  const Step steps[] = {
      {"finishing blow", [](auto& c) { c.ShowFatality(); }, "fatality", "fatality"},
      {"knock-out", [](auto& c) { c.ShowKO(); }, "ko", "fatality ko"},
      {"finishing blow again", [](auto& c) { c.ShowFatality(); }, "fatality", "fatality"},
      {"continue", [](auto& c) { c.ContinueGame(); }, "battle", ""},
      {"player's victory", [](auto& c) { c.ShowPlayerVictory(); }, "playerWin", "playerWin"},
      {"continue after a victory", [](auto& c) { c.ContinueGame(); }, "", ""},
      {"enemy's victory", [](auto& c) { c.ShowEnemyVictory(); }, "showPlayer", "showPlayer"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.op(*shots);
    VirtualCamera* live = LiveAfterFrame();
    EXPECT_EQ(live ? live->gameObject()->name() : std::string(), s.live);
    EXPECT_EQ(ShotsOn(), s.on);
  }
  // The player's victory switched the battle view off and ContinueGame leaves it as it is, so
  // nothing asks for a shot until the enemy's victory.
  EXPECT_FALSE(shots->battleCamera->gameObject()->activeSelf());
}

TEST_F(CameraDirectorTest, EnemyVictoryShowsTheBeatenPlayerThenTheWinnerFromOneSecond) {
  MakeRig();
  BeginFirstFight();
  T(player->battleLookPointParent)->SetPosition(glm::vec3(-1.0f, 1.2f, 0.0f));
  shots->ShowEnemyVictory();
  // Beyond the player, away from the enemy (which stands at x = 20).
  ExpectNear(T(shots->player_lose_lp)->position(),
             player->transform()->position() + glm::vec3(-1.0f, 0.0f, 0.0f));
  EXPECT_EQ(T(shots->enemy_win_lp)->parent(), Enemy(0)->transform());
  EXPECT_EQ(shots->vcam_ShowEnemyWin->lookAt.get(), T(shots->enemy_win_lp));
  EXPECT_EQ(LiveAfterFrame(), shots->vcam_ShowPlayer.get());
  tw.Seconds(0.9);
  EXPECT_EQ(brain->liveCamera(), shots->vcam_ShowPlayer.get());
  tw.Seconds(0.15);
  EXPECT_EQ(brain->liveCamera(), shots->vcam_ShowEnemyWin.get());
  EXPECT_EQ(ShotsOn(), "showPlayer enemyWin");
  EXPECT_TRUE(shots->battleCamera->gameObject()->activeSelf());
}

TEST_F(CameraDirectorTest, ResurrectionReturnsToTheBattleViewAtLocalZeroOnTheSameEnemy) {
  MakeRig();
  // The scene may have the enemy shot live from the start; ContinueGame switches it off too.
  shots->vcam_ShowEnemy->gameObject()->SetActive(true);
  BeginFirstFight();
  EXPECT_EQ(brain->liveCamera(), shots->vcam_ShowEnemy.get());
  Enemy(0)->ChangeHP(-1000.0f);
  tw.Seconds(2.05);
  ASSERT_EQ(shots->enemyDoll.get(), Enemy(1));
  shots->ShowFatality();
  shots->ShowEnemyVictory();
  tw.Seconds(2.0);
  ASSERT_EQ(ShotsOn(), "showEnemy showPlayer enemyWin fatality");

  shots->ContinueGame();
  EXPECT_EQ(LiveAfterFrame(), shots->battleCamera.get());
  EXPECT_EQ(ShotsOn(), "");
  EXPECT_EQ(shots->playerDoll.get(), player);
  EXPECT_EQ(shots->enemyDoll.get(), Enemy(1));
  EXPECT_EQ(T(shots->player_battle_lp)->parent(), T(player->battleLookPointParent));
  EXPECT_EQ(T(shots->player_battle_lp)->localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(T(shots->enemy_battle_lp)->parent(), T(Enemy(1)->battleLookPointParent));
  EXPECT_EQ(T(shots->enemy_battle_lp)->localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(shots->vcam_ShowPlayerFatality->lookAt.get(), T(Enemy(1)->FatalityLookPoint));
}

TEST_F(CameraDirectorTest, ANewPlayerFighterIsFollowedAfterContinueGame) {
  MakeRig();
  BeginFirstFight();
  // The character offer swaps the player's fighter and then calls ContinueGame.
  GameObject* other = vorn_test::BuildTestFighter(nullptr, "NewPlayer", 3, false);
  auto* replacement = other->GetComponent<Vorn_DollController>();
  GiveLookPoints(replacement);
  director->playerDollController = replacement;
  shots->ContinueGame();
  EXPECT_EQ(shots->playerDoll.get(), replacement);
  EXPECT_EQ(T(shots->player_battle_lp)->parent(), T(replacement->battleLookPointParent));
  other->transform()->SetPosition(glm::vec3(-3.0f, 0.0f, 2.0f));
  ExpectNear(T(shots->player_battle_lp)->position(), glm::vec3(-3.0f, 1.2f, 2.0f));
}

TEST_F(CameraDirectorTest, VictoryAgainstTheThirdEnemyConcernsThatEnemy) {
  MakeRig();
  BeginFirstFight();
  for (int i = 0; i < 2; ++i) {
    Enemy(i)->ChangeHP(-1000.0f);
    tw.Seconds(2.05);
  }
  ASSERT_EQ(shots->enemyDoll.get(), Enemy(2));
  // The director hands the enemy over; the finishing-blow shot follows it.
  EXPECT_EQ(shots->vcam_ShowPlayerFatality->lookAt.get(), T(Enemy(2)->FatalityLookPoint));

  player->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 0.0f));
  Enemy(2)->transform()->SetPosition(glm::vec3(3.0f, 0.0f, 4.0f));
  shots->ShowPlayerVictory();
  ExpectNear(T(shots->enemy_lose_lp)->position(), glm::vec3(3.6f, 0.0f, 4.8f));
  EXPECT_EQ(T(shots->player_win_lp)->parent(), player->transform());
  EXPECT_EQ(LiveAfterFrame(), shots->vcam_ShowPlayerWin.get());
}

TEST_F(CameraDirectorTest, TheDirectorHandsTheNextEnemyOverThroughTakeEnemy) {
  MakeRig(2);
  BeginFirstFight();
  ASSERT_EQ(shots->vcam_ShowPlayerFatality->lookAt.get(), T(Enemy(0)->FatalityLookPoint));
  // The next enemy comes in during this call; no frame has run for the camera director yet.
  Enemy(0)->ChangeHP(-1000.0f);
  EXPECT_EQ(shots->enemyDoll.get(), Enemy(1));
  EXPECT_EQ(shots->vcam_ShowPlayerFatality->lookAt.get(), T(Enemy(1)->FatalityLookPoint))
      << "aimed at once, not later in the frame";
}

TEST_F(CameraDirectorTest, TwoFightersOnOneSpotStillGetAFinitePoint) {
  MakeRig(1);
  BeginFirstFight();
  Enemy(0)->transform()->SetPosition(player->transform()->position());
  shots->ShowPlayerVictory();
  shots->ShowEnemyVictory();
  for (const glm::vec3& p :
       {T(shots->enemy_lose_lp)->position(), T(shots->player_lose_lp)->position()}) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(glm::length(p - player->transform()->position()), 1.0f, 1e-4f);
  }
}

// ShowWin_Coroutine: the win look points track the battle points at 0 and 1 s, the final camera
// comes on at 1 s, and at 1.6 s both points are left in the world.
TEST_F(CameraDirectorTest, WinRoutineTracksTheFightersThenLeavesThePointsBehind) {
  MakeRig(1);
  BeginFirstFight();
  engine::Transform* playerLp = T(player->battleLookPointParent);
  engine::Transform* enemyLp = T(Enemy(0)->battleLookPointParent);
  const glm::vec3 enemyAtStart = T(shots->enemy_battle_lp)->position();
  GameObject* finalCam = shots->vcam_ShowEnemyWin->gameObject();
  shots->StartCoroutine(shots->ShowWin_Coroutine(finalCam));
  ExpectNear(T(shots->player_win_lp)->position(), T(shots->player_battle_lp)->position());
  ExpectNear(T(shots->enemy_win_lp)->position(), enemyAtStart);
  EXPECT_FALSE(finalCam->activeSelf());

  // The enemy's win point is not on the enemy: it waits for the next step.
  enemyLp->SetPosition(enemyAtStart + glm::vec3(0.0f, 0.0f, 2.0f));
  tw.Seconds(0.95);
  ExpectNear(T(shots->enemy_win_lp)->position(), enemyAtStart);
  EXPECT_FALSE(finalCam->activeSelf());
  tw.Seconds(0.1);
  ExpectNear(T(shots->enemy_win_lp)->position(), enemyAtStart + glm::vec3(0.0f, 0.0f, 2.0f));
  EXPECT_TRUE(finalCam->activeSelf());
  EXPECT_EQ(brain->liveCamera(), shots->vcam_ShowEnemyWin.get());

  tw.Seconds(0.6);
  EXPECT_EQ(T(shots->player_win_lp)->parent(), nullptr);
  EXPECT_EQ(T(shots->enemy_win_lp)->parent(), nullptr);
  const glm::vec3 leftAt = T(shots->player_win_lp)->position();
  playerLp->SetPosition(leftAt + glm::vec3(5.0f, 0.0f, 0.0f));
  tw.Seconds(0.5);
  ExpectNear(T(shots->player_win_lp)->position(), leftAt);
}

TEST_F(CameraDirectorTest, AWinRoutineStartedLaterDoesNotStopTheFirst) {
  MakeRig(1);
  BeginFirstFight();
  shots->ShowPlayerVictory();
  tw.Seconds(0.5);
  shots->ShowEnemyVictory();
  tw.Seconds(0.55);
  // The first routine is past its second step, the second one not yet.
  EXPECT_NE(T(shots->player_win_lp)->parent(), nullptr);
  EXPECT_FALSE(shots->vcam_ShowEnemyWin->gameObject()->activeSelf());
  tw.Seconds(0.5);
  // The enemy's victory shot came on last: equal priority, latest activation.
  EXPECT_EQ(brain->liveCamera(), shots->vcam_ShowEnemyWin.get());
  EXPECT_NE(T(shots->player_win_lp)->parent(), nullptr);
  tw.Seconds(0.1);
  // 1.6 s after the first start: the first routine has run to its end.
  EXPECT_EQ(T(shots->player_win_lp)->parent(), nullptr);
  EXPECT_EQ(T(shots->enemy_win_lp)->parent(), nullptr);
}

TEST(CameraDirectorAloneTest, WithoutADirectorItSaysSoAndKeepsGoing) {
  vorn_test::TestWorld tw;
  GameObject* cam = tw.New("Camera");
  auto* shots = cam->AddComponent<game::Vorn_CameraController>();
  tw.Frames(2);
  shots->ContinueGame();
  shots->ShowPlayerVictory();
  shots->ShowEnemyVictory();
  shots->ShowFatality();
  shots->ShowKO();
  tw.Seconds(2.0);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Error, "no match director"), 2);
}

}  // namespace
