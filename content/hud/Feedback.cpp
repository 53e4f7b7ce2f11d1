/*
 * Builds the parts of a fight's HUD that answer blows (combo bar, hit words, finishing prompt with
 * its meter, drawn face) and ties them to a director. The builders make their elements first, then
 * add the component that drives them and point it at those elements. AddCombatFeedback works on a
 * HUD that may be partly built: it looks for a piece, builds it when absent, and writes the
 * director's share back into its fields. A null field counts as a missing piece, so running it
 * before the director is set up would give duplicates.
 */
#include "content/hud/Feedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/Builders.h"
#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/combat/FaceController.h"
#include "game/combat/FaceStickers.h"
#include "game/combat/FinishHimPrompter.h"
#include "game/combat/TimeLerper.h"
#include "game/combat/UI_ComboMeter.h"
#include "game/combat/UI_FatalityMeter.h"
#include "game/combat/UI_OnHitTextPopup.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Image;
using engine::RectOf;
using ui::Label;
using ui::Picture;
using ui::Rect;

const glm::vec4 kInk{0.07f, 0.06f, 0.09f, 1.0f};
const glm::vec4 kTrack{0.06f, 0.06f, 0.08f, 0.72f};
const glm::vec4 kComboFill{1.0f, 0.62f, 0.12f, 1.0f};
const glm::vec4 kWord{1.0f, 0.85f, 0.2f, 1.0f};
const glm::vec4 kZoneGreen{0.3f, 0.82f, 0.38f, 1.0f};
const glm::vec4 kZoneYellow{1.0f, 0.82f, 0.2f, 1.0f};
const glm::vec4 kZoneRed{0.92f, 0.24f, 0.2f, 1.0f};

// A face part: a sprite at a point of the face, in face units (the face is 100 across).
Image* Part(GameObject* face, const char* name, const engine::Sprite* sprite, glm::vec2 at,
            glm::vec2 size, bool shown = true) {
  // The anchor is the face's centre, so `at` is an offset from there with y upwards: the brows at
  // 24 lie above the eyes at 6 and the mouth at -20 below them.
  GameObject* go = Rect(name, face, {0.5f, 0.5f}, at, size);
  Image* img = Picture(go, sprite, kInk);
  go->SetActive(shown);
  return img;
}

// Half a ring: the upper half (a frown, a happy eye) or the lower one (a smile).
Image* Arc(GameObject* face, const char* name, glm::vec2 at, glm::vec2 size, bool upper) {
  Image* img = Part(face, name, engine::Sprites::Ring(0.34f), at, size, false);
  // A half fill of the ring shows one half, and the origin decides which. Clockwise from the left
  // the fill runs over the top to the right; clockwise from the right it runs under the bottom to
  // the left. Changing the direction would swap smiles and frowns.
  img->type = Image::Type::Filled;
  img->fillMethod = Image::FillMethod::Radial360;
  img->fillOrigin = upper ? Image::Origin::Left : Image::Origin::Right;
  img->fillClockwise = true;
  img->SetFillAmount(0.5f);
  return img;
}

void SwitchOff(GameObject* go) {
  // Null is let through because a director may have no prompt to switch off.
  if (go) go->SetActive(false);
}

}  // namespace

// ---------------------------------------------------------------- pieces

game::UI_ComboMeter* BuildComboMeter(GameObject* parent) {
  // The place is only a default: BuildFightHud reads the size back and sets its own upright and
  // sideways positions.
  GameObject* combo = Rect("ComboMeter", parent, {0.5f, 0.0f}, {0.0f, 150.0f}, {620.0f, 44.0f});
  Picture(combo, engine::Sprites::Bar(), kTrack, Image::Type::Sliced);
  GameObject* area = engine::NewUiObject("FillArea", combo->transform());
  // The inset leaves a rim of the track in view: 620 by 44 outside gives 608 by 32 for the fill.
  RectOf(area)->Stretch(6.0f, 6.0f, 6.0f, 6.0f);
  GameObject* fill = engine::NewUiObject("Fill", area->transform());
  RectOf(fill)->Stretch();
  Picture(fill, engine::Sprites::Bar(), kComboFill, Image::Type::Sliced);

  auto* slider = combo->AddComponent<engine::Slider>();
  slider->fillRect = RectOf(fill);
  // The bar only displays a value, so it must not react to touch. A slider that is not
  // interactable takes its disabled colour, and white leaves the warm fill untinted.
  slider->interactable = false;
  slider->disabledColor = glm::vec4(1.0f);
  slider->SetValueWithoutNotify(0.0f);

  GameObject* caption = Rect("Caption", combo, {0.5f, 1.0f}, {0.0f, 44.0f}, {400.0f, 44.0f});
  Label(caption, "COMBO", 38.0f, glm::vec4(1.0f, 0.92f, 0.75f, 1.0f), 3.0f);

  auto* meter = combo->AddComponent<game::UI_ComboMeter>();
  meter->ComboSlider = slider;
  return meter;
}

