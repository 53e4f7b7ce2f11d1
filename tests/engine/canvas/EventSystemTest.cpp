// Pointer events: who receives them (topmost, nearest handler, not hidden), the drag threshold,
// clicks only on release over the pressed control, and the primary pointer alone.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasRig.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/Text.h"
#include "engine/core/Input.h"

using engine::GameObject;
using vorn_test::CanvasRig;
using vorn_test::EventLog;
using Events = std::vector<std::string>;

namespace {

class EventSystemTest : public ::testing::Test {
 protected:
  EventLog* Listen(GameObject* go) {
    auto* l = go->AddComponent<EventLog>();
    l->out = &events;
    return l;
  }
  CanvasRig rig;
  Events events;
};

}  // namespace

TEST_F(EventSystemTest, TopmostElementUnderThePointerTakesThePress) {
  GameObject* back = rig.Box("Back", {500, 500}, {400, 400});
  GameObject* front = rig.Box("Front", {550, 550}, {100, 100});
  Listen(back);
  Listen(front);
  rig.Tap({550, 550});  // both under the pointer: the later sibling is on top
  EXPECT_EQ(events, (Events{"Front.down", "Front.up", "Front.click"}));
  events.clear();
  rig.Tap({350, 350});  // only the back one
  EXPECT_EQ(events, (Events{"Back.down", "Back.up", "Back.click"}));
  events.clear();
  rig.Tap({900, 1500});  // nothing there
  EXPECT_TRUE(events.empty());
}

TEST_F(EventSystemTest, LaterCanvasSortingOrderDrawsAndCatchesOnTop) {
  GameObject* under = rig.Box("Under", {500, 500}, {200, 200});
  Listen(under);
  GameObject* popupRoot = engine::NewUiObject("Popup");
  auto* popup = popupRoot->AddComponent<engine::Canvas>();
  GameObject* cover = rig.Box("Cover", {500, 500}, {200, 200}, popupRoot->transform());
  Listen(cover);
  popup->sortingOrder = -1;  // below the main canvas after all
  rig.Tap({500, 500});
  EXPECT_EQ(events.front(), "Under.down");
  events.clear();
  popup->sortingOrder = 5;
  rig.Tap({500, 500});
  EXPECT_EQ(events.front(), "Cover.down");
}

TEST_F(EventSystemTest, EventsGoToTheNearestParentWithAHandler) {
  GameObject* button = rig.Box("Button", {500, 500}, {300, 120});
  Listen(button);
  GameObject* label = rig.Box("Label", {150, 60}, {300, 120}, button->transform());
  (void)label;  // an image child with no handlers of its own
  rig.Tap({500, 500});
  EXPECT_EQ(events, (Events{"Button.down", "Button.up", "Button.click"}));
}

