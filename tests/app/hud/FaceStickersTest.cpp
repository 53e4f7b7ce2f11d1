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

// Checks when a sticker is made and when it shows, using a bare fighter with a head and a face
// controller, one camera and a canvas carrying the stickers component. The first test turns the
// fighter through several angles and switches headless mode on and off; the second starts
// headless, so no sticker exists until a frame is drawn. Both hand the fighter over through the
// extra fighters list, since no scene is loaded, and both put the global headless flag back at the
// end.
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
  // The camera lies toward -z of the fighter, so the cosine between its facing and the camera
  // direction is 1 at 180 degrees, about 0.71 at 135, 0 at 90, -0.87 at 30 and -1 at 0. Side-on
  // must still show, so the cut-off has to fall somewhere between 0 and -0.87.
  const Case cases[] = {{"toward the camera", 180.0f, true},
                        {"side-on", 90.0f, true},
                        {"three-quarters toward", 135.0f, true},
                        {"straight away", 0.0f, false},
                        {"three-quarters away", 30.0f, false}};
  // Headless, nothing is drawn: every face rests hidden, and shows again once drawn.
  const bool wasHeadless = engine::Application::isHeadless();
  // The order matters: the first drawn pass makes the sticker, the headless pass must keep it but
  // leave it inactive, and the last pass proves that it comes back.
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

// A headless run draws nothing and so makes no face; the first drawn frame makes it and hands
// the fighter's face controller its animator.
TEST(FaceStickersTest, AHeadlessRunMakesNoFaceUntilDrawn) {
  vorn_test::TestWorld tw;
  engine::GameObject* cam = tw.New("Camera");
  cam->transform()->SetPosition(glm::vec3(0.0f, 1.7f, -4.0f));
  engine::Camera::AddMain(cam);
  game::Vorn_DollController* fighter = nullptr;
  game::FaceStickers* stickers = nullptr;
  {
    engine::BuildScope scope;
    engine::GameObject* root = tw.New("Fighter");
    // Turned to face the camera, because at the default rotation the sticker would be hidden from
    // behind and the final check for an active one would fail.
    root->transform()->SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    fighter = root->AddComponent<game::Vorn_DollController>();
    engine::GameObject* head = tw.New("Head", root->transform());
    head->transform()->SetLocalPosition(glm::vec3(0.0f, 1.7f, 0.0f));
    fighter->faceController =
        tw.New("Face", head->transform())->AddComponent<game::FaceController>();
    engine::GameObject* hud = engine::NewUiObject("Hud");
    hud->AddComponent<engine::Canvas>();
    stickers = hud->AddComponent<game::FaceStickers>();
    stickers->faceTemplate = content::FaceRigTemplate();
    stickers->extraFighters.push_back(fighter);
  }
  const bool wasHeadless = engine::Application::isHeadless();
  engine::Application::SetHeadless(true);
  // Several frames, so that a face made a frame or two late would be caught as well.
  tw.Frames(3);
  EXPECT_EQ(stickers->StickerOf(fighter), nullptr);
  EXPECT_EQ(fighter->faceController->faceAnimator.get(), nullptr);
  engine::Application::SetHeadless(false);
  tw.Frame();
  ASSERT_NE(stickers->StickerOf(fighter), nullptr);
  EXPECT_TRUE(stickers->StickerOf(fighter)->activeSelf());
  EXPECT_NE(fighter->faceController->faceAnimator.get(), nullptr);
  engine::Application::SetHeadless(wasHeadless);
}

}  // namespace
