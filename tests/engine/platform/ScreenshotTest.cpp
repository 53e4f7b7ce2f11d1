// Drawing for real: a small scene rendered through an X window (on a private Xvfb) and through
// SDL's offscreen driver, with the pixels checked against what the camera's arithmetic says.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "XvfbServer.h"
#include "engine/core/Screen.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace {

using engine::Display;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Picture;
using engine::PrimitiveType;

constexpr int kW = 160, kH = 240;
const glm::vec4 kBackground(0.1f, 0.2f, 0.4f, 1.0f);
const glm::vec4 kBoxColor(0.9f, 0.3f, 0.1f, 1.0f);

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("vorn_render_" + name)).string();
}

// A window or an offscreen surface with a test world drawing into it.
class DrawnWorld {
 public:
  explicit DrawnWorld(bool offscreen) {
    engine::DisplayOptions o;
    o.width = kW;
    o.height = kH;
    o.offscreen = offscreen;
    o.vsync = false;
    o.reportPause = false;
    display_ = Display::Open(o, &error_);
    if (!display_) return;
    world_ = std::make_unique<vorn_test::TestWorld>();
    if (!display_->InstallRenderer(world_->world(), &error_)) world_.reset();
  }
  ~DrawnWorld() {
    world_.reset();  // before the context goes
    display_.reset();
  }
  bool ok() const { return world_ != nullptr; }
  const std::string& error() const { return error_; }
  vorn_test::TestWorld& tw() { return *world_; }
  Display& display() { return *display_; }

  Picture Shoot(const std::string& name) {
    world_->Frame();
    Picture img;
    const std::string path = TempPath(name);
    std::string err;
    EXPECT_TRUE(display_->SaveScreenshot(path, &err)) << err;
    EXPECT_TRUE(engine::ReadPng(path, img, &err)) << err;
    return img;
  }

 private:
  std::string error_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<vorn_test::TestWorld> world_;
};

engine::Camera* AddCamera(const glm::vec3& position, const glm::vec3& euler = glm::vec3(0)) {
  GameObject* cam = engine::NewGameObject("Camera");
  cam->transform()->SetPosition(position);
  cam->transform()->SetEulerAngles(euler);
  auto* c = engine::Camera::AddMain(cam);
  c->backgroundColor = kBackground;
  return c;
}

// Pixel at a screen point (origin bottom left) of a picture whose rows start at the top.
glm::ivec3 PixelAt(const Picture& img, glm::vec2 screen) {
  const int x = static_cast<int>(std::floor(screen.x));
  const int y = img.height - 1 - static_cast<int>(std::floor(screen.y));
  const auto* p = img.At(x, y);
  return {p[0], p[1], p[2]};
}

glm::ivec3 Bytes(const glm::vec4& c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

void ExpectNear(const glm::ivec3& actual, const glm::ivec3& expected, int tolerance,
                const std::string& where) {
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance)
        << where << ": got (" << actual.x << "," << actual.y << "," << actual.z << ") expected ("
        << expected.x << "," << expected.y << "," << expected.z << ")";
}

// An unlit box off centre before the camera, tilted, so that both the projection and the
// placement in the picture are put to the test.
void BuildBoxScene(engine::Camera*& camera, GameObject*& box) {
  camera = AddCamera({0.3f, 1.0f, -6.0f}, {8.0f, -4.0f, 0.0f});
  box = engine::NewGameObject("Box");
  box->transform()->SetPosition({0.8f, 1.4f, 0.0f});
  box->transform()->SetEulerAngles({0.0f, 30.0f, 10.0f});
  auto* r = MeshRenderer::Add(box, PrimitiveType::Box, kBoxColor);
  r->material->lit = false;
}

