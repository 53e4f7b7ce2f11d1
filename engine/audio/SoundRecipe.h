#pragma once
// A sound made from a recipe instead of a recording: layers of enveloped tones and filtered
// noise, each with optional sweeps of pitch and cutoff, slow wobbles and repeats, summed and
// brought to the recipe's peak level. A recipe is a JSON object:
//
//   { "length": 0.35, "peak": 0.8, "seed": 3, "loop": false, "loopFade": 0.5,
//     "layers": [ { "kind": "tone", "wave": "sine", "freq": 120, "freqEnd": 50,
//                   "attack": 0.002, "decay": 0.25, "gain": 1 },
//                 { "kind": "noise", "color": "pink", "start": 0.01,
//                   "filter": { "type": "lowpass", "cutoff": 2000, "cutoffEnd": 300 },
//                   "decay": 0.08, "gain": 0.6 } ] }
//
// Layer fields: kind (tone | noise); start and length in seconds (default: to the end); gain;
// attack, hold, decay (an exponential fall to -60 dB over decay seconds; "decayCurve":
// "linear" falls in a straight line; no decay holds until the end), release (fade at the
// layer's end, default 5 ms); drive (soft saturation); tone: wave (sine, triangle, square, saw),
// freq, freqEnd, vibrato {rate, depth}; noise: color (white, pink, brown); filter {type
// (lowpass, highpass, bandpass), cutoff, cutoffEnd, q, lfo {rate, depth in octaves}};
// tremolo {rate, depth}; repeat {count, every, pitchStep, gainStep}.
// A loop's wobbles are rounded to whole cycles over its length, and its last loopFade seconds
// are rendered past the end and laid over its start.

#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Json.h"

namespace engine {

// Null, with the reason in error, when the recipe is malformed or out of range.
std::optional<AudioClip> RenderSoundRecipe(const Json& recipe, std::string_view name,
                                           int sampleRate, std::string* error);

}  // namespace engine
