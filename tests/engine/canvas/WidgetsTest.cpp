// Buttons, sliders and images: listeners, the interactable look, value clamping and fills.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasRig.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Sprites.h"

using engine::GameObject;
using engine::Image;
using engine::RectOf;
using vorn_test::CanvasRig;

TEST(ButtonTest, ListenersRunInOrderAndCanAllBeRemoved) {
  CanvasRig rig;
  auto* button = rig.Box("Start", {500, 500}, {300, 100})->AddComponent<engine::Button>();
  std::vector<int> calls;
  button->onClick.AddListener([&] { calls.push_back(1); });
  button->onClick.AddListener([&] { calls.push_back(2); });
  rig.Tap({500, 500});
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  // Windows replace a button's actions: remove all, then bind their own.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([&] { calls.push_back(3); });
  calls.clear();
  rig.Tap({500, 500});
  EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST(ButtonTest, PressedAndDisabledLooksTintTheTargetGraphic) {
  CanvasRig rig;
  GameObject* go = rig.Box("Button", {500, 500}, {300, 100});
  auto* button = go->AddComponent<engine::Button>();
  button->fadeDuration = 0.0f;
  Image* image = go->GetComponent<Image>();
  rig.tw.Frame();
  EXPECT_EQ(image->tint(), button->normalColor);

  rig.tw.PointerDown({500, 500});
  rig.tw.Frame();
  EXPECT_EQ(button->currentState(), engine::Selectable::State::Pressed);
  EXPECT_EQ(image->tint(), button->pressedColor);
  rig.tw.PointerUp({500, 500});
  rig.tw.Frame();
  EXPECT_EQ(image->tint(), button->normalColor);

  button->interactable = false;
  rig.tw.Frame();
  EXPECT_EQ(image->tint(), button->disabledColor);
  // The image's own colour is left alone; the tint multiplies it when drawn.
  EXPECT_EQ(image->color, glm::vec4(1.0f));
  std::vector<engine::UiMesh> meshes;
  image->PopulateMesh(meshes);
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0].vertices[0].color, button->disabledColor);
}

TEST(ButtonTest, TintFadesInRealTimeEvenWhenTheGameIsPaused) {
  CanvasRig rig;
  GameObject* go = rig.Box("Button", {500, 500}, {300, 100});
  auto* button = go->AddComponent<engine::Button>();
  button->fadeDuration = 0.1f;
  rig.tw.Frame();
  engine::Time::SetTimeScale(0.0f);
  button->interactable = false;
  rig.tw.Frames(2, 0.01f);
  const glm::vec4 partway = go->GetComponent<Image>()->tint();
  EXPECT_LT(partway.a, 1.0f);
  EXPECT_GT(partway.a, button->disabledColor.a);
  rig.tw.Frames(60, 0.01f);
  EXPECT_EQ(go->GetComponent<Image>()->tint(), button->disabledColor);
  engine::Time::SetTimeScale(1.0f);
}

namespace {

// A slider 400 wide: background, a fill area stretched over it, and the fill inside.
struct SliderRig {
  CanvasRig rig;
  engine::Slider* slider = nullptr;
  engine::RectTransform* fill = nullptr;
  SliderRig() {
    GameObject* go = rig.Box("Slider", {540, 960}, {400, 40});
    slider = go->AddComponent<engine::Slider>();
    GameObject* area = engine::NewUiObject("Fill Area", go->transform());
    RectOf(area)->Stretch();
    GameObject* f = engine::NewUiObject("Fill", area->transform());
    f->AddComponent<Image>()->raycastTarget = false;
    fill = RectOf(f);
    fill->SetSizeDelta({0, 0});
    slider->fillRect = fill;
  }
};

}  // namespace

