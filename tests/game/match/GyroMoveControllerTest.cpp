// The mover: straight-line steps onto its target, the wander routine and its start boost
// stacked with the queue's release boost, the finish line, emoji, and death through a chain of
// corpse movers.
#include <set>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Rigidbody.h"
#include "game/match/BackPointsController.h"
#include "game/match/GyroMoveController.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using game::GyroMoveController;

// The lambda keeps the bare pointer, so `name` must outlive the registered prefab; string literals
// do. The built object carries that name, which lets a test recognise the emoji.
const engine::Prefab* EmojiTemplate(const char* name) {
  return engine::RegisterPrefab(std::string("test.emoji.") + name, [name](engine::Transform* p) {
    return engine::NewGameObject(name, p);
  });
}

class MoverTest : public ::testing::Test {
 protected:
  GameObject* Point(const char* name, glm::vec3 at) {
    GameObject* go = tw.New(name);
    go->transform()->SetPosition(at);
    return go;
  }
  // A mover at `at`, its component switched off so that nothing starts before the test says.
  GyroMoveController* Mover(const char* name, glm::vec3 at, float speed) {
    GameObject* go = Point(name, at);
    auto* m = go->AddComponent<GyroMoveController>();
    m->speed = speed;
    // Starts without children, so whatever `EmojiCount` finds under it was spawned by the mover.
    m->effectPoint = tw.New(std::string(name) + ".effects", go->transform());
    m->SetEnabled(false);
    return m;
  }
  static int EmojiCount(const GyroMoveController* m) {
    return m->effectPoint->transform()->childCount();
  }

  vorn_test::TestWorld tw;
};

TEST_F(MoverTest, StepsStraightTowardItsTargetAndStopsExactlyOnIt) {
  GyroMoveController* m = Mover("M", {0, 0, 0}, 1.0f);
  // Keeps the wander routine and the start boost out, so the speed is exactly 1 throughout.
  m->isFinishLine = true;
  m->points = {Point("Goal", {3.0f, 0.0f, 4.0f})};
  m->SetEnabled(true);
  tw.Step();
  // 1 unit per second for one 0.02 s step, along the line to (3, 0, 4).
  const glm::vec3 p = m->transform()->position();
  // The goal is 5 units away in the direction (0.6, 0, 0.8); a step of 0.02 gives 0.012 and 0.016.
  EXPECT_NEAR(p.x, 0.012f, 1e-5f);
  EXPECT_NEAR(p.z, 0.016f, 1e-5f);
  // The 5 units take 5 s at this speed. The comparison is exact because the last step must land on
  // the goal itself.
  tw.Seconds(5.5);
  EXPECT_EQ(m->transform()->position(), glm::vec3(3.0f, 0.0f, 4.0f));
  tw.Steps(10);
  EXPECT_EQ(m->transform()->position(), glm::vec3(3.0f, 0.0f, 4.0f)) << "no overshoot";
}

TEST_F(MoverTest, FinishLineHeadsForItsFirstPointWithoutWanderingOrBoost) {
  GyroMoveController* m = Mover("Finish", {0, 0, 30}, 2.0f);
  engine::Ref<GameObject> goal = Point("Goal", {0, 0, 1});
  m->isFinishLine = true;
  m->points = {goal, Point("Other", {5, 0, 5})};
  m->SetEnabled(true);
  // 150 steps are 3 s, well beyond the one second a start boost would last. The mover covers only
  // 6 of its 29 units, so it is still under way at the end.
  for (int i = 0; i < 150; ++i) {
    tw.Step();
    ASSERT_EQ(m->currentTarget, goal);
    ASSERT_FLOAT_EQ(m->speed, 2.0f);
  }
}

TEST_F(MoverTest, WandersAmongItsPointsAfterTheStartBoost) {
  GyroMoveController* m = Mover("M", {0, 0, 0}, 0.5f);
  m->switchTimerMin = 0.1f;
  m->switchTimerMax = 0.2f;
  std::vector<engine::Ref<GameObject>> points = {Point("A", {1, 0, 0}), Point("B", {-1, 0, 0}),
                                                 Point("C", {0, 0, 1})};
  m->points = points;
  m->SetEnabled(true);
  tw.Step();
  EXPECT_FLOAT_EQ(m->speed, 2.5f) << "x5 for the first second";
  std::set<GameObject*> seen;
  // 6 s with a switch every 0.1 to 0.2 s gives some 30 to 60 choices, enough for all three points
  // to turn up and for the boost to run out.
  for (int i = 0; i < 300; ++i) {
    tw.Step();
    ASSERT_TRUE(m->currentTarget);
    seen.insert(m->currentTarget.get());
  }
  EXPECT_FLOAT_EQ(m->speed, 0.5f) << "back to its setting";
  EXPECT_EQ(seen.size(), 3u);
  for (GameObject* target : seen)
    EXPECT_TRUE(target == points[0].get() || target == points[1].get() ||
                target == points[2].get());
}

