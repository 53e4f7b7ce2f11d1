/*
 * Builds the fight's small visual effects in code: additive sphere bursts, floating texts and the
 * glow on striking limbs. The four template functions each register a named prefab on their first
 * call and hand back the same pointer afterwards. The registered builders hang a fresh object
 * under the parent they are given. BuildFinishingGlow registers nothing: it builds its object at
 * once, since it is tied to the limbs of one particular fighter. Burst supplies the spheres for
 * the knock, the block and the glow.
 */
#include "content/effects/FightEffects.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/canvas/WorldText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/FinishingGlow.h"
#include "game/combat/WSUI_DmgNumbers.h"

namespace content {

namespace {
engine::GameObject* Burst(engine::Transform* parent, const char* name, glm::vec4 color) {
  engine::GameObject* go = engine::NewGameObject(name, parent);
  go->transform()->SetLocalScale(glm::vec3(0.22f));
  auto* r = engine::MeshRenderer::Add(go, engine::PrimitiveType::Sphere, color);
  r->castShadows = false;
  // The renderer may come without a material, and then the sphere keeps its default look.
  if (r->material) {
    // Unlit and additive, the burst adds its colour to what is behind it, whatever the scene's
    // lights.
    r->material->lit = false;
    r->material->blendMode = engine::BlendMode::Additive;
  }
  return go;
}
}  // namespace

const engine::Prefab* KnockEffectTemplate() {
  // The static's initialiser runs once, so repeated calls do not register the name again.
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
        // The component reaches its text through this pointer, here the one on the same object.
        number->MyText = text;
        return go;
      });
  return prefab;
}

const engine::Prefab* TooSlowCueTemplate() {
  static const engine::Prefab* prefab =
      engine::RegisterPrefab("Fx_TooSlow", [](engine::Transform* parent) {
        engine::GameObject* go = engine::NewGameObject("TooSlowCue", parent);
        auto* text = go->AddComponent<engine::WorldText>();
        text->fontSize = 0.13f;
        text->fontStyle = engine::FontStyle::Bold;
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->outlineWidth = 0.015f;
        text->color = glm::vec4(0.85f, 0.9f, 1.0f, 0.9f);
        // The damage number's component is reused for a fixed word, with its own lifetime in place
        // of the default.
        auto* word = go->AddComponent<game::WSUI_DmgNumbers>();
        word->MyText = text;
        word->lifetime = 0.7f;
        // A dull little puff of dust where the touch was, under the word: no flash, unlike a
        // blow's burst.
        engine::GameObject* puff = engine::NewGameObject("Puff", go->transform());
        puff->transform()->SetLocalScale(glm::vec3(0.13f));
        puff->transform()->SetLocalPosition(glm::vec3(0.0f, -0.13f, 0.0f));
        auto* r = engine::MeshRenderer::Add(puff, engine::PrimitiveType::Sphere,
                                            glm::vec4(0.82f, 0.84f, 0.88f, 0.6f));
        r->castShadows = false;
        if (r->material) {
          r->material->lit = false;
          // Ordinary blending at alpha 0.6 lets the grey cover part of the background; additive
          // would brighten it like a blow.
          r->material->blendMode = engine::BlendMode::Transparent;
        }
        return go;
      });
  return prefab;
}

engine::GameObject* BuildFinishingGlow(engine::Transform* parent, const char* name,
                                       const std::vector<engine::Transform*>& parts) {
  engine::GameObject* go = engine::NewGameObject(name, parent);
  auto* glow = go->AddComponent<game::FinishingGlow>();
  // One burst for each part, so two hands get two glows and an empty list gets none. The bursts
  // are children of the glow object, not of the limbs, so switching that object switches them
  // together; Follow pairs each with its limb.
  for (engine::Transform* part : parts)
    glow->Follow(part, Burst(go->transform(), "Glow", glm::vec4(1.0f, 0.35f, 0.12f, 1.0f)));
  go->SetActive(false);
  return go;
}

}  // namespace content
