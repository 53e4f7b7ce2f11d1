// The fighter's health rules, its death and revival, its credit for dealt damage, and taking
// over from another fighter.
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "game/FightFixture.h"
#include "game/combat/Vorn_Weapon.h"

namespace {

using game::Vorn_DollController;
using vorn_test::FaceOf;
using vorn_test::FightFixture;

// Plays a one-enemy fight and checks what blows, deaths, revival, fatalities and weapons do to
// both fighters and to the director. SetUp starts the fight before any test body runs, because
// ChangeHP ignores changes until the director's fightBegin is set. Tests then set fields directly,
// call one fighter method and read the outcome from the fighters, the director's counts, the
// recorded face calls or the log. Two tables feed parameterized tests: one for the health rules,
// one for the fatality pushes.
class FighterTest : public FightFixture {
 public:
  void SetUp() override {
    MakeFight(1);
    BeginFirstFight();
    enemy = Enemy(0);
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on a fight that
    // has not begun or on the wrong enemy.
    ASSERT_TRUE(director->fightBegin);
    ASSERT_EQ(director->enemyDollController(), enemy);
  }
  // Public because the setup lambdas in kHealthCases reach it from outside the class.
  Vorn_DollController* enemy = nullptr;
};

// ChangeHP's rules, in the order they apply.
struct HealthCase {
  const char* name;
  // Runs before the health is set; an empty function means the fight is left as SetUp made it.
  std::function<void(FighterTest&)> setup;
  bool onEnemy;  // whose health changes: the enemy's, else the player's
  float start;
  float add;
  float expectHP;
  // True when this one change must call StartFight on the face exactly once; false means not at
  // all.
  bool expectStartFight;
  bool expectAlive;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const HealthCase& c, std::ostream* os) {
  *os << c.name;
}

// A blow that would leave 1 or less ends at 1 and kills: 6 - 5 = 1 and 3 - 5 = -2 both give 1. In
// the last row 3e38 + 3e38 exceeds the largest float, about 3.4e38, so the heal is dropped and
// health stays as it was.
const HealthCase kHealthCases[] = {
    {"before the fight nothing changes", [](FighterTest& t) { t.director->fightBegin = false; },
     true, 100, -30, 100, false, true},
    {"first damage at full health starts the fight face", {}, true, 100, -30, 70, true, true},
    {"immune: the face still starts, health holds",
     [](FighterTest& t) { t.enemy->immunity = true; }, true, 100, -30, 100, true, true},
    {"damage below full health does not start the face again", {}, true, 50, -10, 40, false, true},
    {"a heal has no upper bound", {}, true, 100, 30, 130, false, true},
    {"the player out: the enemy takes no more", [](FighterTest& t) { t.player->fighting = false; },
     true, 50, -10, 50, false, true},
    {"the enemy out: the player takes no more", [](FighterTest& t) { t.enemy->fighting = false; },
     false, 50, -10, 50, false, true},
    {"health 6 and a blow of 5 leaves 1, which kills", {}, true, 6, -5, 1, false, false},
    {"health 3 and a blow of 5 ends at 1, not below", {}, true, 3, -5, 1, false, false},
    {"a change that is not a number is not applied",
     {},
     true,
     50,
     std::numeric_limits<float>::quiet_NaN(),
     50,
     false,
     true},
    {"nor is an infinite blow",
     {},
     true,
     100,
     -std::numeric_limits<float>::infinity(),
     100,
     false,
     true},
    {"nor a heal that would overflow health", {}, false, 3e38f, 3e38f, 3e38f, false, true},
};

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class ChangeHPRules : public FighterTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(ChangeHPRules, ApplyInOrder) {
  const HealthCase& c = GetParam();
  SCOPED_TRACE(c.name);
  if (c.setup) c.setup(*this);
  Vorn_DollController* f = c.onEnemy ? enemy : player;
  // Written straight to the field, so the maximum stays put and the start value itself passes
  // through none of the rules under test.
  f->currentHP = c.start;
  // Face calls recorded while the fight was being set up must not count toward StartFight.
  FaceOf(f)->calls.clear();
  f->ChangeHP(c.add);
  EXPECT_FLOAT_EQ(f->currentHP, c.expectHP);
  EXPECT_EQ(FaceOf(f)->Count("StartFight"), c.expectStartFight ? 1 : 0);
  EXPECT_EQ(f->isLife, c.expectAlive);
}

INSTANTIATE_TEST_SUITE_P(Table, ChangeHPRules, ::testing::ValuesIn(kHealthCases));

// An accepted maximum also fills current health, hence 120 in both fields. A refused one must
// touch neither.
TEST_F(FighterTest, AMaximumHealthThatIsNotANumberIsRefused) {
  player->SetMaxHP(120.0f);
  player->SetMaxHP(std::numeric_limits<float>::quiet_NaN());
  player->SetMaxHP(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(player->maxHp, 120.0f);
  EXPECT_FLOAT_EQ(player->currentHP, 120.0f);
}

TEST_F(FighterTest, AKillingBlowShowsOneOnTheBarAndRunsTheDeathSequence) {
  enemy->currentHP = 6;
  enemy->ChangeHP(-5);
  EXPECT_FALSE(enemy->fighting);
  EXPECT_FALSE(enemy->isLife);
  // The bar holds a fraction of maximum health while its text shows the health itself.
  EXPECT_FLOAT_EQ(enemyBar->shownValue(), 1.0f / enemy->maxHp);
  EXPECT_EQ(enemyBar->shownText(), "1");
  // Once the enemy is out, the dead player takes no more blows either... and the dead enemy's
  // own health stays held at 1.
  enemy->ChangeHP(-50);
  EXPECT_FLOAT_EQ(enemy->currentHP, 1.0f);
}

TEST_F(FighterTest, TheDeadPlayerIsHeldAtOneAndTheEnemyTakesNothingMore) {
  player->currentHP = 5;
  player->ChangeHP(-10);
  ASSERT_FALSE(player->fighting);
  // The report counts what health was really lost: 5 down to the floor of 1.
  EXPECT_EQ(director->blowCount(), 1);
  EXPECT_NEAR(director->damageTaken(), 4.0f, 1e-5f);
  player->ChangeHP(-10);
  EXPECT_FLOAT_EQ(player->currentHP, 1.0f);
  EXPECT_EQ(director->blowCount(), 1) << "a fighter held at 1 loses nothing";
  // With the player out, the enemy's health must stay exactly here, and the refused blow must not
  // reach the director's counts either.
  const float before = enemy->currentHP;
  enemy->ChangeHP(-10);
  EXPECT_FLOAT_EQ(enemy->currentHP, before);
  EXPECT_EQ(director->blowCount(), 1);
  EXPECT_EQ(director->damageDealt(), 0.0f);
}

TEST_F(FighterTest, AboutThreeInTenDamagingChangesFrightenTheFace) {
  // Far more health than a thousand blows of 0.01 can take, so death never cuts the series short.
  enemy->currentHP = 1e6f;
  for (int i = 0; i < 1000; ++i) enemy->ChangeHP(-0.01f);
  const int frights = FaceOf(enemy)->Count("OnFright");
  // At a chance of 0.3, 1000 draws give 300 on average with a standard deviation near 14.5, so the
  // limits lie about 3.4 deviations away on each side.
  EXPECT_GT(frights, 250);
  EXPECT_LT(frights, 350);
  // Immunity stops a change before the draw: no fright at all.
  FaceOf(enemy)->calls.clear();
  enemy->immunity = true;
  for (int i = 0; i < 100; ++i) enemy->ChangeHP(-0.01f);
  EXPECT_EQ(FaceOf(enemy)->Count("OnFright"), 0);
}

TEST_F(FighterTest, TheEnemysDeathIsReportedAsDefeatedAndItsBodyGoesLimp) {
  auto* body = enemy->GetComponent<game::RagdollHandler>();
  // The parts start kinematic and one collider starts as a trigger, so the checks after death can
  // pass only if dying cleared both.
  for (auto& part : body->ragdoll) part->SetIsKinematic(true);
  body->ragdoll[0]->GetComponent<engine::Collider>()->SetIsTrigger(true);
  director->finalDrag = 3.5f;
  enemy->ChangeHP(-1000);
  EXPECT_EQ(director->enemiesDefeated(), 1);
  EXPECT_EQ(FaceOf(player)->Count("OnSmile"), 2) << "once by the fighter, once by the director";
  EXPECT_EQ(FaceOf(enemy)->Count("OnKnockout"), 1);
  EXPECT_FALSE(enemy->enabled()) << "no limb drive on a dead body";
  EXPECT_TRUE(body->CheckKinematic(false));
  EXPECT_TRUE(body->CheckTrigger(false));
  for (auto& part : body->ragdoll) EXPECT_FLOAT_EQ(part->drag(), 3.5f);
  EXPECT_TRUE(director->Result()) << "the only enemy: victory";
}

// The mirror of the enemy's death: the result is shown, but nobody counts as defeated and the run
// is reported as a defeat.
TEST_F(FighterTest, ThePlayersDeathIsADefeat) {
  player->ChangeHP(-1000);
  EXPECT_TRUE(director->Result());
  EXPECT_EQ(director->enemiesDefeated(), 0);
  EXPECT_EQ(FaceOf(enemy)->Count("OnSmile"), 1);
  EXPECT_FALSE(player->isLife);
  EXPECT_FALSE(player->enabled());
  EXPECT_EQ(engine::RunReport::fields()["outcome"], "defeat");
}

TEST_F(FighterTest, ADeathAfterTheOtherSideDiedStopsEarlyAndKeepsThePose) {
  enemy->isLife = false;  // died without being out (Die), so its health rules still let blows in
  player->Die();
  EXPECT_TRUE(player->isLife) << "the sequence stops before the fighter is marked dead";
  EXPECT_TRUE(player->enabled());
  EXPECT_FALSE(director->Result());
  EXPECT_EQ(FaceOf(player)->Count("OnKnockout"), 0);
  // Die takes health to 0; the floor of 1 belongs to ChangeHP.
  EXPECT_FLOAT_EQ(player->currentHP, 0.0f);
}

TEST_F(FighterTest, AFighterWithoutARagdollStaysEnabledAtDeath) {
  // Removed at once and not at the next frame, so KOd already finds no ragdoll. Compare the
  // enemy's death above, where a body with a ragdoll ends up disabled.
  engine::DestroyImmediate(enemy->GetComponent<game::RagdollHandler>());
  enemy->KOd();
  EXPECT_FALSE(enemy->isLife);
  EXPECT_FALSE(enemy->fighting);
  EXPECT_TRUE(enemy->enabled());
}

TEST_F(FighterTest, RevivalPutsTheFighterBackAliveAndFighting) {
  const glm::vec3 start = player->startPosition;
  // Moved off its start so that the return to startPosition can be seen.
  player->transform()->SetPosition(start + glm::vec3(3.0f, 1.0f, 0.0f));
  player->ChangeHP(-1000);
  ASSERT_FALSE(player->isLife);
  // Undoes what death changed in life, fighting, enabled state and place, but leaves health at the
  // floor of 1. Whoever revives a fighter has to refill it separately.
  player->ContinueGame();
  EXPECT_TRUE(player->isLife);
  EXPECT_TRUE(player->fighting);
  EXPECT_TRUE(player->enabled());
  EXPECT_FLOAT_EQ(player->currentHP, 1.0f) << "health is the director's business";
  EXPECT_LT(glm::length(player->transform()->position() - start), 1e-5f);
  EXPECT_EQ(FaceOf(player)->Count("OnContinueFight"), 1);
}

TEST_F(FighterTest, OnlyGoodBlowsEarnCreditTowardTheCombo) {
  combo->addComboMultiplier = 2.0f;
  const int popsBefore = hitTexts->popCount();
  tw.log().Clear();
  // Just under the limit: a blow of 0.99 earns neither combo nor word, while exactly 1 earns both.
  player->DealtDamage(0.99f);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Info, "Clear low dmg"), 1);
  EXPECT_FLOAT_EQ(combo->amount, 0.0f);
  EXPECT_EQ(hitTexts->popCount(), popsBefore);
  player->DealtDamage(1.0f);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Info, "Gain good dmg"), 1);
  EXPECT_FLOAT_EQ(combo->amount, 0.3f) << "0.15 a blow, times the meter's multiplier";
  EXPECT_EQ(hitTexts->popCount(), popsBefore + 1);
  EXPECT_EQ(hitTexts->shownText(), "POW");
  // An enemy's good blow pops a word too, but it has no combo meter.
  enemy->DealtDamage(50.0f);
  EXPECT_EQ(hitTexts->popCount(), popsBefore + 2);
  EXPECT_FLOAT_EQ(combo->amount, 0.3f);
  // The meter belongs to the player, which is why the enemy's blow of 50 left the amount at 0.3.
  EXPECT_EQ(combo->MyDoll.get(), player);
}

