#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
struct Prefab;
}

namespace game {

class FaceController;

// Keeps a face over the head of each free-play doll and gives the doll's FaceController that
// face's animator, unless it has one. The features sit on the side the doll faces and turn with
// the head. On a screen canvas: the faces go in a container that is its first child.
class DollFaces : public engine::Component {
 public:
  std::vector<engine::Ref<FaceController>> faces;
  // The face drawn for each doll: an object whose Animator plays the expressions (on it or on
  // a child), 100 canvas units across.
  const engine::Prefab* faceTemplate = nullptr;

  // Once the camera is placed for the frame.
  void OnBeforeRender() override;

 private:
  struct Sticker {
    engine::Ref<FaceController> face;
    engine::Ref<engine::GameObject> anchor;
  };
  std::vector<Sticker> stickers_;
  engine::Ref<engine::GameObject> container_;
};

}  // namespace game
