// Recording and playback of doll poses: the recorder's samples, the playback's timing and what
// it leaves alone, a refused sequence, and the duel's final bout.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "game/sandbox/DemoTwoStepRec.h"
#include "game/sandbox/DollController.h"
#include "game/sandbox/DollRecording.h"
#include "game/sandbox/TestRecordingUI.h"
#include "support/TestWorld.h"

namespace {

using game::DollRecording;
using game::RecordingSequence;
using game::TestRecordingUI;

// A "doll" of two target objects under one root.
DollRecording* MakeDoll(vorn_test::TestWorld& tw, const char* name, glm::vec3 at) {
  engine::GameObject* root = tw.New(name);
  root->transform()->SetPosition(at);
  auto* rec = root->AddComponent<DollRecording>();
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* t = tw.New("Target", root->transform());
    // Local positions, (0, 1, 0) and (1, 1, 0), so dolls standing in different places still hold
    // the same pose.
    t->transform()->SetLocalPosition(glm::vec3(static_cast<float>(i), 1.0f, 0.0f));
    // The order matters: entry i of a frame's positions belongs to object i of this list.
    rec->RecordedObjects.push_back(t);
  }
  return rec;
}

class RecordingTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::BuildScope scope;
    // The donor is the doll being sampled and the player the one that replays. They stand 5 units
    // apart, so the tests compare local positions.
    donor = MakeDoll(tw, "Donor", {0.0f, 0.0f, 0.0f});
    player = MakeDoll(tw, "Player", {5.0f, 0.0f, 0.0f});
    recorder = tw.New("Recorder")->AddComponent<TestRecordingUI>();
    recorder->Donor = donor;
    recorder->Player = player;
  }
  engine::Transform* Donor(int i) const {
    return donor->RecordedObjects[static_cast<size_t>(i)]->transform();
  }
  engine::Transform* Player(int i) const {
    return player->RecordedObjects[static_cast<size_t>(i)]->transform();
  }
  // Records until the recorder is done; returns the steps it took.
  int Record() {
    int steps = 0;
    do {
      tw.Step();
      // The step comes before the check, so at least one is taken even if the recorder is already
      // done. The limit of 1000 keeps a recorder that never finishes from hanging the test.
      ++steps;
    } while (recorder->state != 2 && steps < 1000);
    return steps;
  }

  vorn_test::TestWorld tw;
  DollRecording* donor = nullptr;
  DollRecording* player = nullptr;
  TestRecordingUI* recorder = nullptr;
};

TEST_F(RecordingTest, SamplesComeAtEachTwentyFourthOfASecondOfClockAndOnceAtTheEnd) {
  Record();
  const RecordingSequence& seq = *recorder->Seq;
  ASSERT_EQ(seq.time.size(), seq.frames.size());
  ASSERT_GE(seq.time.size(), 24u);
  const float step = engine::Time::fixedDeltaTime();
  // The k-th regular sample is taken at the first step at or after k / 24 of recorder clock.
  for (size_t k = 0; k + 1 < seq.time.size(); ++k) {
    // Due times are counted from zero, not from the previous stamp: 0.0417 for the first sample,
    // 1.0 for the twenty-fourth. Each may be up to one step late, but lateness that added up from
    // sample to sample would fail.
    const float due = static_cast<float>(k + 1) / 24.0f;
    EXPECT_GE(seq.time[k], due - 1e-4f) << k;
    EXPECT_LE(seq.time[k], due + step + 1e-4f) << k;
  }
  // The last one at the end of the budget.
  EXPECT_GE(seq.time.back(), recorder->RecTime - 1e-4f);
  EXPECT_LT(seq.time.back(), recorder->RecTime + step);
  EXPECT_EQ(seq.frames.back().Positions.size(), 2u);
}

