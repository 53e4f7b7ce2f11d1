/*
 * Renders a JSON recipe into the samples of a clip. RenderSoundRecipe reads the top fields,
 * ReadLayer turns each list entry into a Layer, and RenderLayer adds each one into a shared buffer
 * of doubles, which is then folded for a loop and scaled to the peak. One Reader goes through all
 * the parsing: after an error, reading carries on with fallback values, and the failed() checks
 * stop the work before anything is rendered. Noise is seeded from the recipe, so the same recipe
 * and rate repeat the same noise.
 */
#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace engine {

float AudioClip::peak() const {
  float p = 0.0f;
  for (float s : samples) p = std::max(p, std::abs(s));
  return p;
}

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Also bounds the buffer: 30 s plus a loop fade of at most half that is 45 s.
constexpr double kMaxSeconds = 30.0;
// Above this a rendered sound would clip once a few of them play together.
constexpr double kMaxPeak = 0.95;

// Reads a recipe's fields, remembering the first thing wrong with it.
class Reader {
 public:
  explicit Reader(std::string* error) : error_(error) {}
  bool failed() const { return failed_; }
  // Later failures often follow from the first, so only the first reason is kept. The error
  // pointer may be null; failed() still works.
  void Fail(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    if (error_) *error_ = why;
  }
  // A missing key returns the fallback without a range check. A layer starting right at the end of
  // a one-shot sound relies on this: its default length is 0 and it renders nothing.
  double Number(const Json& j, const char* key, double fallback, double lo, double hi,
                const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) {
      Fail(where + key + " is not a number");
      return fallback;
    }
    const double v = it->get<double>();
    // NaN would pass both comparisons, hence the separate test for finite values.
    if (!std::isfinite(v) || v < lo || v > hi) {
      Fail(where + key + " is " + std::to_string(v) + ", outside " + std::to_string(lo) + ".." +
           std::to_string(hi));
      return fallback;
    }
    return v;
  }
  std::string Word(const Json& j, const char* key, const char* fallback,
                   std::initializer_list<const char*> allowed, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_string()) {
      const std::string v = it->get<std::string>();
      for (const char* a : allowed)
        if (v == a) return v;
      Fail(where + key + " '" + v + "' is not one of the known kinds");
    } else {
      Fail(where + key + " is not a word");
    }
    return fallback;
  }
  // Null both when the key is absent and when it has the wrong type, but only the second counts as
  // a failure. The result points into j and must not outlive it.
  const Json* Object(const Json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    if (!it->is_object()) {
      Fail(where + key + " is not an object");
      return nullptr;
    }
    return &*it;
  }

 private:
  std::string* error_;
  bool failed_ = false;
};

enum class Wave { Sine, Triangle, Square, Saw };
enum class Noise { White, Pink, Brown };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Wobble {
  double rate = 0.0, depth = 0.0;
};

// One parsed layer, with times in seconds and rates in hertz. ReadLayer passes several of these
// initial values on as the fallbacks for missing keys, so changing one here changes how existing
// recipes sound.
struct Layer {
  bool tone = true;
  double start = 0.0, length = 0.0, gain = 1.0;
  double attack = 0.002, hold = 0.0, decay = 0.0, release = 0.005;
  bool linearDecay = false;
  double drive = 0.0;
  Wave wave = Wave::Sine;
  double freq = 440.0, freqEnd = 440.0;
  Wobble vibrato;
  Noise color = Noise::White;
  FilterType filter = FilterType::None;
  double cutoff = 1000.0, cutoffEnd = 1000.0, q = 0.707;
  Wobble filterLfo, tremolo;
  int repeats = 1;
  double every = 0.0, pitchStep = 1.0, gainStep = 1.0;
};

// Whole cycles over the loop, so that the wobble is where it started when the sound wraps.
double SnapToLoop(double rate, double loopSeconds) {
  if (rate <= 0.0) return rate;
  // At least one cycle, so a slow wobble isn't rounded away: 0.2 Hz over 2 s is 0.4 cycles, which
  // becomes 1 and gives 0.5 Hz. At 1.3 Hz the 2.6 cycles become 3, giving 1.5 Hz.
  return std::max(1.0, std::round(rate * loopSeconds)) / loopSeconds;
}

