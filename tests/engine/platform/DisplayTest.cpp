// The display in a running world: lifecycle signals, resizing, failures that must be reported.
#include "engine/platform/Display.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "XvfbServer.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlShader.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace {

// Runs a real offscreen display of 120 by 200 pixels with a TestWorld drawing into it, and checks
// what comes out. Window events are pushed onto SDL's own queue and take effect when PumpEvents is
// called with the world, so a test pushes, pumps and then looks at the components or the world.
// Pictures need a Frame first, after which the pixels are read through the RenderSystem or from a
// saved PNG. Fixture tests call Open before touching display or tw, which are null until then; the
// two tests outside the fixture set DISPLAY themselves.
class PauseListener : public engine::Component {
 public:
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
  std::vector<bool> calls;
};

// SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
// number on error, so nothing but 1 will do.
void Push(Uint8 windowEvent) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = windowEvent;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

class DisplayTest : public ::testing::Test {
 protected:
  void Open(bool reportPause = true) {
    engine::DisplayOptions o;
    o.width = 120;
    o.height = 200;
    o.offscreen = true;
    o.vsync = false;
    o.reportPause = reportPause;
    std::string error;
    display = engine::Display::Open(o, &error);
    ASSERT_TRUE(display) << error;
    tw = std::make_unique<vorn_test::TestWorld>();
    // The world has to exist before this, since the renderer is installed into it.
    ASSERT_TRUE(display->InstallRenderer(tw->world(), &error)) << error;
  }
  void TearDown() override {
    // The world holds the installed renderer, so it goes while the display's context is still
    // there.
    tw.reset();
    display.reset();
    // The resolution is static and outlives the display, so a test's window size would otherwise
    // carry over into the next test.
    engine::Screen::SetResolution(540, 960);
  }
  // As the first member it is set before any Open and put back after the display is gone.
  vorn_test::ScopedEnv noDisplay{"DISPLAY", nullptr};
  std::unique_ptr<engine::Display> display;
  std::unique_ptr<vorn_test::TestWorld> tw;
};

