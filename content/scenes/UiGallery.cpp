// Every widget of the canvas in its states, for looking at: buttons normal, pressed and
// disabled; fills at 0, 0.5 and 1; sliders; text in Latin and Cyrillic with a missing glyph;
// layout rows and grids; the procedural icons; an animated label; a world-space damage number;
// and behind it all, a blend between two virtual cameras.

#include <memory>
#include <string>

#include "content/Builders.h"
#include "content/Registry.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/cameras/CameraBrain.h"
#include "engine/cameras/VirtualCamera.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/WorldText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Image;
using engine::RectOf;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Sprites::Bar;
using engine::Sprites::Circle;
using engine::Sprites::RoundedPanel;
using ui::Rect;

// Fills one canvas with samples of the widgets and puts a small 3D stage behind it. Short builders
// make the repeated shapes (an image, a panel, a label, a button, a fill, a bar), and the larger
// functions place them by fixed offsets. The root canvas comes first, since the stage, the widgets
// and the animated label all hang something on it. What has to happen at run time is left to small
// components: one holds a button down, one switches cameras after a delay, one prints the blend.
// They are given their references right after being added and do their work in later callbacks.
const glm::vec4 kPanel{0.10f, 0.13f, 0.20f, 0.82f};
const glm::vec4 kAccent{0.20f, 0.62f, 0.98f, 1.0f};
const glm::vec4 kGreen{0.30f, 0.80f, 0.40f, 1.0f};
const glm::vec4 kRed{0.92f, 0.26f, 0.24f, 1.0f};
const glm::vec4 kYellow{1.0f, 0.82f, 0.20f, 1.0f};
const glm::vec4 kTrack{0.0f, 0.0f, 0.0f, 0.45f};

// --- small builders: each screen reads as a list of these

GameObject* Node(const std::string& name, GameObject* parent) {
  // The rect keeps its defaults; callers stretch it, size it or leave it to a layout group.
  return engine::NewUiObject(name, parent->transform());
}

// The sprite may be null: the horizontal fill bars are made that way, as plain rectangles.
Image* AddImage(GameObject* go, const engine::Sprite* sprite, glm::vec4 color,
                Image::Type type = Image::Type::Simple) {
  auto* img = go->AddComponent<Image>();
  img->sprite = sprite;
  img->color = color;
  img->type = type;
  return img;
}

GameObject* Panel(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size) {
  GameObject* go = Rect(name, parent, anchor, pos, size);
  AddImage(go, RoundedPanel(28), kPanel, Image::Type::Sliced);
  return go;
}

// The text gets a child object of its own, stretched over the parent, so that the parent is free
// to carry an Image. Size, alignment and colour go to the text; the returned pointer lets callers
// add a style or an outline.
engine::Text* Label(GameObject* parent, const std::string& text, float size,
                    TextAnchor align = TextAnchor::MiddleCenter,
                    glm::vec4 color = glm::vec4(1.0f)) {
  // This name is also a path: the colour curve in AnimatedLabel finds its target by "Label", so
  // renaming the object here would detach the curve.
  GameObject* go = Node("Label", parent);
  RectOf(go)->Stretch();
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = align;
  t->color = color;
  return t;
}

// A caption above a rectangle of its parent.
void Caption(GameObject* parent, const std::string& text, glm::vec2 anchor, glm::vec2 pos,
             float width) {
  GameObject* go = Rect("Caption", parent, anchor, pos, {width, 40});
  Label(go, text, 28, TextAnchor::MiddleCenter, {0.8f, 0.85f, 0.95f, 1.0f});
}

// Background, button and caption come as one unit. The returned button is in its normal state, and
// callers make the pressed and the disabled variants from it.
engine::Button* MakeButton(GameObject* parent, const std::string& text, glm::vec2 anchor,
                           glm::vec2 pos, glm::vec2 size, glm::vec4 color) {
  GameObject* go = Rect(text + "Button", parent, anchor, pos, size);
  AddImage(go, RoundedPanel(28), color, Image::Type::Sliced);
  auto* button = go->AddComponent<engine::Button>();
  engine::Text* label = Label(go, text, 40, TextAnchor::MiddleCenter);
  label->fontStyle = engine::FontStyle::Bold;
  return button;
}

