// The sound card through SDL, on SDL's own silent driver: the device pulls the mix from its own
// thread, and a driver that does not exist gives a reason instead of a device.
#include "engine/platform/SdlAudio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/audio/Mixer.h"

namespace {

// Sets an environment variable for the life of the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(SdlAudioTest, TheDeviceMixesOnItsOwnThreadUntilStopped) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::string error;
  std::unique_ptr<engine::AudioDevice> device = engine::OpenSdlAudioDevice(&error);
  ASSERT_NE(device, nullptr) << error;
  EXPECT_TRUE(device->hasOwnClock());
  EXPECT_EQ(device->sampleRate(), 48000);
  EXPECT_STREQ(device->name(), "dummy");

  engine::Mixer mixer(device->sampleRate());
  engine::AudioClip clip;
  clip.samples.assign(4800, 0.5f);
  mixer.Play(clip, {});
  ASSERT_TRUE(device->Start(mixer, &error)) << error;
  // Not a measure of time: only that the device's thread comes round at all.
  for (int i = 0; i < 1000 && mixer.renderedFrames() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(mixer.renderedFrames(), 0u);
  EXPECT_TRUE(device->Stop(&error));
  const std::uint64_t stopped = mixer.renderedFrames();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(mixer.renderedFrames(), stopped);
}

TEST(SdlAudioTest, AMissingDriverGivesItsReason) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  std::string error;
  EXPECT_EQ(engine::OpenSdlAudioDevice(&error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
