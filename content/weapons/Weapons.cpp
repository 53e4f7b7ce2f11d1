/*
 * Keeps one table of hand weapons and makes two things from each row: a prefab with its visuals,
 * body and hit box, and an icon painted from strokes. RegisterWeapons hands the prefab builders to
 * the engine, and WeaponIcon finds the icon by the row's short name. Builders and painters hold
 * references into the table, so it must stay constant and in place once built.
 */
#include "content/weapons/Weapons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/FightLayers.h"
#include "content/Visuals.h"
#include "engine/canvas/Sprites.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Vorn_Weapon.h"

namespace content {

namespace {

// Weapons sit on a layer of their own that meets the enemies but not the holder's own body.
constexpr int kWeaponLayer = 10;

const glm::vec4 kWood{0.55f, 0.36f, 0.2f, 1.0f};
const glm::vec4 kDarkWood{0.36f, 0.22f, 0.12f, 1.0f};
const glm::vec4 kSteel{0.78f, 0.8f, 0.85f, 1.0f};
const glm::vec4 kIron{0.42f, 0.44f, 0.5f, 1.0f};
const glm::vec4 kGrip{0.15f, 0.13f, 0.14f, 1.0f};
const glm::vec4 kGold{0.95f, 0.75f, 0.2f, 1.0f};

// One primitive of a model, along the hand's y axis from the grip (metres).
struct Part {
  Shape shape;
  // Full extents, not halves, with the offset at the middle: the bat's wooden part, 0.5 long at
  // 0.42, reaches from 0.17 to 0.67 along y.
  glm::vec3 size;
  glm::vec3 offset;
  glm::vec4 color;
};

// One stroke of an icon on a 0..1 square: a round-ended bar from a to b, or, with `quad`, a
// filled convex quadrilateral a, b, c, d.
struct Stroke {
  glm::vec2 a, b;
  // In the same 0..1 units as the points. Covers ignores it for a quad.
  float radius;
  glm::vec4 color;
  bool quad = false;
  glm::vec2 c{0.0f}, d{0.0f};
};

// The prefab name is the key for registration and the icon name the key for WeaponIcon, which
// returns the first match, so both should be unique in the table.
struct WeaponRow {
  const char* prefab;
  const char* icon;
  float damageModificator;
  std::vector<Part> parts;
  std::vector<Stroke> strokes;
};

// The corners must go round the outline in order, either way, because Covers tests the edges a-b,
// b-c, c-d and d-a.
Stroke Quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, glm::vec4 color) {
  return {a, b, 0.0f, color, true, c, d};
}

// Built on first use and never changed afterwards. In a row the order of strokes matters: a later
// one is painted over an earlier one.
const std::vector<WeaponRow>& Rows() {
  static const std::vector<WeaponRow> rows = {
      {"Weapon_Bat",
       "Bat",
       1.5f,
       {{Shape::Capsule, {0.045f, 0.3f, 0.045f}, {0.0f, 0.08f, 0.0f}, kGrip},
        {Shape::Capsule, {0.09f, 0.5f, 0.09f}, {0.0f, 0.42f, 0.0f}, kWood}},
       {{{0.2f, 0.2f}, {0.42f, 0.42f}, 0.045f, kGrip}, {{0.4f, 0.4f}, {0.8f, 0.8f}, 0.09f, kWood}}},
      {"Weapon_Knife",
       "Knife",
       1.8f,
       {{Shape::Box, {0.04f, 0.14f, 0.04f}, {0.0f, 0.04f, 0.0f}, kGrip},
        {Shape::Box, {0.1f, 0.025f, 0.03f}, {0.0f, 0.12f, 0.0f}, kIron},
        {Shape::Box, {0.05f, 0.26f, 0.012f}, {0.0f, 0.26f, 0.0f}, kSteel}},
       {{{0.25f, 0.25f}, {0.42f, 0.42f}, 0.05f, kGrip},
        {{0.36f, 0.5f}, {0.5f, 0.36f}, 0.03f, kIron},
        Quad({0.44f, 0.5f}, {0.5f, 0.44f}, {0.8f, 0.72f}, {0.76f, 0.76f}, kSteel)}},
      {"Weapon_Sword",
       "Sword",
       2.2f,
       {{Shape::Capsule, {0.04f, 0.18f, 0.04f}, {0.0f, 0.04f, 0.0f}, kGrip},
        {Shape::Box, {0.22f, 0.035f, 0.04f}, {0.0f, 0.14f, 0.0f}, kGold},
        {Shape::Box, {0.06f, 0.62f, 0.015f}, {0.0f, 0.47f, 0.0f}, kSteel}},
       {{{0.14f, 0.14f}, {0.3f, 0.3f}, 0.04f, kGrip},
        {{0.22f, 0.4f}, {0.4f, 0.22f}, 0.04f, kGold},
        Quad({0.3f, 0.35f}, {0.35f, 0.3f}, {0.88f, 0.84f}, {0.84f, 0.88f}, kSteel)}},
      {"Weapon_Axe",
       "Axe",
       2.6f,
       {{Shape::Capsule, {0.045f, 0.62f, 0.045f}, {0.0f, 0.25f, 0.0f}, kWood},
        {Shape::Box, {0.22f, 0.16f, 0.03f}, {0.1f, 0.5f, 0.0f}, kIron}},
       {{{0.2f, 0.2f}, {0.72f, 0.72f}, 0.045f, kWood},
        Quad({0.58f, 0.74f}, {0.74f, 0.58f}, {0.88f, 0.52f}, {0.52f, 0.88f}, kIron)}},
      {"Weapon_Hammer",
       "Hammer",
       3.0f,
       {{Shape::Capsule, {0.045f, 0.6f, 0.045f}, {0.0f, 0.24f, 0.0f}, kDarkWood},
        {Shape::Box, {0.3f, 0.14f, 0.14f}, {0.0f, 0.56f, 0.0f}, kIron}},
       {{{0.2f, 0.2f}, {0.66f, 0.66f}, 0.045f, kDarkWood},
        Quad({0.5f, 0.84f}, {0.84f, 0.5f}, {0.94f, 0.6f}, {0.6f, 0.94f}, kIron)}},
  };
  return rows;
}

float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// A point is inside a quad when it lies on the same side of all four edges; tracking both signs
// accepts either winding, and points on an edge count as inside. For a bar it is compared with the
// nearest point of the segment, which is what rounds the ends.
bool Covers(const Stroke& s, glm::vec2 p) {
  if (s.quad) {
    const glm::vec2 v[4] = {s.a, s.b, s.c, s.d};
    bool pos = true, neg = true;
    for (int i = 0; i < 4; ++i) {
      const float c = Cross(v[(i + 1) % 4] - v[i], p - v[i]);
      pos = pos && c >= 0.0f;
      neg = neg && c <= 0.0f;
    }
    return pos || neg;
  }
  const glm::vec2 ab = s.b - s.a;
  // The clamp keeps the nearest point on the segment, and the tiny minimum avoids dividing by zero
  // when a equals b, which then gives a disc. For the bat's grip from 0.2, 0.2 the point 0.18,
  // 0.18 clamps to t = 0 and is covered: its squared distance 0.0008 is below 0.045 squared,
  // 0.002025.
  const float t = std::clamp(glm::dot(p - s.a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
  const glm::vec2 q = s.a + t * ab;
  return glm::dot(p - q, p - q) <= s.radius * s.radius;
}

constexpr int kIconSize = 128;

// Draws the strokes on a square with a dark outline, four by four samples a pixel.
std::vector<std::uint8_t> PaintIcon(const WeaponRow& row) {
  constexpr int kSize = kIconSize;
  constexpr int kSamples = 4;
  // In icon units: 0.022 of 128 pixels is a little under 3 pixels.
  constexpr float kOutline = 0.022f;
  std::vector<std::uint8_t> rgba(static_cast<size_t>(kSize * kSize * 4), 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      glm::vec4 sum(0.0f);
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const glm::vec2 p((static_cast<float>(x) + (sx + 0.5f) / kSamples) / kSize,
                            (static_cast<float>(y) + (sy + 0.5f) / kSamples) / kSize);
          glm::vec4 color(0.0f);
          for (const Stroke& s : row.strokes) {
            if (Covers(s, p)) {
              color = s.color;
            } else if (color.a == 0.0f) {
              // The outline: the stroke grown a little, drawn under every fill.
              Stroke grown = s;
              grown.radius += kOutline;
              // The outline is painted only where no colour is set yet, so it never cuts into an
              // earlier fill, while a later fill still replaces it. Quads get none, as a larger
              // radius does not change what they cover.
              if (!s.quad && Covers(grown, p)) color = glm::vec4(0.05f, 0.05f, 0.08f, 1.0f);
            }
          }
          // Colours are summed weighted by alpha and divided by it again below, so empty samples
          // do not darken the edges. With 4 of 16 samples on wood, alpha is 0.25, stored as 64,
          // and red comes back as 0.55, stored as 140.
          sum += glm::vec4(glm::vec3(color) * color.a, color.a);
        }
      }
      sum /= static_cast<float>(kSamples * kSamples);
      const glm::vec3 rgb = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
      const size_t i = static_cast<size_t>((y * kSize + x) * 4);
      for (int c = 0; c < 3; ++c)
        rgba[i + static_cast<size_t>(c)] =
            static_cast<std::uint8_t>(std::lround(std::clamp(rgb[c], 0.0f, 1.0f) * 255.0f));
      rgba[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.a, 0.0f, 1.0f) * 255.0f));
    }
  }
  return rgba;
}

