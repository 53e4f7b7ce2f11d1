/*
 * Switches the four images between three looks, all through Show, which sets every image each
 * time, so any state can follow any other with nothing to clear first.
 */
#include "game/match/FaceItem.h"

#include "engine/canvas/Image.h"
#include "engine/core/GameObject.h"

namespace game {

namespace {
void SetShown(const engine::Ref<engine::Image>& image, bool value) {
  if (image) image->gameObject()->SetActive(value);
}
}  // namespace

void FaceItem::Paint(glm::vec4 head, glm::vec4 body) {
  // Show changes only which objects are active, so these colours last through later state changes.
  if (faceImage) faceImage->color = head;
  if (bodyImage) bodyImage->color = body;
}

void FaceItem::Show(bool face, bool done, bool edge) {
  SetShown(faceImage, face);
  SetShown(bodyImage, face);
  SetShown(doneImage, done);
  SetShown(edgeImage, edge);
}

void FaceItem::SetDefault() {
  Show(true, false, false);
}

// The frame marks the enemy being fought.
void FaceItem::SetCurrent() {
  Show(true, false, true);
}

void FaceItem::SetDone() {
  Show(false, true, false);
}

}  // namespace game
