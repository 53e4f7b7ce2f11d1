// The audio system in a headless world: settings, game time, the null device's records, the
// recording to a file and the sound source component.
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SoundSource.h"
#include "engine/audio/WavFileDevice.h"
#include "engine/render/Camera.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioBus;
using engine::AudioClip;
using engine::AudioSystem;
using engine::NullAudioDevice;
using engine::SoundParams;

// A flat signal makes levels easy to check: a mixed sample is simply this value times the gains
// applied to it.
AudioClip Constant(const char* name, float value, double seconds) {
  AudioClip c;
  c.name = name;
  c.samples.assign(static_cast<size_t>(seconds * c.sampleRate), value);
  return c;
}

// Holds the world and, once Install has run, the audio system on a recording device. Tests that
// need other options skip Install and add their own system.
class AudioSystemTest : public ::testing::Test {
 public:
  // A system on the null device, with two plain sounds instead of the game's.
  AudioSystem& Install(bool mute = false) {
    auto device = std::make_unique<NullAudioDevice>();
    // LastLeft reads the stored mix, which holds left and right in turn, so the second sample from
    // the end is the last left one. At least one frame must have run before it is called.
    device->keepMix = true;
    // Taken before the device is moved into the options; afterwards this plain pointer is the only
    // way for the test to reach the records.
    null = device.get();
    engine::AudioOptions o;
    o.device = std::move(device);
    o.mute = mute;
    o.loadSounds = false;
    audio = tw.world().AddSystem<AudioSystem>(std::move(o));
    // Two seconds is longer than the runs of the tests that listen to it, so this sound does not
    // end by itself. The tick lasts 0.05 s, or three frames.
    audio->bank().Add(Constant("left", 0.5f, 2.0));
    audio->bank().Add(Constant("tick", 0.25f, 0.05));
    audio->Start();
    return *audio;
  }
  // The mix of the last frame, left channel.
  float LastLeft() const { return null->mix[null->mix.size() - 2]; }

  vorn_test::TestWorld tw;
  // Neither pointer owns anything, and both stay null in tests that do not call Install.
  AudioSystem* audio = nullptr;
  NullAudioDevice* null = nullptr;
};

TEST_F(AudioSystemTest, TheNullDeviceRecordsWhatWasAskedForAndTheMixRunsWithTheFrames) {
  Install();
  // Thirty frames of 1/60 s put the clock at 0.5 s, the time expected in the record below.
  tw.Frames(30);
  SoundParams p;
  p.volume = 0.6f;
  p.pitch = 1.5f;
  p.pan = -0.25f;
  EXPECT_NE(engine::Audio::Play("left", p), 0u);
  // An unknown name returns 0 instead of a voice id, yet the request is still recorded, marked as
  // not known.
  EXPECT_EQ(engine::Audio::Play("nothing.like.it"), 0u);
  ASSERT_EQ(null->played.size(), 2u);
  const engine::PlayedSound& s = null->played[0];
  EXPECT_EQ(s.name, "left");
  EXPECT_FLOAT_EQ(s.volume, 0.6f);
  EXPECT_FLOAT_EQ(s.pitch, 1.5f);
  EXPECT_FLOAT_EQ(s.pan, -0.25f);
  EXPECT_NEAR(s.time, 0.5, 1e-6);
  EXPECT_TRUE(s.known);
  EXPECT_FALSE(null->played[1].known);

  tw.Frames(60);
  // A frame's worth of sound for each frame: 90 frames at 48 kHz, 800 samples each.
  EXPECT_EQ(null->framesConsumed(), 90 * 800);
  // The clip's 0.5 at volume 0.6 gives 0.3 before panning, so the bound leaves room for the pan.
  EXPECT_GT(null->peak(), 0.2f);
}