// Stacks two images of the same sprite, a dark track and a coloured child stretched over it. Only
// the child is cut by the amount, so at 0 the bare track is left and at 1 it is covered.
Image* Fill(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
            glm::vec2 size, const engine::Sprite* sprite, Image::FillMethod method, float amount,
            glm::vec4 color) {
  GameObject* track = Rect(name + "Track", parent, anchor, pos, size);
  AddImage(track, sprite, kTrack);
  GameObject* go = Node(name, track);
  RectOf(go)->Stretch();
  Image* img = AddImage(go, sprite, color, Image::Type::Filled);
  img->fillMethod = method;
  // Dials start filling at the top, like a clock; every other method starts at the left.
  img->fillOrigin =
      method == Image::FillMethod::Radial360 ? Image::Origin::Top : Image::Origin::Left;
  img->SetFillAmount(amount);
  return img;
}

// A health-bar style slider with its number.
engine::Slider* Bar3(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                     float value, glm::vec4 color) {
  // The value comes in as a fraction, while the slider and the number work in 0 to 100: 0.5 sets
  // the slider to 50 and prints "50".
  GameObject* go = Rect(name, parent, anchor, pos, {280, 44});
  AddImage(go, Bar(), kTrack, Image::Type::Sliced);
  auto* slider = go->AddComponent<engine::Slider>();
  GameObject* area = Node("Fill Area", go);
  // The inset of 4 leaves a rim of track around the fill: inside 280 x 44 the fill has 272 x 36 at
  // most.
  RectOf(area)->Stretch(4, 4, 4, 4);
  GameObject* fill = Node("Fill", area);
  RectOf(fill)->Stretch();
  AddImage(fill, Bar(), color, Image::Type::Sliced)->raycastTarget = false;
  // The slider is given the inner fill, not the area around it, so the rim stays whatever the
  // value.
  slider->fillRect = RectOf(fill);
  // The range goes first, because the value on the next line is expressed in it.
  slider->SetRange(0, 100);
  slider->SetValue(value * 100.0f);
  slider->interactable = false;
  slider->disabledColor = glm::vec4(1.0f);  // a bar, not a greyed control
  // Written once while building; the number does not follow later changes of the slider.
  Label(go, std::to_string(static_cast<int>(value * 100.0f)), 28);
  return slider;
}

// Shows the pressed look without a finger on the screen: the button believes it is held.
class HoldPressed : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  // Waits for Start because the button is assigned only after AddComponent has returned. No
  // release is ever sent, so the pressed look stays.
  void Start() override {
    if (!button) return;
    engine::PointerEventData data;
    button->OnPointerDown(data);
  }
};

// Writes the brain's blend into a label every frame.
class BlendReadout : public engine::Component {
 public:
  engine::Ref<engine::CameraBrain> brain;
  engine::Ref<engine::Text> label;
  void LateUpdate() override {
    // With either reference gone the label simply keeps its last text, at first the placeholder it
    // was built with.
    if (!brain || !label) return;
    // The longest line, such as "Camera blend running: 0.50", takes 26 characters, and snprintf
    // cuts off anything beyond the buffer.
    char buf[96];
    std::snprintf(buf, sizeof buf, "Camera blend %s: %.2f",
                  brain->isBlending() ? "running" : "done", brain->blendWeight());
    label->text = buf;
  }
};

// Switches to the second shot a moment after the start (once the brain shows the first), so
// that the brain blends toward it: halfway at frame 30 of a 60 fps run.
class ShotSwitch : public engine::Component {
 public:
  engine::Ref<GameObject> second;
  // In seconds, and tied to the brain's blend time of 0.8 set in Stage. Frame 30 at 60 fps is 0.5
  // s, so the blend has run 0.5 - 0.1 = 0.4 s, half of 0.8. Changing either number moves the
  // halfway frame.
  float after = 0.1f;
  void Start() override {
    Invoke(
        [this] {
          // Checked when the delay has passed, not when it is set, as the object may be gone by
          // then.
          if (second) second->SetActive(true);
        },
        after);
  }
};