TEST_F(FighterTest, ScriptedBlowsActOnlyForThePlayer) {
  // Called by the enemy, neither the combo hit nor the fatality hit may cost the player health.
  enemy->ComboAnimationHit();
  enemy->FatalityHitConnect();
  EXPECT_FLOAT_EQ(player->currentHP, player->maxHp);
  player->ComboAnimationHit();
  EXPECT_FLOAT_EQ(enemy->currentHP, enemy->maxHp - 20.0f);
  // The heavy hit takes 30 on top of the first hit's 20, which makes the 50 checked below.
  player->ComboAnimationHitHeavy();
  EXPECT_FLOAT_EQ(enemy->currentHP, enemy->maxHp - 50.0f);
}

// One fatality number with the part it must push, the direction and the log line that names the
// branch taken.
struct FatalityRow {
  int number;
  bool head;
  glm::vec2 push;  // (forward, up) before the factor 10
  // Must match the logged text, and also serves as the case's printed name.
  const char* line;
};

void PrintTo(const FatalityRow& r, std::ostream* os) {
  *os << r.line;
}

class FatalityPush : public FighterTest, public ::testing::WithParamInterface<FatalityRow> {};

TEST_P(FatalityPush, MovesThePartItsNumberChooses) {
  const FatalityRow& r = GetParam();
  SCOPED_TRACE(r.line);
  player->FatalityGoing = r.number;
  tw.log().Clear();
  // One call logs the branch, pushes the part, asks for slow motion and defeats the enemy; the
  // checks below take these in turn.
  player->FatalityHitConnect();
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Info, r.line), 1);
  engine::Rigidbody* pushed = r.head ? enemy->MyHead : enemy->MyBody;
  engine::Rigidbody* still = r.head ? enemy->MyBody : enemy->MyHead;
  // Row 1 gives 80 along the player's forward and 150 up; a negative second value, as in rows 4
  // and 5, drives the head down. No frame runs before the check, so gravity has not yet changed
  // the velocity.
  const glm::vec3 expected =
      (r.push.x * player->transform()->forward() + r.push.y * glm::vec3(0, 1, 0)) * 10.0f;
  EXPECT_LT(glm::length(pushed->velocity() - expected), 1e-3f);
  EXPECT_LT(glm::length(still->velocity()), 1e-3f);
  // Only the request is checked here: no physics step has run since, so the scale itself need not
  // have moved.
  EXPECT_FLOAT_EQ(game::TimeLerper::State().TargetTime, 0.4f) << "slow motion";
  EXPECT_FLOAT_EQ(game::TimeLerper::State()._dDelay, 2.0f);
  EXPECT_EQ(director->enemiesDefeated(), 1);
}

