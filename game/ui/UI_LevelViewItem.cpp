/*
 * Switches one level marker between its looks. The setters go through Show, which turns everything
 * off before turning on one look with its border and marks, so no trace of the previous state
 * remains.
 */
#include "game/ui/UI_LevelViewItem.h"

#include "engine/core/GameObject.h"

namespace game {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool value) {
  if (go) go->SetActive(value);
}
}  // namespace

void UI_LevelViewItem::Init() {
  viewItems = {defaultView, done, fail, boss, current};
  Show(defaultView, false, false, false);
}

void UI_LevelViewItem::Show(const engine::Ref<engine::GameObject>& look, bool withBorder,
                            bool withDone, bool withFail) {
  // A setter may be called before Init. Init calls Show again, but the list is filled by then, so
  // the nesting ends there.
  if (viewItems.empty()) Init();
  for (const auto& item : viewItems) SetActive(item, false);
  SetActive(border, withBorder);
  SetActive(doneMark, withDone);
  SetActive(failMark, withFail);
  // Comes last because the loop above has just switched this look off too.
  SetActive(look, true);
}

void UI_LevelViewItem::SetDefault() {
  Show(defaultView, false, false, false);
}
void UI_LevelViewItem::SetDone() {
  Show(done, false, true, false);
}
void UI_LevelViewItem::SetBoss() {
  Show(boss, false, false, false);
}
void UI_LevelViewItem::SetCurrent() {
  Show(current, true, false, false);
}
void UI_LevelViewItem::SetCurrentBoss() {
  Show(boss, true, false, false);
}
void UI_LevelViewItem::SetCurrentVictory(bool isBoss) {
  Show(isBoss ? boss : current, true, true, false);
}
// An ordinary level changes to the fail look, while a boss keeps its own and is told apart by the
// fail mark.
void UI_LevelViewItem::SetCurrentFail(bool isBoss) {
  Show(isBoss ? boss : fail, true, false, true);
}
void UI_LevelViewItem::SetFinal(bool victory, bool isBoss) {
  if (victory)
    SetCurrentVictory(isBoss);
  else
    SetCurrentFail(isBoss);
}
// Adds the done look on top of the present one without clearing anything, unlike the setters
// above.
void UI_LevelViewItem::OnDoneMark() {
  SetActive(done, true);
}

}  // namespace game