game::UI_OnHitTextPopup* BuildHitWords(GameObject* parent) {
  GameObject* words = Rect("HitWords", parent, {0.5f, 0.5f}, {0.0f, 470.0f}, {900.0f, 160.0f});
  GameObject* word = engine::NewUiObject("Word", words->transform());
  RectOf(word)->Stretch();
  // The text starts empty and with zero alpha, so the HUD comes up with no word on it.
  engine::Text* text = Label(word, "", 120.0f, glm::vec4(kWord.r, kWord.g, kWord.b, 0.0f), 7.0f);
  auto* anim = word->AddComponent<engine::Animator>();
  anim->SetController("anim/hit_word.json");

  // The popup sits on the frame while the text and its animator sit on the child, so both have to
  // be handed over.
  auto* popup = words->AddComponent<game::UI_OnHitTextPopup>();
  popup->Texts = {"BAM!", "POW!", "WHAM!", "CRACK!", "NICE!", "BOOM!", "SMASH!"};
  popup->MyText = text;
  popup->Anmtr = anim;
  return popup;
}

FinishHimPrompt BuildFinishHimPrompt(GameObject* parent) {
  FinishHimPrompt out;
  out.canvas = engine::NewUiObject("FinishHimCanvas", parent->transform());
  RectOf(out.canvas)->Stretch();

  // Over the meter it asks for, clear of the strip of faces and the hit words at the top.
  GameObject* title = Rect("Title", out.canvas, {0.5f, 0.5f}, {0.0f, -425.0f}, {1000.0f, 170.0f});
  Label(title, "FINISH HIM!", 130.0f, glm::vec4(0.95f, 0.2f, 0.16f, 1.0f), 8.0f);
  GameObject* hint = Rect("Hint", out.canvas, {0.5f, 0.5f}, {0.0f, -660.0f}, {900.0f, 60.0f});
  Label(hint, "tap when the marker is in the green", 44.0f, glm::vec4(1.0f), 3.0f);

  // Below the fighters, over the ground, so that the blow stays in view.
  GameObject* meterGo =
      Rect("FatalityMeter", out.canvas, {0.5f, 0.5f}, {0.0f, -560.0f}, {860.0f, 120.0f});
  Picture(meterGo, engine::Sprites::RoundedPanel(30), kTrack, Image::Type::Sliced);
  GameObject* scale = Rect("Scale", meterGo, {0.5f, 0.5f}, {0.0f, 0.0f}, {780.0f, 56.0f});
  // Zones as fractions of the scale: |phase| ≤ 0.25 green, up to 0.75 yellow, the rest red.
  struct Band {
    float from, to;
    glm::vec4 color;
  };
  // A phase p from -1 to 1 lies at (p + 1) / 2 of the scale: -0.25 and 0.25 give 0.375 and 0.625,
  // and 0.75 gives 0.875. On the 780 wide scale green and each yellow take 195 units and each red
  // 97.5. These bands are only the picture and are not passed to the meter, so moving a border
  // here does not move the phase at which a tap counts.
  const Band bands[] = {{0.0f, 0.125f, kZoneRed},
                        {0.125f, 0.375f, kZoneYellow},
                        {0.375f, 0.625f, kZoneGreen},
                        {0.625f, 0.875f, kZoneYellow},
                        {0.875f, 1.0f, kZoneRed}};
  int i = 0;
  for (const Band& b : bands) {
    GameObject* band = engine::NewUiObject("Zone" + std::to_string(i++), scale->transform());
    // With the anchors at the band's ends and no extra size or offset, each band fills exactly its
    // share, and neighbours meet without a gap at any width of the scale.
    RectOf(band)->SetAnchors({b.from, 0.0f}, {b.to, 1.0f});
    RectOf(band)->SetSizeDelta({0.0f, 0.0f});
    RectOf(band)->SetAnchoredPosition({0.0f, 0.0f});
    Picture(band, engine::Sprites::White(), b.color);
  }
  GameObject* frame = engine::NewUiObject("Frame", scale->transform());
  // Negative insets push the frame 4 units outside the scale, to 788 by 64. It is made after the
  // bands so that it draws over their edges.
  RectOf(frame)->Stretch(-4.0f, -4.0f, -4.0f, -4.0f);
  Picture(frame, engine::Sprites::RoundedFrame(10, 5), kInk, Image::Type::Sliced);

  // The finger is a child of the scale, so it moves in the same space as the bands. At 104 high
  // over a scale of 56 it sticks out 24 units above and below.
  GameObject* finger = Rect("Finger", scale, {0.0f, 0.5f}, {0.0f, 0.0f}, {22.0f, 104.0f});
  // The centred pivot makes the finger's middle the point that marks the phase; at x = 0 that
  // middle lies on the scale's left edge.
  RectOf(finger)->SetPivot({0.5f, 0.5f});
  Picture(finger, engine::Sprites::Bar(), glm::vec4(1.0f), Image::Type::Simple);
  GameObject* fingerCore = engine::NewUiObject("Core", finger->transform());
  RectOf(fingerCore)->Stretch(6.0f, 6.0f, 6.0f, 6.0f);
  Picture(fingerCore, engine::Sprites::White(), kInk);

  out.meter = meterGo->AddComponent<game::UI_FatalityMeter>();
  out.meter->MeterScale = RectOf(scale);
  out.meter->MeterFinger = RectOf(finger);
  out.meter->meterTm = -1.0f;
  // The numbers select the player's finishing animations (anim/player_body.json: 1 uppercut,
  // 2 hook, 3 kick, 4 hammer fists, 5 straight; 0 is none); the middle gives the heaviest.
  out.meter->GreenFatality = {4, 5};
  out.meter->YellowFatality = {1, 2};
  out.meter->RedFatality = {3};

  // Canvas and meter are switched off separately, so showing the canvas alone brings up the title
  // and hint but not the meter.
  out.canvas->SetActive(false);
  meterGo->SetActive(false);
  return out;
}

