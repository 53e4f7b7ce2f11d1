// The canvas drawn for real: the gallery scene rendered by the program to a PNG, and its widgets
// found on it where the layout puts them. Needs the vorn program (VORN_BIN) and a display or
// SDL's offscreen driver.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/render/Picture.h"

namespace {

struct Rgb {
  int r, g, b;
};

class GalleryScreenshotTest : public ::testing::Test {
 protected:
  // One run of the program serves every test here.
  static void SetUpTestSuite() {
    const char* bin = std::getenv("VORN_BIN");
    if (!bin || !std::filesystem::exists(bin)) {
      skip_ = "VORN_BIN is not built";
      return;
    }
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("vorn_canvas_gallery_" + std::to_string(::getpid()) + ".png"))
            .string();  // ctest runs each test in its own process, several at once
    std::filesystem::remove(path);
    const std::string cmd = std::string("'") + bin +
                            "' --scene UiGallery --frames 30 --screenshot '" + path +
                            "' > /dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
      failure_ = "the run failed: " + cmd;
      return;
    }
    std::string error;
    image_ = engine::Picture{};
    if (!engine::ReadPng(path, image_, &error)) failure_ = error;
    std::filesystem::remove(path);
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_TRUE(failure_.empty()) << failure_;
    ASSERT_EQ(image_.width, 540);
    ASSERT_EQ(image_.height, 960);
  }
  // A pixel at a point given in canvas units from the top left (the window is half the
  // 1080×1920 reference).
  static Rgb At(float x, float y) {
    const std::uint8_t* p = image_.At(static_cast<int>(x * 0.5f), static_cast<int>(y * 0.5f));
    return {p[0], p[1], p[2]};
  }
  static inline std::string skip_, failure_;
  static inline engine::Picture image_;
};

}  // namespace

TEST_F(GalleryScreenshotTest, ButtonsShowTheirThreeLooks) {
  // The buttons' left parts, clear of their labels, 285 units from the top.
  const Rgb normal = At(120, 285), pressed = At(440, 285), disabled = At(760, 285);
  EXPECT_GT(normal.g, 170);
  EXPECT_GT(normal.g, normal.r + 60);
  EXPECT_GT(normal.g, normal.b + 60);
  // Pressed: the same green, darker by the pressed tint.
  EXPECT_LT(pressed.g, normal.g * 0.9);
  EXPECT_GT(pressed.g, normal.g * 0.65);
  // Disabled: greyed and half transparent over the dark panel.
  EXPECT_LT(disabled.g, pressed.g);
}

TEST_F(GalleryScreenshotTest, FillsCoverTheirShare) {
  // The half-filled bar (410..670 across, around 525 down): yellow on the left, dark on the right.
  const Rgb left = At(450, 525), right = At(630, 525);
  EXPECT_GT(left.r, 200);
  EXPECT_GT(left.g, 150);
  EXPECT_LT(left.b, 120);
  EXPECT_LT(right.r, 90);
  // The empty bar is dark all along, the full one yellow all along.
  EXPECT_LT(At(200, 525).r, 90);
  EXPECT_GT(At(900, 525).r, 200);
  // The half dial, filled clockwise from the top: its right half is blue.
  const Rgb dialRight = At(575, 610), dialLeft = At(505, 610);
  EXPECT_GT(dialRight.b, 200);
  EXPECT_LT(dialLeft.b, 120);
}

TEST_F(GalleryScreenshotTest, TitleTextIsDrawn) {
  // White glyph pixels along the title's line, and the background between its words.
  int white = 0;
  for (int x = 0; x < 1080; x += 2) {
    const Rgb c = At(static_cast<float>(x), 70);
    white += c.r > 230 && c.g > 230 && c.b > 230;
  }
  EXPECT_GT(white, 40);
  EXPECT_LT(white, 400);
}
