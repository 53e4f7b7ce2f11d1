// SDL's events as the game sees them, from made-up events (no window needed).
#include "engine/platform/SdlEvents.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace {

using engine::AppSignal;
using engine::Input;
using engine::KeyCode;
using engine::TranslateEvent;
using engine::WindowMetrics;

// A 270x480 window showing a 540x960 screen (a high-density display, or a window the game resized).
const WindowMetrics kMetrics{270, 480, 540, 960};

// Position is in window pixels from the top left. A which of 0 stands for an ordinary mouse;
// SDL_TOUCH_MOUSEID marks a click that SDL made up from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Unlike a mouse position, x and y are fractions of the window from 0 to 1, counted from the top
// left. SDL_MOUSE_TOUCHID as touch marks a finger that SDL made up from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A nonzero repeat marks the key-downs that come while a key is held.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

class SdlEventsTest : public ::testing::Test {
 protected:
  // Goes straight to the translation, past SDL's queue, and drops the returned signal. The tests
  // run tw.Frame() before they ask Input about what was fed.
  void Feed(const SDL_Event& e) { TranslateEvent(e, kMetrics); }
  vorn_test::TestWorld tw;
};

TEST_F(SdlEventsTest, MousePositionIsInScreenPixelsFromTheBottomLeft) {
  // The top-left window pixel is the top-left screen corner; the bottom-right is the other.
  EXPECT_EQ(engine::WindowToScreen(0, 0, kMetrics), glm::vec2(1.0f, 959.0f));
  // A pixel counts by its centre and the scale is 2: (269 + 0.5) * 2 = 539 across, and 960 - (479
  // + 0.5) * 2 = 1 up from the bottom.
  EXPECT_EQ(engine::WindowToScreen(269, 479, kMetrics), glm::vec2(539.0f, 1.0f));
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 400));
  tw.Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // (100 + 0.5) * 2 = 201 across; (400 + 0.5) * 2 = 801 down from the top, turned round to count
  // from the bottom.
  EXPECT_EQ(Input::mousePosition(), glm::vec2(201.0f, 960.0f - 801.0f));
  // A frame without new events: the button is still held, but the press itself lasts one frame.
  tw.Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  Feed(MouseButton(SDL_MOUSEBUTTONUP, 10, 20));
  tw.Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlEventsTest, OtherButtonsDoNotPressThePointer) {
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT));
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_MIDDLE));
  tw.Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlEventsTest, ATouchPressesOnceThoughSdlAlsoSendsAMouseClickForIt) {
  Feed(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
  // The same spot in window pixels: 0.25 * 270 = 67.5 and 0.75 * 480 = 360.
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 67, 360, SDL_TOUCH_MOUSEID));
  tw.Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::touchCount(), 1);
  // From the finger: 0.25 * 540 = 135 and 960 - 0.75 * 960 = 240. The made-up click would have
  // given 239 for y, as it is taken at the pixel's centre.
  EXPECT_EQ(Input::mousePosition(), glm::vec2(135.0f, 240.0f));
  // The made-up mouse release must not end the touch early; the finger's own release does.
  Feed(MouseButton(SDL_MOUSEBUTTONUP, 67, 360, SDL_TOUCH_MOUSEID));
  tw.Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  Feed(Finger(SDL_FINGERUP, 7, 0.25f, 0.75f));
  tw.Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlEventsTest, TouchesMadeUpFromTheMouseAreDropped) {
  Feed(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  tw.Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlEventsTest, ASecondFingerCountsButNeverDrivesThePointer) {
  Feed(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
  tw.Frame();
  Feed(Finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f));
  Feed(Finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f));
  tw.Frame();
  EXPECT_EQ(Input::touchCount(), 2);
  // 0.1 * 540 = 54 is the first finger's place; following the second would give 0.8 * 540 = 432.
  EXPECT_NEAR(Input::mousePosition().x, 54.0f, 1e-3f);
  // The first finger lifts: the pointer is released, the second finger stays a mere touch.
  Feed(Finger(SDL_FINGERUP, 1, 0.1f, 0.1f));
  tw.Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // The remaining finger moves to the middle, which would put the pointer at 270 if it had taken
  // over; it stays at 54, where the first one lifted.
  Feed(Finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f));
  tw.Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_NEAR(Input::mousePosition().x, 54.0f, 1e-3f);
}