// renderEnd is where the sound's rendering stops: its length, and for a loop the part laid
// over its start as well.
Layer ReadLayer(Reader& r, const Json& j, double soundLength, double renderEnd, bool loop,
                int index) {
  const std::string where = "layer " + std::to_string(index + 1) + ": ";
  Layer l;
  if (!j.is_object()) {
    r.Fail(where + "is not an object");
    return l;
  }
  l.tone = r.Word(j, "kind", "", {"tone", "noise"}, where) == "tone";
  // Word returns its fallback silently for a missing key, so the absence has to be reported here.
  if (j.find("kind") == j.end()) r.Fail(where + "kind is missing");
  l.start = r.Number(j, "start", 0.0, 0.0, soundLength, where);
  // The default reaches renderEnd rather than the sound's length, so a loop has material to lay
  // over its start.
  l.length = r.Number(j, "length", renderEnd - l.start, 0.001, kMaxSeconds, where);
  l.gain = r.Number(j, "gain", 1.0, 0.0, 4.0, where);
  l.attack = r.Number(j, "attack", l.attack, 0.0, kMaxSeconds, where);
  l.hold = r.Number(j, "hold", 0.0, 0.0, kMaxSeconds, where);
  l.decay = r.Number(j, "decay", 0.0, 0.0, kMaxSeconds, where);
  l.linearDecay = r.Word(j, "decayCurve", "exp", {"exp", "linear"}, where) == "linear";
  l.release = r.Number(j, "release", l.release, 0.0, kMaxSeconds, where);
  l.drive = r.Number(j, "drive", 0.0, 0.0, 20.0, where);
  if (l.tone) {
    const std::string w = r.Word(j, "wave", "sine", {"sine", "triangle", "square", "saw"}, where);
    l.wave = w == "triangle" ? Wave::Triangle
             : w == "square" ? Wave::Square
             : w == "saw"    ? Wave::Saw
                             : Wave::Sine;
    l.freq = r.Number(j, "freq", 440.0, 1.0, 20000.0, where);
    // Falls back to the start frequency, which makes the sweep a constant pitch.
    l.freqEnd = r.Number(j, "freqEnd", l.freq, 1.0, 20000.0, where);
    if (const Json* v = r.Object(j, "vibrato", where)) {
      l.vibrato.rate = r.Number(*v, "rate", 5.0, 0.0, 100.0, where + "vibrato ");
      l.vibrato.depth = r.Number(*v, "depth", 0.0, 0.0, 1.0, where + "vibrato ");
    }
  } else {
    const std::string c = r.Word(j, "color", "white", {"white", "pink", "brown"}, where);
    l.color = c == "pink" ? Noise::Pink : c == "brown" ? Noise::Brown : Noise::White;
  }
  if (const Json* f = r.Object(j, "filter", where)) {
    const std::string fw = where + "filter ";
    const std::string t = r.Word(*f, "type", "lowpass", {"lowpass", "highpass", "bandpass"}, fw);
    l.filter = t == "highpass"   ? FilterType::Highpass
               : t == "bandpass" ? FilterType::Bandpass
                                 : FilterType::Lowpass;
    l.cutoff = r.Number(*f, "cutoff", 1000.0, 20.0, 20000.0, fw);
    l.cutoffEnd = r.Number(*f, "cutoffEnd", l.cutoff, 20.0, 20000.0, fw);
    l.q = r.Number(*f, "q", 0.707, 0.1, 30.0, fw);
    if (const Json* lfo = r.Object(*f, "lfo", fw)) {
      l.filterLfo.rate = r.Number(*lfo, "rate", 0.5, 0.0, 50.0, fw + "lfo ");
      l.filterLfo.depth = r.Number(*lfo, "depth", 0.0, 0.0, 6.0, fw + "lfo ");
    }
  }
  if (const Json* t = r.Object(j, "tremolo", where)) {
    l.tremolo.rate = r.Number(*t, "rate", 0.5, 0.0, 50.0, where + "tremolo ");
    l.tremolo.depth = r.Number(*t, "depth", 0.0, 0.0, 1.0, where + "tremolo ");
  }
  if (const Json* rep = r.Object(j, "repeat", where)) {
    // The fraction is dropped, so 2.9 plays twice; a count of 1 is the plain layer without
    // repeats.
    l.repeats = static_cast<int>(r.Number(*rep, "count", 1.0, 1.0, 64.0, where + "repeat "));
    l.every = r.Number(*rep, "every", 0.1, 0.001, kMaxSeconds, where + "repeat ");
    l.pitchStep = r.Number(*rep, "pitchStep", 1.0, 0.1, 10.0, where + "repeat ");
    l.gainStep = r.Number(*rep, "gainStep", 1.0, 0.0, 4.0, where + "repeat ");
  }
  if (loop) {
    l.vibrato.rate = SnapToLoop(l.vibrato.rate, soundLength);
    l.filterLfo.rate = SnapToLoop(l.filterLfo.rate, soundLength);
    l.tremolo.rate = SnapToLoop(l.tremolo.rate, soundLength);
  }
  return l;
}