TEST_F(MoverTest, WithoutWanderPointsItWarnsOnceAndStaysPut) {
  GyroMoveController* m = Mover("M", {2, 0, 0}, 1.0f);
  // Equal limits fix the interval at 0.1 s, so 2 s leave room for about 20 switches, yet only one
  // warning may appear.
  m->switchTimerMin = m->switchTimerMax = 0.1f;
  m->SetEnabled(true);
  tw.Seconds(2.0);
  EXPECT_FALSE(m->currentTarget);
  EXPECT_EQ(m->transform()->position(), glm::vec3(2, 0, 0));
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "no wander points"), 1);
}

TEST_F(MoverTest, HappyEmojiAtStartOnlyWhenThereAreAny) {
  GyroMoveController* with = Mover("With", {0, 0, 0}, 0.0f);
  with->happyEffects = {EmojiTemplate("happy")};
  GyroMoveController* without = Mover("Without", {0, 0, 0}, 0.0f);
  with->SetEnabled(true);
  without->SetEnabled(true);
  tw.Frame();
  ASSERT_EQ(EmojiCount(with), 1);
  engine::Transform* emoji = with->effectPoint->transform()->GetChild(0);
  EXPECT_EQ(emoji->gameObject()->name(), "happy");
  EXPECT_EQ(emoji->localPosition(), glm::vec3(0.0f, 0.0f, 0.3f));
  EXPECT_EQ(emoji->localScale(), glm::vec3(0.4f));
  EXPECT_EQ(EmojiCount(without), 0);
}

// The release: the queue's x5 for 2 s on top of the mover's own x5 for 1 s.
TEST_F(MoverTest, QueueAndStartBoostsStackToX25ThenX5) {
  GyroMoveController* m = Mover("Enemy", {0, 0, 0}, 1.0f);
  // With one point, far out of reach, and a long switch time, the distance covered in a step
  // depends on the speed alone.
  m->switchTimerMin = m->switchTimerMax = 10.0f;
  m->points = {Point("Far", {1000, 0, 0})};
  GameObject* queueGo = tw.New("Queue");
  game::BackPointsController* queue = nullptr;
  {
    // Holds back the queue's waking until its enemy list is filled.
    engine::BuildScope scope;
    queue = queueGo->AddComponent<game::BackPointsController>();
    queue->enemies = {m};
  }
  tw.Step();
  queue->NextEnemy();
  EXPECT_FLOAT_EQ(m->speed, 5.0f) << "the queue's boost starts at once";
  // Read after the release but before the step, so the difference is that one step's travel.
  float x = m->transform()->position().x;
  tw.Step();  // the mover starts: its own boost on top
  EXPECT_FLOAT_EQ(m->speed, 25.0f);
  EXPECT_NEAR(m->transform()->position().x - x, 25.0f * 0.02f, 1e-4f) << "the step uses it";
  // Both boosts are running at 0.92 s after the release. At 1.12 s the mover's own has ended, 25 /
  // 5 = 5; at 2.04 s the queue's has too, 5 / 5 = 1.
  tw.Seconds(0.9);
  EXPECT_FLOAT_EQ(m->speed, 25.0f);
  tw.Seconds(0.2);
  EXPECT_FLOAT_EQ(m->speed, 5.0f);
  x = m->transform()->position().x;
  tw.Step();
  EXPECT_NEAR(m->transform()->position().x - x, 5.0f * 0.02f, 1e-4f);
  tw.Seconds(0.9);
  EXPECT_FLOAT_EQ(m->speed, 1.0f);
  // A boost undone twice would show here as a speed below 1.
  tw.Seconds(3.0);
  EXPECT_FLOAT_EQ(m->speed, 1.0f);
}

