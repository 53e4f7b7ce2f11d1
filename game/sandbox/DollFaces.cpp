/*
 * Builds one sticker per listed face on demand and places them all again before each render. A
 * sticker is hidden while its face is inactive or not in front of the camera. For a visible one,
 * the head's world position becomes a pixel centre, a pixel radius and a facing sign, which go to
 * LayFaceSticker.
 */
#include "game/sandbox/DollFaces.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/combat/FaceController.h"
#include "game/combat/FacePlacement.h"

namespace game {

void DollFaces::OnBeforeRender() {
  if (!container_) {
    container_ = engine::NewUiObject("Faces", transform());
    engine::RectOf(container_.get())->Stretch();
    container_->transform()->SetAsFirstSibling();
  }
  // The list is checked on every render, so a face added later still gets a sticker; matching by
  // face keeps a duplicate entry from getting a second one.
  for (const auto& f : faces) {
    if (!f) continue;
    const bool known = std::any_of(stickers_.begin(), stickers_.end(),
                                   [&](const Sticker& s) { return s.face == f; });
    if (known) continue;
    Sticker s;
    s.face = f;
    s.anchor = engine::NewUiObject("Face_" + f->transform()->root()->gameObject()->name(),
                                   container_->transform());
    engine::RectOf(s.anchor.get())->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f});
    engine::Animator* rig = nullptr;
    if (faceTemplate)
      if (engine::GameObject* face = engine::Instantiate(faceTemplate, s.anchor->transform()))
        rig = face->GetComponentInChildren<engine::Animator>(true);
    // An animator that is already assigned stays in charge, and the new rig is then left
    // unconnected to the controller.
    if (rig && !f->faceAnimator) f->faceAnimator = rig;
    stickers_.push_back(s);
  }
  engine::Camera* cam = engine::Camera::main();
  for (const Sticker& s : stickers_) {
    engine::GameObject* anchor = s.anchor.get();
    const game::FaceController* face = s.face.get();
    if (!anchor) continue;
    bool visible = cam && face && face->gameObject()->activeInHierarchy();
    glm::vec3 centre(0.0f);
    if (visible) {
      centre = cam->WorldToScreenPoint(face->transform()->position());
      // The z of a screen point is its depth, and a point behind the camera would still yield x
      // and y, so those alone cannot decide visibility.
      visible = centre.z > cam->nearClipPlane;
    }
    if (anchor->activeSelf() != visible) anchor->SetActive(visible);
    if (!visible) continue;
    const engine::Transform* head = face->transform()->parent();
    // Used as the head radius when the parent has no sphere collider, or when there is no parent.
    float radius = 0.13f;
    if (const auto* sphere =
            head ? head->gameObject()->GetComponent<engine::SphereCollider>() : nullptr)
      radius = sphere->radius();
    const glm::vec2 c(centre);
    const float pixelRadius = HeadPixelRadius(*cam, face->transform()->position(), c, radius);
    // The features sit on the side the doll faces, and turn with the head.
    const glm::vec3 forward = face->transform()->root()->forward();
    // Projects a point one radius ahead of the face; its horizontal offset from the centre shows
    // which way the doll looks on screen. With a pixel radius of 40 the threshold is 12, so an
    // offset of 20 gives 1, -20 gives -1 and 8 gives 0, a frontal view.
    const float dx =
        cam->WorldToScreenPoint(face->transform()->position() + forward * radius).x - c.x;
    const float facing = std::fabs(dx) > 0.3f * pixelRadius ? (dx > 0.0f ? 1.0f : -1.0f) : 0.0f;
    LayFaceSticker(*anchor->transform(), *transform(), *cam, face->transform()->position(), head,
                   radius, c, pixelRadius, facing);
  }
}

}  // namespace game
