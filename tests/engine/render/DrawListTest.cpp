// What the renderer is asked to draw, worked out without a GL context.
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

namespace {

using engine::BlendMode;
using engine::DrawList;
using engine::GameObject;
using engine::MeshRenderer;
using engine::PrimitiveType;

// Gives each test a scene with one unrotated camera at (0, 1, -10) looking along +z, so an object
// at height 1 and position z has depth z + 10.
class DrawListTest : public ::testing::Test {
 protected:
  DrawListTest() {
    // The settings are shared by all tests in the process, so each test starts by dropping what an
    // earlier one changed.
    engine::RenderSettings::Reset();
    GameObject* cam = tw.New("Camera");
    cam->transform()->SetPosition({0, 1, -10});
    camera = cam->AddComponent<engine::Camera>();
  }
  // Adds a white shape and returns its renderer. Tests find the matching draw item by comparing
  // material pointers, so they keep this result when they need to tell items apart.
  MeshRenderer* Shape(const char* name, glm::vec3 pos, PrimitiveType type = PrimitiveType::Box,
                      BlendMode blend = BlendMode::Opaque) {
    GameObject* go = tw.New(name);
    go->transform()->SetPosition(pos);
    auto* r = MeshRenderer::Add(go, type, glm::vec4(1));
    r->material->blendMode = blend;
    return r;
  }
  // Makes a box whose upper face is at the height top. The box is one unit high, so its centre
  // sits half a unit lower, and its width is twice halfSize: Ground(1, 1) spans -1 to 1 in x and z
  // and 0 to 1 in y.
  MeshRenderer* Ground(float top, float halfSize = 10.0f) {
    GameObject* g = tw.New("Ground");
    g->transform()->SetPosition({0, top - 0.5f, 0});
    g->transform()->SetLocalScale({2 * halfSize, 1, 2 * halfSize});
    auto* r = MeshRenderer::Add(g, PrimitiveType::Box, glm::vec4(1));
    r->receiveShadows = true;
    return r;
  }
  // Fills a new list from the scene as it is now, so a test can change something and build again.
  // It asks for the main camera instead of using the camera field, which lets a test see what
  // happens when that camera is disabled.
  DrawList Build() {
    DrawList list;
    engine::BuildDrawList(engine::Camera::main(), list);
    return list;
  }
  vorn_test::TestWorld tw;
  engine::Camera* camera = nullptr;
};

// Three shapes each leave the view by another way: behind the camera, off to the side and past the
// far plane. The one that stays has depth 0 - (-10) = 10.
TEST_F(DrawListTest, WhatIsOutsideTheViewIsCulled) {
  Shape("InFront", {0, 1, 0});
  Shape("Behind", {0, 1, -20});
  Shape("FarLeft", {-200, 1, 0});
  Shape("BeyondFar", {0, 1, 2000});
  const DrawList list = Build();
  ASSERT_EQ(list.opaque.size(), 1u);
  EXPECT_EQ(list.culled, 3);
  EXPECT_NEAR(list.opaque[0].depth, 10.0f, 1e-4f);
}

// Switching off the whole object and switching off only the renderer must both hide it. B stays
// disabled to the end, so the second build finds A and C.
TEST_F(DrawListTest, InactiveOrDisabledRenderersAreNotDrawn) {
  MeshRenderer* a = Shape("A", {0, 1, 0});
  MeshRenderer* b = Shape("B", {1, 1, 0});
  Shape("C", {-1, 1, 0});
  a->gameObject()->SetActive(false);
  b->SetEnabled(false);
  EXPECT_EQ(Build().opaque.size(), 1u);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(Build().opaque.size(), 2u);
}

// Blending needs what lies behind to be drawn first. The quads are added at depths 8, 16 and 12
// and must come out as 16, 12, 8. Additive and Transparent items share one order, while the solid
// box goes to its own list.
TEST_F(DrawListTest, TransparentThingsComeFarthestFirstAfterTheOpaqueOnes) {
  Shape("Near", {0, 1, -2}, PrimitiveType::Quad, BlendMode::Transparent);
  Shape("Far", {0, 1, 6}, PrimitiveType::Quad, BlendMode::Additive);
  Shape("Mid", {0, 1, 2}, PrimitiveType::Quad, BlendMode::Transparent);
  Shape("Solid", {0, 1, 0});
  const DrawList list = Build();
  ASSERT_EQ(list.opaque.size(), 1u);
  ASSERT_EQ(list.transparent.size(), 3u);
  EXPECT_GT(list.transparent[0].depth, list.transparent[1].depth);
  EXPECT_GT(list.transparent[1].depth, list.transparent[2].depth);
}

// A scale with a negative product turns the triangles' winding round. (-1, 1, 1) gives -1 and is
// flagged; (-1, -1, 1) gives 1 and is not.
TEST_F(DrawListTest, AMirroringScaleIsFlaggedSoCullingStaysRight) {
  MeshRenderer* plain = Shape("Plain", {0, 1, 0});
  MeshRenderer* mirrored = Shape("Mirrored", {1, 1, 0}, PrimitiveType::Sphere);
  mirrored->transform()->SetLocalScale({-1, 1, 1});
  MeshRenderer* twice = Shape("Twice", {-1, 1, 0}, PrimitiveType::Capsule);
  twice->transform()->SetLocalScale({-1, -1, 1});
  const DrawList list = Build();
  ASSERT_EQ(list.opaque.size(), 3u);
  for (const auto& item : list.opaque) {
    if (item.material == plain->material.get()) {
      EXPECT_FALSE(item.mirrored);
    } else if (item.material == mirrored->material.get()) {
      EXPECT_TRUE(item.mirrored);
    } else {
      EXPECT_EQ(item.material, twice->material.get());
      EXPECT_FALSE(item.mirrored);  // two flips make a rotation
    }
  }
}

// Items may share a draw only when nothing but the material's colour tells them apart; the list
// puts those side by side whatever order the renderers came in.
TEST_F(DrawListTest, ItemsThatCanShareADrawComeSideBySide) {
  // One texture is made up front and handed to every change function, because a lambda that
  // captured it could not become a plain function pointer.
  const auto texture = engine::Texture::Checker(8, 2, glm::vec4(1), glm::vec4(0, 0, 0, 1));
  // One way in which a box may differ from a plain one, and whether the two may still be drawn
  // together.
  struct Case {
    const char* name;
    PrimitiveType type;
    void (*change)(MeshRenderer*, const std::shared_ptr<engine::Texture>&);
    bool withPlain;  // draws together with a plain box of another colour
  } cases[] = {
      {"Recoloured", PrimitiveType::Box,
       [](MeshRenderer* r, const auto&) {
         r->material->color = {0.2f, 0.9f, 0.1f, 1};
       },
       true},
      {"Named", PrimitiveType::Box, [](MeshRenderer* r, const auto&) { r->material->name = "x"; },
       true},
      {"OtherShape", PrimitiveType::Sphere, [](MeshRenderer*, const auto&) {}, false},
      {"Textured", PrimitiveType::Box,
       [](MeshRenderer* r, const auto& t) { r->material->mainTexture = t; }, false},
      {"Unlit", PrimitiveType::Box, [](MeshRenderer* r, const auto&) { r->material->lit = false; },
       false},
      {"Scrolled", PrimitiveType::Box,
       [](MeshRenderer* r, const auto&) {
         r->material->mainTextureOffset = {0.0f, 0.5f};
       },
       false},
      {"Tiled", PrimitiveType::Box,
       [](MeshRenderer* r, const auto&) {
         r->material->mainTextureScale = {2.0f, 1.0f};
       },
       false},
      {"Mirrored", PrimitiveType::Box,
       [](MeshRenderer* r, const auto&) {
         // The mirrored box has its winding reversed, so it cannot go into the same draw as a
         // plain one.
         r->transform()->SetLocalScale({-1, 1, 1});
       },
       false},
  };
  // Plain boxes between the odd ones, so that only the sort can bring them together.
  std::vector<MeshRenderer*> plain;
  // Eight steps of 0.6 put the last pair at 1.7 and 2.0, which keeps the whole row close to the
  // middle of the view.
  float x = -2.5f;
  for (const Case& c : cases) {
    plain.push_back(Shape("Plain", {x, 1, 0}));
    MeshRenderer* odd = Shape(c.name, {x + 0.3f, 1, 0}, c.type);
    c.change(odd, texture);
    x += 0.6f;
    // The scene keeps growing, so each round also sorts the pairs of all earlier rounds; the last
    // one orders sixteen boxes.
    const DrawList list = Build();
    const engine::DrawItem* plainItem = nullptr;
    const engine::DrawItem* oddItem = nullptr;
    for (const auto& item : list.opaque) {
      // The first plain box serves as the reference in every round.
      if (item.material == plain[0]->material.get()) plainItem = &item;
      if (item.material == odd->material.get()) oddItem = &item;
    }
    // Both must have been found before they are dereferenced below, and a culled box would leave
    // its pointer null.
    ASSERT_TRUE(plainItem && oddItem) << c.name;
    EXPECT_EQ(engine::DrawsTogether(*plainItem, *oddItem), c.withPlain) << c.name;
    // Every set of items that draw together is one unbroken run.
    for (size_t i = 0; i < list.opaque.size(); ++i)
      for (size_t j = i + 2; j < list.opaque.size(); ++j)
        if (engine::DrawsTogether(list.opaque[i], list.opaque[j])) {
          // Neighbours cannot be split, so j starts two places after i. In an order such as plain,
          // textured, plain, items 0 and 2 match but 0 and 1 do not, and the check fails.
          EXPECT_TRUE(engine::DrawsTogether(list.opaque[i], list.opaque[j - 1]))
              << c.name << ": items " << i << " and " << j << " are split";
        }
  }
}

// Two casters stand over surfaces of different height. The one over the step has the ground below
// it as well, so a shadow at height 0 would mean that the lower receiver had been picked.
TEST_F(DrawListTest, BlobShadowLiesOnTheHighestReceiverBelowTheCaster) {
  Ground(0.0f);
  MeshRenderer* step = Ground(1.0f, 1.0f);  // a raised block around x = 0
  step->gameObject()->SetName("Step");
  Shape("OverStep", {0.2f, 2.0f, 0.3f});    // bottom at 1.5
  Shape("OverGround", {5.0f, 0.5f, 0.0f});  // resting on the ground
  const DrawList list = Build();
  // The step rests on the ground too, yet it is expected to add no shadow of its own.
  ASSERT_EQ(list.shadows.size(), 2u);
  for (const auto& s : list.shadows) {
    // The shadows may come in either order, so x tells them apart: 0.2 lies over the step and 5.0
    // over the open ground.
    if (s.center.x < 1.0f) {
      EXPECT_NEAR(s.center.y, 1.0f, 1e-4f);
      EXPECT_NEAR(s.center.z, 0.3f, 1e-4f);
    } else {
      EXPECT_NEAR(s.center.y, 0.0f, 1e-4f);
    }
  }
  // The one resting on its receiver is darker than the one half a metre above it.
  const auto& above = list.shadows[0].center.x < 1.0f ? list.shadows[0] : list.shadows[1];
  const auto& resting = list.shadows[0].center.x < 1.0f ? list.shadows[1] : list.shadows[0];
  EXPECT_GT(resting.opacity, above.opacity);
  // With its centre at 0.5 and half a unit of box below it, the caster has no gap to the ground,
  // so its shadow gets the full strength.
  EXPECT_NEAR(resting.opacity, engine::RenderSettings::current().shadowStrength, 1e-5f);
}

// Each caster breaks one condition: x = 8 lies beyond the ground's edge at 3, y = -2 has nothing
// underneath, y = 10 is too high up, and the last has casting switched off.
TEST_F(DrawListTest, NoShadowWithoutAReceiverBelowOrWhenTooHighOrSwitchedOff) {
  Ground(0.0f, 3.0f);
  Shape("OffTheEdge", {8.0f, 1.0f, 0.0f});
  Shape("UnderGround", {0.0f, -2.0f, 0.0f});
  Shape("WayUp", {0.0f, 10.0f, 0.0f});
  Shape("NoShadow", {1.0f, 0.5f, 0.0f})->castShadows = false;
  EXPECT_TRUE(Build().shadows.empty());
  // A caster that meets all the conditions shows that the empty result above did not come from a
  // scene unable to give shadows.
  Shape("Casts", {-1.0f, 0.5f, 0.0f});
  EXPECT_EQ(Build().shadows.size(), 1u);
}

// Builds three times while the scene changes: without a light, with one, and without an active
// camera.
TEST_F(DrawListTest, LightAmbientAndClearColourComeFromTheScene) {
  camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
  engine::RenderSettings::current().ambientLight = glm::vec3(0.25f);
  DrawList list = Build();
  EXPECT_EQ(list.clearColor, camera->backgroundColor);
  EXPECT_EQ(list.lightColor, glm::vec3(0.0f));  // no light: ambient only
  GameObject* sun = tw.New("Sun");
  sun->transform()->SetEulerAngles({90, 0, 0});  // straight down
  auto* light = sun->AddComponent<engine::Light>();
  light->color = glm::vec3(1.0f);
  light->intensity = 0.5f;
  list = Build();
  EXPECT_NEAR(list.lightDirection.y, -1.0f, 1e-5f);
  // Colour and intensity arrive already multiplied: 1.0 * 0.5 = 0.5. The ambient part is passed on
  // separately and is not affected by the light.
  EXPECT_EQ(list.lightColor, glm::vec3(0.5f));
  EXPECT_EQ(list.ambient, glm::vec3(0.25f));
  // Without a camera there is nothing to draw, on black.
  camera->SetEnabled(false);
  // Black must replace the background colour set above, which belongs to the camera that is now
  // disabled.
  list = Build();
  EXPECT_FALSE(list.hasCamera);
  EXPECT_TRUE(list.opaque.empty());
  EXPECT_EQ(list.clearColor, glm::vec4(0, 0, 0, 1));
}

// Starting speed is zero and both ends of the size range are equal, so nothing random can change
// the quads. Automatic playing is off, which leaves the three particles from Emit: 3 * 4 corners =
// 12 vertices in one batch.
TEST_F(DrawListTest, ParticlesBecomeCameraFacingQuadsOfTheirSize) {
  GameObject* fx = tw.New("Fx");
  fx->transform()->SetPosition({0, 1, 0});
  auto* ps = fx->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->startSpeed = {0.0f, 0.0f};
  ps->startSize = {0.4f, 0.4f};
  ps->Emit(3);
  const DrawList list = Build();
  ASSERT_EQ(list.particles.size(), 1u);
  ASSERT_EQ(list.particles[0].vertices.size(), 12u);
  const auto& v = list.particles[0].vertices;
  // The camera looks along +z: a quad spans x and y and is flat in z.
  EXPECT_NEAR(v[1].position.x - v[0].position.x, 0.4f, 1e-5f);
  // The corners go round the quad: the first side runs along x and the second along y, each as
  // long as the particle's size.
  EXPECT_NEAR(v[2].position.y - v[1].position.y, 0.4f, 1e-5f);
  EXPECT_NEAR(v[2].position.z, v[0].position.z, 1e-5f);
}

// Both values are first moved away from what is expected after the reset, so a Reset that did
// nothing would fail here.
TEST_F(DrawListTest, SceneLookGoesBackToDefaultsOnReset) {
  engine::RenderSettings::current().skyGradient = true;
  engine::RenderSettings::current().ambientLight = glm::vec3(0.0f);
  engine::RenderSettings::Reset();
  EXPECT_FALSE(engine::RenderSettings::current().skyGradient);
  EXPECT_GT(engine::RenderSettings::current().ambientLight.r, 0.0f);
}

}  // namespace