TEST_F(AudioSystemTest, SoundFollowsTheSettingsWhenTheyChange) {
  Install();
  engine::Audio::Play("left", {});
  // Each change gets three frames before the last sample is read, so only the settled level is
  // tested, not how the mix gets there.
  tw.Frames(3);
  EXPECT_FALSE(audio->muted());
  EXPECT_FLOAT_EQ(LastLeft(), 0.5f);

  engine::Settings::SetFloat("sound.volume", 0.5f);
  tw.Frames(3);
  EXPECT_FLOAT_EQ(audio->masterVolume(), 0.5f);
  // 0.5 from the clip times 0.5 from the setting.
  EXPECT_FLOAT_EQ(LastLeft(), 0.25f);

  engine::Settings::SetBool("sound.on", false);
  tw.Frames(3);
  EXPECT_TRUE(audio->muted());
  EXPECT_EQ(LastLeft(), 0.0f);

  engine::Settings::SetBool("sound.on", true);
  engine::Settings::SetFloat("sound.volume", 7.0f);  // held to full
  tw.Frames(3);
  // The full 0.5 is back: the setting of 7 counts as 1, where an unclamped one would multiply the
  // clip by seven.
  EXPECT_FLOAT_EQ(LastLeft(), 0.5f);
}

TEST_F(AudioSystemTest, TheCommandLinesMuteHoldsWhateverTheSettingsSay) {
  // The setting explicitly asks for sound, so only the mute option can be what silences the run.
  engine::Settings::SetBool("sound.on", true);
  Install(/*mute=*/true);
  engine::Audio::Play("left", {});
  tw.Frames(3);
  EXPECT_TRUE(audio->muted());
  // The peak covers the whole run, so not even the first frame may let sound through.
  EXPECT_EQ(null->peak(), 0.0f);
  EXPECT_EQ(null->Count("left"), 1);  // still asked for
}

TEST_F(AudioSystemTest, StoppedGameTimeHoldsTheGamesSoundsButNotTheMenus) {
  Install();
  SoundParams ui;
  // The bus decides whether a sound obeys game time: Ui sounds go on while the time scale is 0.
  ui.bus = AudioBus::Ui;
  engine::Audio::Play("left", {});
  tw.Frames(2);
  engine::Time::SetTimeScale(0.0f);
  tw.Frames(2);
  EXPECT_EQ(LastLeft(), 0.0f);
  engine::Audio::Play("tick", ui);
  tw.Frame();
  // Exactly the tick's 0.25: the held sound's 0.5 must not be mixed in.
  EXPECT_FLOAT_EQ(LastLeft(), 0.25f);
  tw.Frames(5);  // the tick is over; the game's sound waits
  EXPECT_EQ(LastLeft(), 0.0f);
  // A held sound keeps its voice and still counts as playing, which is how it can go on once time
  // runs again.
  EXPECT_EQ(audio->mixer().playingVoices(), 1);
  engine::Time::SetTimeScale(1.0f);
  tw.Frames(2);
  EXPECT_FLOAT_EQ(LastLeft(), 0.5f);
}

TEST_F(AudioSystemTest, ASoundStartedInSlowMotionPlaysLowerWhenItFollowsTheTimeScale) {
  Install();
  engine::Time::SetTimeScale(0.4f);
  SoundParams follows;
  follows.followTimeScale = true;
  follows.pitch = 1.5f;
  engine::Audio::Play("tick", follows);
  engine::Audio::Play("tick", {});
  // Set back before any frame runs. The pitch was fixed when Play was called, so the first sound
  // keeps its slow-motion value.
  engine::Time::SetTimeScale(1.0f);
  ASSERT_EQ(null->played.size(), 2u);
  // Pitch 1.5 times the time scale 0.4. The second sound did not ask to follow and keeps 1.
  EXPECT_FLOAT_EQ(null->played[0].pitch, 0.6f);
  EXPECT_FLOAT_EQ(null->played[1].pitch, 1.0f);
}

