// The sound's two costs: one block of the mixer on the device's thread (a 512-frame block at
// 48 kHz must be done well inside its 10.7 ms), and rendering the game's recipes at start.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"

namespace {

void BM_MixerBlock(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  engine::Mixer mixer(48000);
  engine::AudioClip clip;
  for (int i = 0; i < 48000; ++i) clip.samples.push_back(static_cast<float>(i % 97) / 97.0f - 0.5f);
  for (int i = 0; i < voices; ++i) {
    engine::VoiceParams p;
    p.loop = true;
    p.volume = 0.05f;
    p.pitch = 0.7f + 0.02f * static_cast<float>(i);  // every voice reads between samples
    p.pan = static_cast<float>(i % 5) * 0.4f - 0.8f;
    mixer.Play(clip, p);
  }
  std::vector<float> out(2 * 512);
  for (auto _ : state) {
    mixer.Render(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixerBlock)->Arg(1)->Arg(8)->Arg(32);

void BM_RenderTheGamesSounds(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  for (auto _ : state) {
    engine::SoundBank bank;
    benchmark::DoNotOptimize(bank.LoadFolder(engine::AssetsDir() + "/sounds", 48000));
  }
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_RenderTheGamesSounds)->Unit(benchmark::kMillisecond);

}  // namespace