// Painted when first drawn; the rows live as long as the process.
const engine::Sprite* DrawIcon(const WeaponRow& row) {
  return engine::Sprite::CreatePainted(std::string("weapon.") + row.icon, kIconSize, kIconSize,
                                       [&row] { return PaintIcon(row); });
}

engine::GameObject* BuildWeapon(engine::Transform* parent, const WeaponRow& row) {
  engine::GameObject* root = engine::NewGameObject(row.prefab, parent);
  root->SetLayer(kWeaponLayer);
  // The bounds start inverted so that the first part sets both. A row therefore needs at least one
  // part, or the box size would come out negative.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const Part& p : row.parts) {
    AddPartVisual(root, p.shape, p.size, p.color, p.offset);
    lo = glm::min(lo, p.offset - 0.5f * p.size);
    hi = glm::max(hi, p.offset + 0.5f * p.size);
  }
  // The hand carries the weapon: a body of its own that follows the hand and strikes.
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(0.5f);
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* box = root->AddComponent<engine::BoxCollider>();
  // One box encloses all the parts. For the hammer y runs from -0.06, the end of the handle, to
  // 0.63, the top of the head, so the box is 0.69 high with its centre at 0.285.
  box->SetCenter(0.5f * (lo + hi));
  box->SetSize(hi - lo);
  auto* weapon = root->AddComponent<game::Vorn_Weapon>();
  weapon->damageModificator = row.damageModificator;
  weapon->rigidbody = body;
  // These settings belong to the pairs of layers, not to this weapon, so each further weapon built
  // just sets them to the same values again.
  engine::Physics::IgnoreLayerCollision(kWeaponLayer, PlayerLayer(), true);
  engine::Physics::IgnoreLayerCollision(kWeaponLayer, kWeaponLayer, true);
  return root;
}

}  // namespace

void RegisterWeapons() {
  // The static's initialiser does the work, so calling this again registers nothing twice.
  static const bool done = [] {
    engine::LayerMask::SetLayerName(kWeaponLayer, "Weapon");
    for (const WeaponRow& row : Rows())
      engine::RegisterPrefab(
          row.prefab, [&row](engine::Transform* parent) { return BuildWeapon(parent, row); });
    return true;
  }();
  (void)done;
}

const engine::Sprite* WeaponIcon(std::string_view name) {
  // Filled in table order, so that the index found in the rows below also picks the right sprite.
  static const std::vector<const engine::Sprite*> icons = [] {
    std::vector<const engine::Sprite*> made;
    for (const WeaponRow& row : Rows()) made.push_back(DrawIcon(row));
    return made;
  }();
  const std::vector<WeaponRow>& rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (name == rows[i].icon) return icons[i];
  // An unknown name gives null. The match is exact and uses the short name: "Bat" is found,
  // "Weapon_Bat" is not.
  return nullptr;
}

}  // namespace content