void CheckBoxPicture(const Picture& img, engine::Camera* camera, GameObject* box) {
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);
  const glm::vec3 centre = camera->WorldToScreenPoint(box->transform()->position());
  ExpectNear(PixelAt(img, centre), Bytes(kBoxColor), 2, "box centre");
  // Points on the box's faces, well inside the edges, project onto box-coloured pixels.
  const glm::vec3 inside[] = {{0.3f, 0.3f, -0.5f}, {-0.3f, -0.3f, -0.5f}, {0.3f, -0.35f, -0.5f}};
  for (const glm::vec3& local : inside) {
    const glm::vec3 s = camera->WorldToScreenPoint(box->transform()->TransformPoint(local));
    ExpectNear(PixelAt(img, s), Bytes(kBoxColor), 2, "on the box");
  }
  // Outside the box's projected corners everything is background.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    const glm::vec3 s = camera->WorldToScreenPoint(box->transform()->TransformPoint(corner));
    lo = glm::min(lo, glm::vec2(s));
    hi = glm::max(hi, glm::vec2(s));
  }
  const glm::vec2 outside[] = {{lo.x - 3, (lo.y + hi.y) / 2},
                               {hi.x + 3, (lo.y + hi.y) / 2},
                               {(lo.x + hi.x) / 2, lo.y - 3},
                               {(lo.x + hi.x) / 2, hi.y + 3},
                               {2, 2},
                               {kW - 3.0f, kH - 3.0f}};
  for (const glm::vec2& s : outside)
    ExpectNear(PixelAt(img, s), Bytes(kBackground), 2, "background");
}

class ScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xvfb_ = new vorn_test::XvfbServer(); }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
  }
  static vorn_test::XvfbServer* xvfb_;
};
vorn_test::XvfbServer* ScreenshotTest::xvfb_ = nullptr;

TEST_F(ScreenshotTest, BoxLandsWhereTheCameraSaysInAnXWindow) {
  ASSERT_TRUE(xvfb_->running()) << "Xvfb did not start";
  vorn_test::ScopedEnv display("DISPLAY", xvfb_->display().c_str());
  DrawnWorld w(false);
  ASSERT_TRUE(w.ok()) << w.error();
  engine::Camera* camera;
  GameObject* box;
  BuildBoxScene(camera, box);
  const Picture img = w.Shoot("box_x11.png");
  CheckBoxPicture(img, camera, box);
}

TEST_F(ScreenshotTest, BoxLandsWhereTheCameraSaysOffscreen) {
  vorn_test::ScopedEnv display("DISPLAY", nullptr);
  DrawnWorld w(true);
  ASSERT_TRUE(w.ok()) << w.error();
  engine::Camera* camera;
  GameObject* box;
  BuildBoxScene(camera, box);
  const Picture img = w.Shoot("box_offscreen.png");
  CheckBoxPicture(img, camera, box);
}

