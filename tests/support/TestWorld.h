#pragma once

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace vorn_test {

// A headless world for one test: a fresh scene, the clock at zero, an in-memory store, a fixed
// seed, and every log line captured (and kept off the console). Input, cameras, lights,
// renderers and the like belong to the world and start empty with it; of what is one per
// process, the store and the random state are reset here. The screen is left as it is: a
// display opened before the world has set it.
class TestWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  TestWorld() {
    engine::Log::SetConsoleEnabled(false);
    engine::Prefs::OpenInMemory();
    engine::Settings::OpenInMemory();
    engine::Random::InitState(1);
  }
  ~TestWorld() { engine::Log::SetConsoleEnabled(true); }

  engine::World& world() { return world_; }
  engine::LogCapture& log() { return log_; }
  engine::Scene& scene() { return world_.activeScene(); }

  engine::GameObject* New(std::string name, engine::Transform* parent = nullptr) {
    return engine::NewGameObject(std::move(name), parent);
  }

  void Frame(float dt = kFrame) { world_.RunFrame(dt); }
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world_.RunFrame(dt);
  }
  // Runs whole frames until at least seconds of real time have passed.
  void Seconds(double seconds, float dt = kFrame) {
    const int n = static_cast<int>(std::ceil(seconds / dt - 1e-9));
    Frames(n, dt);
  }
  // One frame exactly one physics step long.
  void Step() { world_.RunFrame(engine::Time::fixedDeltaTime()); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }

  // Pointer input, applied at the start of the next frame.
  void PointerDown(glm::vec2 p) { engine::Input::InjectPointerDown(p); }
  void PointerMove(glm::vec2 p) { engine::Input::InjectPointerMove(p); }
  void PointerUp(glm::vec2 p) { engine::Input::InjectPointerUp(p); }

 private:
  engine::LogCapture log_;
  engine::World world_;
};

}  // namespace vorn_test
