// What a fight shows of its blows, all at once for looking at: the six expressions of the face
// rig side by side, two fighters with faces on their heads and damage numbers floating off them
// (red for the player's), the "too slow" of a touch that did not count, a hit word popping, the
// combo meter part full and the finishing-blow prompt with its meter swinging.

#include <string>

#include "content/Registry.h"
#include "content/effects/FightEffects.h"
#include "content/fighters/FighterTemplates.h"
#include "content/hud/Feedback.h"
#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "game/combat/FaceController.h"
#include "game/combat/FaceStickers.h"
#include "game/combat/Strike.h"
#include "game/combat/UI_ComboMeter.h"
#include "game/combat/UI_FatalityMeter.h"
#include "game/combat/UI_OnHitTextPopup.h"
#include "game/combat/Vorn_DollController.h"
#include "game/combat/WSUI_DmgNumbers.h"

namespace content {
namespace {

using engine::GameObject;
using engine::RectOf;

// Holds one expression on a face for the looking: sets it again whenever it has worn off.
class HoldExpression : public engine::Component {
 public:
  engine::Ref<game::FaceController> face;
  void (game::FaceController::*expression)() = nullptr;
  float every = 0.5f;

  void Update() override {
    timer_ -= engine::Time::deltaTime();
    if (timer_ > 0.0f || !face || !expression) return;
    timer_ = every;
    (face.get()->*expression)();
  }

 private:
  float timer_ = 0.0f;
};

// Pops a word and lets a damage number fly off each fighter's head now and then.
class BlowLoop : public engine::Component {
 public:
  engine::Ref<game::UI_OnHitTextPopup> words;
  engine::Ref<GameObject> player;
  engine::Ref<GameObject> enemy;
  const engine::Prefab* number = nullptr;
  const engine::Prefab* tooSlow = nullptr;

