/*
 * Plays a Mixer through SDL's default output device. Opening loads SDL, starts its audio subsystem
 * and binds the opened device to the object; Start then lets SDL's callback pull frames from the
 * mixer, and Stop closes the device and gives the subsystem back.
 */
#include "engine/platform/SdlAudio.h"

#include <cstring>
#include <string>

#include "engine/platform/detail/SdlLibrary.h"

namespace engine {
namespace {

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice() = default;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
  ~SdlAudioDevice() override { Stop(nullptr); }

  void Bind(SDL_AudioDeviceID id, int rate, const char* driver) {
    id_ = id;
    rate_ = rate;
    driver_ = driver ? driver : "SDL";
  }

  const char* name() const override { return driver_.c_str(); }
  int sampleRate() const override { return rate_; }
  bool hasOwnClock() const override { return true; }

  bool Start(Mixer& mixer, std::string* /*error*/) override {
    // Set before unpausing, so the first callback after it already finds the mixer. Only the
    // pointer is kept: the mixer must live until Stop.
    mixer_ = &mixer;
    SDL_PauseAudioDevice(id_, 0);
    return true;
  }
  bool Stop(std::string* /*error*/) override {
    // An id of 0 means never bound or already stopped, which lets the destructor follow an
    // explicit Stop without quitting the subsystem twice.
    if (id_ == 0) return true;
    SDL_CloseAudioDevice(id_);
    id_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
  }
  void SetPaused(bool paused) override {
    if (id_ != 0) SDL_PauseAudioDevice(id_, paused ? 1 : 0);
  }

  static void Callback(void* self, Uint8* stream, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    // A stereo frame is two floats, 8 bytes: a 4096-byte buffer holds 512 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (d->mixer_)
      d->mixer_->Render(out, frames);
    else
      std::memset(stream, 0, static_cast<size_t>(bytes));
  }

 private:
  SDL_AudioDeviceID id_ = 0;
  int rate_ = 48000;
  std::string driver_ = "SDL";
  Mixer* mixer_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string* error) {
  if (!sdl::Load(error)) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &SdlAudioDevice::Callback;
  // The device is made first and told where it lives before SDL calls it: the callback sees
  // no mixer until Start, and plays silence until then.
  auto device = std::make_unique<SdlAudioDevice>();
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // With no changes allowed, SDL converts for the hardware itself, so the callback gets the float
  // stereo it assumes.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    if (error) *error = SDL_GetError();
    // Undoes the init above; the device still has id 0, so its destructor does not quit again.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  device->Bind(id, have.freq, SDL_GetCurrentAudioDriver());
  return device;
}

}  // namespace engine