TEST_F(AudioSystemTest, WithNoDeviceTheGameIsSilentAndSaysSoOnce) {
  engine::AudioOptions o;
  // With no device in the options, this reason becomes the start of the one line logged below.
  o.silentReason = "headless run";
  auto* a = tw.world().AddSystem<AudioSystem>(std::move(o));
  a->Start();
  EXPECT_TRUE(a->silent());
  EXPECT_EQ(engine::Audio::Play("blow"), 0u);
  tw.Frames(5);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Info, "headless run; the game plays silently"), 1);
  // Running without a device is an expected state, so it is logged as information, and playing an
  // unknown name adds no warning either.
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(AudioSystemTest, AnUnknownSoundIsNamedOnceInTheLog) {
  // A device is needed here: a silent system does not warn about names it cannot find.
  auto device = std::make_unique<NullAudioDevice>();
  engine::AudioOptions o;
  o.device = std::move(device);
  // A folder that is not there leaves the bank empty, which gives the single warning about reading
  // the sounds.
  o.soundsDir = (fs::temp_directory_path() / "vorn-no-such-sounds").string();
  auto* a = tw.world().AddSystem<AudioSystem>(std::move(o));
  a->Start();
  for (int i = 0; i < 3; ++i) engine::Audio::Play("missing.sound");
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "no sound named 'missing.sound'"), 1);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "cannot read the sounds"), 1);
}

TEST_F(AudioSystemTest, TheBankRendersTheRecipesOfAFolderAndLeavesOutBadOnes) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("vorn-sounds-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the recipe is fully on disk before
  // the folder is loaded.
  std::ofstream(dir / "ui.beep.json") << R"({"length": 0.1, "layers": [{"kind": "tone"}]})";
  std::ofstream(dir / "broken.json") << R"({"length": 0.1, "layers": [{"kind": "bell"}]})";
  // A file that is not .json is passed over and does not count as a bad recipe.
  std::ofstream(dir / "notes.txt") << "not a recipe";
  engine::SoundBank bank;
  EXPECT_EQ(bank.LoadFolder(dir.string(), 48000), 1);
  // Only the final .json is cut from the file name, so the dot inside ui.beep stays part of the
  // sound's name.
  EXPECT_EQ(bank.names(), std::vector<std::string>{"ui.beep"});
  ASSERT_NE(bank.Find("ui.beep"), nullptr);
  EXPECT_NEAR(bank.Find("ui.beep")->seconds(), 0.1, 1e-4);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Error, "'broken' is left out: layer 1: kind"), 1);
  // A second sound of one name would pull the first from under a playing voice: refused.
  EXPECT_FALSE(bank.Add(Constant("ui.beep", 0.1f, 0.1)));
  fs::remove_all(dir);
}

// Checks the header of a WAV file and returns its samples, left and right in turn. The fixed
// offsets expect a 16-byte format chunk directly followed by the data chunk, which puts the first
// sample at byte 44.
std::vector<std::int16_t> ReadWavData(const fs::path& path, std::uint32_t& rate,
                                      std::uint16_t& channels, std::uint16_t& bits) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  // WAV numbers are stored low byte first. Each char goes through unsigned char because a signed
  // one above 127 would spread its sign over the higher bytes.
  auto u32 = [&](size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
  };
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
  // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
  EXPECT_EQ(u32(4), bytes.size() - 8);
  // A two-byte field: the four-byte read also picks up the start of the sample rate, which the
  // mask removes.
  channels = static_cast<std::uint16_t>(u32(22) & 0xffff);
  rate = u32(24);
  bits = static_cast<std::uint16_t>(u32(34) & 0xffff);
  EXPECT_EQ(std::string(bytes.data() + 36, 4), "data");
  const std::uint32_t size = u32(40);
  EXPECT_EQ(size, bytes.size() - 44);
  std::vector<std::int16_t> data(size / 2);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[44 + 2 * i]) |
                                   static_cast<unsigned char>(bytes[45 + 2 * i]) << 8));
  return data;
}

