#include "game/match/EnemiesSliderCanvas.h"

#include <glm/glm.hpp>

#include "engine/canvas/Image.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "game/match/FaceItem.h"

namespace game {

void EnemiesSliderCanvas::AddNewFace() {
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
  if (face) face->SetDefault();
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
  fill_ = count > 0 ? static_cast<float>(current) / static_cast<float>(count) : 0.0f;
  if (fillImage) fillImage->SetFillAmount(fill_);
}

}  // namespace game
