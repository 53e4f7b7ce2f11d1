#include "content/match/Cameras.h"

#include <string>

#include <glm/glm.hpp>

#include "content/Builders.h"
#include "engine/cameras/CameraBrain.h"
#include "engine/cameras/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/Vorn_CameraController.h"

namespace content {

namespace {

using engine::GameObject;
using engine::VirtualCamera;

constexpr int kBattlePriority = 10;
constexpr int kShotPriority = 20;
constexpr float kDefaultBlend = 0.5f;
// The battle look points ride this high above the fighters' roots.
constexpr float kLookHeight = 1.2f;

// One shot: where it is placed from (follow target + world offset), what it looks at, how wide
// and how fast it takes over.
struct ShotLook {
  glm::vec3 followOffset;
  glm::vec3 lookAtOffset;
  float fieldOfView;
  float blendIn;
};

VirtualCamera* Shot(engine::Scene& scene, const char* name, bool on, int priority,
                    const ShotLook& look, const engine::Ref<GameObject>& follow,
                    const engine::Ref<GameObject>& lookAt) {
  GameObject* go = scene.CreateGameObject(name);
  auto* vc = go->AddComponent<VirtualCamera>();
  vc->priority = priority;
  vc->followOffset = look.followOffset;
  vc->lookAtOffset = look.lookAtOffset;
  vc->fieldOfView = look.fieldOfView;
  vc->blendInTime = look.blendIn;
  if (follow) vc->follow = follow->transform();
  if (lookAt) vc->lookAt = lookAt->transform();
  go->SetActive(on);
  return vc;
}

void EnsurePoint(engine::Scene& scene, engine::Ref<GameObject>& point, const char* name,
                 glm::vec3 at) {
  if (!point) point = Point(scene, name, at);
}

// Lets the finishing-blow and knock-out shots go a moment after the director brings in the
// next enemy: the beaten enemy is still seen falling, and the view is back before the next
// fight begins (the walk-in takes 2 s). Counted in real time, like the blends.
class ShotRelease : public engine::Component {
 public:
  static constexpr float kHold = 1.0f;
  engine::Ref<game::Vorn_CameraController> shots;

  void LateUpdate() override {
    if (!shots) return;
    game::Vorn_DollController* enemy = shots->enemyDoll.get();
    if (seen_ && enemy && enemy != last_.get()) countdown_ = kHold;
    last_ = enemy;
    seen_ = true;
    if (countdown_ <= 0.0f) return;
    countdown_ -= engine::Time::unscaledDeltaTime();
    if (countdown_ > 0.0f) return;
    for (engine::VirtualCamera* cam :
         {shots->vcam_ShowPlayerFatality.get(), shots->vcam_ShowEnemyKOd.get()})
      if (cam) cam->gameObject()->SetActive(false);
  }