TEST_F(EventSystemTest, HiddenAndNonCatchingElementsLetThePointerThrough) {
  GameObject* back = rig.Box("Back", {500, 500}, {400, 400});
  Listen(back);
  GameObject* front = rig.Box("Front", {500, 500}, {400, 400});
  Listen(front);

  struct Case {
    const char* name;
    void (*hide)(GameObject*);
    void (*show)(GameObject*);
  };
  const Case cases[] = {
      {"inactive", [](GameObject* g) { g->SetActive(false); },
       [](GameObject* g) { g->SetActive(true); }},
      {"image disabled", [](GameObject* g) { g->GetComponent<engine::Image>()->SetEnabled(false); },
       [](GameObject* g) { g->GetComponent<engine::Image>()->SetEnabled(true); }},
      {"not a raycast target",
       [](GameObject* g) { g->GetComponent<engine::Image>()->raycastTarget = false; },
       [](GameObject* g) { g->GetComponent<engine::Image>()->raycastTarget = true; }},
      {"group lets it through",
       [](GameObject* g) { g->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false; },
       [](GameObject* g) { engine::DestroyImmediate(g->GetComponent<engine::CanvasGroup>()); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.hide(front);
    events.clear();
    rig.Tap({500, 500});
    EXPECT_EQ(events, (Events{"Back.down", "Back.up", "Back.click"}));
    k.show(front);
    events.clear();
    rig.Tap({500, 500});
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "Front.down");
  }

  // A transparent element still catches the pointer (hidden limb handles stay touchable).
  front->GetComponent<engine::Image>()->color.a = 0.0f;
  events.clear();
  rig.Tap({500, 500});
  EXPECT_EQ(events.front(), "Front.down");
}

TEST_F(EventSystemTest, MovesBelowTheThresholdStillClick) {
  GameObject* box = rig.Box("Box", {500, 500}, {400, 400});
  EventLog* log = Listen(box);
  rig.tw.PointerDown({500, 500});
  rig.tw.Frame();
  rig.tw.PointerMove({506, 505});  // under 10 px from the press
  rig.tw.Frame();
  rig.tw.PointerUp({506, 505});
  rig.tw.Frame();
  EXPECT_EQ(events, (Events{"Box.down", "Box.up", "Box.click"}));
  EXPECT_TRUE(log->dragDeltas.empty());
}

TEST_F(EventSystemTest, DragBeyondTheThresholdIsADragAndNotAClick) {
  GameObject* box = rig.Box("Box", {500, 500}, {400, 400});
  EventLog* log = Listen(box);
  rig.tw.PointerDown({500, 500});
  rig.tw.Frame();
  rig.tw.PointerMove({520, 500});
  rig.tw.Frame();
  rig.tw.PointerMove({560, 530});
  rig.tw.Frame();
  rig.tw.Frame();  // no move: no drag event
  rig.tw.PointerUp({560, 530});
  rig.tw.Frame();
  EXPECT_EQ(events, (Events{"Box.down", "Box.begin", "Box.drag", "Box.drag", "Box.up", "Box.end"}));
  ASSERT_EQ(log->dragDeltas.size(), 2u);
  EXPECT_EQ(log->dragDeltas[0], glm::vec2(20, 0));
  EXPECT_EQ(log->dragDeltas[1], glm::vec2(40, 30));
}

TEST_F(EventSystemTest, DragsFollowThePointerOffTheControlAndUpGoesToThePressedOne) {
  GameObject* handle = rig.Box("Handle", {200, 200}, {110, 110});
  Listen(handle);
  GameObject* other = rig.Box("Other", {800, 800}, {200, 200});
  Listen(other);
  rig.tw.PointerDown({200, 200});
  rig.tw.Frame();
  rig.tw.PointerMove({800, 800});  // over the other control now
  rig.tw.Frame();
  rig.tw.PointerMove({500, 500});  // over nothing
  rig.tw.Frame();
  rig.tw.PointerUp({500, 500});
  rig.tw.Frame();
  EXPECT_EQ(events, (Events{"Handle.down", "Handle.begin", "Handle.drag", "Handle.drag",
                            "Handle.up", "Handle.end"}));
  // Each drag is told what lies under the pointer where it is now.
  EXPECT_EQ(handle->GetComponent<EventLog>()->dragOver, (std::vector<std::string>{"Other", ""}));
}

TEST_F(EventSystemTest, ClickOnlyWhenReleasedOverThePressedControl) {
  // A button only presses and clicks (no drag handler), so moving does not start a drag.
  GameObject* a = rig.Box("A", {200, 200}, {200, 200});
  GameObject* b = rig.Box("B", {600, 200}, {200, 200});
  auto* buttonA = a->AddComponent<engine::Button>();
  auto* buttonB = b->AddComponent<engine::Button>();
  int clicksA = 0, clicksB = 0;
  buttonA->onClick.AddListener([&] { ++clicksA; });
  buttonB->onClick.AddListener([&] { ++clicksB; });

  rig.tw.PointerDown({200, 200});
  rig.tw.Frame();
  rig.tw.PointerUp({600, 200});  // released over B
  rig.tw.Frame();
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 0);
  EXPECT_FALSE(buttonA->isPointerDown());

  rig.tw.PointerDown({200, 200});
  rig.tw.Frame();
  rig.tw.PointerMove({600, 200});
  rig.tw.Frame();
  rig.tw.PointerUp({250, 210});  // back over A
  rig.tw.Frame();
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 0);
}

