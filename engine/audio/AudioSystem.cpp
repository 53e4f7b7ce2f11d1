/*
 * Joins the game's sound requests to the bank, the mixer and the output device. Play looks the
 * clip up, reports the request to the device and queues a voice in the mixer; settings and the
 * game's pause reach the mixer through the same queue. Start fills the bank before the device
 * runs, and Finish must stop the device before the bank goes. A device with its own clock pulls
 * the mix itself, while for others EndFrame renders and hands over each frame's share.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// A frame longer than this (a debugger stop) is not made up for in sound.
constexpr double kMaxFrameSeconds = 10.0;

}  // namespace

// Members initialise in the order they are declared: the device is moved out of the options first,
// so the mixer can then take its sample rate.
AudioSystem::AudioSystem(AudioOptions options)
    : options_(std::move(options)),
      device_(std::move(options_.device)),
      mixer_(device_ ? device_->sampleRate() : 48000) {}

// Members are destroyed in reverse order of declaration, which would take the bank and the mixer
// before the device; hence the explicit stop.
AudioSystem::~AudioSystem() {
  // The device's thread reads the bank's clips: it stops before they go.
  Finish(nullptr);
}

AudioSystem* AudioSystem::current() {
  World* w = World::CurrentOrNull();
  return w ? w->GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::Start() {
  if (started_) return;
  started_ = true;
  // Queued before the device starts, so the first block already has the player's volume and a
  // muted game begins silent.
  ApplySettings();
  if (!device_) {
    Log::Info("Audio: " + options_.silentReason + "; the game plays silently");
    return;
  }
  if (options_.loadSounds) {
    std::string dir = options_.soundsDir;
    if (dir.empty() && !AssetsDir().empty()) dir = AssetsDir() + "/sounds";
    if (dir.empty())
      Log::Warning("Audio: no assets folder, so no sounds");
    else
      bank_.LoadFolder(dir, mixer_.sampleRate());
  }
  std::string error;
  if (!device_->Start(mixer_, &error)) {
    Log::Info("Audio: no sound device (" + error + "); the game plays silently");
    // Without a device silent() turns true, and later Play, Stop and SetVoice calls return early.
    device_.reset();
    return;
  }
  deviceRunning_ = true;
  Log::Info("Audio: " + std::to_string(bank_.size()) + " sounds through the " + device_->name() +
            " output at " + std::to_string(mixer_.sampleRate()) + " Hz" +
            (muted_ ? ", muted" : ""));
}

bool AudioSystem::Finish(std::string* error) {
  if (!deviceRunning_) return true;
  // Cleared before stopping, so the destructor's call after an explicit Finish does nothing and
  // returns true.
  deviceRunning_ = false;
  return device_->Stop(error);
}

VoiceId AudioSystem::Play(std::string_view name, const SoundParams& params) {
  if (!device_) return 0;
  float pitch = params.pitch;
  if (params.followTimeScale) {
    const float scale = Time::timeScale();
    // Fixed when the sound starts: pitch 1.2 at time scale 0.5 plays at 0.6, and a scale of 0.1
    // counts as 0.25. At scale 0 the pitch stays as asked.
    if (scale > 0.0f) pitch *= std::clamp(scale, 0.25f, 2.0f);
  }
  const AudioClip* clip = bank_.Find(name);
  PlayedSound record;
  record.name = std::string(name);
  record.volume = params.volume;
  record.pitch = pitch;
  record.pan = params.pan;
  record.loop = params.loop;
  record.bus = params.bus;
  record.time = Time::time();
  record.unscaledTime = Time::unscaledTime();
  record.known = clip != nullptr;
  device_->OnPlay(record);
  if (!clip) {
    // The set gives one warning per name, however often it is asked for.
    if (options_.loadSounds && unknownWarned_.insert(record.name).second)
      Log::Warning("Audio: no sound named '" + record.name + "'");
    return 0;
  }
  return mixer_.Play(*clip, VoiceParams{params.volume, pitch, params.pan, params.loop, params.bus});
}

void AudioSystem::Stop(VoiceId id) {
  // With no device nothing empties the mixer's queue, so requests are not put into it.
  if (device_) mixer_.Stop(id);
}

void AudioSystem::SetVoice(VoiceId id, float volume, float pan) {
  if (device_) mixer_.SetVoice(id, volume, pan);
}

void AudioSystem::ApplySettings() {
  settingsRevision_ = Settings::revision();
  const bool on = Settings::GetBool("sound.on", true);
  float volume = Settings::GetFloat("sound.volume", 1.0f);
  // A value that is not finite falls back to full volume; 1.5 becomes 1.
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  muted_ = options_.mute || !on;
  volume_ = volume;
  mixer_.SetMuted(muted_);
  mixer_.SetMasterVolume(volume_);
}

void AudioSystem::FollowGameTime() {
  const bool paused = Time::timeScale() <= 0.0f;
  // Sends a request only on a change; one every frame would use up queue space for nothing.
  if (paused == gamePaused_) return;
  gamePaused_ = paused;
  mixer_.SetBusPaused(AudioBus::Game, paused);
}

void AudioSystem::BeginFrame() {
  if (Settings::revision() != settingsRevision_) ApplySettings();
  FollowGameTime();
}

void AudioSystem::EndFrame() {
  // The time scale may have changed during the frame, and the block rendered below should already
  // follow it.
  FollowGameTime();
  if (!device_ || !deviceRunning_ || device_->hasOwnClock()) return;
  const double seconds = std::min<double>(Time::unscaledDeltaTime(), kMaxFrameSeconds);
  // The fraction of a frame is carried over. At 48000 Hz a game frame of 1/144 s owes about
  // 333.33: 333 are rendered and 0.33 waits for the next. Dropping it would let the sound fall
  // behind the game.
  framesOwed_ += seconds * mixer_.sampleRate();
  const auto frames = static_cast<int>(std::floor(framesOwed_));
  if (frames <= 0) return;
  framesOwed_ -= frames;
  scratch_.resize(2 * static_cast<size_t>(frames));
  mixer_.Render(scratch_.data(), frames);
  device_->Consume(scratch_.data(), frames);
}

void AudioSystem::OnApplicationPause(bool paused) {
  if (device_) device_->SetPaused(paused);
}

// Returns 0 where there is no audio system. Stop and SetVoice ignore 0, so callers can pass the
// result on unchecked.
VoiceId Audio::Play(std::string_view name, const SoundParams& params) {
  AudioSystem* a = AudioSystem::current();
  return a ? a->Play(name, params) : 0;
}

void Audio::Stop(VoiceId id) {
  if (AudioSystem* a = AudioSystem::current()) a->Stop(id);
}

void Audio::SetVoice(VoiceId id, float volume, float pan) {
  if (AudioSystem* a = AudioSystem::current()) a->SetVoice(id, volume, pan);
}

}  // namespace engine