// Number 2 stands for the fallback branch, the one that pushes the body and not the head.
INSTANTIATE_TEST_SUITE_P(Table, FatalityPush,
                         ::testing::Values(FatalityRow{1, true, {8, 15}, "Fatality 1 Force"},
                                           FatalityRow{4, true, {3, -15}, "Fatality 4 Force"},
                                           FatalityRow{5, true, {30, -15}, "Fatality 5 Force"},
                                           FatalityRow{2, false, {10, 4}, "Fatality else Force"}));

TEST_F(FighterTest, FatalityEffectsFollowTheChosenNumber) {
  engine::GameObject* super = tw.New("Super");
  engine::GameObject* fatal0 = tw.New("Fatal0");
  engine::GameObject* fatal1 = tw.New("Fatal1");
  fatal0->SetActive(false);
  fatal1->SetActive(false);
  player->SuperFX = {super};
  player->FatalFX = {fatal0, fatal1};
  player->TurnOnComboFX();
  EXPECT_TRUE(super->activeSelf());
  // The number is a zero-based index into FatalFX, so 1 picks fatal1 and leaves fatal0 off.
  player->FatalityGoing = 1;
  // Also turns off the combo effect that TurnOnComboFX switched on.
  player->TurnOnFatalityFX();
  EXPECT_FALSE(super->activeSelf());
  EXPECT_FALSE(fatal0->activeSelf());
  EXPECT_TRUE(fatal1->activeSelf());
  EXPECT_TRUE(tw.log().Contains("Activating Fatality"));
  // A number the list does not hold shows nothing and says so.
  player->FatalityGoing = 7;
  player->TurnOnFatalityFX();
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "no fatality effect 7"), 1);
}

