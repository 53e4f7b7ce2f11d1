/*
 * Builds the strip of enemies: a row for their faces with a progress bar beneath. BuildEnemyStrip
 * creates no faces itself; it gives game::EnemiesSliderCanvas the face template, the row they
 * belong in and the image to fill. BuildFace is the template's builder and records in
 * game::FaceItem the images that the game side needs to reach.
 */
#include "content/hud/Strip.h"

#include "content/Builders.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/match/EnemiesSliderCanvas.h"
#include "game/match/FaceItem.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Image;
using ui::Picture;

constexpr float kFace = 96.0f;
constexpr float kSpacing = 18.0f;
constexpr float kBarHeight = 18.0f;

const glm::vec4 kTrack{0.08f, 0.08f, 0.1f, 0.7f};
const glm::vec4 kFill{1.0f, 0.8f, 0.2f, 1.0f};
const glm::vec4 kFrame{1.0f, 0.85f, 0.25f, 1.0f};
const glm::vec4 kSkin{0.93f, 0.72f, 0.58f, 1.0f};
const glm::vec4 kShirt{0.85f, 0.22f, 0.2f, 1.0f};
const glm::vec4 kInk{0.12f, 0.08f, 0.08f, 1.0f};
const glm::vec4 kDone{0.25f, 0.25f, 0.28f, 0.9f};

// A child rectangle centred at offset from its parent's centre.
GameObject* Centred(const char* name, GameObject* parent, glm::vec2 offset, glm::vec2 size) {
  return ui::Rect(name, parent, {0.5f, 0.5f}, offset, size);
}

// An enemy's bust: shoulders in its shirt, a round head in its skin, two eyes under slanted
// brows, a flat mouth. The director paints both in the enemy's own colours.
void FacePicture(GameObject* face, game::FaceItem* item) {
  // Shoulders reach from -39 to -11 and the head from -25 to 37, so they overlap by 14 units. The
  // head is made second and covers the seam.
  GameObject* shoulders = Centred("Body", face, {0.0f, -25.0f}, {64.0f, 28.0f});
  item->bodyImage = Picture(shoulders, engine::Sprites::Bar(), kShirt);
  GameObject* head = Centred("Face", face, {0.0f, 6.0f}, glm::vec2(62.0f));
  item->faceImage = Picture(head, engine::Sprites::Circle(), kSkin);
  for (float side : {-1.0f, 1.0f}) {
    // Eyes, brows and mouth are children of the head, so their offsets count from its centre and
    // they move with it.
    Picture(Centred("Eye", head, {side * 12.0f, 3.0f}, glm::vec2(10.0f)), engine::Sprites::Circle(),
            kInk);
    GameObject* brow = Centred("Brow", head, {side * 11.0f, 14.0f}, {17.0f, 5.0f});
    // The left brow turns by -20 degrees and the right by 20, which lowers both inner ends into a
    // scowl.
    brow->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, side * 20.0f));
    Picture(brow, engine::Sprites::Bar(), kInk);
  }
  Picture(Centred("Mouth", head, {0.0f, -14.0f}, {22.0f, 5.0f}), engine::Sprites::Bar(), kInk);
}

GameObject* BuildFace(engine::Transform* parent) {
  GameObject* go = engine::NewUiObject("EnemyFace", parent);
  engine::RectOf(go)->SetSizeDelta(glm::vec2(kFace));
  auto* item = go->AddComponent<game::FaceItem>();
  // A dark disc behind everything so that a face reads on any sky.
  Picture(Centred("Back", go, {0, 0}, glm::vec2(kFace - 8.0f)), engine::Sprites::Circle(), kTrack);
  FacePicture(go, item);
  // The disc is made after the face so that it covers it, and at 0.9 alpha the face still shows
  // faintly through. The skull hangs under it, so deactivating the disc's object hides both.
  GameObject* done = Centred("Done", go, {0, 0}, glm::vec2(kFace - 16.0f));
  item->doneImage = Picture(done, engine::Sprites::Circle(), kDone);
  Picture(Centred("Skull", done, {0, 0}, glm::vec2(kFace - 40.0f)),
          engine::Sprites::Icon(engine::IconShape::Skull), glm::vec4(0.85f, 0.85f, 0.85f, 1.0f));
  // The ring is 102 across and reaches 3 units past the face on each side. With a spacing of 18,
  // the rings of two neighbours still stand 12 apart.
  item->edgeImage = Picture(Centred("Edge", go, {0, 0}, glm::vec2(kFace + 6.0f)),
                            engine::Sprites::Ring(0.12f), kFrame);
  return go;
}

}  // namespace

const engine::Prefab* EnemyFaceTemplate() {
  // Registered once, on the first call; every strip then shares the template.
  static const engine::Prefab* prefab = engine::RegisterPrefab("Hud_EnemyFace", BuildFace);
  return prefab;
}

game::EnemiesSliderCanvas* BuildEnemyStrip(GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                                           float width) {
  GameObject* strip = engine::NewUiObject("EnemiesStrip", parent->transform());
  // The height is 96 + 18 + 18 = 132: the row at the top, the bar at the bottom and one spacing
  // between them.
  engine::RectOf(strip)->Place(anchor, position, glm::vec2(width, kFace + kSpacing + kBarHeight));

  GameObject* row = engine::NewUiObject("Faces", strip->transform());
  engine::RectOf(row)->Place({0.5f, 1.0f}, {0.0f, 0.0f}, glm::vec2(width, kFace));
  auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = kSpacing;
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  // Without forced expansion the faces stay packed around the middle instead of spreading over the
  // width: three of them take 3 * 96 + 2 * 18 = 324 units.
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;

  GameObject* bar = engine::NewUiObject("Progress", strip->transform());
  // The bar is narrower than the row: a width of 600 gives 480.
  engine::RectOf(bar)->Place({0.5f, 0.0f}, {0.0f, 0.0f}, glm::vec2(width * 0.8f, kBarHeight));
  Image* track = Picture(bar, engine::Sprites::Bar(), kTrack);
  track->type = Image::Type::Sliced;
  GameObject* fillGo = engine::NewUiObject("Fill", bar->transform());
  engine::RectOf(fillGo)->Stretch(3.0f, 3.0f, 3.0f, 3.0f);
  Image* fill = Picture(fillGo, engine::Sprites::Bar(), kFill);
  // Progress is shown by revealing the image from the left, not by resizing it as a slider does.
  // The amount runs from 0 to 1 and starts empty.
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillOrigin = Image::Origin::Left;
  fill->SetFillAmount(0.0f);

  auto* canvas = strip->AddComponent<game::EnemiesSliderCanvas>();
  canvas->faceItemPrefab = EnemyFaceTemplate();
  canvas->layoutGroupRoot = row;
  canvas->fillImage = fill;
  return canvas;
}

}  // namespace content