  void Update() override {
    timer_ -= engine::Time::deltaTime();
    if (timer_ > 0.0f) return;
    timer_ = 0.4f;
    if (words && (count_ % 3) == 1) words->Pop();
    const bool playersDamage = (count_ % 2) == 0;
    GameObject* at = playersDamage ? player.get() : enemy.get();
    if (number && at) {
      const glm::vec3 p = at->transform()->position() + glm::vec3(0.0f, 1.5f, 0.0f);
      GameObject* n = engine::Instantiate(number, p, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      if (auto* dn = n->GetComponent<game::WSUI_DmgNumbers>())
        dn->SetText(std::to_string(engine::Random::Range(4, 31)), playersDamage);
    }
    // And the cue of a touch too slow to count, between the two.
    if (tooSlow && player && enemy && (count_ % 3) == 2) {
      const glm::vec3 p =
          0.5f * (player->transform()->position() + enemy->transform()->position()) +
          glm::vec3(0.0f, 1.3f, 0.0f);
      GameObject* cue = engine::Instantiate(tooSlow, p, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      if (auto* word = cue->GetComponent<game::WSUI_DmgNumbers>())
        word->SetText(game::SlowBlowCue::kWord, false);
    }
    ++count_;
  }

 private:
  float timer_ = 0.0f;
  int count_ = 0;
};

void Stage(engine::Scene& scene) {
  engine::RenderSettings::current().skyGradient = true;
  GameObject* sun = scene.CreateGameObject("Sun");
  sun->transform()->SetEulerAngles(glm::vec3(50.0f, 30.0f, 0.0f));
  sun->AddComponent<engine::Light>();

  GameObject* ground = scene.CreateGameObject("Ground");
  ground->transform()->SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
  ground->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(60.0f, 1.0f, 60.0f));
  GameObject* floor = engine::NewGameObject("Floor", ground->transform());
  floor->transform()->SetLocalPosition(glm::vec3(0.0f, 0.5f, 0.0f));
  floor->transform()->SetLocalScale(glm::vec3(6.0f, 1.0f, 6.0f));
  auto* look = engine::MeshRenderer::Add(floor, engine::PrimitiveType::Plane, glm::vec4(1.0f));
  look->castShadows = false;
  if (look->material) {
    look->material->mainTexture = engine::Texture::Checker(
        256, 8, glm::vec4(0.55f, 0.78f, 0.45f, 1.0f), glm::vec4(0.47f, 0.7f, 0.4f, 1.0f));
    look->material->mainTextureScale = glm::vec2(12.0f);
  }

  GameObject* cam = scene.CreateGameObject("Camera");
  cam->transform()->SetPosition(glm::vec3(0.0f, 1.2f, -3.6f));
  cam->transform()->LookAt(glm::vec3(0.0f, 1.0f, 0.0f));
  engine::Camera::AddMain(cam)->fieldOfView = 55.0f;
}

// One face per expression, on a head-coloured disc, with its name.
void Expressions(GameObject* root) {
  struct Shown {
    const char* name;
    void (game::FaceController::*op)();
  };
  const Shown shown[] = {
      {"start-fight", &game::FaceController::StartFight},
      {"angry", &game::FaceController::OnAngry},
      {"smile", &game::FaceController::OnSmile},
      {"fright", &game::FaceController::OnFright},
      {"knock-out", &game::FaceController::OnKnockout},
      {"continue", &game::FaceController::OnContinueFight},
  };
  GameObject* row = engine::NewUiObject("Expressions", root->transform());
  RectOf(row)->Place({0.5f, 1.0f}, {0.0f, -10.0f}, {1040.0f, 205.0f});
  auto* panel = row->AddComponent<engine::Image>();
  panel->sprite = engine::Sprites::RoundedPanel(28);
  panel->type = engine::Image::Type::Sliced;
  panel->color = glm::vec4(0.1f, 0.13f, 0.2f, 0.8f);
  int i = 0;
  for (const Shown& s : shown) {
    const float x = -425.0f + 170.0f * static_cast<float>(i++);
    GameObject* cell = engine::NewUiObject(std::string("Cell_") + s.name, row->transform());
    RectOf(cell)->Place({0.5f, 0.5f}, {x, 20.0f}, {128.0f, 128.0f});
    auto* head = cell->AddComponent<engine::Image>();
    head->sprite = engine::Sprites::Circle();
    head->color = glm::vec4(0.98f, 0.8f, 0.64f, 1.0f);
    engine::Animator* rig = BuildFaceRig(cell, 120.0f);
    auto* face = cell->AddComponent<game::FaceController>();
    face->faceAnimator = rig;
    // The fight has begun for every face but the first, which shows just that.
    if (s.op != &game::FaceController::StartFight) face->StartFight();
    auto* hold = cell->AddComponent<HoldExpression>();
    hold->face = face;
    hold->expression = s.op;
    hold->every = s.op == &game::FaceController::OnSmile ? 2.0f : 0.45f;
    GameObject* caption = engine::NewUiObject("Caption", cell->transform());
    RectOf(caption)->Place({0.5f, 0.0f}, {0.0f, -34.0f}, {170.0f, 36.0f});
    auto* t = caption->AddComponent<engine::Text>();
    t->text = s.name;
    t->fontSize = 28.0f;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = glm::vec4(1.0f);
  }
}

void BuildFeedbackGallery(engine::Scene& scene) {
  Stage(scene);

  GameObject* player = engine::Instantiate(PlayerFighterTemplate());
  player->transform()->SetPosition(glm::vec3(-0.55f, 0.0f, 0.0f));
  GameObject* enemy = engine::Instantiate(BrawlerTemplate());
  enemy->transform()->SetPosition(glm::vec3(0.55f, 0.0f, 0.0f));
  enemy->SetActive(true);

  GameObject* root =
      scene.CreateGameObject("Canvas", nullptr, &engine::MakeTransform<engine::RectTransform>);
  root->AddComponent<engine::Canvas>();

  GameObject* faces = engine::NewUiObject("Faces", root->transform());
  RectOf(faces)->Stretch();
  auto* stickers = faces->AddComponent<game::FaceStickers>();
  stickers->faceTemplate = FaceRigTemplate();
  for (GameObject* f : {player, enemy})
    if (auto* doll = f->GetComponent<game::Vorn_DollController>())
      stickers->extraFighters.push_back(doll);

  Expressions(root);

  game::UI_ComboMeter* combo = BuildComboMeter(root);
  combo->amount = 0.6f;
  game::UI_OnHitTextPopup* words = BuildHitWords(root);
  FinishHimPrompt prompt = BuildFinishHimPrompt(root);
  prompt.canvas->SetActive(true);
  prompt.meter->gameObject()->SetActive(true);
  // An empty list: a tap here only says so, and the meter keeps swinging.
  prompt.meter->GreenFatality.clear();
  prompt.meter->YellowFatality.clear();
  prompt.meter->RedFatality.clear();

  auto* loop = root->AddComponent<BlowLoop>();
  loop->words = words;
  loop->player = player;
  loop->enemy = enemy;
  loop->number = DamageNumberTemplate();
  loop->tooSlow = TooSlowCueTemplate();
}

}  // namespace

VORN_REGISTER_SCENE("FeedbackGallery", BuildFeedbackGallery)

}  // namespace content
