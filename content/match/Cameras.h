#pragma once

namespace engine {
class CameraBrain;
class GameObject;
class Scene;
class VirtualCamera;
}  // namespace engine

namespace game {
class Vorn_CameraController;
}

namespace content {

// The shots of a level, as built on the main camera.
struct CameraRig {
  engine::CameraBrain* brain = nullptr;
  game::Vorn_CameraController* shots = nullptr;
  engine::VirtualCamera* battle = nullptr;
};

// Puts the level's camera work on the main camera: a brain that eases between shots (half a
// second unless a shot says otherwise, in real time so slow motion does not drag them), the
// battle view, the five shots and the six look points they aim at. The camera director on
// mainCamera is reused when there is one (its look points too), else added; one that already
// has its battle view is left as it is. The main camera is put at the battle view's pose at once.
//
// The fight is seen side-on with the player's fighter at x = -halfGap and the enemy at +halfGap;
// the battle view is placed from the player's battle look point, so it holds still while the
// enemies come and go. Every shot ranks above the battle view and they share one priority, so
// the latest shot switched on is the one shown.
//
// After a finishing blow the fatality shot would stay live into the next fight (nothing in the
// camera director switches it off); the rig lets it go as soon as the director hands over the
// next enemy, and the brain eases back to the battle view during the walk-in.
CameraRig AddCameraRig(engine::Scene& scene, engine::GameObject* mainCamera, float halfGap = 0.62f);

}  // namespace content