TEST(SliderTest, ValueStaysInsideTheRange) {
  SliderRig s;
  s.slider->SetRange(0.0f, 100.0f);
  std::vector<float> heard;
  s.slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  struct Case {
    float in, out;
  };
  const Case cases[] = {{50, 50},           {-5, 0},       {250, 100}, {100, 100},
                        {std::nanf(""), 0}, {0.25f, 0.25f}};
  for (const Case& k : cases) {
    s.slider->SetValue(k.in);
    EXPECT_EQ(s.slider->value(), k.out) << "in " << k.in;
  }
  // Listeners hear changes only: 250 and 100 both end at 100, the NaN at 0 after 100.
  EXPECT_EQ(heard, (std::vector<float>{50, 0, 100, 0, 0.25f}));

  // A narrower range pulls the value in; whole numbers round.
  s.slider->SetValue(80);
  s.slider->SetRange(0, 10);
  EXPECT_EQ(s.slider->value(), 10);
  s.slider->wholeNumbers = true;
  s.slider->SetValue(3.6f);
  EXPECT_EQ(s.slider->value(), 4);
  // A backwards range is taken the right way round.
  s.slider->SetRange(5, -5);
  EXPECT_EQ(s.slider->minValue(), -5);
  EXPECT_EQ(s.slider->maxValue(), 5);
}

TEST(SliderTest, FillCoversTheValuesFractionOfTheArea) {
  SliderRig s;
  s.slider->SetRange(0, 200);
  for (float v : {0.0f, 50.0f, 200.0f}) {
    s.slider->SetValue(v);
    const auto corners = s.fill->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 340.0f, 1e-3f);
    EXPECT_NEAR(corners[2].x - corners[0].x, 400.0f * v / 200.0f, 1e-3f) << v;
    EXPECT_NEAR(corners[2].y - corners[0].y, 40.0f, 1e-3f);
  }
  s.slider->direction = engine::Slider::Direction::RightToLeft;
  s.slider->SetValue(50);
  s.slider->UpdateVisuals();
  EXPECT_NEAR(s.fill->GetWorldCorners()[0].x, 740.0f - 100.0f, 1e-3f);
}

TEST(SliderTest, InteractableSliderFollowsThePointer) {
  SliderRig s;
  s.slider->SetRange(0, 10);
  s.rig.tw.PointerDown({440, 960});  // a quarter of the way along
  s.rig.tw.Frame();
  EXPECT_NEAR(s.slider->value(), 2.5f, 1e-4f);
  s.rig.tw.PointerMove({900, 960});  // dragged past the end
  s.rig.tw.Frame();
  EXPECT_EQ(s.slider->value(), 10.0f);
  s.rig.tw.PointerUp({900, 960});
  s.rig.tw.Frame();

  // A health bar is a slider nobody can drag.
  s.slider->interactable = false;
  s.rig.Tap({400, 960});
  EXPECT_EQ(s.slider->value(), 10.0f);
}

namespace {

float FilledArea(Image* image) {
  std::vector<engine::UiMesh> meshes;
  image->PopulateMesh(meshes);
  float a = 0.0f;
  for (auto& m : meshes) a += m.Area();
  return a;
}

}  // namespace

TEST(ImageTest, FillAmountsCoverTheirShare) {
  CanvasRig rig;
  Image* image = rig.Box("Fill", {500, 500}, {200, 100})->GetComponent<Image>();
  image->type = Image::Type::Filled;
  struct Case {
    Image::FillMethod method;
    Image::Origin origin;
    float fill;
  };
  const Case cases[] = {
      {Image::FillMethod::Horizontal, Image::Origin::Left, 0.0f},
      {Image::FillMethod::Horizontal, Image::Origin::Left, 0.5f},
      {Image::FillMethod::Horizontal, Image::Origin::Right, 0.3f},
      {Image::FillMethod::Horizontal, Image::Origin::Left, 1.0f},
      {Image::FillMethod::Vertical, Image::Origin::Bottom, 0.25f},
      {Image::FillMethod::Radial360, Image::Origin::Top, 0.125f},
      {Image::FillMethod::Radial360, Image::Origin::Top, 0.5f},
      {Image::FillMethod::Radial360, Image::Origin::Bottom, 0.625f},
      {Image::FillMethod::Radial360, Image::Origin::Left, 1.0f},
  };
  for (const Case& k : cases) {
    image->fillMethod = k.method;
    image->fillOrigin = k.origin;
    image->SetFillAmount(k.fill);
    // Radial fills sweep angles in the rectangle's own square; at whole eighths of a turn (a
    // corner or an edge's middle) the swept area is that share of the rectangle.
    EXPECT_NEAR(FilledArea(image), 200.0f * 100.0f * k.fill, 1.0f)
        << static_cast<int>(k.method) << " " << k.fill;
  }
}

