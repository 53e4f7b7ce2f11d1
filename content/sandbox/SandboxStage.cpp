/*
 * Builds the world and the screen controls that free play shares: floor, light, camera rig,
 * canvas, drag plane, captions, switch and stamina bar. BuildSandboxStage has to run first,
 * because AddKnobs takes the canvas and drag plane from the stage it returns, and the captions and
 * switch are hung on that same canvas. The drag plane's layer links the two halves: the stage puts
 * the slab on it and AddKnobs turns the same layer into the mask for its raycasts. Faces, follow
 * points and draggable objects come from the calling scene.
 */
#include "content/sandbox/SandboxStage.h"

#include "content/Builders.h"
#include "content/hud/Feedback.h"
#include "content/sandbox/SandboxDoll.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/props/Switch.h"
#include "game/sandbox/CameraFollow.h"
#include "game/sandbox/DollFaces.h"
#include "game/sandbox/ObjectManipulation.h"
#include "game/sandbox/knobFollowObject.h"

namespace content {

namespace {

using engine::GameObject;

// In canvas units, not pixels, so the ring grows and shrinks with the canvas scale.
constexpr float kKnobSize = 120.0f;
const glm::vec4 kKnobColor{1.0f, 1.0f, 1.0f, 0.85f};
const glm::vec4 kKnobRimColor{0.1f, 0.1f, 0.14f, 0.6f};
const glm::vec4 kCaptionColor{1.0f, 0.93f, 0.55f, 1.0f};

}  // namespace

// ---------------------------------------------------------------- the set

engine::GameObject* CameraPoint(engine::Scene& scene, const char* name, glm::vec3 at,
                                glm::vec3 lookAt) {
  GameObject* p = Point(scene, name, at);
  // Turning comes after placing, since the direction to lookAt depends on where the point stands.
  p->transform()->LookAt(lookAt);
  return p;
}

SandboxStage BuildSandboxStage(engine::Scene& scene, GameObject* firstFollowPoint,
                               GameObject* focus) {
  // Layers come first: the drag plane below is put on one of them, and the scene builds its dolls
  // on others once this returns.
  SandboxLayers::SetUp();
  SandboxStage stage;
  // Taken by reference, so that the sky is changed in the current settings and not in a local
  // copy.
  auto& look = engine::RenderSettings::current();
  look.skyGradient = true;
  look.skyTop = glm::vec4(0.78f, 0.8f, 0.86f, 1.0f);
  look.skyBottom = glm::vec4(0.95f, 0.95f, 0.97f, 1.0f);
  GameObject* sun = scene.CreateGameObject("Sun");
  sun->transform()->SetEulerAngles(glm::vec3(50.0f, 30.0f, 0.0f));
  sun->AddComponent<engine::Light>();

  // A pale studio floor with a soft grid, wide enough that nothing falls off.
  stage.floor = scene.CreateGameObject("Floor");
  // The box is 1 high and centred at -0.5, so its top lies at y = 0, where the dolls stand.
  stage.floor->transform()->SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
  stage.floor->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(40.0f, 1.0f, 40.0f));
  GameObject* floorLook = engine::NewGameObject("FloorLook", stage.floor->transform());
  // Lifts the visible plane by the half unit the floor was sunk: -0.5 + 0.5 = 0, level with the
  // top of the collider.
  floorLook->transform()->SetLocalPosition(glm::vec3(0.0f, 0.5f, 0.0f));
  floorLook->transform()->SetLocalScale(glm::vec3(4.0f, 1.0f, 4.0f));
  auto* floor = engine::MeshRenderer::Add(floorLook, engine::PrimitiveType::Plane, glm::vec4(1.0f));
  floor->castShadows = false;
  floor->receiveShadows = true;
  floor->material->mainTexture = engine::Texture::Checker(
      256, 8, glm::vec4(0.9f, 0.9f, 0.92f, 1.0f), glm::vec4(0.82f, 0.83f, 0.87f, 1.0f));
  floor->material->mainTextureScale = glm::vec2(10.0f);