 private:
  engine::Ref<game::Vorn_DollController> last_;
  bool seen_ = false;
  float countdown_ = 0.0f;
};

}  // namespace

CameraRig AddCameraRig(engine::Scene& scene, GameObject* mainCamera, float halfGap) {
  CameraRig rig;
  rig.brain = mainCamera->GetComponent<engine::CameraBrain>();
  if (!rig.brain) rig.brain = mainCamera->AddComponent<engine::CameraBrain>();
  rig.brain->defaultBlendTime = kDefaultBlend;
  rig.brain->defaultBlendStyle = engine::CameraBlendStyle::EaseInOut;
  rig.brain->ignoreTimeScale = true;

  game::Vorn_CameraController* shots = mainCamera->GetComponent<game::Vorn_CameraController>();
  if (!shots) shots = mainCamera->AddComponent<game::Vorn_CameraController>();
  rig.shots = shots;
  // Called twice (a scene builder and a preview on top of it), the rig is built once.
  if (shots->battleCamera) {
    rig.battle = shots->battleCamera.get();
    return rig;
  }

  const glm::vec3 player(-halfGap, 0.0f, 0.0f);
  const glm::vec3 enemy(halfGap, 0.0f, 0.0f);
  const glm::vec3 up(0.0f, kLookHeight, 0.0f);
  EnsurePoint(scene, shots->player_battle_lp, "player_battle_lp", player + up);
  EnsurePoint(scene, shots->enemy_battle_lp, "enemy_battle_lp", enemy + up);
  EnsurePoint(scene, shots->player_win_lp, "player_win_lp", player + up);
  EnsurePoint(scene, shots->enemy_win_lp, "enemy_win_lp", enemy + up);
  EnsurePoint(scene, shots->player_lose_lp, "player_lose_lp", player - glm::vec3(1, 0, 0));
  EnsurePoint(scene, shots->enemy_lose_lp, "enemy_lose_lp", enemy + glm::vec3(1, 0, 0));
  // The battle view is framed by the camera's own offset, so the look point stays on the
  // fighter: a resurrection puts it back at local zero.
  shots->offsetBattlePoints = glm::vec3(0.0f);

  // Side-on over the middle of the two fighters, a little above their heads' height.
  const ShotLook battle{{halfGap, 0.05f, -4.3f}, {halfGap, -0.15f, 0.0f}, 55.0f, 0.6f};
  // The enemy head to foot, from the player's side.
  const ShotLook showEnemy{{-1.2f, 0.0f, -3.0f}, {0.0f, -0.35f, 0.0f}, 45.0f, kDefaultBlend};
  // High over the beaten player, who lies about the lose point (a unit beyond where it stood).
  const ShotLook showPlayer{{1.0f, 2.6f, -2.8f}, {0.15f, 0.25f, 0.0f}, 50.0f, 0.8f};
  // The winner head to foot from a little below, placed from the beaten side's lose point so
  // that it frames the winner wherever the fight ended; a slow push in.
  const ShotLook enemyWin{{1.0f, 0.7f, -2.6f}, {0.0f, -0.3f, 0.0f}, 45.0f, 1.0f};
  const ShotLook playerWin{{-1.0f, 0.7f, -2.6f}, {0.0f, -0.3f, 0.0f}, 45.0f, 0.8f};
  // Three-quarters from behind the player, close on both upper bodies: the wind-up and the
  // blow read whole, and the enemy's face takes it. Quick, so that it is there for the wind-up.
  const ShotLook fatality{{-0.35f, 0.3f, -2.5f}, {-0.4f, -0.3f, 0.0f}, 50.0f, 0.25f};
  // Looking down on the enemy's body where it falls, away from the player.
  const ShotLook knockOut{{0.2f, 1.4f, -2.8f}, {0.8f, -1.0f, 0.0f}, 50.0f, 0.4f};

  rig.battle = Shot(scene, "CM_Battle", true, kBattlePriority, battle, shots->player_battle_lp,
                    shots->player_battle_lp);
  shots->battleCamera = rig.battle;
  // The camera starts where the fight is seen from: the handles measure their drag gain from
  // the main camera's pose at the first frame, before the brain has placed it.
  const engine::CameraPose pose = rig.battle->ComputePose();
  mainCamera->transform()->SetPositionAndRotation(pose.position, pose.rotation);
  if (auto* camera = mainCamera->GetComponent<engine::Camera>())
    camera->fieldOfView = pose.fieldOfView;
  shots->vcam_ShowEnemy = Shot(scene, "CM_ShowEnemy", false, kShotPriority, showEnemy,
                               shots->enemy_battle_lp, shots->enemy_battle_lp);
  shots->vcam_ShowPlayer = Shot(scene, "CM_ShowPlayer", false, kShotPriority, showPlayer,
                                shots->player_lose_lp, shots->player_lose_lp);
  shots->vcam_ShowEnemyWin = Shot(scene, "CM_ShowEnemyWin", false, kShotPriority, enemyWin,
                                  shots->player_lose_lp, shots->enemy_win_lp);
  shots->vcam_ShowPlayerWin = Shot(scene, "CM_ShowPlayerWin", false, kShotPriority, playerWin,
                                   shots->enemy_lose_lp, shots->player_win_lp);
  // Aimed at the current enemy's FatalityLookPoint by the camera director.
  shots->vcam_ShowPlayerFatality = Shot(scene, "CM_ShowPlayerFatality", false, kShotPriority,
                                        fatality, shots->player_battle_lp, shots->enemy_battle_lp);
  shots->vcam_ShowEnemyKOd = Shot(scene, "CM_ShowEnemyKOd", false, kShotPriority, knockOut,
                                  shots->enemy_battle_lp, shots->enemy_battle_lp);

  mainCamera->AddComponent<ShotRelease>()->shots = shots;
  return rig;
}

}  // namespace content