// ---------------------------------------------------------------- weapons and replacement

const engine::Prefab* TestWeapon(const char* name, bool withWeapon) {
  // Builds a small weapon template; without withWeapon the clone has a collider and a body but no
  // Vorn_Weapon. The flag is captured by value because the builder may run after this function has
  // returned.
  return engine::RegisterPrefab(name, [withWeapon](engine::Transform* parent) {
    engine::GameObject* go = engine::NewGameObject("Weapon", parent);
    go->AddComponent<engine::BoxCollider>();
    auto* rb = go->AddComponent<engine::Rigidbody>();
    // A kinematic body is not moved by gravity or forces, so the clone stays where the hand puts
    // it.
    rb->SetIsKinematic(true);
    // The value 3 is a marker that CopyBaseData's test looks for on the heir's weapon.
    if (withWeapon) go->AddComponent<game::Vorn_Weapon>()->damageModificator = 3.0f;
    return go;
  });
}

TEST_F(FighterTest, UseWeaponHangsACloneInTheHandAndReplacesTheOldOne) {
  engine::GameObject* hand = player->GetComponent<game::RagdollHandler>()->ragdoll[2]->gameObject();
  player->weaponParent = hand;
  player->UseWeapon(TestWeapon("test.Sword", true));
  ASSERT_TRUE(player->currentWeapon);
  game::Vorn_Weapon* first = player->currentWeapon;
  EXPECT_EQ(first->transform()->parent(), hand->transform());
  EXPECT_EQ(first->transform()->localPosition(), glm::vec3(0.0f));
  // The weapon's own parent field names the wielder's ragdoll, unlike the transform parent, which
  // is the hand.
  EXPECT_EQ(first->parent.get(), player->GetComponent<game::RagdollHandler>());

  // The cast gives the null a type, so the call resolves to the overload that takes a prefab.
  player->UseWeapon(static_cast<const engine::Prefab*>(nullptr));
  EXPECT_EQ(player->currentWeapon.get(), first) << "none keeps the current weapon";

  // A Ref turns false once its object is destroyed, which a raw pointer could not show.
  engine::Ref<game::Vorn_Weapon> old = first;
  player->UseWeapon(TestWeapon("test.Stick", false));
  EXPECT_FALSE(player->currentWeapon) << "a template without a weapon leaves the hand empty";
  // The old weapon is destroyed during the frame, so neither the Ref nor the child count can be
  // checked before it.
  tw.Frame();
  EXPECT_FALSE(old) << "the old weapon is destroyed";
  EXPECT_EQ(hand->transform()->childCount(), 1) << "the plain clone still hangs in the hand";
}

