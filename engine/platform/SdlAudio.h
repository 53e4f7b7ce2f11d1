#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

// The sound card through SDL: float stereo at 48 kHz, pulled on SDL's audio thread. Null, with
// the reason, when SDL has no audio driver or device here.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string* error);

}  // namespace engine