TEST_F(RecordingTest, PlaybackFactorTwoDoublesEveryStampAndThePlaybacksLength) {
  // Makes one full recording with the given factor, plays it back, and returns the sequence with
  // the number of steps the playback took.
  auto length = [&](float factor) {
    recorder->PlaybackFactor = factor;
    // Back from "done" to the waiting state, or the second call would have no new recording to
    // measure.
    recorder->state = 0;
    // The sampling clock carries over between recordings; both start it afresh.
    recorder->_snptmr = 0.0f;
    Record();
    // A copy, so that the first result cannot change when the recorder is used again for the
    // second.
    const RecordingSequence seq = *recorder->Seq;
    // Off during playback, so no new recording runs alongside it; it is switched on again for the
    // next call.
    recorder->SetEnabled(false);
    recorder->PlayLastRec();
    int steps = 0;
    while (player->RecordingPlaying() && steps < 1000) {
      tw.Step();
      ++steps;
    }
    recorder->SetEnabled(true);
    return std::make_pair(seq, steps);
  };
  const auto [once, onceSteps] = length(1.0f);
  const auto [twice, twiceSteps] = length(2.0f);
  // The factor changes the stamps, not the sampling: a sample stamped 0.5 at factor 1 is stamped
  // 1.0 at factor 2, and their number stays the same.
  ASSERT_EQ(once.time.size(), twice.time.size());
  for (size_t i = 0; i < once.time.size(); ++i)
    EXPECT_NEAR(twice.time[i], 2.0f * once.time[i], 1e-4f);
  // Playback runs to the second-to-last stamp: about the whole recording, and twice as long.
  EXPECT_NEAR(onceSteps * engine::Time::fixedDeltaTime(), once.time[once.time.size() - 2], 0.03f);
  EXPECT_NEAR(twiceSteps, 2 * onceSteps, 2);
}

