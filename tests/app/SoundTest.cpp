// A level's sound as a whole: the first level played by the pilot asks for its sounds, and the
// program records them to a file headless.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/canvas/Button.h"
#include "engine/core/CommandLine.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/SoundNames.h"
#include "game/combat/RagdollItem.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/ui/UI_PauseWindow.h"
#include "support/RunVorn.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
namespace sounds = game::sounds;

TEST(LevelSoundTest, TheFirstLevelAsksForItsBedCountdownBlowsAndSwings) {
  vorn_test::TestWorld tw;
  engine::CommandLine::Clear();
  engine::CommandLine::Set("autoplay");
  engine::RunReport::Clear();
  auto device = std::make_unique<engine::NullAudioDevice>();
  engine::NullAudioDevice* null = device.get();
  engine::AudioOptions o;
  o.device = std::move(device);
  tw.world().AddSystem<engine::AudioSystem>(std::move(o))->Start();
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Level_1_1"));
  tw.Seconds(20.0);
  engine::CommandLine::Clear();

  ASSERT_EQ(null->Count(sounds::kMarchAmbience), 1);
  EXPECT_TRUE(null->Last(sounds::kMarchAmbience)->loop);
  EXPECT_EQ(null->Count(sounds::kCountdownTick), 3);
  EXPECT_EQ(null->Count(sounds::kCountdownFight), 1);
  const int blows =
      null->Count(sounds::kThud) + null->Count(sounds::kHeadHit) + null->Count(sounds::kWeaponHit);
  EXPECT_GT(blows, 0);
  EXPECT_GT(null->Count(sounds::kSwish), 0);
  for (const engine::PlayedSound& p : null->played) EXPECT_TRUE(p.known) << p.name;
  std::printf("sounds asked for in 20 s of the first level:");
  for (std::string_view name : sounds::kAll)
    if (const int n = null->Count(name)) std::printf(" %s %d", std::string(name).c_str(), n);
  std::printf("\n");
  EXPECT_GT(null->peak(), 0.0f);
  EXPECT_LE(null->peak(), 0.99f);
}

// In the level as built: good blows fill the combo meter, which chimes as the finishing prompt
// comes up (and spends it), and the prompt's meter ticks as it sweeps.
TEST(LevelSoundTest, AFullComboChimesAndTheFinishingMeterTicks) {
  vorn_test::TestWorld tw;
  engine::RunReport::Clear();
  auto device = std::make_unique<engine::NullAudioDevice>();
  engine::NullAudioDevice* null = device.get();
  engine::AudioOptions o;
  o.device = std::move(device);
  o.loadSounds = false;
  tw.world().AddSystem<engine::AudioSystem>(std::move(o))->Start();
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Level_1_1"));
  auto* director = game::UI_Vorn_MainCanvas::Instance();
  ASSERT_NE(director, nullptr);
  tw.Seconds(3.0);
  ASSERT_TRUE(director->fightBegin);
  game::Vorn_DollController* enemy = director->enemyDollController();
  ASSERT_NE(enemy, nullptr);
  enemy->SetMaxHP(1e6f);  // it takes every blow and stays up
  game::RagdollItem* fist =
      director->playerDollController->RHand.Bone->GetComponent<game::RagdollItem>();
  game::RagdollItem* chest = enemy->MyBody->GetComponent<game::RagdollItem>();
  ASSERT_TRUE(fist && chest);
  for (int i = 0; i < 6; ++i) {
    // A contact as the physics step would deliver it, the fist moving fast.
    auto* hand = fist->GetComponent<engine::Rigidbody>();
    hand->SetVelocity(glm::vec3(20.0f, 0.0f, 0.0f));
    chest->GetComponent<engine::Rigidbody>()->SetVelocity(glm::vec3(0.0f));
    engine::Collision c;
    c.collider = chest->GetComponent<engine::Collider>();
    c.rigidbody = chest->GetComponent<engine::Rigidbody>();
    c.gameObject = chest->gameObject();
    c.transform = chest->transform();
    c.relativeVelocity = glm::vec3(20.0f, 0.0f, 0.0f);
    fist->OnCollisionEnter(c);
    tw.Seconds(0.2);
  }
  EXPECT_EQ(null->Count(sounds::kComboFull), 1);
  ASSERT_TRUE(director->FinishHimCanvas->activeInHierarchy()) << "the full meter brought it up";
  const int before = null->Count(sounds::kMeterTick);
  tw.Seconds(2.0);
  // Two seconds of a sweep of 4/3 s from end to end: at least an end and a middle.
  EXPECT_GE(null->Count(sounds::kMeterTick) - before, 2);
}

