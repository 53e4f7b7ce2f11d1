#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

// The analytics bootstrap: starts product analytics and the social service, and reports the
// frame rate of every five seconds of game time under the active scene's name.
class Analitic : public engine::Component {
 public:
  // A placeholder of the key's shape; the real key is the setting "analytics.productKey".
  static constexpr const char* kPlaceholderProductKey = "00000000000000000000000000000000";

  int frameCount = 0;
  float fpsTimer = 0.0f;
  float fpsTimeout = 5.0f;

  static Analitic* Instance() { return instance_.get(); }
  // The frame-rate bucket of the event's name: "0-10", "10-20", ... "40-50", "50-100".
  static const char* Bucket(float fps);

  void Awake() override;
  void Update() override;

 private:
  static inline engine::Ref<Analitic> instance_;

  engine::Routine SocialStart_Coroutine();
  static void SocialInitCallBack();
  static void SocialHideCallBack(bool /*isGameShown*/) {}
};

}  // namespace game
