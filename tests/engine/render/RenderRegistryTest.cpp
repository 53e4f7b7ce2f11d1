// Cameras, lights, renderers, particle systems and the look settings belong to one world.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "support/TestWorld.h"

namespace {

// One of each, on one object.
void Furnish(vorn_test::TestWorld& tw, const char* name) {
  engine::GameObject* go = tw.New(name);
  go->AddComponent<engine::Camera>();
  go->AddComponent<engine::Light>();
  engine::MeshRenderer::Add(go, engine::PrimitiveType::Box, glm::vec4(1.0f));
  go->AddComponent<engine::ParticleSystem>();
}

// A TestWorld becomes the current one as it is built, and the static lists and settings answer for
// the current world. The inner block therefore starts from nothing, and the end of its scope must
// bring the outer world's lists back untouched.
TEST(RenderRegistryTest, ANestedWorldSeesNoneOfTheOuterWorldsAndTheOuterOneKeepsItsOwn) {
  vorn_test::TestWorld outer;
  Furnish(outer, "outer");
  engine::RenderSettings::current().skyGradient = true;
  // Kept as a pointer so that the check after the block proves the very same camera is main again,
  // not one that merely looks like it.
  engine::Camera* outerCamera = engine::Camera::main();
  ASSERT_NE(outerCamera, nullptr);
  {
    vorn_test::TestWorld inner;
    EXPECT_EQ(engine::Camera::main(), nullptr);
    EXPECT_TRUE(engine::Camera::allCameras().empty());
    EXPECT_EQ(engine::Light::main(), nullptr);
    EXPECT_TRUE(engine::MeshRenderer::enabledRenderers().empty());
    EXPECT_TRUE(engine::ParticleSystem::enabledSystems().empty());
    EXPECT_FALSE(engine::RenderSettings::current().skyGradient) << "the outer world's sky";

    Furnish(inner, "inner");
    inner.Frame();
    ASSERT_EQ(engine::Camera::allCameras().size(), 1u);
    EXPECT_EQ(engine::Camera::main()->gameObject()->name(), "inner");
    EXPECT_EQ(engine::MeshRenderer::enabledRenderers().size(), 1u);
  }
  EXPECT_EQ(engine::Camera::main(), outerCamera);
  EXPECT_EQ(engine::Camera::allCameras().size(), 1u);
  EXPECT_EQ(engine::Light::main()->gameObject()->name(), "outer");
  EXPECT_EQ(engine::MeshRenderer::enabledRenderers().size(), 1u);
  EXPECT_EQ(engine::ParticleSystem::enabledSystems().size(), 1u);
  EXPECT_TRUE(engine::RenderSettings::current().skyGradient);
}

// The role outranks the order of enabling: game is enabled second and still takes over from
// preview. A camera without the role is only the fallback, and a disabled camera counts for
// neither.
TEST(RenderRegistryTest, MainIsTheFirstCameraWithTheMainRoleElseTheFirstEnabled) {
  vorn_test::TestWorld tw;
  auto* preview = tw.New("preview")->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), preview) << "no camera has the main role yet";
  auto* game = engine::Camera::AddMain(tw.New("game"));
  EXPECT_EQ(game->role, engine::CameraRole::Main);
  EXPECT_EQ(engine::Camera::main(), game);
  // game keeps its role while switched off, yet main() passes over it and falls back to preview.
  game->SetEnabled(false);
  EXPECT_EQ(engine::Camera::main(), preview);
}

// What is drawn later covers what is drawn earlier: a renderer switched off leaves the others in
// the order they were enabled, wherever it stood.
TEST(RenderRegistryTest, SwitchingOneOffKeepsTheOthersInTheirOrder) {
  vorn_test::TestWorld tw;
  std::vector<engine::GameObject*> objects;
  std::vector<engine::MeshRenderer*> renderers;
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    objects.push_back(tw.New(name));
    renderers.push_back(
        engine::MeshRenderer::Add(objects.back(), engine::PrimitiveType::Box, glm::vec4(1.0f)));
  }
  auto listed = [] { return engine::MeshRenderer::enabledRenderers(); };
  const auto& r = renderers;
  // Switching off the object works like switching off its component. Filling the gap with the last
  // entry would give a, e, c, d here; the order must be a, c, d, e.
  objects[1]->SetActive(false);
  EXPECT_EQ(listed(), (std::vector<engine::MeshRenderer*>{r[0], r[2], r[3], r[4]}));
  renderers[3]->SetEnabled(false);
  EXPECT_EQ(listed(), (std::vector<engine::MeshRenderer*>{r[0], r[2], r[4]}));
  objects[0]->SetActive(false);
  EXPECT_EQ(listed(), (std::vector<engine::MeshRenderer*>{r[2], r[4]}));
  // Coming back means joining at the end, in the order of return: b then d go behind c and e, not
  // to their old places.
  objects[1]->SetActive(true);
  renderers[3]->SetEnabled(true);
  EXPECT_EQ(listed(), (std::vector<engine::MeshRenderer*>{r[2], r[4], r[1], r[3]}));
}

TEST(RenderRegistryTest, ListsFollowEnablingInOrderAndScenesResetTheLook) {
  vorn_test::TestWorld tw;
  engine::GameObject* a = tw.New("a");
  engine::GameObject* b = tw.New("b");
  auto* ca = a->AddComponent<engine::Camera>();
  auto* cb = b->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::allCameras(), (std::vector<engine::Camera*>{ca, cb}));
  a->SetActive(false);
  EXPECT_EQ(engine::Camera::allCameras(), (std::vector<engine::Camera*>{cb}));
  // a returns behind b, so the list is now b, a.
  a->SetActive(true);
  EXPECT_EQ(engine::Camera::allCameras(), (std::vector<engine::Camera*>{cb, ca}));
  // A frame runs before the list is read, so the removal may wait until then.
  engine::Destroy(b);
  tw.Frame();
  EXPECT_EQ(engine::Camera::allCameras(), (std::vector<engine::Camera*>{ca}));

  // The scene's builder is empty, so the look can only be reset by the load itself.
  engine::SceneManager::Register("RegistryLook", [](engine::Scene&) {});
  engine::RenderSettings::current().shadowStrength = 0.1f;
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("RegistryLook"));
  // Compared with a default-constructed RenderSettings, so the test does not depend on the
  // default's number.
  EXPECT_FLOAT_EQ(engine::RenderSettings::current().shadowStrength,
                  engine::RenderSettings{}.shadowStrength);
}

}  // namespace