TEST_F(FighterTest, CopyBaseDataTakesOverPlaceBarHealthDamageAndWeapon) {
  struct Row {
    float hp, hpMul, dmg, dmgMul, expectHp, expectDmg;
  };
  // Health drops its fraction and damage keeps it: 101 × 1.5 = 151.5 becomes 151, while 5 × 1.3
  // stays 6.5.
  const Row rows[] = {{150, 1.5f, 5, 1.3f, 225, 6.5f}, {101, 1.5f, 5, 1.0f, 151, 5.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.hp);
    player->maxHp = r.hp;
    player->Damage = r.dmg;
    player->startPosition = glm::vec3(-2.0f, 0.0f, 1.0f);
    player->weaponParent = player->gameObject();
    player->UseWeapon(TestWeapon("test.Sword", true));
    Vorn_DollController* heir =
        vorn_test::BuildTestFighter(nullptr, "Heir", 2, false)->GetComponent<Vorn_DollController>();
    // Set before the copy, so that the heir's weapon has a hand to hang in.
    heir->weaponParent = heir->gameObject();
    heir->CopyBaseData(*player, r.hpMul, r.dmgMul);
    EXPECT_FLOAT_EQ(heir->maxHp, r.expectHp);
    EXPECT_FLOAT_EQ(heir->Damage, r.expectDmg);
    // The bar is shared, not cloned: both fighters point at the same one after the copy.
    EXPECT_EQ(heir->hp_slider, player->hp_slider);
    EXPECT_EQ(heir->startPosition, player->startPosition);
    EXPECT_LT(glm::length(heir->transform()->position() - player->startPosition), 1e-5f);
    ASSERT_TRUE(heir->currentWeapon);
    EXPECT_NE(heir->currentWeapon.get(), player->currentWeapon.get()) << "a clone of its own";
    EXPECT_FLOAT_EQ(heir->currentWeapon->damageModificator, 3.0f);
    EXPECT_EQ(heir->currentWeapon->parent.get(), heir->GetComponent<game::RagdollHandler>());
  }
}