// Builds the world behind the interface: light, ground, four props, the floating number and the
// cameras. The canvas is needed only for the blend readout at the end.
void Stage(engine::Scene& scene, GameObject* canvasRoot) {
  GameObject* sun = scene.CreateGameObject("Sun");
  sun->AddComponent<engine::Light>();
  sun->transform()->SetEulerAngles({50, -30, 0});

  GameObject* ground = scene.CreateGameObject("Ground");
  auto* gr =
      engine::MeshRenderer::Add(ground, engine::PrimitiveType::Plane, {0.55f, 0.75f, 0.5f, 1});
  gr->receiveShadows = true;
  ground->transform()->SetLocalScale({30, 1, 30});
  // Colours and shapes are paired by index, so both arrays need an entry for each of the four
  // props. Index 1 is the red box.
  const glm::vec4 colors[] = {kAccent, kRed, kYellow, kGreen};
  const engine::PrimitiveType shapes[] = {engine::PrimitiveType::Capsule,
                                          engine::PrimitiveType::Box, engine::PrimitiveType::Sphere,
                                          engine::PrimitiveType::Cone};
  for (int i = 0; i < 4; ++i) {
    GameObject* prop = scene.CreateGameObject("Prop" + std::to_string(i));
    engine::MeshRenderer::Add(prop, shapes[i], colors[i]);
    // The props stand at x = -3, -1, 1 and 3.
    prop->transform()->SetPosition({-3.0f + 2.0f * static_cast<float>(i), 1.0f, 0.0f});
  }

  // A damage number floating in the world over the red box.
  GameObject* number = scene.CreateGameObject("DamageNumber");
  // Matches Prop1, the box at x = -3 + 2 = -1; if the row of props is moved, this has to move with
  // it.
  number->transform()->SetPosition({-1.0f, 2.0f, 0.0f});
  auto* wt = number->AddComponent<engine::WorldText>();
  wt->text = "12";
  // Measured in the world's scale, hence tiny beside the canvas labels, which use 28 to 120.
  wt->fontSize = 0.45f;
  wt->fontStyle = engine::FontStyle::Bold;
  wt->color = kRed;
  wt->outlineWidth = 0.08f;

  GameObject* camObj = scene.CreateGameObject("Camera");
  engine::Camera::AddMain(camObj);
  auto* brain = camObj->AddComponent<engine::CameraBrain>();
  brain->defaultBlendTime = 0.8f;

  // One unrotated target for both cameras, so the shots differ only in offsets, field of view and
  // priority. The wide one stands at (0, 4, -12) and the close one at (5, 2.5, -5).
  GameObject* focus = scene.CreateGameObject("Focus");
  focus->transform()->SetPosition({0, 1, 0});
  GameObject* wide = scene.CreateGameObject("VCam Wide");
  auto* a = wide->AddComponent<engine::VirtualCamera>();
  a->follow = focus->transform();
  a->followOffset = {0, 3, -12};
  a->lookAt = focus->transform();
  a->lookAtOffset = {0, 4, 0};
  a->priority = 10;
  GameObject* close = scene.CreateGameObject("VCam Close");
  auto* b = close->AddComponent<engine::VirtualCamera>();
  b->follow = focus->transform();
  b->followOffset = {5, 1.5f, -5};
  b->lookAt = focus->transform();
  b->fieldOfView = 45;
  b->lookAtOffset = {0, 1.7f, 0};
  // Higher than the wide shot's 10, so the close shot takes over as soon as it is active, without
  // the wide one being switched off.
  b->priority = 20;
  // Has to start inactive: if both were live from the first frame, the brain would have no wide
  // shot to blend from.
  close->SetActive(false);
  // The timer sits on the wide camera because that object is active from the start; the close one
  // cannot wake itself.
  wide->AddComponent<ShotSwitch>()->second = close;

  GameObject* readout = Rect("BlendReadout", canvasRoot, {0.5f, 1}, {0, -125}, {900, 50});
  auto* r = readout->AddComponent<BlendReadout>();
  r->brain = brain;
  r->label = Label(readout, "Camera blend", 30, TextAnchor::MiddleCenter, {1, 1, 1, 1});
  r->label->outlineWidth = 2;
}

