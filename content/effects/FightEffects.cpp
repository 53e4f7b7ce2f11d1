#include "content/effects/FightEffects.h"

#include "engine/canvas/WorldText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/WSUI_DmgNumbers.h"

namespace content {

namespace {
engine::GameObject* Burst(engine::Transform* parent, const char* name, glm::vec4 color) {
  engine::GameObject* go = engine::NewGameObject(name, parent);
  go->transform()->SetLocalScale(glm::vec3(0.22f));
  auto* r = engine::MeshRenderer::Add(go, engine::PrimitiveType::Sphere, color);
  r->castShadows = false;
  if (r->material) {
    r->material->lit = false;
    r->material->blendMode = engine::BlendMode::Additive;
  }
  return go;
}
}  // namespace

const engine::Prefab* KnockEffectTemplate() {
  static const engine::Prefab* prefab =
      engine::RegisterPrefab("Fx_Knock", [](engine::Transform* parent) {
        return Burst(parent, "KnockEffect", glm::vec4(1.0f, 0.8f, 0.3f, 1.0f));
      });
  return prefab;
}

const engine::Prefab* BlockEffectTemplate() {
  static const engine::Prefab* prefab =
      engine::RegisterPrefab("Fx_Block", [](engine::Transform* parent) {
        return Burst(parent, "BlockEffect", glm::vec4(0.4f, 0.7f, 1.0f, 1.0f));
      });
  return prefab;
}

const engine::Prefab* DamageNumberTemplate() {
  static const engine::Prefab* prefab =
      engine::RegisterPrefab("Fx_DamageNumber", [](engine::Transform* parent) {
        engine::GameObject* go = engine::NewGameObject("DmgNumber", parent);
        auto* text = go->AddComponent<engine::WorldText>();
        text->fontSize = 0.22f;
        text->fontStyle = engine::FontStyle::Bold;
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->outlineWidth = 0.02f;
        text->color = glm::vec4(1.0f, 0.95f, 0.6f, 1.0f);
        auto* number = go->AddComponent<game::WSUI_DmgNumbers>();
        number->MyText = text;
        return go;
      });
  return prefab;
}

}  // namespace content
