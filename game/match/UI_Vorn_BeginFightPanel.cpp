#include "game/match/UI_Vorn_BeginFightPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool value) {
  if (go) go->SetActive(value);
}

}  // namespace

void UI_Vorn_BeginFightPanel::Awake() {
  HideGraphics();
}

void UI_Vorn_BeginFightPanel::HideGraphics() {
  SetActive(go_3, false);
  SetActive(go_2, false);
  SetActive(go_1, false);
  SetActive(go_Fight, false);
}

void UI_Vorn_BeginFightPanel::Show() {
  gameObject()->SetActive(true);
  if (!gameObject()->activeInHierarchy()) {
    // Under a hidden parent no routine can run: the countdown would never end.
    engine::Log::Warning("UI_Vorn_BeginFightPanel: shown under a hidden parent; no countdown");
    return;
  }
  // A second Show starts over rather than running two countdowns with two end actions.
  if (countdown_.running()) {
    StopCoroutine(countdown_);
    HideGraphics();
  }
  countdown_ = StartCoroutine(Countdown());
}

engine::Routine UI_Vorn_BeginFightPanel::Countdown() {
  co_await engine::WaitForSeconds(kLeadIn);
  SetActive(go_3, true);
  co_await engine::WaitForSeconds(timing);
  SetActive(go_3, false);
  SetActive(go_2, true);
  co_await engine::WaitForSeconds(timing);
  SetActive(go_2, false);
  SetActive(go_1, true);
  co_await engine::WaitForSeconds(timing);
  SetActive(go_1, false);
  SetActive(go_Fight, true);
  co_await engine::WaitForSeconds(timing);
  SetActive(go_Fight, false);
  if (EndAction) EndAction();
  // The end action may have hidden or destroyed the panel already; hiding it again is harmless.
  gameObject()->SetActive(false);
}

}  // namespace game
