/*
 * Builds the pause overlay and hands its parts to a game::UI_PauseWindow. The component sits on a
 * root that stays active, and only the overlay beneath it is switched off, so the window itself is
 * not disabled while hidden. The two button helpers return their button, which BuildPauseWindow
 * stores in the window's fields; no press handler is attached here.
 */
#include "content/hud/PauseWindow.h"

#include <string>

#include "content/Builders.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScreenLayout.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "game/ui/UI_PauseWindow.h"

namespace content {

namespace {

using engine::GameObject;

const glm::vec4 kDim{0.02f, 0.03f, 0.06f, 0.6f};
const glm::vec4 kPanel{0.11f, 0.13f, 0.21f, 0.97f};
const glm::vec4 kMain{0.28f, 0.74f, 0.34f, 1.0f};
const glm::vec4 kSecondary{0.27f, 0.32f, 0.46f, 1.0f};
const glm::vec4 kRound{0.08f, 0.08f, 0.1f, 0.7f};

// Makes a button centred on the panel, with y counted from the panel's bottom edge. `label` is an
// optional way out for the text element, for a caller that has to change the words later.
engine::Button* PanelButton(GameObject* panel, const char* name, const std::string& text, float y,
                            glm::vec2 size, glm::vec4 color, float fontSize,
                            engine::Text** label = nullptr) {
  GameObject* go = ui::Rect(name, panel, {0.5f, 0.0f}, {0.0f, y}, size);
  engine::Image* back =
      ui::Picture(go, engine::Sprites::RoundedPanel(28), color, engine::Image::Type::Sliced, true);
  auto* button = go->AddComponent<engine::Button>();
  button->targetGraphic = back;
  GameObject* textGo = engine::NewUiObject("Label", go->transform());
  engine::RectOf(textGo)->Stretch();
  engine::Text* t = ui::Label(textGo, text, fontSize, glm::vec4(1.0f), 3.0f);
  if (label) *label = t;
  return button;
}

engine::Button* PauseButton(GameObject* parent) {
  GameObject* go = ui::Rect("PauseButton", parent, {0.0f, 1.0f}, {40.0f, -40.0f}, {96.0f, 96.0f});
  engine::Image* disc =
      ui::Picture(go, engine::Sprites::Circle(), kRound, engine::Image::Type::Simple, true);
  auto* button = go->AddComponent<engine::Button>();
  button->targetGraphic = disc;
  // The pause sign is two bars, each 14 wide and centred 13 from the middle: they run from 6 to 20
  // on either side and leave a gap of 12.
  for (float side : {-1.0f, 1.0f})
    ui::Picture(ui::Rect("Bar", go, {0.5f, 0.5f}, {side * 13.0f, 0.0f}, {14.0f, 42.0f}),
                engine::Sprites::RoundedPanel(6), glm::vec4(1.0f), engine::Image::Type::Sliced);
  return button;
}

}  // namespace

game::UI_PauseWindow* BuildPauseWindow(GameObject* canvas, GameObject* buttonParent) {
  GameObject* root = engine::NewUiObject("PauseWindow", canvas->transform());
  engine::RectOf(root)->Stretch();
  auto* window = root->AddComponent<game::UI_PauseWindow>();

  GameObject* overlay = engine::NewUiObject("Overlay", root->transform());
  engine::RectOf(overlay)->Stretch();
  // The dimmer takes every press, so that nothing under it moves while paused.
  ui::Picture(overlay, engine::Sprites::White(), kDim, engine::Image::Type::Simple, true);

  // The panel keeps its size on tall phones and shrinks to fit a landscape window.
  GameObject* frame = engine::NewUiObject("Frame", overlay->transform());
  // The fitted frame is larger than the panel, 1080 by 1200 around 760 by 940, which keeps a
  // margin of 160 at the sides and 130 above and below, scaled with the panel.
  frame->AddComponent<engine::ScaleToFit>()->size = {1080.0f, 1200.0f};
  GameObject* panel = ui::Rect("Panel", frame, {0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 940.0f});
  ui::Picture(panel, engine::Sprites::RoundedPanel(40), kPanel, engine::Image::Type::Sliced, true);
  GameObject* title = ui::Rect("Title", panel, {0.5f, 1.0f}, {0.0f, -50.0f}, {700.0f, 140.0f});
  ui::Label(title, "PAUSED", 100.0f, glm::vec4(1.0f, 0.85f, 0.2f, 1.0f), 6.0f);

  // Secondary buttons above the main one.
  const glm::vec2 secondary{560.0f, 116.0f};
  engine::Text* soundLabel = nullptr;
  // The three secondary buttons stand 140 apart and are 116 high, so 24 units remain between them.
  window->restartButton =
      PanelButton(panel, "RestartButton", "Restart", 560.0f, secondary, kSecondary, 52.0f);
  // The first caption comes from the window's own text, so the component must exist before the
  // buttons are built. The label is kept because this caption can change.
  window->soundButton = PanelButton(panel, "SoundButton", window->soundOnText, 420.0f, secondary,
                                    kSecondary, 52.0f, &soundLabel);
  window->soundLabel = soundLabel;
  window->quitButton =
      PanelButton(panel, "QuitButton", "Quit", 280.0f, secondary, kSecondary, 52.0f);
  window->resumeButton =
      PanelButton(panel, "ResumeButton", "Resume", 60.0f, {620.0f, 160.0f}, kMain, 72.0f);

  window->overlay = overlay;
  // Dimmer, panel and buttons all hang under the overlay, so this one switch hides them together.
  overlay->SetActive(false);
  // The pause button lives outside the overlay and stays visible while that is hidden. Without a
  // parent for it the window's field is left alone.
  if (buttonParent) window->pauseButton = PauseButton(buttonParent);
  return window;
}

}  // namespace content
