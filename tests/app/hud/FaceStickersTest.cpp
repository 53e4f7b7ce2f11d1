// The faces drawn over the fighters' heads: shown while the camera sees the fighter's front or
// side, hidden when it sees the back of the head.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "content/hud/Feedback.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/combat/FaceController.h"
#include "game/combat/FaceStickers.h"
#include "game/combat/Vorn_DollController.h"
#include "support/TestWorld.h"

namespace {

TEST(FaceStickersTest, AFaceShowsFromTheFrontAndSideButNotFromBehind) {
  vorn_test::TestWorld tw;
  engine::GameObject* cam = tw.New("Camera");
  cam->transform()->SetPosition(glm::vec3(0.0f, 1.7f, -4.0f));  // looking along +z
  engine::Camera::AddMain(cam);

  game::Vorn_DollController* fighter = nullptr;
  game::FaceStickers* stickers = nullptr;
  {
    engine::BuildScope scope;
    engine::GameObject* root = tw.New("Fighter");
    fighter = root->AddComponent<game::Vorn_DollController>();
    engine::GameObject* head = tw.New("Head", root->transform());
    head->transform()->SetLocalPosition(glm::vec3(0.0f, 1.7f, 0.0f));
    engine::GameObject* face = tw.New("Face", head->transform());
    fighter->faceController = face->AddComponent<game::FaceController>();

    engine::GameObject* hud = engine::NewUiObject("Hud");
    hud->AddComponent<engine::Canvas>();
    stickers = hud->AddComponent<game::FaceStickers>();
    stickers->faceTemplate = content::FaceRigTemplate();
    stickers->extraFighters.push_back(fighter);
  }

  struct Case {
    const char* facing;
    float yawDegrees;  // the fighter's turn about the up axis; 0 faces +z, away from the camera
    bool shown;
  };
  const Case cases[] = {{"toward the camera", 180.0f, true},
                        {"side-on", 90.0f, true},
                        {"three-quarters toward", 135.0f, true},
                        {"straight away", 0.0f, false},
                        {"three-quarters away", 30.0f, false}};
  // Headless, nothing is drawn: every face rests hidden, and shows again once drawn.
  const bool wasHeadless = engine::Application::isHeadless();
  for (const bool headless : {false, true, false}) {
    engine::Application::SetHeadless(headless);
    for (const Case& c : cases) {
      fighter->transform()->SetRotation(
          glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
      tw.Frame();
      engine::GameObject* sticker = stickers->StickerOf(fighter);
      ASSERT_NE(sticker, nullptr) << c.facing;
      EXPECT_EQ(sticker->activeSelf(), c.shown && !headless)
          << c.facing << (headless ? " (headless)" : "");
    }
  }
  engine::Application::SetHeadless(wasHeadless);
}

}  // namespace