TEST_F(RecordingTest, PlaybackMovesPositionsOnlyAndStopsOnTheSecondToLastFrame) {
  auto seq = std::make_shared<RecordingSequence>();
  // The frames carry a quarter turn that playback must not apply; without it, unchanged rotations
  // would prove nothing.
  const glm::quat turned = engine::QuatFromEuler({0.0f, 90.0f, 0.0f});
  for (int f = 0; f < 3; ++f) {
    game::RecordingFrame frame;
    // The first object moves along x and the second along z, each by the frame's index, so the
    // resting place tells which frame was the last one applied.
    frame.Positions = {glm::vec3(static_cast<float>(f), 2.0f, 0.0f), glm::vec3(0.0f, 0.0f, f)};
    frame.Angles = {turned, turned};
    seq->frames.push_back(frame);
    seq->time.push_back(0.1f * static_cast<float>(f + 1));
  }
  recorder->SetEnabled(false);
  player->PlayRecorded(seq);
  tw.Steps(30);
  EXPECT_FALSE(player->RecordingPlaying());
  // Frame 1 of 0..2 is where it ends.
  EXPECT_NEAR(glm::length(Player(0)->localPosition() - glm::vec3(1.0f, 2.0f, 0.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(Player(1)->localPosition() - glm::vec3(0.0f, 0.0f, 1.0f)), 0.0f, 1e-4f);
  // Still the identity turn; the absolute value allows for a quaternion of the opposite sign.
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(std::abs(glm::dot(Player(i)->localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
}

TEST_F(RecordingTest, ASequenceThatDoesNotFitIsRefusedWithOneErrorAndNothingMoves) {
  recorder->SetEnabled(false);
  const glm::vec3 before = Player(1)->localPosition();
  auto uneven = std::make_shared<RecordingSequence>();
  // Two stamps for one frame. The frame itself has the right number of positions, so only the
  // mismatch in length can be the reason for the refusal.
  uneven->time = {0.1f, 0.2f};
  uneven->frames.resize(1);
  uneven->frames[0].Positions = {glm::vec3(9.0f), glm::vec3(9.0f)};
  auto narrow = std::make_shared<RecordingSequence>();
  narrow->time = {0.1f};
  narrow->frames.resize(1);
  narrow->frames[0].Positions = {glm::vec3(9.0f)};  // one object short
  // The third case is a sequence with no frames and no stamps at all.
  for (const auto& bad : {uneven, narrow, std::make_shared<RecordingSequence>()}) {
    // The log keeps growing over the cases, so each one is measured against the count just before
    // it.
    const int errors = tw.log().Count(engine::LogLevel::Error);
    player->PlayRecorded(bad);
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Error), errors + 1);
    EXPECT_FALSE(player->RecordingPlaying());
  }
  const int errors = tw.log().Count(engine::LogLevel::Error);
  player->PlayMySequences(0.5f);  // none to play
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Error), errors + 1);
  EXPECT_FALSE(player->SequencesPlaying());
  // Gives a playback that had started in spite of the error time to move something.
  tw.Steps(10);
  EXPECT_EQ(Player(1)->localPosition(), before);
}

TEST_F(RecordingTest, EndRecEndsARecordingAtTheNextStepAndNothingOutsideOne) {
  recorder->EndRec();  // state 0: nothing
  EXPECT_EQ(recorder->_tmr, 0.0f);
  tw.Step();
  ASSERT_EQ(recorder->state, 1);
  // Moved after the recording began, so the closing sample can show this position only if it is
  // taken in the step that ends the recording.
  Donor(0)->SetLocalPosition({3.0f, 1.0f, 0.0f});
  recorder->EndRec();
  tw.Step();
  EXPECT_EQ(recorder->state, 2);
  EXPECT_EQ(recorder->Seq->frames.back().Positions[0], glm::vec3(3.0f, 1.0f, 0.0f));
  const float clock = recorder->_tmr;
  recorder->EndRec();
  // Once the recorder is done, a further call must leave its clock alone.
  EXPECT_EQ(recorder->_tmr, clock);
}

// The final bout of a duel: two dolls, the captions for the outcome, and the duel in state 8.
struct FinalBout {
  explicit FinalBout(vorn_test::TestWorld& tw) {
    // The report is shared by all duels in the process, so an earlier outcome would otherwise
    // still be readable here.
    engine::RunReport::Clear();
    engine::BuildScope scope;
    DollRecording* finals[2] = {};
    for (int i = 0; i < 2; ++i) {
      finals[i] = MakeDoll(tw, i == 0 ? "First" : "Second", glm::vec3(0.0f));
      dolls[i] = finals[i]->gameObject()->AddComponent<game::DollController>();
      animators[i] = finals[i]->gameObject()->AddComponent<engine::Animator>();
      // Both start off, so an animator found running at the end was switched on by the duel.
      animators[i]->SetEnabled(false);
    }
    win = tw.New("Win");
    fail = tw.New("Fail");
    win->SetActive(false);
    fail->SetActive(false);
    demo = tw.New("Demo")->AddComponent<game::DemoTwoStepRec>();
    demo->FirstPlayerFinal = finals[0];
    demo->SecondPlayerFinal = finals[1];
    demo->FirstPlayerAnimator = animators[0];
    demo->SecondPlayerAnimator = animators[1];
    demo->TextWin = win;
    demo->TextFail = fail;
  }
  void Start(vorn_test::TestWorld& tw) {
    // The frame comes first, so that whatever the duel sets up when it starts cannot undo the jump
    // to state 8.
    tw.Frame();
    demo->state = 8;
    demo->startedPlaying = true;
  }
  game::DemoTwoStepRec* demo = nullptr;
  game::DollController* dolls[2] = {};
  engine::Animator* animators[2] = {};
  engine::GameObject *win = nullptr, *fail = nullptr;
};

TEST(DemoTwoStepRecTest, TheBoutWaitsForAKnockOutAndTheSecondDollsMeansDefeat) {
  vorn_test::TestWorld tw;
  FinalBout bout(tw);
  bout.Start(tw);
  tw.Seconds(2.0);
  EXPECT_EQ(bout.demo->state, 8) << "nobody out: it waits";
  // A disabled controller is how a knock-out looks to the duel.
  bout.dolls[1]->SetEnabled(false);
  // Enough time for the duel to go from state 8 through to 11.
  tw.Seconds(1.2);
  EXPECT_EQ(bout.demo->state, 11);
  EXPECT_TRUE(bout.fail->activeSelf());
  EXPECT_FALSE(bout.win->activeSelf());
  // The winner can no longer be knocked out, and its animator takes over while the loser's stays
  // off.
  EXPECT_FALSE(bout.dolls[0]->Killable);
  EXPECT_TRUE(bout.animators[0]->enabled());
  EXPECT_FALSE(bout.animators[1]->enabled());
  EXPECT_EQ(engine::RunReport::fields().value("outcome", ""), "defeat");
  EXPECT_EQ(engine::RunReport::fields().value("duelWinner", ""), "First");
}

TEST(DemoTwoStepRecTest, BothDollsOutInTheSameFrameTheFirstDollsKnockOutDecides) {
  vorn_test::TestWorld tw;
  FinalBout bout(tw);
  bout.Start(tw);
  bout.dolls[0]->SetEnabled(false);
  bout.dolls[1]->SetEnabled(false);
  tw.Seconds(1.2);
  // The first doll's knock-out means victory and the second's means defeat, so with both out the
  // caption shows which one was given precedence.
  EXPECT_EQ(bout.demo->state, 11);
  EXPECT_TRUE(bout.win->activeSelf());
  EXPECT_FALSE(bout.fail->activeSelf());
  // The second doll counts as the winner although it is out too, and its animator runs all the
  // same.
  EXPECT_TRUE(bout.animators[1]->enabled());
  EXPECT_EQ(engine::RunReport::fields().value("outcome", ""), "victory");
  EXPECT_EQ(engine::RunReport::fields().value("duelWinner", ""), "Second");
}

}  // namespace
