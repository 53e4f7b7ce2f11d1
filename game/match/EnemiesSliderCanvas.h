#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
struct Prefab;
}  // namespace engine

namespace game {

class FaceItem;
class Vorn_DollController;

// The strip of upcoming enemies in the HUD: one face per enemy in fighting order, the one being
// fought framed, beaten ones marked done, and a progress fill of the share defeated.
class EnemiesSliderCanvas : public engine::Component {
 public:
  const engine::Prefab* faceItemPrefab = nullptr;
  engine::Ref<engine::GameObject> layoutGroupRoot;
  engine::Ref<engine::Image> fillImage;
  // In fighting order. A strip without a face template still counts its enemies, with empty
  // entries in place of the pictures.
  std::vector<engine::Ref<FaceItem>> faceItems;
  // The face of the enemy being fought; -1 before the first.
  int current = -1;

  // A face for the next enemy, painted in that enemy's colours when it is given (else the
  // template's own).
  void AddNewFace(const Vorn_DollController* enemy = nullptr);
  // Marks the current face done and makes the next one current; once more after the last
  // enemy's death to mark every face done. Past that there is nothing left to mark and the
  // strip stays as it is.
  void Next();

  int faceCount() const { return static_cast<int>(faceItems.size()); }
  // Share of the enemies defeated, as last shown on the fill.
  float fillAmount() const { return fill_; }

 private:
  float fill_ = 0.0f;
  bool warnedNoPrefab_ = false;
};

}  // namespace game
