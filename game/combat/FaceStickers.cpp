#include "game/combat/FaceStickers.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/combat/FaceController.h"
#include "game/combat/FacePlacement.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

namespace {
// A face hides once its fighter is turned this far from the camera (the cosine of the angle
// between its facing and the line of sight): about 55 degrees short of straight away.
constexpr float kBackTurned = 0.55f;
}  // namespace

engine::GameObject* FaceStickers::StickerOf(const Vorn_DollController* fighter) const {
  for (const Sticker& s : stickers_)
    if (s.fighter.get() == fighter) return s.anchor.get();
  return nullptr;
}

engine::GameObject* FaceStickers::Container() {
  if (!container_) {
    // First among the HUD's children, so that meters, words and windows draw over the faces.
    container_ = engine::NewUiObject("Faces", transform());
    engine::RectOf(container_.get())->Stretch();
    container_->transform()->SetAsFirstSibling();
  }
  return container_.get();
}

void FaceStickers::OnBeforeRender() {
  // Kept between frames so that the list is not allocated anew each frame.
  std::vector<Vorn_DollController*>& fighters = fighters_;
  fighters.clear();
  if (director) {
    if (director->playerDollController) fighters.push_back(director->playerDollController);
    for (const auto& e : director->enemyDollControllers)
      if (e) fighters.push_back(e);
  }
  for (const auto& f : extraFighters)
    if (f) fighters.push_back(f);

  // Faces of fighters that are gone go with them.
  for (Sticker& s : stickers_) {
    if (!s.fighter && s.anchor) engine::Destroy(s.anchor.get());
  }
  std::erase_if(stickers_, [](const Sticker& s) { return !s.fighter || !s.anchor; });

  if (engine::Application::isHeadless()) {
    // Nothing is drawn: no face is made, and one made before rests hidden with its animator.
    // The fighters' face controllers have no face to tell their expressions to meanwhile.
    for (const Sticker& s : stickers_)
      if (s.anchor->activeSelf()) s.anchor->SetActive(false);
    return;
  }

  for (Vorn_DollController* f : fighters) {
    if (!f->faceController || StickerOf(f)) continue;
    Sticker s;
    s.fighter = f;
    s.anchor = engine::NewUiObject("Face_" + f->gameObject()->name(), Container()->transform());
    engine::RectOf(s.anchor.get())->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f});
    engine::Animator* rig = nullptr;
    if (faceTemplate)
      if (engine::GameObject* face = engine::Instantiate(faceTemplate, s.anchor->transform()))
        rig = face->GetComponentInChildren<engine::Animator>(true);
    if (!rig && !warnedNoFace_) {
      engine::Log::Warning("FaceStickers: no face template to draw the fighters' faces with");
      warnedNoFace_ = true;
    }
    if (rig && !f->faceController->faceAnimator) f->faceController->faceAnimator = rig;
    stickers_.push_back(s);
  }
  for (const Sticker& s : stickers_) Place(s);
}

void FaceStickers::Place(const Sticker& s) const {
  Vorn_DollController* f = s.fighter.get();
  engine::GameObject* anchor = s.anchor.get();
  engine::Camera* cam = engine::Camera::main();
  const engine::Transform* faceT = f->faceController ? f->faceController->transform() : nullptr;
  const engine::Transform* headT = faceT && faceT->parent() ? faceT->parent() : faceT;
  bool visible = cam && faceT && f->gameObject()->activeInHierarchy();
  glm::vec3 centre(0.0f);
  if (visible) {
    centre = cam->WorldToScreenPoint(faceT->position());
    visible = centre.z > cam->nearClipPlane;
  }
  if (visible) {
    // A fighter seen from behind shows the back of its head: no face there.
    const glm::vec3 toHead = faceT->position() - cam->transform()->position();
    const float away = glm::dot(f->transform()->forward(), toHead);
    visible = away <= kBackTurned * glm::length(toHead);
  }
  if (anchor->activeSelf() != visible) anchor->SetActive(visible);
  if (!visible) return;

  float radius = headRadius;
  if (const auto* sphere = headT->gameObject()->GetComponent<engine::SphereCollider>())
    radius = sphere->radius();
  const glm::vec2 c(centre);
  const float pixelRadius = HeadPixelRadius(*cam, faceT->position(), c, radius);

  // Look toward the opponent: the features sit on that side of the head.
  float facing = 0.0f;
  if (director) {
    Vorn_DollController* other = f == director->playerDollController.get()
                                     ? director->enemyDollController()
                                     : director->playerDollController.get();
    if (other && other != f) {
      const float dx = cam->WorldToScreenPoint(other->transform()->position()).x -
                       cam->WorldToScreenPoint(f->transform()->position()).x;
      facing = dx > 0.0f ? 1.0f : (dx < 0.0f ? -1.0f : 0.0f);
    }
  }

  LayFaceSticker(*anchor->transform(), *transform(), *cam, faceT->position(), headT, radius, c,
                 pixelRadius, facing);
}

}  // namespace game
