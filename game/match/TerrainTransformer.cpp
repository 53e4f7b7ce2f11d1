#include "game/match/TerrainTransformer.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {
namespace {

// Moves the world's scenery pieces in one walk: no call per piece from the frame, and the
// parent's scale asked once for the pieces that share it.
class SceneryScroll : public engine::WorldSystem {
 public:
  // Before the physics world takes the scene's moves in.
  int order() const override { return -100; }

  void Add(TerrainTransformer* t) {
    if (std::find(pieces_.begin(), pieces_.end(), t) == pieces_.end()) pieces_.push_back(t);
  }
  void Remove(TerrainTransformer* t) {
    const auto it = std::find(pieces_.begin(), pieces_.end(), t);
    if (it == pieces_.end()) return;
    // Nulled during a walk, so that the walk's indexes stay right.
    if (walking_) {
      *it = nullptr;
    } else {
      pieces_.erase(it);
    }
  }

  void BeforePhysicsStep(float dt) override {
    // The scenery has no colliders and nothing reads where it is: it only serves the picture, and
    // a headless run draws none.
    if (engine::Application::isHeadless()) return;
    walking_ = true;
    const engine::Transform* lastParent = nullptr;
    bool lastUnscaled = true;
    for (size_t i = 0; i < pieces_.size(); ++i) {
      TerrainTransformer* t = pieces_[i];
      // As the frame's own walk of FixedUpdate: started, enabled, alive and active.
      if (!t || !t->started() || !t->enabled() || t->pendingDestroy() ||
          !t->gameObject()->activeInHierarchy())
        continue;
      const engine::Transform* parent = t->transform()->parent();
      if (parent != lastParent || i == 0) {
        lastParent = parent;
        lastUnscaled = !parent || parent->lossyScale() == glm::vec3(1.0f);
      }
      t->Scroll(dt, lastUnscaled);
    }
    walking_ = false;
    std::erase(pieces_, nullptr);
  }

 private:
  std::vector<TerrainTransformer*> pieces_;
  bool walking_ = false;
};

}  // namespace

void TerrainTransformer::OnEnable() {
  engine::World::Current().System<SceneryScroll>().Add(this);
}

void TerrainTransformer::OnDisable() {
  if (engine::World* w = engine::World::CurrentOrNull())
    if (SceneryScroll* s = w->GetSystem<SceneryScroll>()) s->Remove(this);
}

void TerrainTransformer::Scroll(float dt, bool parentUnscaled) {
  engine::Transform* t = transform();
  const engine::Transform* parent = t->parent();
  const glm::vec3 step = Speed * dt * Direction;
  // Scenery hangs under an unscaled parent: its own axes in the parent are its local rotation,
  // so the move needs no inverse of the parent's matrix. Its world position is the parent's
  // matrix applied to the new local one: the piece's own world placement (and that of the
  // meshes below it) is left for whoever draws it to work out.
  if (!parentUnscaled) {
    if (step != glm::vec3(0.0f)) t->Translate(step, engine::Space::Self);
    Wrap(t, t->position());
    return;
  }
  glm::vec3 local = t->localPosition();
  if (step != glm::vec3(0.0f)) {
    local += t->localRotation() * step;
    t->SetLocalPosition(local);
  }
  if (!parent) {
    Wrap(t, local);
    return;
  }
  // Summed as the parent's matrix times the piece's own sums it, so the piece lands where the
  // drawn transform will put it, to the last bit.
  const glm::mat4& m = parent->localToWorldMatrix();
  Wrap(t, glm::vec3(m[0] * local.x + m[1] * local.y + m[2] * local.z + m[3]));
}

void TerrainTransformer::Wrap(engine::Transform* t, glm::vec3 p) const {
  // The wrap is a jump back up (or down) the road, not a motion.
  if (p.z > Max) {
    p.z = Min;
    t->Teleport(p);
  } else if (p.z < Min) {
    p.z = Max;
    t->Teleport(p);
  }
}

void TerrainTransformer::Stop() {
  Speed = 0.0f;
  Direction = glm::vec3(0.0f);
}

}  // namespace game