TEST_F(EventSystemTest, OnlyThePrimaryPointerDrivesEvents) {
  GameObject* first = rig.Box("First", {200, 200}, {200, 200});
  GameObject* second = rig.Box("Second", {800, 800}, {200, 200});
  Listen(first);
  Listen(second);
  engine::Input::InjectFingerDown(1, {200, 200});
  rig.tw.Frame();
  engine::Input::InjectFingerDown(2, {800, 800});  // a second finger on another control
  rig.tw.Frame();
  engine::Input::InjectFingerMove(2, {820, 820});
  rig.tw.Frame();
  engine::Input::InjectFingerUp(2, {820, 820});
  rig.tw.Frame();
  engine::Input::InjectFingerUp(1, {200, 200});
  rig.tw.Frame();
  EXPECT_EQ(events, (Events{"First.down", "First.up", "First.click"}));
}

TEST_F(EventSystemTest, NonInteractableButtonIgnoresClicksButStillCoversWhatIsBehind) {
  GameObject* behind = rig.Box("Behind", {500, 500}, {300, 300});
  Listen(behind);
  GameObject* go = rig.Box("Button", {500, 500}, {300, 300});
  auto* button = go->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  button->interactable = false;
  rig.Tap({500, 500});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->isPointerDown());
  EXPECT_TRUE(events.empty());
  button->Press();  // from code the same rule holds
  EXPECT_EQ(clicks, 0);

  button->interactable = true;
  rig.Tap({500, 500});
  EXPECT_EQ(clicks, 1);

  // A canvas group above it can switch interaction off too.
  rig.root->AddComponent<engine::CanvasGroup>()->interactable = false;
  rig.Tap({500, 500});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressAndReleaseInOneFrameIsAClick) {
  GameObject* go = rig.Box("Button", {500, 500}, {300, 300});
  auto* button = go->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  rig.Tap({500, 500});  // CanvasRig::Tap injects both for the same frame
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, HandlersMayDestroyWhatTheyWereSentTo) {
  GameObject* go = rig.Box("Closer", {500, 500}, {300, 300});
  auto* button = go->AddComponent<engine::Button>();
  button->onClick.AddListener([go] { engine::DestroyImmediate(go); });
  rig.Tap({500, 500});
  rig.tw.Frame();
  EXPECT_EQ(rig.tw.scene().objectCount(), 1);  // the canvas alone
  // Pressed and hidden before release: nothing more arrives, nothing breaks.
  GameObject* box = rig.Box("Box", {500, 500}, {300, 300});
  Listen(box);
  rig.tw.PointerDown({500, 500});
  rig.tw.Frame();
  box->SetActive(false);
  rig.tw.PointerUp({500, 500});
  rig.tw.Frame();
  EXPECT_EQ(events, (Events{"Box.down"}));
}

TEST_F(EventSystemTest, TextLabelsLetThePointerThroughUnlessAsked) {
  GameObject* box = rig.Box("Box", {500, 500}, {300, 300});
  Listen(box);
  GameObject* word = engine::NewUiObject("Word", rig.root->transform());
  engine::RectOf(word)->Place({0, 0}, {500, 500}, {300, 300});
  word->AddComponent<engine::Text>()->text = "BOOM";
  rig.Tap({500, 500});
  EXPECT_EQ(events.front(), "Box.down");
  EXPECT_EQ(engine::EventSystem::current()->Raycast({500, 500}), box);
  word->GetComponent<engine::Text>()->raycastTarget = true;
  EXPECT_EQ(engine::EventSystem::current()->Raycast({500, 500}), word);
}