TEST(ImageTest, FillsStartFromTheirOriginSide) {
  CanvasRig rig;
  Image* image = rig.Box("Fill", {500, 500}, {200, 100})->GetComponent<Image>();
  image->type = Image::Type::Filled;
  image->SetFillAmount(0.25f);
  auto extent = [&] {
    std::vector<engine::UiMesh> meshes;
    image->PopulateMesh(meshes);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (auto& v : meshes.at(0).vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    return std::pair(lo, hi);
  };
  image->fillOrigin = Image::Origin::Right;
  auto [lo, hi] = extent();
  EXPECT_NEAR(lo.x, 50.0f, 1e-3f);  // the right quarter of -100..100
  EXPECT_NEAR(hi.x, 100.0f, 1e-3f);
  // A clockwise quarter turn from the top covers the upper right quarter.
  image->fillMethod = Image::FillMethod::Radial360;
  image->fillOrigin = Image::Origin::Top;
  image->fillClockwise = true;
  std::tie(lo, hi) = extent();
  EXPECT_NEAR(lo.x, 0.0f, 1e-3f);
  EXPECT_NEAR(lo.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hi.x, 100.0f, 1e-3f);
  EXPECT_NEAR(hi.y, 50.0f, 1e-3f);
}

TEST(ImageTest, FillAmountIsKeptBetweenZeroAndOne) {
  CanvasRig rig;
  Image* image = rig.Box("Fill", {500, 500}, {200, 100})->GetComponent<Image>();
  image->SetFillAmount(1.7f);
  EXPECT_EQ(image->fillAmount(), 1.0f);
  image->SetFillAmount(-0.2f);
  EXPECT_EQ(image->fillAmount(), 0.0f);
  const float v[] = {0.4f};
  EXPECT_TRUE(image->ApplyAnimatedProperty("fillAmount", v));
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.4f);
}

TEST(ImageTest, SlicedCornersKeepTheirSizeAndShrinkTogetherWhenTooBig) {
  CanvasRig rig;
  Image* image = rig.Box("Panel", {500, 500}, {300, 200})->GetComponent<Image>();
  image->sprite = engine::Sprites::RoundedPanel(24);
  image->type = Image::Type::Sliced;
  std::vector<engine::UiMesh> meshes;
  image->PopulateMesh(meshes);
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0].vertices.size(), 9u * 4u);
  EXPECT_NEAR(meshes[0].Area(), 300.0f * 200.0f, 0.5f);
  // The lower left corner piece is the border's size, 25 units.
  EXPECT_NEAR(meshes[0].vertices[2].position.x - meshes[0].vertices[0].position.x, 25.0f, 1e-3f);

  // A bar 20 tall: the 25-unit borders shrink to 10 on both axes, so the ends stay round.
  RectOf(image)->SetSizeDelta({300, 20});
  meshes.clear();
  image->PopulateMesh(meshes);
  EXPECT_NEAR(meshes[0].vertices[2].position.x - meshes[0].vertices[0].position.x, 10.0f, 1e-3f);
  EXPECT_NEAR(meshes[0].Area(), 300.0f * 20.0f, 0.5f);
}

TEST(ImageTest, AnimatedColourReachesTheGeometry) {
  CanvasRig rig;
  Image* image = rig.Box("Flash", {500, 500}, {100, 100})->GetComponent<Image>();
  const float c[] = {1.0f, 0.0f, 0.0f, 0.5f};
  EXPECT_TRUE(image->ApplyAnimatedProperty("color", c));
  EXPECT_FALSE(image->ApplyAnimatedProperty("nonsense", c));
  const float tooFew[] = {1.0f};
  EXPECT_FALSE(image->ApplyAnimatedProperty("color", tooFew));
  std::vector<engine::UiMesh> meshes;
  image->PopulateMesh(meshes);
  EXPECT_EQ(meshes.at(0).vertices[0].color, glm::vec4(1, 0, 0, 0.5f));
}

