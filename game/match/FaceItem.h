#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace game {

// One enemy's face on the upcoming-enemy strip: shown (the face, no mark), current (the face
// framed by its edge) or done (the face swapped for the done mark). Painted in its enemy's
// colours: the head in the skin's, the shoulders under it in the shirt's.
class FaceItem : public engine::Component {
 public:
  engine::Ref<engine::Image> edgeImage;
  engine::Ref<engine::Image> faceImage;
  engine::Ref<engine::Image> doneImage;
  engine::Ref<engine::Image> bodyImage;

  void SetDefault();
  void SetCurrent();
  void SetDone();
  void Paint(glm::vec4 head, glm::vec4 body);

 private:
  void Show(bool face, bool done, bool edge);
};

}  // namespace game