// A small fast generator of our own, so that a recipe sounds the same everywhere and rendering
// never touches the game's random numbers.
class NoiseSource {
 public:
  // Adding 1 makes seed 0 start from state 1. The shifts and xors in White could never leave a
  // state of 0.
  explicit NoiseSource(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double White() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    // The top 53 bits fit a double exactly; scaled to 0..2 and shifted, they give -1 up to just
    // below 1.
    return static_cast<double>(state_ >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }
  // Draws one white value per call and shapes it with the running state, so a source should keep
  // to one colour from start to end.
  double Next(Noise color) {
    const double w = White();
    switch (color) {
      case Noise::White:
        return w;
      case Noise::Pink:
        // Three first-order stages approximate the -3 dB per octave slope.
        p0_ = 0.99765 * p0_ + w * 0.0990460;
        p1_ = 0.96300 * p1_ + w * 0.2965164;
        p2_ = 0.57000 * p2_ + w * 1.0526913;
        return (p0_ + p1_ + p2_ + w * 0.1848) * 0.25;
      case Noise::Brown:
        // A running sum that leaks through the division. With w within -1..1, b_ stays there too,
        // since (1 + 0.02) / 1.02 is 1; the result is thus within 3.5 either way.
        b_ = (b_ + 0.02 * w) / 1.02;
        return b_ * 3.5;
    }
    return w;
  }

 private:
  std::uint64_t state_;
  double p0_ = 0, p1_ = 0, p2_ = 0, b_ = 0;
};

// A second-order filter whose cutoff may move every few samples.
class Biquad {
 public:
  // Replaces only the coefficients. The past samples stay, so the cutoff can move in the middle of
  // a sound without restarting the filter.
  void Set(FilterType type, double cutoff, double q, double rate) {
    // Holds the cutoff below half the sample rate, where the formulas stop making sense: at 8000
    // Hz a cutoff of 20000 becomes 3600.
    const double w = kTwoPi * std::clamp(cutoff, 20.0, rate * 0.45) / rate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type) {
      case FilterType::Lowpass:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        break;
      case FilterType::Highpass:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        break;
      case FilterType::Bandpass:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
      case FilterType::None:
        b0 = 1 + alpha;
        break;
    }
    // Dividing everything by a0 here saves Run a division on each sample.
    const double a0 = 1 + alpha;
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
    a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
  }
  double Run(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

double Envelope(const Layer& l, double t) {
  double a = 1.0;
  if (t < l.attack) {
    a = t / l.attack;
  } else if (l.decay > 0.0 && t > l.attack + l.hold) {
    const double u = (t - l.attack - l.hold) / l.decay;
    a = l.linearDecay ? std::max(0.0, 1.0 - u) : std::exp(-6.9 * u);
  }
  const double toEnd = l.length - t;
  // Counted back from the layer's end and multiplied on top of the other stages, so it may overlap
  // them in a short layer. With a release of 5 ms, the level 2 ms before the end is cut to 0.4.
  if (l.release > 0.0 && toEnd < l.release) a *= std::max(0.0, toEnd / l.release);
  return a;
}

// Expects a phase in 0..1, one cycle, and returns -1..1. The shapes start at different points:
// sine at 0, triangle and square at 1, saw at -1.
double WaveAt(Wave wave, double phase) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Triangle:
      return 4.0 * std::abs(phase - 0.5) - 1.0;
    case Wave::Square:
      return phase < 0.5 ? 1.0 : -1.0;
    case Wave::Saw:
      return 2.0 * phase - 1.0;
  }
  return 0.0;
}