TEST(SpritesTest, ProceduralSpritesAreCachedAndShaped) {
  const engine::Sprite* circle = engine::Sprites::Circle();
  EXPECT_EQ(circle, engine::Sprites::Circle());
  auto alpha = [](const engine::Sprite* s, int x, int y) {
    return s->rgba()
        [(static_cast<size_t>(y) * static_cast<size_t>(s->width) + static_cast<size_t>(x)) * 4 + 3];
  };
  EXPECT_EQ(alpha(circle, 64, 64), 255);
  EXPECT_EQ(alpha(circle, 0, 0), 0);
  const engine::Sprite* ring = engine::Sprites::Ring(0.2f);
  EXPECT_EQ(alpha(ring, 64, 64), 0);     // hollow
  EXPECT_EQ(alpha(ring, 64, 120), 255);  // on the band
  const engine::Sprite* panel = engine::Sprites::RoundedPanel(24);
  EXPECT_EQ(panel->border, glm::vec4(25.0f));
  EXPECT_EQ(alpha(panel, 0, 0), 0);  // rounded corner
  EXPECT_EQ(alpha(panel, 26, 26), 255);
  // Every icon has something drawn and something left clear.
  for (int i = 0; i <= static_cast<int>(engine::IconShape::Skull); ++i) {
    const engine::Sprite* icon = engine::Sprites::Icon(static_cast<engine::IconShape>(i));
    int on = 0;
    for (size_t p = 3; p < icon->rgba().size(); p += 4) on += icon->rgba()[p] > 128;
    EXPECT_GT(on, 128 * 128 / 20) << icon->name;
    EXPECT_LT(on, 128 * 128 * 9 / 10) << icon->name;
  }
}

TEST(SpritesTest, BadPixelDataBecomesWhiteWithAnError) {
  engine::LogCapture log;
  const engine::Sprite* s = engine::Sprite::Create("broken", 4, 4, std::vector<std::uint8_t>(7));
  EXPECT_EQ(s->width, 1);
  EXPECT_EQ(s->rgba().size(), 4u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "broken"), 1);
}

TEST(SpritesTest, PaintedSpritesPaintOnceWhenFirstRead) {
  engine::LogCapture log;
  int paints = 0;
  const engine::Sprite* s = engine::Sprite::CreatePainted(
      "lazy", 3, 2,
      [&paints] {
        ++paints;
        return std::vector<std::uint8_t>(3 * 2 * 4, 7);
      },
      glm::vec4(1.0f));
  // Size and border are known before any pixel is made.
  EXPECT_EQ(s->size(), glm::vec2(3, 2));
  EXPECT_EQ(s->border, glm::vec4(1.0f));
  EXPECT_FALSE(s->painted());
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(s->rgba(), std::vector<std::uint8_t>(24, 7));
  EXPECT_EQ(s->rgba().size(), 24u);
  EXPECT_TRUE(s->painted());
  EXPECT_EQ(paints, 1);

  // A painter that gets the size wrong leaves a white picture of the promised size.
  const engine::Sprite* bad =
      engine::Sprite::CreatePainted("misfit", 4, 4, [] { return std::vector<std::uint8_t>(5, 0); });
  EXPECT_EQ(bad->rgba(), std::vector<std::uint8_t>(64, 255));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "misfit"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "lazy"), 0);
}

TEST(SpritesTest, ProceduralShapesMatchTheirEdgeEverywhere) {
  // Shapes are painted in blocks with a shortcut away from the edge; every pixel must still
  // be the antialiased coverage of its own centre.
  struct Case {
    const engine::Sprite* sprite;
    float (*distance)(float x, float y);
  };
  const Case cases[] = {
      {engine::Sprites::Circle(),
       [](float x, float y) { return std::hypot(x - 64.0f, y - 64.0f) - 63.0f; }},
      {engine::Sprites::Ring(0.2f),
       [](float x, float y) {
         const float t = 63.0f * 0.2f;
         return std::fabs(std::hypot(x - 64.0f, y - 64.0f) - (63.0f - t * 0.5f)) - t * 0.5f;
       }},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t>& px = c.sprite->rgba();
    int wrong = 0;
    for (int y = 0; y < c.sprite->height; ++y) {
      for (int x = 0; x < c.sprite->width; ++x) {
        const float d = c.distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        const int expected =
            static_cast<int>(std::lround(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f));
        const int got = px[(static_cast<size_t>(y) * 128 + static_cast<size_t>(x)) * 4 + 3];
        // Distances worked out another way may differ in the last bit.
        wrong += std::abs(got - expected) > 1;
      }
    }
    EXPECT_EQ(wrong, 0) << c.sprite->name;
  }
}
