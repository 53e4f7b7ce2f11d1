// The camera's arithmetic against itself and against the matrices the renderer draws with.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "support/TestWorld.h"

namespace {

// One camera set-up: screen size in pixels, position, Euler angles in degrees and field of view.
struct ViewCase {
  glm::ivec2 screen;
  glm::vec3 position;
  glm::vec3 euler;
  float fov;
};

// Builds a fresh camera for each ViewCase. The world is a member, so the camera it holds lives
// until the test is over.
class CameraProjectionTest : public ::testing::TestWithParam<ViewCase> {
 protected:
  void SetUp() override {
    const ViewCase& c = GetParam();
    engine::Screen::SetResolution(c.screen.x, c.screen.y);
    engine::GameObject* go = tw.New("Camera");
    go->transform()->SetPosition(c.position);
    go->transform()->SetEulerAngles(c.euler);
    camera = go->AddComponent<engine::Camera>();
    camera->fieldOfView = c.fov;
  }
  // The resolution is global, so it is put back for tests that run later in the same process.
  void TearDown() override { engine::Screen::SetResolution(540, 960); }
  vorn_test::TestWorld tw;
  engine::Camera* camera = nullptr;
};

// Goes out and back through 100 points per view, the screen's edges and corners included. Depth
// runs from 0.5 to 400 because rounding errors grow with distance.
TEST_P(CameraProjectionTest, ScreenToWorldAndBackHoldsAllOverTheView) {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  for (float fx : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f})
    for (float fy : {0.0f, 0.33f, 0.5f, 0.9f, 1.0f})
      for (float depth : {0.5f, 3.0f, 25.0f, 400.0f}) {
        const glm::vec3 screen(fx * w, fy * h, depth);
        const glm::vec3 world = camera->ScreenToWorldPoint(screen);
        const glm::vec3 back = camera->WorldToScreenPoint(world);
        // The tolerance is a fraction of the screen and grows beyond depth 10. On a 540 wide
        // screen it is 0.54 pixels at depth 0.5 and, with the factor 40, 21.6 pixels at depth 400.
        const float tol = 1e-3f * std::max(1.0f, depth / 10.0f);
        EXPECT_NEAR(back.x, screen.x, tol * w);
        EXPECT_NEAR(back.y, screen.y, tol * h);
        EXPECT_NEAR(back.z, depth, 1e-3f * depth);
        // The point is at that depth along the camera's forward.
        EXPECT_NEAR(
            glm::dot(world - camera->transform()->position(), camera->transform()->forward()),
            depth, 1e-3f * depth);
      }
}

// Ties the camera's point conversions to the matrix used for drawing. If the two drifted apart,
// the round trip above could still pass while picked points missed what is on screen.
TEST_P(CameraProjectionTest, WorldToScreenAgreesWithTheMatricesTheRendererUses) {
  const glm::mat4 vp = camera->viewProjectionMatrix();
  for (float fx : {0.05f, 0.5f, 0.95f})
    for (float fy : {0.05f, 0.5f, 0.95f}) {
      const glm::vec3 world = camera->ViewportToWorldPoint({fx, fy, 7.0f});
      const glm::vec4 clip = vp * glm::vec4(world, 1.0f);
      // Must hold before the division by w, since a point behind the camera would give mirrored
      // coordinates.
      ASSERT_GT(clip.w, 0.0f) << "in front of the camera";
      const glm::vec2 ndc = glm::vec2(clip) / clip.w;
      // Clip space runs from -1 to 1 and the viewport from 0 to 1, so -0.9 becomes -0.45 + 0.5 =
      // 0.05.
      EXPECT_NEAR(ndc.x * 0.5f + 0.5f, fx, 1e-4f);
      EXPECT_NEAR(ndc.y * 0.5f + 0.5f, fy, 1e-4f);
      const float z = clip.z / clip.w;
      // Strictly between -1 and 1 means that depth 7 lies between the near and far planes.
      EXPECT_GT(z, -1.0f);
      EXPECT_LT(z, 1.0f);
    }
  // Right in the picture is the camera's right; up is its up.
  const glm::vec3 centre = camera->transform()->position() + camera->transform()->forward() * 5.0f;
  // The centre point lies on the view axis and projects to (0.5, 0.5). One unit to the right may
  // therefore change only x, and one unit up only y, even in a rolled view.
  const glm::vec3 r = camera->WorldToViewportPoint(centre + camera->transform()->right());
  const glm::vec3 u = camera->WorldToViewportPoint(centre + camera->transform()->up());
  EXPECT_GT(r.x, 0.5f);
  EXPECT_NEAR(r.y, 0.5f, 1e-4f);
  EXPECT_GT(u.y, 0.5f);
  EXPECT_NEAR(u.x, 0.5f, 1e-4f);
}

TEST_P(CameraProjectionTest, RayThroughAScreenPointPassesThroughItsWorldPoints) {
  const glm::vec2 s(engine::Screen::width() * 0.3f, engine::Screen::height() * 0.8f);
  const engine::Ray ray = camera->ScreenPointToRay(s);
  EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  for (float depth : {2.0f, 10.0f, 50.0f}) {
    const glm::vec3 p = camera->ScreenToWorldPoint({s, depth});
    const glm::vec3 toP = p - ray.origin;
    // Taking away the part of toP along the ray leaves its distance from the ray. This holds only
    // for a unit direction, which is why the length is checked first.
    EXPECT_LT(glm::length(toP - ray.direction * glm::dot(toP, ray.direction)), 1e-3f * depth);
  }
}

// The views cover portrait, landscape and square screens, a rolled camera, and a pitch of 89
// degrees, one short of vertical.
INSTANTIATE_TEST_SUITE_P(
    Views, CameraProjectionTest,
    ::testing::Values(ViewCase{{540, 960}, {0, 0, 0}, {0, 0, 0}, 60.0f},
                      ViewCase{{540, 960}, {1.5f, 2.0f, -8.0f}, {12.0f, -20.0f, 0.0f}, 40.0f},
                      ViewCase{{1920, 1080}, {-3.0f, 5.0f, 4.0f}, {35.0f, 160.0f, 5.0f}, 75.0f},
                      ViewCase{{300, 300}, {0, 10, 0}, {89.0f, 0.0f, 0.0f}, 30.0f}));

}  // namespace