TEST_F(FighterTest, BonesListTheSetLimbsInOrder) {
  // The test fighters set only the head; a fighter without it starts with its hands.
  EXPECT_EQ(player->bones.size(), 1u);
  // The list points at the fighter's own limb members, so a change made through it reaches the
  // limb itself.
  EXPECT_EQ(player->bones[0], &player->head);
  EXPECT_EQ(player->head.BoneRB.get(), player->MyHead.get());
  EXPECT_EQ(player->head.startTargetPosition, player->head.Target->transform()->position());

  engine::GameObject* root = tw.New("Handy");
  Vorn_DollController* f;
  {
    // The hands are assigned inside this scope, after AddComponent, and the list is read only once
    // the scope has closed. Keep that order when adding limbs.
    engine::BuildScope scope;
    engine::GameObject* l = tw.New("L", root->transform());
    engine::GameObject* r = tw.New("R", root->transform());
    l->AddComponent<engine::Rigidbody>();
    r->AddComponent<engine::Rigidbody>();
    f = root->AddComponent<Vorn_DollController>();
    // The right hand is assigned first on purpose for the check: the list must still put the left
    // one first, whatever the order of assignment.
    f->RHand.Bone = r;
    f->LHand.Bone = l;
  }
  ASSERT_EQ(f->bones.size(), 2u);
  EXPECT_EQ(f->bones[0], &f->LHand);
  EXPECT_EQ(f->bones[1], &f->RHand);
}

TEST_F(FighterTest, TheVictoryPoseWaitsTheDirectorsScaledDelayThenCrossFadesToVictory) {
  engine::GameObject* rig = tw.New("Rig");
  auto* animator = rig->AddComponent<engine::Animator>();
  ASSERT_TRUE(animator->SetController("anim/player_body.json"));
  // Switched off first, so that its being enabled marks the end of the wait.
  animator->SetEnabled(false);
  director->timeWaitEnableAnimator = 0.5f;
  // At 0.4 of normal speed, 0.5 scaled seconds take 1.25 real ones.
  engine::Time::SetTimeScale(0.4f);
  player->StartVictoryPose(animator);
  // 1.1 real seconds are 0.44 scaled ones, short of 0.5; the further 0.3 brings the total to 0.56
  // and past the delay.
  tw.Seconds(1.1);
  EXPECT_FALSE(animator->enabled()) << "still waiting";
  tw.Seconds(0.3);
  engine::Time::SetTimeScale(1.0f);
  EXPECT_TRUE(animator->enabled());
  // The next state, not the current one, is read because the cross-fade is still under way at this
  // point.
  EXPECT_EQ(animator->GetNextStateName(), "Victory") << "cross-fading to it";
}

}  // namespace
