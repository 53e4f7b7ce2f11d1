// The house advertisements: a full-screen card of our own (a bold title, a fighter in a pose,
// a countdown ring, a close button that comes after a few seconds) and the banner strip along
// the bottom edge, over every scene.
#include <glm/gtc/quaternion.hpp>
#include "content/Builders.h"
#include "content/ui/WindowKit.h"
#include "content/ui/Windows.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScreenLayout.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ui/UI_HouseAd.h"

namespace content {

namespace {

using engine::GameObject;
using engine::IconShape;
using engine::Sprites::Icon;
namespace k = kit;

// Builds the banner strip and the full-screen card under one canvas and hands the parts that
// change at run time to a UI_HouseAd component on the canvas object. Banner and card are siblings,
// each with a background filling its own area and an inner frame of fixed design size that carries
// the content. Both are switched off before the function returns, while the object with the
// component stays active. The constant is the share of the screen height that the banner takes.
constexpr float kBannerShare = 0.08f;

// A stick fighter in a kick from primitives of the canvas: head, body, limbs as bars.
void FighterPose(GameObject* parent, glm::vec4 color) {
  // Places a bar by its centre, measured from the middle of the pose, and then turns it. Sizes are
  // those before the turn, and positive degrees go counterclockwise: LegKick is a 330 x 66 bar
  // whose right end is raised by 20 degrees.
  auto limb = [&](const char* name, glm::vec2 at, glm::vec2 size, float degrees) {
    GameObject* go = ui::Rect(name, parent, {0.5f, 0.5f}, at, size);
    go->transform()->SetLocalRotation(
        glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
    ui::Picture(go, engine::Sprites::Bar(), color, engine::Image::Type::Sliced);
  };
  GameObject* head = ui::Rect("Head", parent, {0.5f, 0.5f}, {14.0f, 262.0f}, {130.0f, 130.0f});
  ui::Picture(head, engine::Sprites::Circle(), color);
  // Leaning 8 degrees clockwise brings the top of the body to about (4, 189), just below the head
  // circle, whose lower edge is at 262 - 65 = 197. Moving or turning one part means refitting its
  // neighbours.
  limb("Body", {-17.0f, 40.0f}, {76.0f, 300.0f}, -8.0f);
  limb("ArmBack", {-102.0f, 130.0f}, {230.0f, 56.0f}, 22.0f);
  limb("ArmFront", {113.0f, 190.0f}, {250.0f, 56.0f}, 10.0f);
  limb("LegBack", {-32.0f, -244.0f}, {64.0f, 290.0f}, -12.0f);
  limb("LegKick", {148.0f, -54.0f}, {330.0f, 66.0f}, 20.0f);
}

}  // namespace

game::UI_HouseAd* BuildHouseAd(GameObject* parent) {
  GameObject* root = engine::NewUiObject("HouseAds", parent->transform());
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->screenMatch = engine::Canvas::ScreenMatch::Expand;
  canvas->referenceFollowsOrientation = true;
  // Over the level's windows and the overlay alike.
  canvas->sortingOrder = 500;
  auto* ad = root->AddComponent<game::UI_HouseAd>();

  // The banner: a thin strip of our own along the very bottom.
  GameObject* banner = engine::NewUiObject("Banner", root->transform());
  engine::RectOf(banner)->Stretch();
  // Comes after Stretch to narrow the full rectangle to the bottom edge. The anchors are
  // fractions, so the strip keeps its share on any screen: 0.08 of a height of 1920 is about 154,
  // close to the 150 the frame is designed for.
  engine::RectOf(banner)->SetAnchors({0.0f, 0.0f}, {1.0f, kBannerShare});
  ui::Picture(banner, engine::Sprites::White(), glm::vec4(0.98f, 0.97f, 0.94f, 1.0f),
              engine::Image::Type::Simple, true);
  GameObject* bannerFrame = engine::NewUiObject("Frame", banner->transform());
  // The content is laid out in a fixed 1080 x 150 space, while the background on the parent covers
  // the whole strip whatever its proportions.
  bannerFrame->AddComponent<engine::ScaleToFit>()->size = {1080.0f, 150.0f};
  k::Icon(bannerFrame, "Fist", {0.0f, 0.5f}, {40.0f, 0.0f}, {110.0f, 110.0f}, Icon(IconShape::Fist),
          glm::vec4(0.2f, 0.45f, 0.9f, 1.0f));
  engine::Text* line =
      k::Text(bannerFrame, "Line", {0.5f, 0.5f}, {50.0f, 0.0f}, {800.0f, 110.0f},
              "VORN  -  new fighters every week!", 52.0f, glm::vec4(0.12f, 0.14f, 0.22f, 1.0f));
  line->outlineWidth = 0.0f;
  ad->banner = banner;

  // The full-screen card.
  GameObject* card = engine::NewUiObject("Card", root->transform());
  engine::RectOf(card)->Stretch();
  ui::Picture(card,
              engine::Sprites::Gradient({0.1f, 0.05f, 0.25f, 1.0f}, {0.95f, 0.35f, 0.2f, 1.0f}),
              glm::vec4(1.0f), engine::Image::Type::Simple, true);
  GameObject* frame = engine::NewUiObject("Frame", card->transform());
  // As in the banner, only the content is tied to the design size; the gradient belongs to the
  // card and reaches the screen edges.
  frame->AddComponent<engine::ScaleToFit>()->size = {1080.0f, 1920.0f};
  ad->title = k::Text(frame, "Title", {0.5f, 1.0f}, {0.0f, -260.0f}, {960.0f, 220.0f}, "VORN",
                      180.0f, k::kGold);
  k::Text(frame, "Tagline", {0.5f, 1.0f}, {0.0f, -470.0f}, {960.0f, 100.0f},
          "Pull the limbs. Land the blow.", 64.0f, k::kWhite);
  GameObject* pose = ui::Rect("Pose", frame, {0.5f, 0.5f}, {0.0f, -40.0f}, {700.0f, 700.0f});
  FighterPose(pose, glm::vec4(0.25f, 0.55f, 1.0f, 1.0f));

  GameObject* timer = ui::Rect("Timer", frame, {1.0f, 1.0f}, {-170.0f, -60.0f}, {130.0f, 130.0f});
  ui::Picture(timer, engine::Sprites::Circle(), glm::vec4(0.0f, 0.0f, 0.0f, 0.45f));
  // Lies over the dark disc of the timer and is turned into a radial fill afterwards, so that the
  // component can run it down through the pointer it gets.
  engine::Image* ring = ui::Picture(timer, engine::Sprites::Ring(0.2f), k::kWhite);
  ring->type = engine::Image::Type::Filled;
  ring->fillMethod = engine::Image::FillMethod::Radial360;
  ad->ring = ring;
  GameObject* number = engine::NewUiObject("Count", timer->transform());
  engine::RectOf(number)->Stretch();
  // The digit is only a starting text; the label goes to the component along with the ring.
  ad->countdown = ui::Label(number, "5", 64.0f, k::kWhite, 3.0f);

  ad->closeButton = k::Button(frame, "CloseButton", {0.0f, 1.0f}, {60.0f, -60.0f}, {130.0f, 130.0f},
                              glm::vec4(0.0f, 0.0f, 0.0f, 0.55f), "X", 72.0f);
  ad->rewardLine = k::Text(frame, "Reward", {0.5f, 0.0f}, {0.0f, 220.0f}, {960.0f, 110.0f},
                           "Watch to the end for your reward", 60.0f, k::kGold);
  ad->card = card;
  // Only the two children are hidden. The root has to stay active, because the component that
  // shows them lives there.
  card->SetActive(false);
  banner->SetActive(false);
  return ad;
}

}  // namespace content
