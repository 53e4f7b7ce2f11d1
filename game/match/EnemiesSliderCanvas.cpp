/*
 * Builds the strip one face at a time through AddNewFace and walks along it with Next, which
 * restyles the face it leaves and the face it reaches and then updates the fill. The list and the
 * current index are shared by both, so position in the list stands for position in the fight.
 */
#include "game/match/EnemiesSliderCanvas.h"

#include <glm/glm.hpp>

#include "engine/canvas/Image.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/FaceItem.h"

namespace game {

namespace {

// The colour a body part is drawn in: its own renderer's, else the first one under it (enemies
// wait inactive in the queue).
bool PartColor(const engine::Ref<engine::Rigidbody>& part, glm::vec4& out) {
  if (!part) return false;
  const engine::MeshRenderer* r =
      part->gameObject()->GetComponentInChildren<engine::MeshRenderer>(true);
  if (!r || !r->material) return false;
  out = r->material->color;
  return true;
}

}  // namespace

void EnemiesSliderCanvas::AddNewFace(const Vorn_DollController* enemy) {
  FaceItem* face = nullptr;
  if (faceItemPrefab) {
    engine::Transform* parent = layoutGroupRoot ? layoutGroupRoot->transform() : transform();
    if (engine::GameObject* go = engine::Instantiate(faceItemPrefab, parent)) {
      go->transform()->SetLocalScale(glm::vec3(1.0f));
      face = go->GetComponent<FaceItem>();
      if (!face) engine::Log::Warning("EnemiesSliderCanvas: the face template has no FaceItem");
    }
  } else if (!warnedNoPrefab_) {
    warnedNoPrefab_ = true;
    engine::Log::Warning("EnemiesSliderCanvas: no face template; the strip shows no faces");
  }
  if (face) {
    face->SetDefault();
    if (enemy) {
      glm::vec4 head(1.0f), body(1.0f);
      const bool hasHead = PartColor(enemy->MyHead, head);
      const bool hasBody = PartColor(enemy->MyBody, body);
      // Both colours or neither: one alone would mix this enemy's colour with the template's.
      if (hasHead && hasBody) face->Paint(head, body);
    }
  }
  // Pushed even when null, so that the count and the indexes used by Next stay in step with the
  // enemies.
  faceItems.push_back(face);
}

void EnemiesSliderCanvas::Next() {
  const int count = faceCount();
  if (current >= count) {
    engine::Log::Warning("EnemiesSliderCanvas: Next past the last face; nothing to mark");
    return;
  }
  if (current >= 0)
    if (FaceItem* face = faceItems[static_cast<size_t>(current)]) face->SetDone();
  ++current;
  if (current < count)
    if (FaceItem* face = faceItems[static_cast<size_t>(current)]) face->SetCurrent();
  // After the step, current equals the number of faces marked done. With four faces the first call
  // shows 0, the second 0.25 and the fifth 1. The guard avoids dividing by zero on an empty strip.
  fill_ = count > 0 ? static_cast<float>(current) / static_cast<float>(count) : 0.0f;
  if (fillImage) fillImage->SetFillAmount(fill_);
}

}  // namespace game