// The pause overlay over the level: its buttons click, the pause holds the fight's sounds
// (the march's bed too) while the clicks go on, and its sound button mutes the mix.
TEST(LevelSoundTest, ThePauseHoldsTheFightsSoundsAndItsSoundButtonMutes) {
  vorn_test::TestWorld tw;
  engine::RunReport::Clear();
  auto device = std::make_unique<engine::NullAudioDevice>();
  engine::NullAudioDevice* null = device.get();
  null->keepMix = true;
  engine::AudioOptions o;
  o.device = std::move(device);
  auto* audio = tw.world().AddSystem<engine::AudioSystem>(std::move(o));
  audio->Start();
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Level_1_1"));
  tw.Seconds(3.0);
  engine::GameObject* go = engine::GameObject::Find("PauseWindow");
  ASSERT_NE(go, nullptr);
  auto* pause = go->GetComponent<game::UI_PauseWindow>();
  ASSERT_NE(pause, nullptr);
  auto peakOfLastFrames = [&](int frames) {
    float p = 0.0f;
    for (size_t i = null->mix.size() - 2 * 800 * static_cast<size_t>(frames); i < null->mix.size();
         ++i)
      p = std::max(p, std::abs(null->mix[i]));
    return p;
  };
  EXPECT_GT(peakOfLastFrames(10), 0.001f) << "the march's bed plays";

  pause->pauseButton->Press();
  tw.Seconds(0.5);
  ASSERT_TRUE(pause->paused());
  EXPECT_EQ(null->Count(game::sounds::kClick), 1);
  EXPECT_EQ(peakOfLastFrames(10), 0.0f) << "held while paused";
  pause->soundButton->Press();
  tw.Frame();
  EXPECT_EQ(null->Count(game::sounds::kClick), 2);
  EXPECT_TRUE(audio->muted());
  pause->soundButton->Press();
  tw.Frame();
  EXPECT_FALSE(audio->muted());
  pause->resumeButton->Press();
  tw.Seconds(0.5);
  EXPECT_GT(peakOfLastFrames(10), 0.001f) << "the bed goes on after the pause";
}

using vorn_test::RunResult;

// Each run with a data directory of its own, removed afterwards.
RunResult RunVorn(const std::string& args) {
  const fs::path data = fs::temp_directory_path() / ("vorn-sound-" + std::to_string(::getpid()));
  RunResult r = vorn_test::RunVorn("--data-dir '" + data.string() + "' " + args);
  fs::remove_all(data);
  return r;
}

// The samples of a 16-bit WAV the program wrote, after checking its header.
std::vector<std::int16_t> Samples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_GE(bytes.size(), 44u);
  if (bytes.size() < 44) return {};
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(std::string(bytes.data() + 36, 4), "data");
  std::vector<std::int16_t> out((bytes.size() - 44) / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[44 + 2 * i]) |
                                   static_cast<unsigned char>(bytes[45 + 2 * i]) << 8));
  return out;
}

TEST(RecordAudioTest, AHeadlessFightIsRecordedFrameForFrameAndMuteRecordsSilence) {
  const fs::path file =
      fs::temp_directory_path() / ("vorn-fight-" + std::to_string(::getpid()) + ".wav");
  RunResult r = RunVorn("--headless --scene Level_1_1 --autoplay --frames 300 --record-audio " +
                        file.string());
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::int16_t> s = Samples(file);
  // 300 frames of 1/60 s at 48 kHz, two channels.
  EXPECT_EQ(s.size(), 300u * 800u * 2u);
  int loud = 0;
  for (std::int16_t v : s) {
    loud += std::abs(v) > 300;
    ASSERT_LT(std::abs(v), 32767) << "the limiter keeps the mix off full scale";
  }
  EXPECT_GT(loud, 1000);

  r = RunVorn("--headless --scene Level_1_1 --frames 120 --mute --record-audio " + file.string());
  ASSERT_EQ(r.status, 0) << r.err;
  s = Samples(file);
  EXPECT_EQ(s.size(), 120u * 800u * 2u);
  for (std::int16_t v : s) ASSERT_EQ(v, 0);
  fs::remove(file);
}

// Sound draws on no random number of the fight's and changes nothing of it.
TEST(RecordAudioTest, AFightRecordedIsTheSameFightAsOneUnheard) {
  const fs::path file =
      fs::temp_directory_path() / ("vorn-same-" + std::to_string(::getpid()) + ".wav");
  const std::string fight =
      "--headless --scene Level_1_1 --autoplay --frames 600 --seed 3 --report";
  const RunResult heard = RunVorn(fight + " --record-audio " + file.string());
  const RunResult unheard = RunVorn(fight);
  ASSERT_EQ(heard.status, 0) << heard.err;
  ASSERT_EQ(unheard.status, 0) << unheard.err;
  auto hashOf = [](const std::string& out) {
    const auto at = out.rfind("\"poseHash\":\"");
    return at == std::string::npos ? std::string() : out.substr(at + 12, 16);
  };
  ASSERT_FALSE(hashOf(unheard.out).empty()) << unheard.out;
  EXPECT_EQ(hashOf(heard.out), hashOf(unheard.out));
  fs::remove(file);
}

TEST(RecordAudioTest, ARecordingThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  RunResult r =
      RunVorn("--headless --scene Level_1_1 --frames 5 --record-audio /nonexistent-dir/a.wav");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write '/nonexistent-dir/a.wav'"), std::string::npos) << r.err;
  r = RunVorn("--headless --scene Level_1_1 --record-audio");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--record-audio needs a file name"), std::string::npos) << r.err;
  // A headless run without a recording says once that it is silent, and nothing worse.
  r = RunVorn("--headless --scene Level_1_1 --frames 5");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("Audio: headless run; the game plays silently"), std::string::npos) << r.err;
}

}  // namespace