// A sweep from a to b over the layer, even in pitch (exponential) rather than in hertz.
double Sweep(double a, double b, double u) {
  // From 400 to 100 the middle is 200, an octave from both ends, not 250. Both ends must be above
  // zero, which the ranges in ReadLayer ensure.
  return a == b ? a : a * std::pow(b / a, u);
}

// Adds the layer and its repeats into out without clearing it, so they may overlap freely. Each
// repeat begins with a fresh phase, filter and noise source.
void RenderLayer(const Layer& l, int index, std::uint64_t seed, int rate,
                 std::vector<double>& out) {
  const double dt = 1.0 / rate;
  const auto n = static_cast<std::int64_t>(l.length * rate);
  for (int rep = 0; rep < l.repeats; ++rep) {
    // Steps compound: a pitchStep of 1.5 gives factors of 1, 1.5 and 2.25.
    const double pitch = std::pow(l.pitchStep, rep);
    const double gain = l.gain * std::pow(l.gainStep, rep);
    const auto first = static_cast<std::int64_t>((l.start + rep * l.every) * rate);
    // Mixing in the layer and repeat numbers gives them different noise; with one shared seed,
    // overlapping layers would add up the same samples.
    NoiseSource noise(seed + static_cast<std::uint64_t>(index) * 7919u +
                      static_cast<std::uint64_t>(rep) * 104729u);
    Biquad filter;
    double phase = 0.0;
    // Dividing by this brings an input of 1 back to 1, so drive bends the shape without lowering
    // full scale.
    const double driveNorm = l.drive > 0.0 ? std::tanh(l.drive) : 1.0;
    for (std::int64_t i = 0; i < n; ++i) {
      const std::int64_t at = first + i;
      // Whatever runs past the buffer is cut off, so a long layer or late repeat can't lengthen
      // the sound.
      if (at >= static_cast<std::int64_t>(out.size())) break;
      const double t = static_cast<double>(i) * dt;
      const double u = t / l.length;
      double s;
      if (l.tone) {
        double f = Sweep(l.freq, l.freqEnd, u) * pitch;
        if (l.vibrato.depth > 0.0)
          f *= 1.0 + l.vibrato.depth * std::sin(kTwoPi * l.vibrato.rate * t);
        s = WaveAt(l.wave, phase);
        // The phase is summed step by step rather than computed from f * t, so a sweep or vibrato
        // changes the pitch without a jump in the wave. Dropping the whole cycles keeps it in the
        // range WaveAt needs.
        phase += f * dt;
        phase -= std::floor(phase);
      } else {
        s = noise.Next(l.color);
      }
      if (l.filter != FilterType::None) {
        // Coefficients cost a sine and a cosine, so they are renewed every 16 samples, a third of
        // a millisecond at 48000 Hz. Sample 0 is included, so the filter is set before its first
        // Run.
        if (i % 16 == 0) {
          // Noise has no frequency to shift, so a repeat's pitch moves its cutoff instead; for
          // tones the cutoff stays put.
          double c = Sweep(l.cutoff, l.cutoffEnd, u) * (l.tone ? 1.0 : pitch);
          if (l.filterLfo.depth > 0.0)
            c *= std::pow(2.0, l.filterLfo.depth * std::sin(kTwoPi * l.filterLfo.rate * t));
          filter.Set(l.filter, c, l.q, rate);
        }
        s = filter.Run(s);
      }
      if (l.drive > 0.0) s = std::tanh(l.drive * s) / driveNorm;
      double a = Envelope(l, t) * gain;
      // Tremolo only lowers the level: a depth of 0.4 swings between 1 and 0.6, starting at 1.
      if (l.tremolo.depth > 0.0)
        a *= 1.0 - l.tremolo.depth * (0.5 - 0.5 * std::cos(kTwoPi * l.tremolo.rate * t));
      out[static_cast<size_t>(at)] += s * a;
    }
  }
}

}  // namespace

