/*
 * Starts and stops bank sounds for a scene object through Audio. Play copies the fields into the
 * parameters of a new voice; only a loop's voice id is kept, so Stop, disabling and the per-frame
 * update act on loops while one-shots play out.
 */
#include "engine/audio/SoundSource.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

float SoundSource::ScreenPan(const glm::vec3& world, float width) {
  const Camera* camera = Camera::main();
  if (!camera) return 0.0f;
  const glm::vec3 v = camera->WorldToViewportPoint(world);
  // Written as a negation so that a NaN depth also gives the centre.
  if (!(v.z > 0.0f)) return 0.0f;
  // Maps viewport x from 0..1 to -1..1: with width 0.7, x = 0.75 pans to 0.35.
  return std::clamp((v.x * 2.0f - 1.0f) * width, -1.0f, 1.0f);
}

float SoundSource::Pan() const {
  return panFromScreen ? ScreenPan(transform()->position(), panWidth) : 0.0f;
}

void SoundSource::Play() {
  if (sound.empty()) return;
  SoundParams p;
  p.volume = volume;
  p.pitch = pitch;
  p.pan = Pan();
  p.loop = loop;
  p.followTimeScale = followTimeScale;
  p.bus = bus;
  // Must precede the new voice, or the old loop's id would be overwritten and it could no longer
  // be stopped.
  if (loop) Stop();
  const VoiceId id = Audio::Play(sound, p);
  if (loop) loopVoice_ = id;
}

void SoundSource::Stop() {
  if (loopVoice_ == 0) return;
  Audio::Stop(loopVoice_);
  loopVoice_ = 0;
}

void SoundSource::Start() {
  if (playOnStart) Play();
}

void SoundSource::OnEnable() {
  // The first enable comes before Start, which plays it.
  if (started() && playOnStart && loop) Play();
}

void SoundSource::LateUpdate() {
  if (loopVoice_ != 0 && panFromScreen) Audio::SetVoice(loopVoice_, volume, Pan());
}

void SoundSource::OnDisable() {
  Stop();
}

void SoundSource::OnDestroy() {
  Stop();
}

}  // namespace engine