// A handler may destroy its own control at once, in the middle of a press: the press ends there,
// nothing reads what is gone, and the error says that game code destroys with Destroy.
TEST_F(EventSystemTest, AHandlerThatDestroysItsControlEndsThePress) {
  class Destroyer : public EventLog {
   public:
    std::string when;
    void Check(const char* e) {
      if (when == e) engine::DestroyImmediate(gameObject());
    }
    void OnPointerDown(engine::PointerEventData& d) override {
      EventLog::OnPointerDown(d);
      Check("down");
    }
    void OnPointerUp(engine::PointerEventData& d) override {
      EventLog::OnPointerUp(d);
      Check("up");
    }
    void OnBeginDrag(engine::PointerEventData& d) override {
      EventLog::OnBeginDrag(d);
      Check("begin");
    }
  };
  struct Case {
    const char* when;
    bool drag;
    Events expected;
  };
  const Case cases[] = {
      {"down", false, {"Box.down"}},
      {"down", true, {"Box.down"}},
      {"up", false, {"Box.down", "Box.up"}},
      {"begin", true, {"Box.down", "Box.begin"}},
      {"up", true, {"Box.down", "Box.begin", "Box.drag", "Box.up"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.when) + (k.drag ? " in a drag" : " in a tap"));
    events.clear();
    rig.tw.log().Clear();
    GameObject* box = rig.Box("Box", {500, 500}, {300, 300});
    auto* d = box->AddComponent<Destroyer>();
    d->out = &events;
    d->when = k.when;
    const engine::Ref<GameObject> ref = box;
    rig.tw.PointerDown({500, 500});
    rig.tw.Frame();
    if (k.drag) {
      rig.tw.PointerMove({560, 500});
      rig.tw.Frame();
    }
    rig.tw.PointerUp(k.drag ? glm::vec2(560, 500) : glm::vec2(500, 500));
    rig.tw.Frame();
    EXPECT_EQ(events, k.expected);
    EXPECT_FALSE(ref) << "destroyed";
    EXPECT_EQ(rig.tw.log().Count(engine::LogLevel::Error, "DestroyImmediate called by"), 1);
  }
}

// A slow frame (a phone drawing at a few frames a second) can see a finger go down on a control
// and move well away before the frame reads it: the press belongs to where it went down, and
// the whole move is the first drag.
TEST_F(EventSystemTest, AFingerThatGoesDownAndMovesOnWithinOneFrameStillDragsWhatItPressed) {
  GameObject* box = rig.Box("Box", {300, 500}, {200, 200});
  EventLog* log = Listen(box);
  rig.tw.PointerDown({300, 500});
  rig.tw.PointerMove({450, 520});
  rig.tw.PointerMove({700, 540});
  rig.tw.Frame();
  rig.tw.PointerUp({700, 540});
  rig.tw.Frame();
  EXPECT_EQ(events, (Events{"Box.down", "Box.begin", "Box.drag", "Box.up", "Box.end"}));
  ASSERT_EQ(log->dragDeltas.size(), 1u);
  EXPECT_EQ(log->dragDeltas[0], glm::vec2(400, 40));
}

