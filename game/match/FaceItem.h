#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace game {

// One enemy's face on the upcoming-enemy strip: shown (the face, no mark), current (the face
// framed by its edge) or done (the face swapped for the done mark).
class FaceItem : public engine::Component {
 public:
  engine::Ref<engine::Image> edgeImage;
  engine::Ref<engine::Image> faceImage;
  engine::Ref<engine::Image> doneImage;

  void SetDefault();
  void SetCurrent();
  void SetDone();

 private:
  void Show(bool face, bool done, bool edge);
};

}  // namespace game