TEST_F(SdlEventsTest, KeysArriveByTheirGameNamesAndRepeatsAreIgnored) {
  const struct {
    SDL_Keycode sdl;
    KeyCode game;
  } keys[] = {
      {SDLK_a, engine::Key('a')},     {SDLK_1, engine::Key('1')},     {SDLK_SPACE, KeyCode::Space},
      {SDLK_RETURN, KeyCode::Return}, {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_LEFT, KeyCode::Left},
      {SDLK_UP, KeyCode::Up},         {SDLK_F1, KeyCode::F1},         {SDLK_F12, KeyCode::F12}};
  for (const auto& k : keys) EXPECT_EQ(engine::KeyFromSdl(k.sdl), k.game) << k.sdl;
  // A key the game has no name for comes out as None.
  EXPECT_EQ(engine::KeyFromSdl(SDLK_LSHIFT), KeyCode::None);

  Feed(Key(SDL_KEYDOWN, SDLK_r));
  tw.Frame();
  EXPECT_TRUE(Input::GetKeyDown(engine::Key('r')));
  // The key was never released, so this repeat must leave it held without counting as a new press.
  Feed(Key(SDL_KEYDOWN, SDLK_r, 1));
  tw.Frame();
  EXPECT_FALSE(Input::GetKeyDown(engine::Key('r')));
  EXPECT_TRUE(Input::GetKey(engine::Key('r')));
  Feed(Key(SDL_KEYUP, SDLK_r));
  tw.Frame();
  EXPECT_TRUE(Input::GetKeyUp(engine::Key('r')));
}

TEST_F(SdlEventsTest, WindowEventsBecomeApplicationSignals) {
  EXPECT_EQ(TranslateEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST), kMetrics), AppSignal::FocusLost);
  EXPECT_EQ(TranslateEvent(Window(SDL_WINDOWEVENT_MINIMIZED), kMetrics), AppSignal::Minimised);
  EXPECT_EQ(TranslateEvent(Window(SDL_WINDOWEVENT_CLOSE), kMetrics), AppSignal::Quit);
  EXPECT_EQ(TranslateEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED), kMetrics), AppSignal::Resized);
  // Closing the window and SDL's own quit event are different events that end in the same signal.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(TranslateEvent(quit, kMetrics), AppSignal::Quit);
}

// OnSignal answers 1 for "pause now", 0 for "resume now" and -1 for "nothing changes", so a caller
// has to compare with -1 and not treat the result as a bool.
TEST(PauseTrackerTest, PausesOncePerChangeAndResumesOnlyWhenVisibleAndFocused) {
  engine::PauseTracker t;
  // Minimising sends both "minimised" and "focus lost": one pause.
  EXPECT_EQ(t.OnSignal(AppSignal::Minimised), 1);
  EXPECT_EQ(t.OnSignal(AppSignal::FocusLost), -1);
  // Restored but not yet focused: still paused; focus back: one resume.
  EXPECT_EQ(t.OnSignal(AppSignal::Restored), -1);
  EXPECT_TRUE(t.paused());
  EXPECT_EQ(t.OnSignal(AppSignal::FocusGained), 0);
  EXPECT_FALSE(t.paused());
  // Focus gained while already running must not resume a second time.
  EXPECT_EQ(t.OnSignal(AppSignal::FocusGained), -1);
  EXPECT_EQ(t.OnSignal(AppSignal::Resized), -1);
}

}  // namespace
