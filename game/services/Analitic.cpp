/*
 * Starts the analytics services once and turns frame counts into one event per sampling window.
 * Awake starts product analytics directly and the social service through a short coroutine. Update
 * posts through AnaliticEvent, which accepts events before the social service is ready.
 */
#include "game/services/Analitic.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/sdk/AnalyticsServices.h"
#include "game/services/AnaliticEvent.h"

namespace game {

void Analitic::Awake() {
  // A later one only samples the frame rate; the services are started once.
  if (instance_) return;
  instance_ = this;
  engine::sdk::ProductAnalytics& product = engine::sdk::Product();
  product.EnableLogging(true);
  product.Init(engine::Settings::GetString("analytics.productKey", kPlaceholderProductKey));
  StartCoroutine(SocialStart_Coroutine());
}

engine::Routine Analitic::SocialStart_Coroutine() {
  co_await engine::WaitForSeconds(0.1);
  engine::sdk::SocialSdk& social = engine::sdk::Social();
  // If the service is already up, activation is all that remains; otherwise SocialInitCallBack
  // activates it once Init succeeds.
  if (social.IsInitialized())
    social.ActivateApp();
  else
    social.Init(&Analitic::SocialInitCallBack, &Analitic::SocialHideCallBack);
}

void Analitic::SocialInitCallBack() {
  engine::sdk::SocialSdk& social = engine::sdk::Social();
  if (social.IsInitialized()) {
    engine::Log::Info("!!! Social Init Success !!!");
    social.ActivateApp();
  } else {
    engine::Log::Warning("!!! Social Init Fail !!!");
  }
}

// Lower bounds are inclusive: 30.0 falls in "30-40", and everything from 50 upwards, even 120, in
// "50-100".
const char* Analitic::Bucket(float fps) {
  if (fps < 10.0f) return "0-10";
  if (fps < 20.0f) return "10-20";
  if (fps < 30.0f) return "20-30";
  if (fps < 40.0f) return "30-40";
  if (fps < 50.0f) return "40-50";
  return "50-100";
}

void Analitic::Update() {
  frameCount += 1;
  fpsTimer += engine::Time::deltaTime();
  if (fpsTimer < fpsTimeout) return;
  // Divides by the time really elapsed, since the last frame overshoots the timeout: 150 frames in
  // 5.02 seconds is 29.9, hence "20-30".
  const float fps = static_cast<float>(frameCount) / fpsTimer;
  AnaliticEvent::PostAnalyticsEvent(std::string(AnaliticEvent::fpsPrefix) + "_" +
                                    engine::SceneManager::activeSceneName() + "_" + Bucket(fps));
  frameCount = 0;
  fpsTimer = 0.0f;
}

}  // namespace game