TEST_F(AudioSystemTest, ARecordingHoldsEveryFrameOfTheMixAsSixteenBitStereo) {
  const fs::path file =
      fs::temp_directory_path() / ("vorn-rec-" + std::to_string(::getpid()) + ".wav");
  auto device = std::make_unique<engine::WavFileDevice>();
  std::string error;
  ASSERT_TRUE(device->Open(file.string(), &error)) << error;
  engine::AudioOptions o;
  o.device = std::move(device);
  o.loadSounds = false;
  auto* a = tw.world().AddSystem<AudioSystem>(std::move(o));
  a->bank().Add(Constant("left", 0.5f, 2.0));
  a->Start();
  SoundParams p;
  p.pan = -1.0f;
  engine::Audio::Play("left", p);
  tw.Frames(60);
  // The file is read back only after Finish has succeeded, when the sizes in its header must match
  // its contents.
  ASSERT_TRUE(a->Finish(&error)) << error;

  std::uint32_t rate = 0;
  std::uint16_t channels = 0, bits = 0;
  const std::vector<std::int16_t> data = ReadWavData(file, rate, channels, bits);
  EXPECT_EQ(rate, 48000u);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(bits, 16);
  // Sixty frames are one second: 48000 samples for each of two channels.
  ASSERT_EQ(data.size(), 2u * 48000u);
  // Even indices are left and odd ones right, so this pair is sample 1000 of each channel, well
  // inside the sound. Panned fully left, it must leave the right at exactly 0.
  EXPECT_EQ(data[2000], 16384);  // 0.5 on the left
  EXPECT_EQ(data[2001], 0);
  fs::remove(file);

  // A path that cannot be opened must fail at Open, with the path named in the message, rather
  // than later while recording.
  engine::WavFileDevice nowhere;
  EXPECT_FALSE(nowhere.Open("/nonexistent-dir/x.wav", &error));
  EXPECT_NE(error.find("cannot write '/nonexistent-dir/x.wav'"), std::string::npos);
}

TEST_F(AudioSystemTest, ASoundSourceLoopsWhileEnabledAndPansWithItsPlaceOnScreen) {
  Install();
  engine::GameObject* cam = tw.New("Camera");
  cam->transform()->SetPosition(glm::vec3(0.0f, 0.0f, -5.0f));
  cam->AddComponent<engine::Camera>();
  engine::GameObject* go = tw.New("Wind");
  go->transform()->SetPosition(glm::vec3(1.5f, 0.0f, 0.0f));
  auto* source = go->AddComponent<engine::SoundSource>();
  source->sound = "left";
  source->loop = true;
  source->playOnStart = true;
  source->volume = 0.4f;
  tw.Frames(3);
  // The looping source asks for its sound once, not again on each frame.
  ASSERT_EQ(null->Count("left"), 1);
  EXPECT_TRUE(null->Last("left")->loop);
  EXPECT_GT(null->Last("left")->pan, 0.2f);  // right of the picture, right of the ear
  EXPECT_EQ(audio->mixer().playingVoices(), 1);

  // Deactivating the object ends its voice, and activating it again starts a new one, so the count
  // of requests rises to 2.
  go->SetActive(false);
  tw.Frames(2);
  EXPECT_EQ(audio->mixer().playingVoices(), 0);
  go->SetActive(true);
  tw.Frames(2);
  EXPECT_EQ(null->Count("left"), 2);
  EXPECT_EQ(audio->mixer().playingVoices(), 1);
  // The voice must not outlive the object that started it, or a loop would go on with nobody left
  // to stop it.
  engine::Destroy(go);
  tw.Frames(2);
  EXPECT_EQ(audio->mixer().playingVoices(), 0);

  // The mirrored place gives the opposite sign: negative is left, as in SoundParams.
  EXPECT_LT(engine::SoundSource::ScreenPan(glm::vec3(-1.5f, 0.0f, 0.0f)), -0.2f);
  EXPECT_EQ(engine::SoundSource::ScreenPan(glm::vec3(0.0f, 0.0f, -9.0f)), 0.0f);  // behind
}

}  // namespace