TEST_F(MoverTest, DieSendsTheMoverAndTwoCorpseMoversToTheirOwnDeadPoints) {
  GyroMoveController* enemy = Mover("Enemy", {0, 0, 0}, 0.2f);
  // Switching this often, a wander routine that outlived the death would soon replace the dead
  // point as target.
  enemy->switchTimerMin = enemy->switchTimerMax = 0.05f;
  enemy->points = {Point("W1", {1, 0, 0}), Point("W2", {-1, 0, 0})};
  enemy->deadPoint = Point("DeadEnemy", {6, 0, 0});
  enemy->angryEffects = {EmojiTemplate("angry")};
  enemy->anim = enemy->gameObject()->AddComponent<engine::Animator>();
  auto* rb = enemy->gameObject()->AddComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetIsKinematic(true);
  enemy->rb = rb;

  GyroMoveController* first = Mover("Corpse1", {0, 1, 0}, 0.1f);
  first->deadPoint = Point("Dead1", {0, 1, -3});
  // The point and the happy emoji are bait: a corpse mover that ran the normal start would head
  // for the one and spawn the other.
  first->points = {Point("Elsewhere", {9, 9, 9})};
  first->happyEffects = {EmojiTemplate("happy")};
  GyroMoveController* second = Mover("Corpse2", {0, 2, 0}, 0.3f);
  second->deadPoint = Point("Dead2", {0, 2, 3});
  second->needAcceseration = false;
  // Only `enemy` is told to die, so the death has to pass along both links to reach `second`.
  enemy->corpseMover = first;
  first->corpseMover = second;

  enemy->SetEnabled(true);
  // Past the one-second start boost, so the speed saved below is the plain 0.2 and death makes it
  // 3.
  tw.Seconds(1.5);
  ASSERT_FALSE(enemy->dead());
  const float wanderSpeed = enemy->speed;
  enemy->Die();

  // Checked before any step runs: `Die` itself must enable the corpse movers, set the targets and
  // change the speeds.
  EXPECT_TRUE(first->enabled());
  EXPECT_TRUE(second->enabled());
  EXPECT_EQ(enemy->currentTarget, enemy->deadPoint);
  EXPECT_EQ(first->currentTarget, first->deadPoint);
  EXPECT_EQ(second->currentTarget, second->deadPoint);
  EXPECT_FLOAT_EQ(enemy->speed, wanderSpeed * 15.0f);
  EXPECT_FLOAT_EQ(first->speed, 0.1f * 15.0f);
  EXPECT_FLOAT_EQ(second->speed, 0.3f) << "no speed-up asked for";
  EXPECT_FALSE(enemy->anim->enabled());
  EXPECT_FALSE(rb->isKinematic());
  EXPECT_EQ(EmojiCount(enemy), 1);

  // The push shows in the velocity only after a physics step. Gravity is off, so nothing else here
  // pulls the body down.
  tw.Step();
  EXPECT_LT(rb->velocity().y, 0.0f) << "pushed away from the blast above it";
  // Brings the time since death to 2.82 s, just short of the 3 s; the next wait takes it to 3.12
  // s.
  tw.Seconds(2.8);
  EXPECT_FALSE(rb->isKinematic());
  tw.Seconds(0.3);
  EXPECT_TRUE(rb->isKinematic()) << "carried again 3 s after death";

  // The slowest is `second`, which needs 10 s for its 3 units at 0.3. `first` covers its 3 units
  // at 1.5 in 2 s.
  tw.Seconds(10.0);
  // The wander routine is over and the enabled corpse movers never start wandering.
  EXPECT_EQ(enemy->currentTarget, enemy->deadPoint);
  EXPECT_EQ(first->currentTarget, first->deadPoint);
  EXPECT_EQ(second->currentTarget, second->deadPoint);
  EXPECT_EQ(enemy->transform()->position(), glm::vec3(6, 0, 0));
  EXPECT_EQ(first->transform()->position(), glm::vec3(0, 1, -3));
  EXPECT_EQ(second->transform()->position(), glm::vec3(0, 2, 3));
  EXPECT_EQ(EmojiCount(first), 0) << "a corpse does not cheer";
}

TEST_F(MoverTest, DieWithoutBodyOrAnimatorOrEffectsAndOnALoopedChain) {
  GyroMoveController* a = Mover("A", {0, 0, 0}, 1.0f);
  GyroMoveController* b = Mover("B", {0, 0, 0}, 1.0f);
  a->deadPoint = Point("DA", {1, 0, 0});
  b->deadPoint = Point("DB", {-1, 0, 0});
  a->corpseMover = b;
  // Closes the loop, so a death passed on without a check for movers already dead would never end.
  b->corpseMover = a;
  a->SetEnabled(true);
  // During the boost the speed would be 5, and death would make it 75 instead of 15.
  tw.Seconds(1.1);  // past its start boost
  a->Die();
  // A second pass round the loop would multiply by 15 again and give 225.
  EXPECT_FLOAT_EQ(a->speed, 15.0f) << "each mover of a looped chain dies once";
  EXPECT_FLOAT_EQ(b->speed, 15.0f);
  EXPECT_EQ(EmojiCount(a), 0);
  // One unit at 15 a second takes under 0.07 s, so both have long arrived.
  tw.Seconds(1.0);
  EXPECT_EQ(a->transform()->position(), glm::vec3(1, 0, 0));
  EXPECT_EQ(b->transform()->position(), glm::vec3(-1, 0, 0));
}

}  // namespace