  // The drag plane: a thin slab through the dolls facing the camera, touching nothing.
  stage.dragPlane = scene.CreateGameObject("DragPlane");
  stage.dragPlane->SetLayer(SandboxLayers::DragPlane());
  // Left at the origin, the slab spans z -0.01 to 0.01. Sixty units is far more than the picture
  // shows: from 5 units away a 55 degree view is about 5.2 units high.
  stage.dragPlane->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(60.0f, 60.0f, 0.02f));

  GameObject* rig = scene.CreateGameObject("CameraRig");
  GameObject* cam = engine::NewGameObject("Camera", rig->transform());
  stage.camera = engine::Camera::AddMain(cam);
  stage.camera->fieldOfView = 55.0f;
  stage.follow = rig->AddComponent<game::CameraFollow>();
  // The follower moves the rig, and the camera rides along as its child with no offset of its own.
  stage.follow->CameraObject = rig;
  stage.follow->FollowPoint = firstFollowPoint;
  stage.follow->FocusPoint = focus;
  stage.follow->maxLinearSpeed = 1.5f;
  stage.follow->maxAngularSpeed = 40.0f;
  stage.follow->distanceSpringModifier = 1.5f;
  stage.follow->angleSpringModifier = 0.1f;

  stage.canvas = engine::NewUiObject("SandboxCanvas");
  // Scaled by the screen's height, as the picture is (the camera's view angle is vertical): the
  // rings keep their size beside the dolls in a wide window too.
  stage.canvas->AddComponent<engine::Canvas>()->matchWidthOrHeight = 1.0f;
  // Only the template is set here; the scene fills in the list of faces after it has built its
  // dolls.
  stage.faces = stage.canvas->AddComponent<game::DollFaces>();
  stage.faces->faceTemplate = FaceRigTemplate();
  return stage;
}

const engine::Prefab* KnobTemplate() {
  // The static registers the prefab on the first call; later calls return the same pointer, so
  // several knob sets share one template.
  static const engine::Prefab* prefab =
      engine::RegisterPrefab("SandboxKnob", [](engine::Transform* parent) {
        GameObject* knob = engine::NewUiObject("Knob", parent);
        engine::RectTransform* rect = engine::RectOf(knob);
        // Both anchors sit on the lower left corner, so a knob's position counts from there and
        // the size delta below is its full size. The middle pivot centres the ring on that
        // position.
        rect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rect->SetPivot(glm::vec2(0.5f));
        rect->SetSizeDelta(glm::vec2(kKnobSize));
        auto* image = knob->AddComponent<engine::Image>();
        image->sprite = engine::Sprites::Ring(0.2f);
        image->color = kKnobColor;
        // Neither the ring nor its rim catches canvas pointer hits; dragging goes through
        // ObjectManipulation and the drag plane.
        image->raycastTarget = false;
        // A thin dark rim round the ring, so that it reads over a pale head or floor too.
        GameObject* rim = engine::NewUiObject("Rim", knob->transform());
        // Negative insets push the rim 3 units out on each side: 120 + 3 + 3 = 126 across.
        engine::RectOf(rim)->Stretch(-3.0f, -3.0f, -3.0f, -3.0f);
        auto* rimImage = rim->AddComponent<engine::Image>();
        rimImage->sprite = engine::Sprites::Ring(0.06f);
        rimImage->color = kKnobRimColor;
        rimImage->raycastTarget = false;
        knob->AddComponent<game::knobFollowObject>();
        return knob;
      });
  return prefab;
}

game::ObjectManipulation* AddKnobs(const SandboxStage& stage, const char* name,
                                   const std::vector<game::ManipulativeObject>& objects) {
  GameObject* go = engine::NewGameObject(name);
  auto* manip = go->AddComponent<game::ObjectManipulation>();
  // Keep the order of the objects: the sandbox scene lists the blue doll's handles first, and its
  // pilot picks hands and feet as knobs 1 to 4.
  manip->Manipulatable = objects;
  manip->KnobPrefab = KnobTemplate();
  manip->Canvas = engine::RectOf(stage.canvas);
  manip->RaycastPlane = stage.dragPlane;
  // A mask, not a layer index, hence the shift. It must name the layer that BuildSandboxStage gave
  // the slab, or the raycast would miss it.
  manip->RaycastPlaneLayer = 1 << SandboxLayers::DragPlane();
  // The same ring as in KnobTemplate, so a knob at rest looks as it did when created.
  manip->OffKnob = engine::Sprites::Ring(0.2f);
  manip->OnKnob = engine::Sprites::Circle();
  return manip;
}

