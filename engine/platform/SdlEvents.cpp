/*
 * Handles one SDL event at a time, turning it into calls on Input or an AppSignal for the caller.
 * Pointer, finger and key events are converted by WindowToScreen and KeyFromSdl, injected into
 * Input and answered with None; quit, app and window events leave Input alone and come back as a
 * signal. PauseTracker takes such signals and reduces them to pause changes, and it alone keeps
 * state between calls.
 */
#include "engine/platform/SdlEvents.h"

namespace engine {

// The half added to x and y aims at the middle of the window pixel before scaling. With an 800x600
// window over a 1600x1200 screen, (0, 0) becomes (1, 1199): one pixel in from the left and one
// below the top.
glm::vec2 WindowToScreen(float x, float y, const WindowMetrics& m) {
  // A window size of zero is raised to 1 here and below, so the division stays finite.
  const float sx =
      static_cast<float>(m.screenWidth) / static_cast<float>(std::max(1, m.windowWidth));
  const float sy =
      static_cast<float>(m.screenHeight) / static_cast<float>(std::max(1, m.windowHeight));
  return {(x + 0.5f) * sx, static_cast<float>(m.screenHeight) - (y + 0.5f) * sy};
}

KeyCode KeyFromSdl(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
    // Android's back button arrives as this key.
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_DOWN:
      return KeyCode::Down;
    case SDLK_UP:
      return KeyCode::Up;
    default:
      break;
  }
  // Relies on F1 to F12 being consecutive in both SDL and KeyCode: SDLK_F5 is four past SDLK_F1
  // and so lands four past KeyCode::F1.
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  // Printable keys: SDL already names them by their lower-case character.
  if (key > 32 && key < 127) return static_cast<KeyCode>(key);
  return KeyCode::None;
}

AppSignal TranslateEvent(const SDL_Event& e, const WindowMetrics& m) {
  switch (e.type) {
    case SDL_QUIT:
      return AppSignal::Quit;
    // Mobile systems send this pair; it drives the same PauseTracker flag as a minimised window.
    case SDL_APP_WILLENTERBACKGROUND:
      return AppSignal::Minimised;
    case SDL_APP_DIDENTERFOREGROUND:
      return AppSignal::Restored;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
#ifdef __EMSCRIPTEN__
        // In the browser the page's pause is its tab being hidden, which the web run watches
        // itself; a page loses the focus to its own address bar while the player still watches.
#else
        case SDL_WINDOWEVENT_FOCUS_LOST:
          return AppSignal::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          return AppSignal::FocusGained;
#endif
        case SDL_WINDOWEVENT_MINIMIZED:
          return AppSignal::Minimised;
        case SDL_WINDOWEVENT_RESTORED:
          return AppSignal::Restored;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return AppSignal::Resized;
        case SDL_WINDOWEVENT_CLOSE:
          return AppSignal::Quit;
        default:
          return AppSignal::None;
      }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return AppSignal::None;
      Input::InjectPointerMove(
          WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), m));
      return AppSignal::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
        return AppSignal::None;
      const glm::vec2 p =
          WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), m);
      if (e.type == SDL_MOUSEBUTTONDOWN)
        Input::InjectPointerDown(p);
      else
        Input::InjectPointerUp(p);
      return AppSignal::None;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The y fraction is flipped because SDL measures it from the top: 0.25 down a 1200 pixel
      // screen gives 900.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return AppSignal::None;
      // Finger positions are fractions of the window.
      const glm::vec2 p(e.tfinger.x * static_cast<float>(m.screenWidth),
                        (1.0f - e.tfinger.y) * static_cast<float>(m.screenHeight));
      const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN)
        Input::InjectFingerDown(id, p);
      else if (e.type == SDL_FINGERMOTION)
        Input::InjectFingerMove(id, p);
      else
        Input::InjectFingerUp(id, p);
      return AppSignal::None;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key keeps sending down events; only the first may count as a press.
      if (e.key.repeat) return AppSignal::None;
      const KeyCode k = KeyFromSdl(e.key.keysym.sym);
      if (k == KeyCode::None) return AppSignal::None;
      if (e.type == SDL_KEYDOWN)
        Input::InjectKeyDown(k);
      else
        Input::InjectKeyUp(k);
      return AppSignal::None;
    }
    default:
      return AppSignal::None;
  }
}

// Compares the combined state before and after, so overlapping causes give one report. Losing
// focus returns 1, minimising then returns -1, restoring while still unfocused returns -1, and
// regaining focus returns 0.
int PauseTracker::OnSignal(AppSignal s) {
  const bool before = paused();
  switch (s) {
    case AppSignal::FocusLost:
      focused_ = false;
      break;
    case AppSignal::FocusGained:
      focused_ = true;
      break;
    case AppSignal::Minimised:
      minimised_ = true;
      break;
    case AppSignal::Restored:
      minimised_ = false;
      break;
    default:
      return -1;
  }
  return paused() == before ? -1 : (paused() ? 1 : 0);
}

}  // namespace engine
