#pragma once

namespace engine {
class GameObject;
}

namespace game {
class EnemiesSliderCanvas;
class FlickHint;
class SliderHandler;
class UI_ComboMeter;
class UI_OnHitTextPopup;
class UI_PauseWindow;
class UI_ResurrectionWindow;
class UI_StartBonusesCanvas;
class UI_Vorn_BeginFightPanel;
class UI_Vorn_FinalWindow;
class UI_Vorn_Helper;
class UI_Vorn_Joystick;
}  // namespace game

namespace content {

// The screen of a fight: the HUD with both health bars, the combo meter and the enemy strip,
// the manipulators' container, the overlays and the windows a director refers to, and the
// pause. The HUD keeps to the screen's safe area and leaves the bottom strip to the banner;
// upright and sideways windows each get their own arrangement.
struct FightHud {
  engine::GameObject* root = nullptr;  // the canvas; the director goes here
  engine::GameObject* info = nullptr;
  game::SliderHandler* playerBar = nullptr;
  game::SliderHandler* enemyBar = nullptr;
  engine::GameObject* widgets = nullptr;
  engine::GameObject* victory = nullptr;
  engine::GameObject* defeat = nullptr;
  engine::GameObject* finishHim = nullptr;
  game::UI_ComboMeter* combo = nullptr;
  game::UI_OnHitTextPopup* hitTexts = nullptr;
  game::EnemiesSliderCanvas* strip = nullptr;
  game::UI_Vorn_BeginFightPanel* countdown = nullptr;
  game::UI_Vorn_Helper* helper = nullptr;
  game::UI_StartBonusesCanvas* shop = nullptr;
  game::UI_Vorn_FinalWindow* finalWindow = nullptr;
  game::UI_ResurrectionWindow* resurrection = nullptr;
  game::UI_Vorn_Joystick* joystick = nullptr;
  game::UI_PauseWindow* pause = nullptr;
  game::FlickHint* flickHint = nullptr;
};

FightHud BuildFightHud();

}  // namespace content