engine::Animator* BuildFaceRig(GameObject* parent, float size) {
  GameObject* face = Rect("FaceRig", parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f});
  // Parts keep their places in face units and only the root is scaled: a size of 250 gives a scale
  // of 2.5.
  face->transform()->SetLocalScale(glm::vec3(size / 100.0f, size / 100.0f, 1.0f));
  const engine::Sprite* dot = engine::Sprites::Circle();
  const engine::Sprite* bar = engine::Sprites::Bar();
  for (const char* side : {"L", "R"}) {
    // Only x changes sign between the sides, which keeps the pairs level and symmetrical.
    const float x = side[0] == 'L' ? -18.0f : 18.0f;
    Image* eye = Part(face, (std::string("Eye") + side).c_str(), dot, {x, 6.0f}, {15.0f, 19.0f});
    // The glint hangs under the eye and so disappears with it. Its offset is not mirrored, so both
    // eyes catch the light on the same side.
    GameObject* glint = Rect("Glint", eye->gameObject(), {0.5f, 0.5f}, {3.0f, 4.0f}, {5, 5});
    Picture(glint, dot, glm::vec4(1.0f, 1.0f, 1.0f, 0.9f));
    // The happy and knocked-out eyes lie over the open one and start hidden. The face begins
    // neutral: open eyes, brows and the flat mouth.
    Arc(face, (std::string("Happy") + side).c_str(), {x, 2.0f}, {20.0f, 20.0f}, true);
    Part(face, (std::string("Ko") + side).c_str(), engine::Sprites::Icon(engine::IconShape::Cross),
         {x, 6.0f}, {20.0f, 20.0f}, false);
    Part(face, (std::string("Brow") + side).c_str(), bar, {x, 24.0f}, {22.0f, 6.0f});
  }
  Part(face, "Mouth", bar, {0.0f, -20.0f}, {26.0f, 6.0f});
  // An arc shows half its ring, so its centre is shifted to bring the visible half to the mouth.
  // The smile covers y from -12 down to -28, the frown from -32 up to -18, both around the flat
  // mouth at -20.
  Arc(face, "Smile", {0.0f, -12.0f}, {32.0f, 32.0f}, false);
  Arc(face, "Frown", {0.0f, -32.0f}, {28.0f, 28.0f}, true);
  Part(face, "MouthO", engine::Sprites::Ring(0.4f), {0.0f, -22.0f}, {15.0f, 17.0f}, false);

  auto* animator = face->AddComponent<engine::Animator>();
  animator->SetController("anim/face.json");
  return animator;
}

