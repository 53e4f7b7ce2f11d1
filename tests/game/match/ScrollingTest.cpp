// The scrolling scenery: pieces that loop through their band of world z both ways, the ground's
// texture offset, and the stop switch that halts both for good.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "game/match/TerrainTransformer.h"
#include "game/match/TextureOffsetter.h"
#include "game/match/WorldStopper.h"
#include "support/TestWorld.h"

namespace {

using game::TerrainTransformer;
using game::TextureOffsetter;

class ScrollingTest : public ::testing::Test {
 protected:
  TerrainTransformer* Piece(glm::vec3 at, float yaw, glm::vec3 direction, float speed,
                            engine::Transform* parent = nullptr) {
    engine::GameObject* go = tw.New("Piece", parent);
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
    auto* t = go->AddComponent<TerrainTransformer>();
    t->Min = -10.0f;
    t->Max = 10.0f;
    t->Speed = speed;
    t->Direction = direction;
    return t;
  }

  vorn_test::TestWorld tw;
};

TEST_F(ScrollingTest, PiecesMoveInTheirOwnAxesAndWrapBothWays) {
  struct Case {
    const char* name;
    glm::vec3 start;
    float yaw;
    glm::vec3 direction;
    float speed;
    glm::vec3 after;  // one 0.02 s step later
  };
  const Case cases[] = {
      {"inside the band", {1, 2, 0}, 0, {0, 0, -1}, 5, {1, 2, -0.1f}},
      {"forward past Max", {1, 2, 9.95f}, 0, {0, 0, 1}, 5, {1, 2, -10}},
      {"backward past Min", {1, 2, -9.95f}, 0, {0, 0, -1}, 5, {1, 2, 10}},
      {"turned: own forward is world +x", {0, 0, 0}, 90, {0, 0, 1}, 5, {0.1f, 0, 0}},
      {"turned, backing out of the band", {3, 0, -9.9f}, 180, {0, 0, 1}, 10, {3, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerrainTransformer* t = Piece(c.start, c.yaw, c.direction, c.speed);
    tw.Step();
    const glm::vec3 p = t->transform()->position();
    EXPECT_NEAR(p.x, c.after.x, 1e-4f);
    EXPECT_NEAR(p.y, c.after.y, 1e-4f);
    EXPECT_NEAR(p.z, c.after.z, 1e-4f);
    engine::Destroy(t->gameObject());
  }
}

TEST_F(ScrollingTest, APieceLoopsForeverThroughItsBand) {
  TerrainTransformer* t = Piece({0, 0, 0}, 0, {0, 0, -1}, 10);
  float lowest = 0.0f, highest = 0.0f;
  int wraps = 0;
  float last = 0.0f;
  for (int i = 0; i < 500; ++i) {
    tw.Step();
    const float z = t->transform()->position().z;
    lowest = std::min(lowest, z);
    highest = std::max(highest, z);
    if (z > last) ++wraps;
    last = z;
  }
  // 10 s at 10 units a second through a band 20 wide.
  EXPECT_EQ(wraps, 5);
  EXPECT_GE(lowest, -10.0f);
  EXPECT_LE(highest, 10.0f);
}

// The level's pieces hang under the scenery's root, and trees carry meshes below them: the
// wrap is decided on the piece's world z whatever its parent, and what hangs below follows,
// read after any number of steps nobody looked at.
TEST_F(ScrollingTest, PiecesUnderAParentWrapOnTheirWorldBand) {
  struct Case {
    const char* name;
    glm::vec3 parentAt;
    float parentYaw;
    glm::vec3 parentScale;
  };
  const Case cases[] = {
      {"shifted parent", {2, 1, 3}, 0, {1, 1, 1}},
      {"turned parent", {0, 0, -4}, 90, {1, 1, 1}},
      {"scaled parent", {0, 0, 1}, 0, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Transform* root = tw.New("Scenery")->transform();
    root->SetPosition(c.parentAt);
    root->SetEulerAngles({0, c.parentYaw, 0});
    root->SetLocalScale(c.parentScale);
    // Starts at world z 8.05 and flows toward -z at 5 a second, whatever the parent's turn.
    TerrainTransformer* t = Piece({1, 0, 8.05f}, 0, {0, 0, 0}, 5, root);
    t->Direction = glm::inverse(t->transform()->rotation()) * glm::vec3(0, 0, -1);
    engine::Transform* mesh = tw.New("Mesh", t->transform())->transform();
    mesh->SetLocalPosition({0, 1, 0});
    float z = 8.05f;
    for (int i = 0; i < 250; ++i) {  // 5 s: 25 units, one wrap through the band 20 wide
      tw.Step();
      z -= 0.1f;
      if (z < -10.0f) z = 10.0f;
      if (i % 50 == 49) {
        EXPECT_NEAR(t->transform()->position().z, z, 1e-3f) << "step " << i;
        EXPECT_NEAR(t->transform()->position().x, 1.0f, 1e-3f);
        const glm::vec3 below = mesh->position() - t->transform()->position();
        EXPECT_NEAR(glm::length(below - t->transform()->up() * c.parentScale.y), 0.0f, 1e-3f);
      }
    }
    engine::Destroy(root->gameObject());
    tw.Frame(0.0f);
  }
}

// The pieces are moved together by their world, not one call each: one switched off, on an
// inactive object or destroyed stays out of the walk, and one switched on again joins it.
TEST_F(ScrollingTest, OnlyLivePiecesThatAreOnMove) {
  TerrainTransformer* moving = Piece({0, 0, 0}, 0, {0, 0, -1}, 5);
  TerrainTransformer* off = Piece({1, 0, 0}, 0, {0, 0, -1}, 5);
  TerrainTransformer* hidden = Piece({2, 0, 0}, 0, {0, 0, -1}, 5);
  TerrainTransformer* gone = Piece({3, 0, 0}, 0, {0, 0, -1}, 5);
  off->SetEnabled(false);
  hidden->gameObject()->SetActive(false);
  engine::Destroy(gone->gameObject());
  tw.Step();
  EXPECT_NEAR(moving->transform()->position().z, -0.1f, 1e-5f);
  EXPECT_EQ(off->transform()->position().z, 0.0f);
  EXPECT_EQ(hidden->transform()->position().z, 0.0f);
  off->SetEnabled(true);
  hidden->gameObject()->SetActive(true);
  tw.Step();
  EXPECT_NEAR(moving->transform()->position().z, -0.2f, 1e-5f);
  EXPECT_NEAR(off->transform()->position().z, -0.1f, 1e-5f);
  EXPECT_NEAR(hidden->transform()->position().z, -0.1f, 1e-5f);
}

// The scenery only serves the picture: a headless run leaves it still, a drawn one moves it.
TEST_F(ScrollingTest, AHeadlessRunLeavesTheSceneryStill) {
  TerrainTransformer* t = Piece({0, 0, 0}, 0, {0, 0, -1}, 5);
  const bool wasHeadless = engine::Application::isHeadless();
  engine::Application::SetHeadless(true);
  tw.Step();
  EXPECT_EQ(t->transform()->position().z, 0.0f);
  engine::Application::SetHeadless(false);
  tw.Step();
  EXPECT_NEAR(t->transform()->position().z, -0.1f, 1e-5f);
  engine::Application::SetHeadless(wasHeadless);
}

TEST_F(ScrollingTest, GroundOffsetScrollsWithScaledFrameTime) {
  auto mat = engine::Material::Create(glm::vec4(1.0f));
  mat->mainTextureOffset = glm::vec2(0.5f, 0.0f);
  auto* scroll = tw.New("Ground")->AddComponent<TextureOffsetter>();
  scroll->mat = mat;
  scroll->textureOffsetSpeed = glm::vec2(0.0f, -0.4f);
  tw.Frames(30);  // half a second
  EXPECT_NEAR(mat->mainTextureOffset.x, 0.5f, 1e-6f);
  EXPECT_NEAR(mat->mainTextureOffset.y, -0.2f, 1e-4f);
  engine::Time::SetTimeScale(0.5f);
  tw.Frames(30);
  engine::Time::SetTimeScale(1.0f);
  EXPECT_NEAR(mat->mainTextureOffset.y, -0.3f, 1e-4f) << "slow motion slows the ground";
}

TEST_F(ScrollingTest, TheStopperHaltsGroundAndEveryPieceForGood) {
  auto mat = engine::Material::Create(glm::vec4(1.0f));
  auto* scroll = tw.New("Ground")->AddComponent<TextureOffsetter>();
  scroll->mat = mat;
  scroll->textureOffsetSpeed = glm::vec2(0.0f, -1.0f);
  TerrainTransformer* a = Piece({-3, 0, 0}, 0, {0, 0, -1}, 4);
  TerrainTransformer* b = Piece({3, 0, 5}, 30, {0, 0, -1}, 6);
  auto* stopper = tw.New("WorldStopper")->AddComponent<game::WorldStopper>();
  stopper->offsetter = scroll;
  stopper->terrains = {a, nullptr, b};
  tw.Steps(10);
  ASSERT_NE(a->transform()->position().z, 0.0f);

  stopper->Stop();
  EXPECT_EQ(a->Speed, 0.0f);
  EXPECT_EQ(b->Direction, glm::vec3(0.0f));
  EXPECT_EQ(scroll->textureOffsetSpeed, glm::vec2(0.0f));
  const glm::vec2 offset = mat->mainTextureOffset;
  const glm::vec3 pa = a->transform()->position(), pb = b->transform()->position();
  tw.Steps(100);
  EXPECT_EQ(mat->mainTextureOffset, offset);
  EXPECT_EQ(a->transform()->position(), pa);
  EXPECT_EQ(b->transform()->position(), pb);
}

}  // namespace
