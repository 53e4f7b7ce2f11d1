#pragma once

// Builders of the windows between the fights, each under the level's canvas and hidden until
// its opener shows it.

namespace engine {
class GameObject;
}
namespace game {
class UI_ResurrectionWindow;
class UI_StartBonusesCanvas;
class UI_Vorn_FinalWindow;
class UI_HouseAd;
}  // namespace game

namespace content {

// The result window with the level strip, the gift block and, over it, the doubled-reward
// offer.
game::UI_Vorn_FinalWindow* BuildFinalWindow(engine::GameObject* canvas);
game::UI_ResurrectionWindow* BuildResurrectionWindow(engine::GameObject* canvas);
// The shop with its weapon window, character offer and confirmation box.
game::UI_StartBonusesCanvas* BuildShop(engine::GameObject* canvas);
// The house advertisements' canvas over everything: the full-screen card and the banner strip.
game::UI_HouseAd* BuildHouseAd(engine::GameObject* parent);

}  // namespace content