// The panels form a column whose offsets are worked out by hand: each is the previous offset plus
// that panel's height plus 10. Buttons at 190 with height 220 puts Fills at 420, then 420 + 260 +
// 10 = 690 and 690 + 150 + 10 = 850. A change of height means shifting everything below, down to
// the animated label at 1320.
void Widgets(GameObject* root) {
  // Title, in both scripts the game speaks, and a character the font lacks (drawn as a box).
  GameObject* title = Rect("Title", root, {0.5f, 1}, {0, -20}, {1000, 100});
  engine::Text* t = Label(title, "UI Gallery · Галерея 水", 64);
  t->fontStyle = engine::FontStyle::Bold;
  t->outlineWidth = 3;

  // Buttons: normal, pressed, disabled.
  GameObject* buttons = Panel("Buttons", root, {0.5f, 1}, {0, -190}, {1000, 220});
  Caption(buttons, "Button: normal / pressed / disabled", {0.5f, 1}, {0, -30}, 900);
  MakeButton(buttons, "Start", {0.5f, 0}, {-320, 30}, {280, 110}, kGreen);
  engine::Button* pressed = MakeButton(buttons, "Pressed", {0.5f, 0}, {0, 30}, {280, 110}, kGreen);
  // Without a fade the pressed colour is there at once, so even an early picture shows the state.
  pressed->fadeDuration = 0.0f;
  buttons->AddComponent<HoldPressed>()->button = pressed;
  MakeButton(buttons, "Locked", {0.5f, 0}, {320, 30}, {280, 110}, kGreen)->interactable = false;

  // Fills: horizontal bars and radial circles at 0, 0.5, 1.
  GameObject* fills = Panel("Fills", root, {0.5f, 1}, {0, -420}, {1000, 260});
  Caption(fills, "Image fill 0 / 0.5 / 1: horizontal and radial", {0.5f, 1}, {0, -30}, 900);
  // Used by the fills here and again by the sliders below, so the two rows can be compared column
  // by column.
  const float amounts[] = {0.0f, 0.5f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    const float x = -320.0f + 320.0f * static_cast<float>(i);
    Fill(fills, "Bar" + std::to_string(i), {0.5f, 0}, {x, 135}, {260, 40}, nullptr,
         Image::FillMethod::Horizontal, amounts[i], kYellow);
    Fill(fills, "Dial" + std::to_string(i), {0.5f, 0}, {x, 15}, {110, 110}, Circle(),
         Image::FillMethod::Radial360, amounts[i], kAccent);
  }

  // Sliders as health bars at 0, 0.5, 1.
  GameObject* sliders = Panel("Sliders", root, {0.5f, 1}, {0, -690}, {1000, 150});
  Caption(sliders, "Slider 0 / 0.5 / 1", {0.5f, 1}, {0, -30}, 900);
  for (int i = 0; i < 3; ++i)
    Bar3(sliders, "Health" + std::to_string(i), {0.5f, 0}, {-320.0f + 320.0f * i, 30}, amounts[i],
         i == 0 ? kRed : kGreen);

  // Layout: a row of five faces (the enemy strip) and a grid of weapon cells.
  GameObject* layout = Panel("Layouts", root, {0.5f, 1}, {0, -850}, {1000, 450});
  Caption(layout, "Horizontal row of five, grid of eight", {0.5f, 1}, {0, -30}, 900);
  GameObject* row = Rect("Row", layout, {0.5f, 1}, {0, -75}, {900, 90});
  auto* h = row->AddComponent<engine::HorizontalLayoutGroup>();
  h->spacing = 30;
  h->childAlignment = TextAnchor::MiddleCenter;
  // The faces keep their own width and stay together in the middle: 5 x 80 plus 4 x 30 takes 520
  // of the row's 900.
  h->childForceExpandWidth = false;
  for (int i = 0; i < 5; ++i) {
    GameObject* face = Node("Face" + std::to_string(i), row);
    RectOf(face)->SetSizeDelta({80, 80});
    // The strip shows three cases: the first two faces are grey with a check mark, the third is
    // red inside a yellow frame, the last two are plain red.
    AddImage(face, Circle(), i < 2 ? glm::vec4(0.5f, 0.5f, 0.5f, 1) : kRed);
    if (i == 2) {
      GameObject* frame = Node("Frame", face);
      // Negative insets push the frame outward, 8 on each side, so it is 96 across around a face
      // of 80.
      RectOf(frame)->Stretch(-8, -8, -8, -8);
      AddImage(frame, engine::Sprites::Ring(0.12f), kYellow);
    }
    if (i < 2) {
      GameObject* done = Node("Done", face);
      RectOf(done)->Stretch(15, 15, 15, 15);
      AddImage(done, engine::Sprites::Icon(engine::IconShape::Check), kGreen);
    }
  }
  GameObject* grid = Rect("Grid", layout, {0.5f, 0}, {0, 15}, {900, 260});
  auto* g = grid->AddComponent<engine::GridLayoutGroup>();
  // Four cells fit in a line, 4 x 200 + 3 x 20 = 860 of 900, so eight cells make two lines. Their
  // height, 2 x 120 + 20 = 260, is exactly that of the grid.
  g->cellSize = {200, 120};
  g->spacing = {20, 20};
  g->childAlignment = TextAnchor::MiddleCenter;
  const engine::IconShape cellIcons[] = {engine::IconShape::Sword, engine::IconShape::Sword,
                                         engine::IconShape::AdSign, engine::IconShape::Lock};
  for (int i = 0; i < 8; ++i) {
    GameObject* cell = Node("Cell" + std::to_string(i), grid);
    AddImage(cell, RoundedPanel(20), {1, 1, 1, 0.12f}, Image::Type::Sliced);
    GameObject* icon = Node("Icon", cell);
    RectOf(icon)->Stretch(50, 10, 50, 10);
    // The icon list is shorter than the grid, so the index stops at its last entry: cells 3 to 7
    // all show the lock.
    Image* ic = AddImage(icon, engine::Sprites::Icon(cellIcons[std::min(i, 3)]),
                         i < 2 ? kYellow : glm::vec4(0.8f, 0.8f, 0.85f, 1));
    ic->preserveAspect = true;
  }

  // Every procedural icon, with the limb handle's ring.
  GameObject* icons = Panel("Icons", root, {0.5f, 0}, {0, 40}, {1000, 280});
  auto* ig = icons->AddComponent<engine::GridLayoutGroup>();
  ig->cellSize = {110, 110};
  ig->spacing = {16, 16};
  ig->padding = {20, 20, 20, 20};
  ig->childAlignment = TextAnchor::MiddleCenter;
  // Walks the enum by number, so it relies on the values running from 0 without gaps and on Skull
  // being the last. An icon added after Skull would not show up here.
  for (int i = 0; i <= static_cast<int>(engine::IconShape::Skull); ++i) {
    GameObject* icon = Node("Icon" + std::to_string(i), icons);
    AddImage(icon, engine::Sprites::Icon(static_cast<engine::IconShape>(i)),
             i % 2 ? kYellow : glm::vec4(1.0f));
  }
  // Added last to the same grid, so the ring takes the cell after the final icon.
  GameObject* handle = Node("Handle", icons);
  AddImage(handle, engine::Sprites::Ring(0.16f), {1, 1, 1, 0.7f});
}

