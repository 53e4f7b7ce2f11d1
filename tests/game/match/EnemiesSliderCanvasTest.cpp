// The upcoming-enemy strip: one face per enemy under the layout root, the current face framed,
// beaten faces marked done, the fill at the share defeated, and nothing more to do once every
// face is done.
#include <string>

#include <gtest/gtest.h>

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Prefab.h"
#include "game/match/EnemiesSliderCanvas.h"
#include "game/match/FaceItem.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using game::EnemiesSliderCanvas;
using game::FaceItem;

// Each picture gets a child object of its own, so the strip can switch it on and off separately;
// `StateOf` reads exactly those switches.
engine::Image* Child(GameObject* parent, const char* name) {
  return engine::NewUiObject(name, parent->transform())->AddComponent<engine::Image>();
}

// Built at twice its size, so that the strip's reset of the scale shows.
const engine::Prefab* FaceTemplate() {
  return engine::RegisterPrefab("test.Face", [](engine::Transform* parent) {
    GameObject* go = engine::NewUiObject("Face", parent);
    go->transform()->SetLocalScale(glm::vec3(2.0f));
    auto* face = go->AddComponent<FaceItem>();
    // All three images must be set, because `StateOf` goes through each of them without a null
    // check.
    face->edgeImage = Child(go, "Edge");
    face->faceImage = Child(go, "Picture");
    face->doneImage = Child(go, "Done");
    return go;
  });
}

enum class Shown { Default, Current, Done };

// Reduces three active flags to one state. Face off, done on and edge off is Done; with the face
// on and done off, the edge alone tells Current from Default. A mixture such as face and done both
// on fails the test.
Shown StateOf(const FaceItem* f) {
  const bool face = f->faceImage->gameObject()->activeSelf();
  const bool done = f->doneImage->gameObject()->activeSelf();
  const bool edge = f->edgeImage->gameObject()->activeSelf();
  if (!face && done && !edge) return Shown::Done;
  if (face && !done) return edge ? Shown::Current : Shown::Default;
  ADD_FAILURE() << "face " << face << " done " << done << " edge " << edge;
  // ADD_FAILURE does not leave the function, so a value is still needed here.
  return Shown::Default;
}

// One letter per face in list order, so "x@oo" reads: first beaten, second current, two still
// waiting.
std::string Picture(const EnemiesSliderCanvas* strip) {
  std::string s;
  for (const auto& f : strip->faceItems) {
    switch (StateOf(f)) {
      case Shown::Default:
        s += 'o';
        break;
      case Shown::Current:
        s += '@';
        break;
      case Shown::Done:
        s += 'x';
        break;
    }
  }
  return s;
}

class StripTest : public ::testing::Test {
 protected:
  void MakeStrip(int faces, bool withTemplate = true) {
    GameObject* go = engine::NewUiObject("Strip");
    strip = go->AddComponent<EnemiesSliderCanvas>();
    row = engine::NewUiObject("Row", go->transform());
    strip->layoutGroupRoot = row;
    fill = Child(go, "Fill");
    fill->type = engine::Image::Type::Filled;
    // Starts at a value that no test expects, so a fill of 0 later on proves that the strip wrote
    // it.
    fill->SetFillAmount(0.7f);
    strip->fillImage = fill;
    if (withTemplate) strip->faceItemPrefab = FaceTemplate();
    // Comes last, since every new face is built from the template and hung under the layout root
    // set above.
    for (int i = 0; i < faces; ++i) strip->AddNewFace();
  }

  vorn_test::TestWorld tw;
  EnemiesSliderCanvas* strip = nullptr;
  GameObject* row = nullptr;
  engine::Image* fill = nullptr;
};

TEST_F(StripTest, OneShownFacePerEnemyUnderTheLayoutRoot) {
  MakeStrip(4);
  ASSERT_EQ(strip->faceCount(), 4);
  EXPECT_EQ(row->transform()->childCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const FaceItem* f = strip->faceItems[static_cast<size_t>(i)];
    ASSERT_TRUE(f);
    EXPECT_EQ(f->transform()->parent(), row->transform());
    EXPECT_EQ(f->transform()->GetSiblingIndex(), i) << "in fighting order";
    EXPECT_EQ(f->transform()->localScale(), glm::vec3(1.0f));
  }
  EXPECT_EQ(Picture(strip), "oooo");
  EXPECT_EQ(strip->current, -1);
}

// Four enemies: brought in one by one, then once more after the last death.
TEST_F(StripTest, FacesAndFillThroughFourEnemies) {
  MakeStrip(4);
  struct Case {
    const char* faces;
    int current;
    float fill;
  };
  // The fill is `current` over the number of faces: after the second call 1 / 4 = 0.25. The fifth
  // call has no face left to frame, so it only marks the last one done and `current` reaches 4.
  const Case cases[] = {
      {"@ooo", 0, 0.0f},  {"x@oo", 1, 0.25f}, {"xx@o", 2, 0.5f},
      {"xxx@", 3, 0.75f}, {"xxxx", 4, 1.0f},
  };
  for (const Case& c : cases) {
    strip->Next();
    SCOPED_TRACE(c.faces);
    EXPECT_EQ(Picture(strip), c.faces);
    EXPECT_EQ(strip->current, c.current);
    EXPECT_FLOAT_EQ(strip->fillAmount(), c.fill);
    EXPECT_FLOAT_EQ(fill->fillAmount(), c.fill);
  }
}

TEST_F(StripTest, NextPastTheLastFaceChangesNothing) {
  MakeStrip(2);
  // Two calls frame the two faces in turn; the third finishes the last one.
  for (int i = 0; i < 3; ++i) strip->Next();
  ASSERT_EQ(Picture(strip), "xx");
  tw.log().Clear();
  strip->Next();
  strip->Next();
  EXPECT_EQ(Picture(strip), "xx");
  EXPECT_EQ(strip->current, 2);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "past the last face"), 2);
}

TEST_F(StripTest, WithoutFacesOrTemplateTheFillStillTells) {
  MakeStrip(0);
  strip->Next();
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f) << "no faces: no share to show";

  // Replaces the strip, row and fill of the first half. Faces without a template still count, and
  // three of them give a single warning.
  MakeStrip(3, /*withTemplate=*/false);
  EXPECT_EQ(strip->faceCount(), 3);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "no face template"), 1);
  for (int i = 0; i < 2; ++i) strip->Next();
  // The second call makes `current` 1, and 1 of 3 faces is beaten.
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f / 3.0f);
}

}  // namespace