std::optional<AudioClip> RenderSoundRecipe(const Json& recipe, std::string_view name,
                                           int sampleRate, std::string* error) {
  Reader r(error);
  if (!recipe.is_object()) {
    r.Fail("the recipe is not a JSON object");
    return std::nullopt;
  }
  if (sampleRate < 8000 || sampleRate > 192000) {
    r.Fail("sample rate " + std::to_string(sampleRate) + " is out of range");
    return std::nullopt;
  }
  // Number would quietly use 0.1 for a missing length, so the absence is reported by hand.
  if (recipe.find("length") == recipe.end()) r.Fail("length is missing");
  const double length = r.Number(recipe, "length", 0.1, 0.005, kMaxSeconds, "");
  const double peak = r.Number(recipe, "peak", 0.8, 0.01, kMaxPeak, "");
  const auto seed = static_cast<std::uint64_t>(r.Number(recipe, "seed", 1.0, 0.0, 1e9, ""));
  const bool loop = recipe.value("loop", false);
  // The default is a quarter of the length up to 0.5 s: 0.25 s for a 1 s loop, 0.5 s for a 4 s
  // one. Half the length is the most allowed, so the faded start never reaches the source of a
  // later blend.
  const double fade =
      loop ? r.Number(recipe, "loopFade", std::min(0.5, length / 4), 0.001, length / 2, "") : 0.0;
  auto layers = recipe.find("layers");
  if (layers == recipe.end() || !layers->is_array() || layers->empty())
    r.Fail("layers must be a list of at least one layer");
  // Must come before the layers are used: when the key is missing, the iterator is the end and
  // can't be dereferenced.
  if (r.failed()) return std::nullopt;

  std::vector<Layer> parsed;
  for (size_t i = 0; i < layers->size(); ++i)
    parsed.push_back(ReadLayer(r, (*layers)[i], length, length + fade, loop, static_cast<int>(i)));
  if (r.failed()) return std::nullopt;

  const auto frames = static_cast<size_t>(std::llround(length * sampleRate));
  const auto fadeFrames = static_cast<size_t>(std::llround(fade * sampleRate));
  // A 2 s loop with a 0.5 s fade at 48000 Hz takes 96000 + 24000 frames; the extra ones are folded
  // into the start and then dropped.
  std::vector<double> mix(frames + fadeFrames, 0.0);
  for (size_t i = 0; i < parsed.size(); ++i)
    RenderLayer(parsed[i], static_cast<int>(i), seed, sampleRate, mix);

  if (loop) {
    // What was rendered past the end fades out over the start while the start fades in: the
    // last sample is followed by the one that truly came after it.
    for (size_t i = 0; i < fadeFrames; ++i) {
      // Sine and cosine keep the summed power even: halfway both are about 0.707, where a straight
      // crossfade of unrelated signals would dip.
      const double x = (static_cast<double>(i) + 0.5) / static_cast<double>(fadeFrames);
      const double in = std::sin(x * std::numbers::pi / 2),
                   out = std::cos(x * std::numbers::pi / 2);
      mix[i] = mix[i] * in + mix[frames + i] * out;
    }
  }
  mix.resize(frames);

  double top = 0.0;
  for (double s : mix) top = std::max(top, std::abs(s));
  // Also guards the division below, which would blow near-silence up to full level.
  if (!(top > 1e-9)) {
    r.Fail("the recipe renders silence");
    return std::nullopt;
  }
  AudioClip clip;
  clip.name = std::string(name);
  clip.sampleRate = sampleRate;
  clip.loop = loop;
  clip.samples.resize(frames);
  // Works both ways: a mix topping out at 1.6 is halved for a peak of 0.8, and a quiet one is
  // raised.
  const double scale = peak / top;
  for (size_t i = 0; i < frames; ++i) clip.samples[i] = static_cast<float>(mix[i] * scale);
  return clip;
}

}  // namespace engine