TEST_F(DisplayTest, FocusAndMinimisingPauseAndResumeEveryComponentOnce) {
  Open();
  auto* a = tw->New("A")->AddComponent<PauseListener>();
  auto* b = tw->New("B")->AddComponent<PauseListener>();
  Push(SDL_WINDOWEVENT_FOCUS_LOST);
  Push(SDL_WINDOWEVENT_MINIMIZED);
  display->PumpEvents(tw->world());
  EXPECT_TRUE(display->paused());
  Push(SDL_WINDOWEVENT_RESTORED);
  Push(SDL_WINDOWEVENT_FOCUS_GAINED);
  display->PumpEvents(tw->world());
  EXPECT_FALSE(display->paused());
  // Two signals towards pausing and two towards resuming give one call each; a second true or
  // false here would mean a signal was passed on unfiltered.
  for (auto* l : {a, b}) EXPECT_EQ(l->calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(tw->world().quitRequested());
  Push(SDL_WINDOWEVENT_CLOSE);
  display->PumpEvents(tw->world());
  EXPECT_TRUE(tw->world().quitRequested());
}

TEST_F(DisplayTest, ScreenshotRunsIgnoreFocus) {
  Open(false);
  auto* a = tw->New("A")->AddComponent<PauseListener>();
  Push(SDL_WINDOWEVENT_FOCUS_LOST);
  display->PumpEvents(tw->world());
  EXPECT_FALSE(display->paused());
  EXPECT_TRUE(a->calls.empty());
}

TEST_F(DisplayTest, TheScreenIsTheWindowAndTheGameCanResizeIt) {
  Open();
  EXPECT_EQ(engine::Screen::width(), 120);
  EXPECT_EQ(engine::Screen::height(), 200);
  EXPECT_TRUE(engine::Application::graphicsAvailable());
  engine::Screen::SetResolution(90, 160);
  // The pump comes between the request and the frame, so that the frame saved below is drawn at
  // the new size.
  display->PumpEvents(tw->world());
  tw->Frame();
  engine::Picture img;
  const std::string path =
      (std::filesystem::temp_directory_path() / "vorn_display_resized.png").string();
  std::string error;
  ASSERT_TRUE(display->SaveScreenshot(path, &error)) << error;
  ASSERT_TRUE(engine::ReadPng(path, img, &error)) << error;
  EXPECT_EQ(img.width, 90);
  EXPECT_EQ(img.height, 160);
}

TEST_F(DisplayTest, AScreenshotThatCannotBeWrittenSaysWhereAndWhy) {
  Open();
  std::string error;
  // Before any frame: nothing to save.
  EXPECT_FALSE(display->SaveScreenshot("/tmp/never.png", &error));
  tw->Frame();
  // Three kinds of failure: a directory that does not exist, a file system that takes no new
  // files, and a path that is itself a directory.
  for (const std::string path : {"/nonexistent-dir/shot.png", "/proc/shot.png", "/tmp"}) {
    // Cleared so that the message of the previous path cannot satisfy this one's check.
    error.clear();
    EXPECT_FALSE(display->SaveScreenshot(path, &error)) << path;
    EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
  }
}

TEST_F(DisplayTest, WithoutACameraTheFrameIsBlack) {
  Open();
  tw->Frame();
  auto* rs = tw->world().GetSystem<engine::RenderSystem>();
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(rs->ReadFrame(w, h, rgba));
  // Four bytes a pixel: 120 * 200 * 4 = 96000.
  ASSERT_EQ(rgba.size(), static_cast<size_t>(w * h * 4));
  EXPECT_EQ(rgba[0] + rgba[1] + rgba[2], 0);
  // And with one, its background colour.
  auto* cam = tw->New("Camera")->AddComponent<engine::Camera>();
  cam->backgroundColor = {0.0f, 1.0f, 0.0f, 1.0f};
  tw->Frame();
  ASSERT_TRUE(rs->ReadFrame(w, h, rgba));
  EXPECT_EQ(rgba[1], 255);
  EXPECT_EQ(rgba[0], 0);
}

TEST(DisplayAvailabilityTest, NoWindowSystemWithoutADisplayVariable) {
  vorn_test::ScopedEnv x("DISPLAY", nullptr);
  vorn_test::ScopedEnv wl("WAYLAND_DISPLAY", nullptr);
  EXPECT_FALSE(engine::Display::WindowSystemAvailable());
  // Overrides x while x still lives; destruction runs in reverse, so x2 undoes its change before x
  // brings back the original value.
  vorn_test::ScopedEnv x2("DISPLAY", ":99");
  EXPECT_TRUE(engine::Display::WindowSystemAvailable());
}

TEST_F(DisplayTest, AShaderThatDoesNotCompileIsNamedWithItsStageAndTheCompilersWords) {
  Open();
  const char* vertex =
      "layout(location = 0) in vec3 p; void main() { gl_Position = vec4(p, 1.0); }";
  const char* goodFragment = "out vec4 c; void main() { c = vec4(1.0); }";
  const char* badFragment = "out vec4 c; void main() { c = undefinedThing; }";
  struct Case {
    const char* vertex;
    const char* fragment;
    const char* stage;
  };
  // One stage is broken at a time, so the stage named in the message can be told from the other.
  const Case cases[] = {{"void main() { nope }", goodFragment, "vertex"},
                        {vertex, badFragment, "fragment"}};
  for (const Case& k : cases) {
    // A fresh capture for each case keeps the count below at one.
    engine::LogCapture log;
    engine::gl::ShaderProgram program;
    std::string error;
    EXPECT_FALSE(program.Build("Probe", k.vertex, k.fragment, &error));
    EXPECT_FALSE(program.valid());
    EXPECT_NE(error.find(std::string("Probe ") + k.stage + " shader did not compile"),
              std::string::npos)
        << error;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Probe"), 1);
  }
  // The context is still good for a program that is right.
  engine::gl::ShaderProgram fine;
  EXPECT_TRUE(fine.Build("Fine", vertex, goodFragment));
}

TEST(DisplayOpenTest, AWindowOnADisplayThatIsNotThereFailsWithAReason) {
  vorn_test::ScopedEnv x("DISPLAY", ":987");
  engine::DisplayOptions o;
  std::string error;
  engine::LogCapture log;
  EXPECT_EQ(engine::Display::Open(o, &error), nullptr);
  EXPECT_FALSE(error.empty());
  // The reason goes to the caller through error and to the log, there exactly once.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Display"), 1);
}

}  // namespace