// A fuller scene: lit shapes, a checker ground with blob shadows, a transparent pane and a burst
// of particles. The X window and the offscreen surface give the same picture.
void BuildRichScene() {
  AddCamera({0.0f, 2.5f, -7.0f}, {15.0f, 0.0f, 0.0f});
  GameObject* sun = engine::NewGameObject("Sun");
  sun->transform()->SetEulerAngles({50.0f, 30.0f, 0.0f});
  sun->AddComponent<engine::Light>();
  GameObject* ground = engine::NewGameObject("Ground");
  auto* g = MeshRenderer::Add(ground, PrimitiveType::Plane, glm::vec4(1.0f));
  g->receiveShadows = true;
  g->material->mainTexture = engine::Texture::Checker(64, 8, glm::vec4(0.55f, 0.78f, 0.45f, 1),
                                                      glm::vec4(0.45f, 0.68f, 0.38f, 1));
  const struct {
    PrimitiveType type;
    glm::vec3 pos;
    glm::vec4 color;
  } shapes[] = {{PrimitiveType::Box, {-2.0f, 0.5f, 0.0f}, {0.2f, 0.4f, 0.9f, 1}},
                {PrimitiveType::Sphere, {-0.7f, 1.2f, 0.0f}, {0.9f, 0.2f, 0.2f, 1}},
                {PrimitiveType::Capsule, {0.6f, 1.0f, 0.5f}, {0.2f, 0.8f, 0.3f, 1}},
                {PrimitiveType::Cylinder, {1.9f, 1.0f, 0.0f}, {0.7f, 0.3f, 0.8f, 1}},
                {PrimitiveType::Cone, {0.0f, 0.5f, -2.0f}, {0.95f, 0.8f, 0.2f, 1}}};
  for (const auto& s : shapes) {
    GameObject* o = engine::NewGameObject(engine::PrimitiveName(s.type));
    o->transform()->SetPosition(s.pos);
    MeshRenderer::Add(o, s.type, s.color);
  }
  GameObject* pane = engine::NewGameObject("Pane");
  pane->transform()->SetPosition({-1.2f, 1.0f, -2.5f});
  auto* p = MeshRenderer::Add(pane, PrimitiveType::Quad, glm::vec4(1.0f, 1.0f, 1.0f, 0.4f));
  p->material->blendMode = engine::BlendMode::Transparent;
  p->castShadows = false;
  GameObject* fx = engine::NewGameObject("Sparks");
  fx->transform()->SetPosition({1.2f, 2.2f, -1.5f});
  auto* ps = fx->AddComponent<engine::ParticleSystem>();
  ps->randomSeed = 7;
  ps->rateOverTime = 0;
  ps->bursts = {{0.0f, 30}};
  ps->startSpeed = {1.0f, 2.0f};
  ps->startLifetime = {2.0f, 2.0f};
  ps->startSize = {0.2f, 0.3f};
  ps->startColor = {1.0f, 0.8f, 0.3f, 1.0f};
  ps->shape = engine::ParticleShape::Sphere;
}

TEST_F(ScreenshotTest, WindowAndOffscreenGiveTheSamePicture) {
  ASSERT_TRUE(xvfb_->running()) << "Xvfb did not start";
  Picture pictures[2];
  for (int i = 0; i < 2; ++i) {
    const bool offscreen = i == 1;
    vorn_test::ScopedEnv display("DISPLAY", offscreen ? nullptr : xvfb_->display().c_str());
    DrawnWorld w(offscreen);
    ASSERT_TRUE(w.ok()) << w.error();
    BuildRichScene();
    w.tw().Frames(10);
    pictures[i] = w.Shoot(offscreen ? "rich_offscreen.png" : "rich_x11.png");
    auto* rs = w.tw().world().GetSystem<engine::RenderSystem>();
    EXPECT_GT(rs->stats().shadows, 0);
    EXPECT_GT(rs->stats().particles, 0);
  }
  ASSERT_EQ(pictures[0].rgba.size(), pictures[1].rgba.size());
  int differing = 0;
  for (size_t i = 0; i < pictures[0].rgba.size(); ++i)
    if (std::abs(pictures[0].rgba[i] - pictures[1].rgba[i]) > 2) ++differing;
  EXPECT_EQ(differing, 0);
}

}  // namespace