// "FIGHT", pulsing in scale and colour on its own animator.
void AnimatedLabel(GameObject* root) {
  GameObject* go = Rect("Fight", root, {0.5f, 1}, {0, -1320}, {600, 160});
  engine::Text* t = Label(go, "FIGHT!", 120, TextAnchor::MiddleCenter, kYellow);
  t->fontStyle = engine::FontStyle::Bold;
  t->outlineWidth = 5;
  // Sits on the parent of the text, which lets one clip drive both: the empty path is this
  // object's scale, "Label" the colour of its child. In both curves the keys at 0 and 1 are equal,
  // so the loop closes without a jump.
  auto* animator = go->AddComponent<engine::Animator>();
  auto controller =
      engine::AnimatorControllerBuilder("GalleryPulse")
          .Clip(engine::AnimationClipBuilder("Pulse")
                    .Length(1.0f)
                    .Loop()
                    .Curve("", "scale",
                           {{0.0f, {1, 1, 1}}, {0.5f, {1.25f, 1.25f, 1}}, {1.0f, {1, 1, 1}}})
                    .Curve("Label", "color",
                           {{0.0f, {1, 0.82f, 0.2f, 1}},
                            {0.5f, {1, 0.35f, 0.25f, 1}},
                            {1.0f, {1, 0.82f, 0.2f, 1}}}))
          .State("Pulse", "Pulse")
          .Build();
  // Controllers outlive their animators; one for the gallery is kept for the process.
  static std::unique_ptr<engine::AnimatorController> keep;
  // Only the first build hands its controller over. On a later build the new one is dropped when
  // the function returns, and the animator gets the one already kept.
  if (!keep) keep = std::move(controller);
  // Takes the pointer from keep, since the local one is empty after the move.
  if (keep) animator->SetController(keep.get());
}

void BuildUiGallery(engine::Scene& scene) {
  // The root is created with a RectTransform in place of the default transform, as the widgets
  // below it are laid out by rectangles.
  GameObject* root =
      scene.CreateGameObject("Canvas", nullptr, &engine::MakeTransform<RectTransform>);
  root->AddComponent<engine::Canvas>();
  Stage(scene, root);
  Widgets(root);
  AnimatedLabel(root);
}

}  // namespace

VORN_REGISTER_SCENE("UiGallery", BuildUiGallery)

}  // namespace content