// Frames where the pointer rests are not laid out without graphics; a press must still find a
// control where the layout puts it now, whatever moved it since the last layout.
TEST_F(EventSystemTest, APressAfterQuietFramesFindsTheControlWhereTheLayoutPutsItNow) {
  struct Case {
    const char* what;
    void (*change)(engine::RectTransform* first, GameObject* strip);
    glm::vec2 secondCentre;  // of the second cell after the change
  };
  // A row at the lower left, cells of 100x80 from its left edge: the second one starts at 100.
  const Case cases[] = {
      {"the first cell grows",
       [](engine::RectTransform* first, GameObject*) {
         first->SetSizeDelta({300, 80});
       },
       {350, 40}},
      {"the first cell is switched off",
       [](engine::RectTransform* first, GameObject*) { first->gameObject()->SetActive(false); },
       {50, 40}},
      {"a cell is put in front",
       [](engine::RectTransform*, GameObject* strip) {
         GameObject* extra = engine::NewUiObject("Extra", strip->transform());
         engine::RectOf(extra)->SetSizeDelta({200, 80});
         extra->transform()->SetAsFirstSibling();
       },
       {350, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* strip = engine::NewUiObject("Strip", rig.root->transform());
    engine::RectOf(strip)->Place({0, 0}, {0, 0}, {1000, 80});
    auto* row = strip->AddComponent<engine::HorizontalLayoutGroup>();
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    std::vector<GameObject*> cells;
    for (const char* name : {"First", "Second"}) {
      cells.push_back(engine::NewUiObject(name, strip->transform()));
      engine::RectOf(cells.back())->SetSizeDelta({100, 80});
      cells.back()->AddComponent<engine::Image>();
    }
    Listen(cells[1]);
    rig.tw.Frames(2);
    c.change(engine::RectOf(cells[0]), strip);
    rig.tw.Frames(3);
    events.clear();
    rig.Tap(c.secondCentre);
    EXPECT_EQ(events, (Events{"Second.down", "Second.up", "Second.click"}));
    engine::DestroyImmediate(strip);
  }
}

// Without graphics a frame still follows a new screen size: what reads a placement after the
// frame finds it fitted to the screen it runs on.
TEST_F(EventSystemTest, AFrameAfterTheScreenChangesSizeFitsTheCanvasToIt) {
  GameObject* corner = rig.Box("Corner", {0, 0}, {100, 100});
  engine::RectOf(corner)->Place({1, 1}, {0, 0}, {100, 100});  // pivot and anchor at top right
  rig.tw.Frames(2);
  for (const glm::ivec2 screen : {glm::ivec2(720, 1280), glm::ivec2(1080, 1920)}) {
    engine::Screen::SetResolution(screen.x, screen.y);
    rig.tw.Frame();
    const glm::vec3 topRight = engine::RectOf(corner)->GetWorldCorners()[2];
    EXPECT_NEAR(topRight.x, static_cast<float>(screen.x), 0.5f) << screen.x;
    EXPECT_NEAR(topRight.y, static_cast<float>(screen.y), 0.5f) << screen.y;
  }
}

// The pointer's hit is the frontmost element that catches it, as the drawing order lists them:
// over a mixed tree (nested and sorted canvases, groups, hidden and disabled parts, two
// graphics on one object) every point of a grid finds what that list, read from the back, finds.
TEST_F(EventSystemTest, ThePointersHitIsTheFrontmostCatchingElementOfTheDrawingOrder) {
  GameObject* panel = rig.Box("Panel", {400, 400}, {600, 600});
  GameObject* inPanel = rig.Box("InPanel", {200, 200}, {200, 200}, panel->transform());
  rig.Box("Deep", {100, 100}, {120, 120}, inPanel->transform());
  rig.Box("Second", {300, 300}, {150, 150}, panel->transform())
      ->AddComponent<engine::Image>();  // two graphics on one object
  GameObject* through = rig.Box("Through", {450, 450}, {300, 300});
  through->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  rig.Box("UnderThrough", {100, 100}, {100, 100}, through->transform());
  rig.Box("Hidden", {600, 300}, {200, 200})->SetActive(false);
  rig.Box("Disabled", {300, 600}, {200, 200})->GetComponent<engine::Image>()->SetEnabled(false);
  rig.Box("NoTarget", {650, 650}, {200, 200})->GetComponent<engine::Image>()->raycastTarget = false;
  GameObject* sorted = rig.Box("Sorted", {250, 550}, {200, 200});
  auto* own = sorted->AddComponent<engine::Canvas>();
  own->overrideSorting = true;
  own->sortingOrder = -1;  // drawn under the root canvas, so under everything above it
  rig.Box("InSorted", {50, 50}, {100, 100}, sorted->transform());
  GameObject* nested = rig.Box("Nested", {700, 200}, {200, 200});
  nested->AddComponent<engine::Canvas>();  // part of its parent's drawing
  rig.Box("InNested", {100, 100}, {80, 80}, nested->transform());
  rig.tw.Frame();

  auto& system = engine::World::Current().System<engine::CanvasSystem>();
  const std::vector<engine::CanvasElement> elements = system.CollectElements();
  int hits = 0;
  for (float x = 0.0f; x <= 900.0f; x += 25.0f) {
    for (float y = 0.0f; y <= 900.0f; y += 25.0f) {
      const glm::vec2 p(x, y);
      const engine::Graphic* expected = nullptr;
      for (auto it = elements.rbegin(); it != elements.rend() && !expected; ++it)
        if (it->blocksRaycasts && it->graphic->raycastTarget && it->graphic->HitTest(p))
          expected = it->graphic;
      EXPECT_EQ(system.RaycastTop(p), expected) << x << ", " << y;
      hits += expected ? 1 : 0;
    }
  }
  EXPECT_GT(hits, 0);
}