namespace {

// Copies of one shape with one look but for colour are drawn together: each still shows its own
// colour in its own place, and a mirrored copy (whose triangles wind the other way) is drawn apart
// and still shows its faces.
TEST_F(ScreenshotTest, CopiesOfOneShapeDrawTogetherEachInItsOwnColourAndPlace) {
  vorn_test::ScopedEnv display("DISPLAY", nullptr);
  DrawnWorld w(true);
  ASSERT_TRUE(w.ok()) << w.error();
  engine::Camera* camera = AddCamera({0.0f, 0.0f, -8.0f});
  struct Copy {
    GameObject* box;
    glm::vec4 color;
  };
  std::vector<Copy> copies;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) {
      const int i = row * 3 + column;
      const glm::vec4 color(0.1f + 0.07f * static_cast<float>(i), 0.9f - 0.3f * column * 0.5f,
                            0.2f + 0.15f * row, 1.0f);
      GameObject* box = engine::NewGameObject("Box" + std::to_string(i));
      box->transform()->SetPosition({-1.4f + 1.4f * column, -2.1f + 1.4f * row, 0.0f});
      box->transform()->SetEulerAngles({10.0f * row, 20.0f * column, 0.0f});
      box->transform()->SetLocalScale(glm::vec3(0.8f));
      if (i == 7) box->transform()->SetLocalScale({-0.8f, 0.8f, 0.8f});
      MeshRenderer::Add(box, PrimitiveType::Box, color)->material->lit = false;
      copies.push_back({box, color});
    }
  const Picture img = w.Shoot("copies_offscreen.png");
  const auto* rs = w.tw().world().GetSystem<engine::RenderSystem>();
  // The plain copies in one draw, the mirrored one in another.
  EXPECT_EQ(rs->stats().drawCalls, 2);
  for (const Copy& c : copies) {
    const glm::vec3 s = camera->WorldToScreenPoint(c.box->transform()->position());
    ExpectNear(PixelAt(img, s), Bytes(c.color), 2, c.box->name());
  }
}

// Blob shadows: under two blobs the darker one shows, not their sum; away from them the ground
// is untouched; the frame stays opaque.
TEST_F(ScreenshotTest, UnderTwoBlobsTheDarkerShowsAndTheFrameStaysOpaque) {
  vorn_test::ScopedEnv display("DISPLAY", nullptr);
  DrawnWorld w(true);
  ASSERT_TRUE(w.ok()) << w.error();
  // Looking straight down at a white ground; the casters hang above the camera, out of the
  // picture, so only their shadows are seen.
  AddCamera({0.0f, 2.5f, 0.0f}, {90.0f, 0.0f, 0.0f});
  engine::RenderSettings::current().shadowFadeHeight = 8.0f;
  const glm::vec4 white(1.0f);
  GameObject* ground = engine::NewGameObject("Ground");
  auto* g = MeshRenderer::Add(ground, PrimitiveType::Plane, white);
  g->receiveShadows = true;
  g->material->lit = false;
  auto caster = [](const char* name, float height) {
    GameObject* go = engine::NewGameObject(name);
    go->transform()->SetPosition({0.0f, height, 0.0f});
    go->transform()->SetLocalScale({1.0f, 0.2f, 1.0f});
    MeshRenderer::Add(go, PrimitiveType::Box, glm::vec4(1.0f));
    return go;
  };
  GameObject* low = caster("Low", 3.0f);
  GameObject* high = caster("High", 4.0f);
  const glm::vec2 middle(kW / 2.0f, kH / 2.0f);
  const glm::vec2 corner(2.0f, 2.0f);

  high->SetActive(false);
  const Picture lowOnly = w.Shoot("blob_low.png");
  low->SetActive(false);
  high->SetActive(true);
  const Picture highOnly = w.Shoot("blob_high.png");
  low->SetActive(true);
  const Picture both = w.Shoot("blob_both.png");

  const glm::ivec3 lowDark = PixelAt(lowOnly, middle);
  const glm::ivec3 highDark = PixelAt(highOnly, middle);
  // The lower caster throws the darker blob; both are plainly there.
  EXPECT_LT(lowDark.r, highDark.r - 10);
  EXPECT_LT(highDark.r, 255 - 10);
  ExpectNear(PixelAt(both, middle), lowDark, 2, "under both blobs");
  ExpectNear(PixelAt(both, corner), Bytes(white), 1, "away from the blobs");
  for (const Picture* p : {&lowOnly, &highOnly, &both}) {
    int translucent = 0;
    for (size_t i = 3; i < p->rgba.size(); i += 4)
      if (p->rgba[i] != 255) ++translucent;
    EXPECT_EQ(translucent, 0);
  }
}

}  // namespace
