#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace game {

class UI_Vorn_MainCanvas;
class Vorn_DollController;

// Keeps a face over the head of every fighter of the director (player and enemies, as they are
// spawned) and gives each fighter's FaceController that face's animator, unless it has one.
// Faces turn with the head, look toward the opponent and hide with their fighter. A headless
// run, which draws nothing, makes no face (and hides any made before). Put it on a
// screen canvas (the HUD's root): the faces go in a container that is its first child, under
// everything else the canvas draws.
class FaceStickers : public engine::Component {
 public:
  engine::Ref<UI_Vorn_MainCanvas> director;
  // The face drawn for each fighter: an object whose Animator plays the expressions (on it or
  // on a child), 100 canvas units across.
  const engine::Prefab* faceTemplate = nullptr;
  // Fighters to dress besides the director's (scenes without a director).
  std::vector<engine::Ref<Vorn_DollController>> extraFighters;
  float headRadius = 0.12f;  // when the head has no sphere to measure

  // The face shown for a fighter; null before its first frame or once it is gone.
  engine::GameObject* StickerOf(const Vorn_DollController* fighter) const;

  // After the camera brain has placed the camera, so that the faces sit on the heads as drawn.
  void OnBeforeRender() override;

 private:
  struct Sticker {
    engine::Ref<Vorn_DollController> fighter;
    engine::Ref<engine::GameObject> anchor;
  };
  void Place(const Sticker& s) const;
  engine::GameObject* Container();
  std::vector<Sticker> stickers_;
  std::vector<Vorn_DollController*> fighters_;  // this frame's, reused
  engine::Ref<engine::GameObject> container_;
  bool warnedNoFace_ = false;
};

}  // namespace game