const engine::Prefab* FaceRigTemplate() {
  // The static registers the template on the first call, and later calls return the same pointer.
  static const engine::Prefab* prefab =
      engine::RegisterPrefab("Hud_FaceRig", [](engine::Transform* parent) {
        // The parent may be null, and then null is passed on instead of being dereferenced.
        GameObject* holder = parent ? parent->gameObject() : nullptr;
        return BuildFaceRig(holder)->gameObject();
      });
  return prefab;
}

// ---------------------------------------------------------------- putting it on a HUD

CombatFeedback AddCombatFeedback(game::UI_Vorn_MainCanvas* director, GameObject* hudRoot) {
  CombatFeedback out;
  // Without both nothing is built, and the caller gets a result whose pointers are all null.
  if (!director || !hudRoot) {
    engine::Log::Error("AddCombatFeedback: needs a director and its HUD");
    return out;
  }
  // Only what the HUD lacks: a level may have built some of the pieces already.
  out.faces = hudRoot->GetComponentInChildren<game::FaceStickers>(true);
  if (!out.faces) {
    out.faces = hudRoot->AddComponent<game::FaceStickers>();
    out.faces->director = director;
  }
  // Stickers found on the HUD keep their own director and template; only an empty template is
  // filled in.
  if (!out.faces->faceTemplate) out.faces->faceTemplate = FaceRigTemplate();

  // The bar goes under the info canvas when there is one, so that it is hidden along with the rest
  // of the info.
  if (!director->Combometer) {
    GameObject* info = director->InfoCanvas ? director->InfoCanvas.get() : hudRoot;
    director->Combometer = BuildComboMeter(info);
  }
  out.combo = director->Combometer;

  if (!director->HitTexts) director->HitTexts = BuildHitWords(hudRoot);
  out.hitWords = director->HitTexts;

  // The search has to include inactive objects: BuildFinishHimPrompt leaves canvas and meter
  // switched off, and a plain search would miss them and lead to a second prompt.
  game::UI_FatalityMeter* meter =
      director->FinishHimCanvas
          ? director->FinishHimCanvas->GetComponentInChildren<game::UI_FatalityMeter>(true)
          : nullptr;
  if (meter) {
    out.finishHim = {director->FinishHimCanvas.get(), meter};
  } else {
    // A bare prompt has nothing to time the blow with: ours takes its place.
    SwitchOff(director->FinishHimCanvas);
    out.finishHim = BuildFinishHimPrompt(hudRoot);
    // Storing the new canvas lets a repeated call find its meter and build nothing more.
    director->FinishHimCanvas = out.finishHim.canvas;
  }

  out.prompter = hudRoot->GetComponent<game::FinishHimPrompter>();
  if (!out.prompter) out.prompter = hudRoot->AddComponent<game::FinishHimPrompter>();
  // These are set even on a prompter that was already there, since the prompt it knew may just
  // have been replaced.
  out.prompter->director = director;
  out.prompter->prompt = out.finishHim.canvas;
  out.prompter->meter = out.finishHim.meter;
  return out;
}

}  // namespace content