GameObject* Caption(GameObject* canvas, const std::string& name, const std::string& text, float y,
                    float size, bool shown) {
  // The anchor is the top edge and canvas y points up, so the distance down is negated. The box is
  // 1.4 times the text size: size 50 gets a height of 70.
  GameObject* go = ui::Rect(name, canvas, {0.5f, 1.0f}, {0.0f, -y}, {1000.0f, size * 1.4f});
  ui::Label(go, text, size, kCaptionColor, size * 0.08f);
  // A hidden caption is still fully built, so that something else can switch it on later, as the
  // hoop does with its cheer.
  go->SetActive(shown);
  return go;
}

game::Switch* BuildSwitch(GameObject* canvas, const std::string& label) {
  GameObject* root = ui::Rect("Switch", canvas, {1.0f, 0.0f}, {-130.0f, 150.0f}, {160.0f, 80.0f});
  ui::Picture(root, engine::Sprites::Bar(), glm::vec4(0.15f, 0.16f, 0.2f, 0.85f),
              engine::Image::Type::Sliced, true);
  root->AddComponent<engine::Button>();
  // The slider is the first child, as the switch expects. The handle is centred on the value
  // and as tall as the track (the slider stretches it over the track's height), so that at
  // either end it stays round and inside the pill.
  GameObject* track = engine::NewUiObject("Track", root->transform());
  // The 160 by 80 pill less these insets leaves a track of 80 by 64, which makes the 64 wide
  // handle round. Centred on either end of the track, 40 from the pill's edge, it keeps 8 units
  // clear.
  engine::RectOf(track)->Stretch(40.0f, 8.0f, 40.0f, 8.0f);
  GameObject* handleGo = ui::Rect("Handle", track, {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 0.0f});
  auto* handle = ui::Picture(handleGo, engine::Sprites::Ring(0.35f), glm::vec4(1.0f));
  auto* slider = track->AddComponent<engine::Slider>();
  slider->handleRect = engine::RectOf(handleGo);
  // The slider only shows the state, and the button on the root takes the press. White as the
  // disabled colour leaves the handle untinted.
  slider->interactable = false;
  slider->disabledColor = glm::vec4(1.0f);
  slider->SetValueWithoutNotify(0.0f);
  // The label ends a little left of the pill.
  GameObject* text = ui::Rect("Label", root, {0.0f, 0.5f}, {-276.0f, 0.0f}, {260.0f, 60.0f});
  ui::Label(text, label, 42.0f, glm::vec4(1.0f), 3.0f, engine::TextAnchor::MiddleRight);

  auto* sw = root->AddComponent<game::Switch>();
  sw->switchHandle = handle;
  // Matches the sprite the handle was built with, as the slider starts at 0, the off end.
  sw->switchOff = engine::Sprites::Ring(0.35f);
  sw->switchOn = engine::Sprites::Circle();
  return sw;
}

GameObject* BuildStaminaBar(GameObject* canvas, float y) {
  GameObject* bar = ui::Rect("StaminaBar", canvas, {0.5f, 1.0f}, {0.0f, -y}, {700.0f, 50.0f});
  ui::Picture(bar, engine::Sprites::Bar(), glm::vec4(0.08f, 0.08f, 0.1f, 0.85f),
              engine::Image::Type::Sliced);
  GameObject* area = engine::NewUiObject("FillArea", bar->transform());
  // Insets of 6 leave a dark border round the fill: at full it measures 688 by 38 inside the 700
  // by 50 bar.
  engine::RectOf(area)->Stretch(6.0f, 6.0f, 6.0f, 6.0f);
  GameObject* fill = engine::NewUiObject("Fill", area->transform());
  engine::RectOf(fill)->Stretch();
  ui::Picture(fill, engine::Sprites::Bar(), glm::vec4(0.35f, 0.85f, 0.4f, 1.0f),
              engine::Image::Type::Sliced);
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->fillRect = engine::RectOf(fill);
  // A display only: the player can't drag it, and the white disabled colour keeps the fill green.
  slider->interactable = false;
  slider->disabledColor = glm::vec4(1.0f);
  slider->SetValueWithoutNotify(1.0f);
  // As large as the bar and parented to it rather than to the fill, so the word stays put while
  // the fill shrinks.
  GameObject* label = ui::Rect("Label", bar, {0.5f, 0.5f}, {0.0f, 0.0f}, {700.0f, 50.0f});
  ui::Label(label, "STAMINA", 30.0f, glm::vec4(1.0f), 2.5f);
  return bar;
}

}  // namespace content
