// Blows: a fixture sets the two parts' velocities and delivers the contact to the striker's
// hit item, as the physics step would.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/RunReport.h"
#include "game/FightFixture.h"
#include "game/combat/SliderHandler.h"
#include "game/combat/Strike.h"
#include "game/combat/Vorn_Weapon.h"

namespace {

using game::RagdollItem;
using game::Vorn_DollController;
using vorn_test::FaceOf;
using vorn_test::FightFixture;

// Starts a fight and picks out the parts that strike and get struck. Strike builds a contact by
// hand and passes it to the striker's handler, so a test fixes the speeds exactly; the results are
// then read from the fighters' health, the director's counters and effect slot, and the combo.
class BlowTest : public FightFixture {
 public:
  void SetUp() override {
    // EnemiesInLevel is virtual, and SetUp runs after construction, so a derived fixture's count
    // is the one used here.
    MakeFight(EnemiesInLevel());
    BeginFirstFight();
    enemy = Enemy(0);
    // Parts are found by their index in the ragdoll list: 0 is used as the chest, 1 as the head
    // and 2 as the fist.
    playerFist = Item(player, 2);
    enemyChest = Item(enemy, 0);
    enemyHead = Item(enemy, 1);
  }
  static RagdollItem* Item(Vorn_DollController* f, int part) {
    return f->GetComponent<game::RagdollHandler>()
        ->ragdoll[static_cast<size_t>(part)]
        ->GetComponent<RagdollItem>();
  }
  static engine::Rigidbody* Body(RagdollItem* item) {
    return item->GetComponent<engine::Rigidbody>();
  }
  // Both velocities as the contact happens, then the striker's handler.
  void Strike(RagdollItem* striker, RagdollItem* struck, glm::vec3 strikerVelocity,
              glm::vec3 struckVelocity = glm::vec3(0.0f),
              glm::vec3 normal = glm::vec3(-1.0f, 0.0f, 0.0f)) {
    Body(striker)->SetVelocity(strikerVelocity);
    Body(struck)->SetVelocity(struckVelocity);
    engine::Collision c;
    c.collider = struck->GetComponent<engine::Collider>();
    c.rigidbody = Body(struck);
    c.gameObject = struck->gameObject();
    c.transform = struck->transform();
    // Striker minus struck: (12, 0, 0) against (0, 4, 0) gives (12, -4, 0), the vector the recoil
    // test works with.
    c.relativeVelocity = strikerVelocity - struckVelocity;
    // The contact sits at the struck part's centre. The default normal points along -x, against a
    // striker moving along +x; blows going the other way pass their own normal.
    c.contacts.push_back(engine::ContactPoint{struck->transform()->position(), normal, 0.0f,
                                              striker->GetComponent<engine::Collider>(),
                                              c.collider});
    // Only the striker's handler is called, so the struck part deals nothing back in the same
    // contact.
    striker->OnCollisionEnter(c);
  }
  virtual int EnemiesInLevel() const { return 1; }
  // Measured from full health, so it adds up everything lost since the fight began, not just the
  // last blow.
  float Lost(const Vorn_DollController* f) const { return f->maxHp - f->currentHP; }
  // The director's knock effect slot empties 0.3 s after it was filled.
  void LetEffectExpire() { tw.Seconds(0.35); }

  Vorn_DollController* enemy = nullptr;
  RagdollItem* playerFist = nullptr;
  RagdollItem* enemyChest = nullptr;
  RagdollItem* enemyHead = nullptr;
};

// The amount is damage × (1 − resist) × striker speed ÷ struck speed, the struck speed taken
// as at least 1.
struct BlowCase {
  const char* name;
  float damage, resist, strikerSpeed, struckSpeed;
  float expectLoss;
  const char* expectNumber;  // null: no number shown
  // The amount divided by 3, capped at 1.5: 2.5 gives 0.83, 3 gives 1, and from 4.5 upward it
  // stays at 1.5.
  float expectScale;
  bool expectCooldown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BlowCase; without it a failing case would be printed as raw bytes.
void PrintTo(const BlowCase& c, std::ostream* os) {
  *os << c.name;
}

class BlowRules : public BlowTest, public ::testing::WithParamInterface<BlowCase> {};

TEST_P(BlowRules, DealTheirAmount) {
  const BlowCase& c = GetParam();
  SCOPED_TRACE(c.name);
  player->Damage = c.damage;
  player->MinHitVelocity = 10.0f;
  enemyChest->resist = c.resist;
  const int blowsBefore = director->blowCount();
  // The two parts move at right angles, so each speed can be chosen on its own. The first row
  // shows that the threshold looks at the striker's own speed: 9.99 against 4 is a relative speed
  // of about 10.8, above 10, and still deals nothing.
  Strike(playerFist, enemyChest, {c.strikerSpeed, 0, 0}, {0, c.struckSpeed, 0});
  EXPECT_NEAR(Lost(enemy), c.expectLoss, 1e-4f);
  // A blow counts as soon as it costs health, even when the amount is too small to show a number.
  EXPECT_EQ(director->blowCount(), blowsBefore + (c.expectLoss > 0 ? 1 : 0));
  engine::GameObject* knock = director->clone;
  if (c.expectNumber) {
    ASSERT_NE(knock, nullptr);
    EXPECT_NEAR(knock->transform()->localScale().x, c.expectScale, 1e-5f);
    auto numbers = engine::GameObject::Find("Number");
    ASSERT_NE(numbers, nullptr);
    auto* number = numbers->GetComponent<game::WSUI_DmgNumbers>();
    EXPECT_EQ(number->text(), c.expectNumber);
    EXPECT_FALSE(number->red()) << "the player's blow";
    EXPECT_NEAR(numbers->transform()->localScale().x, c.expectScale, 1e-5f);
    // Showing a number uses up the part's pending sum.
    EXPECT_FLOAT_EQ(playerFist->currentDmg, 0.0f);
  } else {
    EXPECT_EQ(knock, nullptr);
  }
  EXPECT_EQ(playerFist->cldwn > 0.0f, c.expectCooldown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlowRules,
    ::testing::Values(
        BlowCase{"below the threshold nothing happens", 5, 0.5f, 9.99f, 4, 0, nullptr, 0, false},
        BlowCase{"at the threshold it counts", 5, 0.5f, 10.0f, 10, 2.5f, "2", 2.5f / 3, true},
        BlowCase{"5 x 0.5 x 12/4 = 7.5, scaled 1.5", 5, 0.5f, 12, 4, 7.5f, "7", 1.5f, true},
        BlowCase{"an amount of 1 shows nothing, no cooldown", 2, 0.5f, 12, 12, 1, nullptr, 0,
                 false},
        BlowCase{"amount 6 is capped at scale 1.5", 5, 0.5f, 12, 5, 6, "6", 1.5f, true},
        BlowCase{"amount 3 scales by 1", 5, 0.5f, 12, 10, 3, "3", 1, true},
        BlowCase{"a still struck part counts as speed 1", 5, 0.5f, 12, 0, 30, "30", 1.5f, true},
        BlowCase{"a slow struck part counts as speed 1", 5, 0.5f, 12, 0.25f, 30, "30", 1.5f, true},
        BlowCase{"just above speed 1 the real speed divides", 5, 0.5f, 12, 1.2f, 25, "25", 1.5f,
                 true}));

TEST_F(BlowTest, TheStrikerIsCreditedAndAngered) {
  player->Damage = 5;
  // Taken before the blow, because only the increase is the blow's doing.
  const int angerBefore = FaceOf(player)->Count("OnAngry");
  Strike(playerFist, enemyChest, {12, 0, 0}, {0, 4, 0});  // 5 x 0.2 x 3 = 3 with resist 0.8
  EXPECT_NEAR(Lost(enemy), 3.0f, 1e-4f);
  EXPECT_NEAR(combo->amount, 0.15f, 1e-6f);
  EXPECT_EQ(FaceOf(player)->Count("OnAngry"), angerBefore + 1);
  EXPECT_NEAR(director->damageDealt(), 3.0f, 1e-4f);
}

TEST_F(BlowTest, ContactsWithinTheSameFighterOrWithoutAHitItemAreIgnored) {
  // With no speed threshold, only the same-fighter and missing-item rules can be what turns these
  // contacts away.
  player->MinHitVelocity = 0;
  Strike(playerFist, Item(player, 0), {20, 0, 0});
  EXPECT_FLOAT_EQ(Lost(player), 0);
  engine::GameObject* wall = tw.New("Wall");
  wall->AddComponent<engine::BoxCollider>();
  // This collision has no contact points, so the handler has to give up on it without needing one.
  engine::Collision c;
  c.collider = wall->GetComponent<engine::Collider>();
  c.gameObject = wall;
  playerFist->OnCollisionEnter(c);
  EXPECT_EQ(director->blowCount(), 0);
}

TEST_F(BlowTest, TheCooldownStopsASecondBlowButNotTheHeadReaction) {
  enemy->Damage = 5;
  enemy->MinHitVelocity = 10;
  RagdollItem* fist = playerFist;
  fist->resist = 0.5f;
  // The enemy's head is the striker here, moving along -x, so the normal is turned round as well.
  // The amount is 5 × 0.5 × 12 / 4 = 7.5.
  Strike(enemyHead, fist, {-12, 0, 0}, {4, 0, 0}, {1, 0, 0});
  EXPECT_NEAR(Lost(player), 7.5f, 1e-4f);
  EXPECT_FLOAT_EQ(enemy->blackoutTmr, 0.5f) << "a head striker stuns its own head";
  tw.Steps(2);  // 0.04 s later, still cooling down
  // Cleared so that a value of 0.5 after the next contact can only come from that contact.
  enemy->blackoutTmr = 0;
  Strike(enemyHead, fist, {-12, 0, 0}, {4, 0, 0}, {1, 0, 0});
  EXPECT_NEAR(Lost(player), 7.5f, 1e-4f) << "the second blow deals nothing";
  EXPECT_FLOAT_EQ(enemy->blackoutTmr, 0.5f);
  EXPECT_FLOAT_EQ(enemy->headForce, 0.0f);
  EXPECT_FLOAT_EQ(enemy->bashTmr, 0.5f);
  // The bash offset is half a unit behind the fighter, measured along its own forward direction.
  EXPECT_LT(glm::length(enemy->BashPos - enemy->transform()->forward() * -0.5f), 1e-6f);
  // Below the threshold not even the head reacts.
  tw.Seconds(0.2);
  enemy->blackoutTmr = 0;
  Strike(enemyHead, fist, {-9.99f, 0, 0});
  EXPECT_FLOAT_EQ(enemy->blackoutTmr, 0.0f);
}

TEST_F(BlowTest, DamageHiddenWhileAnEffectLivesShowsInTheNextNumber) {
  player->Damage = 5;
  player->MinHitVelocity = 5;
  enemyChest->resist = 0.5f;
  // While this effect fills the director's slot, blows still deal damage but show no number, and
  // their amounts pile up in currentDmg.
  director->CreateKnock(glm::vec3(0.0f));  // an effect from elsewhere is still alive
  Strike(playerFist, enemyChest, {9.6f, 0, 0}, {0, 10, 0});  // 2.4
  // Long enough for the second blow to count, yet short of the 0.3 s after which the effect's slot
  // empties.
  tw.Seconds(0.15);
  Strike(playerFist, enemyChest, {10.0f, 0, 0}, {0, 10, 0});  // 2.5
  EXPECT_NEAR(playerFist->currentDmg, 4.9f, 1e-4f);
  EXPECT_EQ(engine::GameObject::Find("Number"), nullptr);
  LetEffectExpire();
  // The slot is free now, so this blow shows the whole sum: 2.4 + 2.5 + 2 = 6.9.
  Strike(playerFist, enemyChest, {10.0f, 0, 0}, {0, 12.5f, 0});  // 2
  auto* numbers = engine::GameObject::Find("Number");
  ASSERT_NE(numbers, nullptr);
  EXPECT_EQ(numbers->GetComponent<game::WSUI_DmgNumbers>()->text(), "6") << "6.9 rounded down";
  EXPECT_FLOAT_EQ(playerFist->currentDmg, 0.0f);
  EXPECT_FLOAT_EQ(Item(player, 0)->currentDmg, 0.0f) << "each part keeps its own sum";
}

TEST_F(BlowTest, DamageTheEnemyDealsIsMarkedRed) {
  enemy->Damage = 5;
  enemy->MinHitVelocity = 10;
  // The player's chest has resist 0.8, so the amount is 5 × 0.2 × 12 / 4 = 3.
  Strike(enemyHead, Item(player, 0), {-12, 0, 0}, {4, 0, 0}, {1, 0, 0});
  auto* numbers = engine::GameObject::Find("Number");
  ASSERT_NE(numbers, nullptr);
  EXPECT_TRUE(numbers->GetComponent<game::WSUI_DmgNumbers>()->red());
  EXPECT_NEAR(director->damageTaken(), 3.0f, 1e-4f);
  EXPECT_EQ(engine::RunReport::fields()["blows"], 0) << "published once a frame";
  tw.Frame();
  EXPECT_EQ(engine::RunReport::fields()["blows"], 1);
}

TEST_F(BlowTest, AGoodBlowRecoilsTheStrikerAlongTheContactNormal) {
  player->Damage = 5;
  engine::Rigidbody* fist = Body(playerFist);
  const float mass = fist->mass();
  Strike(playerFist, enemyChest, {12, 0, 0}, {0, 4, 0}, {-1, 0, 0});
  // v = (12, -4, 0), |dot(unit v, n)| = 12 / |v|: an impulse of −6 × that × v.
  const glm::vec3 v(12, -4, 0);
  // |v| is about 12.65 and the dot product about 0.949, so the impulse is about -5.69 × v =
  // (-68.3, 22.8, 0); dividing by the mass gives the change in velocity.
  const glm::vec3 dv = v * (12.0f / glm::length(v)) * -6.0f / mass;
  EXPECT_LT(glm::length(fist->velocity() - (glm::vec3(12, 0, 0) + dv)), 0.05f);
}

TEST_F(BlowTest, AFatalBlowPushesTheStruckPartAlongTheStrike) {
  director->finalForce = 50.0f;
  player->Damage = 500;
  engine::Rigidbody* chest = Body(enemyChest);
  // The strike runs along z while the contact normal stays on x, so the check of v.x tells a push
  // along the strike from one along the normal. The amount, 500 × 0.2 × 12 = 1200, is meant to
  // kill outright.
  Strike(playerFist, enemyChest, {0, 0, 12}, {0, 0, 0});
  ASSERT_FALSE(enemy->isLife);
  // Both bodies are stopped after the blow, so what the chest gains in the next step comes from
  // the pending force alone: 50 / mass × the step time.
  chest->SetVelocity(glm::vec3(0.0f));
  Body(playerFist)->SetVelocity(glm::vec3(0.0f));
  // The force acts over the step that follows the contact.
  tw.Step();
  const glm::vec3 v = chest->velocity();
  EXPECT_NEAR(v.z, 50.0f / chest->mass() * engine::Time::fixedDeltaTime(), 0.06f);
  EXPECT_NEAR(v.x, 0.0f, 1e-3f);
}

TEST_F(BlowTest, AWeaponDealsItsMultiplierWithoutCreditOrEffect) {
  engine::GameObject* sword = tw.New("Sword");
  auto* rb = sword->AddComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  sword->AddComponent<engine::BoxCollider>();
  auto* weapon = sword->AddComponent<game::Vorn_Weapon>();
  weapon->damageModificator = 3.0f;
  // The parent marks whose weapon this is: its fighter's Damage goes into the amount, and its own
  // parts are spared.
  weapon->parent = player->GetComponent<game::RagdollHandler>();
  tw.Frame();
  player->Damage = 5;
  enemyChest->resist = 0.5f;
  auto strike = [&](glm::vec3 v, RagdollItem* struck) {
    rb->SetVelocity(v);
    engine::Collision c;
    c.collider = struck->GetComponent<engine::Collider>();
    c.gameObject = struck->gameObject();
    c.relativeVelocity = v;
    c.contacts.push_back({struck->transform()->position(), {-1, 0, 0}});
    weapon->OnCollisionEnter(c);
  };
  strike({9.9f, 0, 0}, enemyChest);
  EXPECT_FLOAT_EQ(Lost(enemy), 0.0f) << "too slow";
  strike({30, 0, 0}, enemyChest);
  // Speed only decides whether the hit counts. Unlike a fist's blow, 30 units a second does not
  // scale the amount.
  EXPECT_NEAR(Lost(enemy), 7.5f, 1e-4f) << "3 x 5 x 0.5, whatever the speed";
  EXPECT_FLOAT_EQ(combo->amount, 0.0f);
  EXPECT_EQ(director->clone, nullptr);
  // Repeated at once, with no time passing, so a cooldown like the fist's would leave the loss at
  // 7.5.
  strike({30, 0, 0}, enemyChest);
  EXPECT_NEAR(Lost(enemy), 15.0f, 1e-4f) << "no cooldown";
  strike({30, 0, 0}, Item(player, 0));
  EXPECT_FLOAT_EQ(Lost(player), 0.0f) << "its own holder";
}

// Only the two fighters in the ring strike, and only while alive. The director brings the next
// enemy in the moment one dies, so the beaten body, still flying from the blow that finished it,
// is no longer "the current enemy": its parts must not count as that side's blows.
class WhoStrikesTest : public BlowTest {
 public:
  // A second enemy is needed so that the director has someone to bring in when the first one dies.
  int EnemiesInLevel() const override { return 2; }
};

TEST_F(WhoStrikesTest, ABeatenBodyFlyingOffStrikesNobody) {
  player->Damage = 500;
  Strike(playerFist, enemyChest, {12, 0, 0});
  ASSERT_FALSE(enemy->isLife);
  ASSERT_EQ(director->enemyDollController(), Enemy(1)) << "the next enemy is current";
  // The killing blow's effect has to be gone first, or the null check at the end could not tell
  // whether the corpse made a new one.
  LetEffectExpire();
  const float before = player->currentHP;
  const int blows = director->blowCount();
  // Its head, flung by the finish at 300 units a second, into the player's chest.
  Strike(Item(enemy, 1), Item(player, 0), {-300, 0, 0});
  EXPECT_FLOAT_EQ(player->currentHP, before);
  EXPECT_EQ(director->blowCount(), blows);
  EXPECT_EQ(director->clone, nullptr) << "no hit effect either";
}

TEST_F(WhoStrikesTest, ADeadFighterDealsNoDamageEvenStillCountedAsFighting) {
  // Die() leaves the fighter "fighting", so the health rules alone would let its blows through.
  enemy->Die();
  ASSERT_FALSE(enemy->isLife);
  ASSERT_TRUE(enemy->fighting);
  Strike(Item(enemy, 0), Item(player, 0), {-30, 0, 0});
  EXPECT_FLOAT_EQ(Lost(player), 0.0f);
}

TEST_F(WhoStrikesTest, ABeatenBodyTakesNoBlowsAndLeavesTheNextEnemysBarAlone) {
  player->Damage = 500;
  Strike(playerFist, enemyChest, {12, 0, 0});
  ASSERT_FALSE(enemy->isLife);
  Vorn_DollController* next = Enemy(1);
  ASSERT_EQ(director->enemyDollController(), next);
  tw.Seconds(2.5);  // the next enemy walks in and takes the bar
  ASSERT_TRUE(next->isActiveAndEnabled());
  game::SliderHandler* bar = next->hp_slider.get();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(enemy->hp_slider.get(), nullptr) << "the beaten one lets go of the bar";
  // Takes the next enemy below full health, so the bar has a reading of its own that an update
  // from the corpse would disturb.
  next->ChangeHP(-10.0f);
  LetEffectExpire();
  // These readings are taken after the next enemy's own loss and before anything touches the
  // corpse, so a later difference can only come from the corpse.
  const std::string shown = bar->shownText();
  const float dealt = director->damageDealt();
  const int blows = director->blowCount();
  const float combo0 = combo->amount;
  const float corpseHP = enemy->currentHP;
  // The player's fist into the corpse, by fist and by weapon, and a scripted hit on it.
  player->Damage = 5;
  Strike(playerFist, Item(enemy, 0), {30, 0, 0});
  engine::GameObject* club = tw.New("Club");
  auto* rb = club->AddComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  club->AddComponent<engine::BoxCollider>();
  auto* weapon = club->AddComponent<game::Vorn_Weapon>();
  // Held by the player, so the club counts as the player's weapon and is not ignored for lack of
  // an owner.
  weapon->parent = player->GetComponent<game::RagdollHandler>();
  tw.Frame();
  rb->SetVelocity({30, 0, 0});
  engine::Collision c;
  c.collider = Item(enemy, 1)->GetComponent<engine::Collider>();
  c.gameObject = Item(enemy, 1)->gameObject();
  c.relativeVelocity = {30, 0, 0};
  c.contacts.push_back({Item(enemy, 1)->transform()->position(), {-1, 0, 0}});
  weapon->OnCollisionEnter(c);
  enemy->ChangeHP(-7.0f);
  EXPECT_FLOAT_EQ(enemy->currentHP, corpseHP) << "a corpse's health stays as its death left it";
  enemy->DieByFatality();  // its death sequence going on
  EXPECT_EQ(bar->shownText(), shown) << "the next enemy's bar keeps its health";
  EXPECT_FLOAT_EQ(director->damageDealt(), dealt);
  EXPECT_EQ(director->blowCount(), blows);
  EXPECT_FLOAT_EQ(combo->amount, combo0);
  EXPECT_EQ(director->clone, nullptr) << "no hit effect";
}

TEST_F(BlowTest, ATouchTooSlowToCountShowsTheCueAndDoesNoDamage) {
  // Only the player gets a cue, which is why the enemy's slow touch in the table shows nothing.
  auto* cue = player->gameObject()->AddComponent<game::SlowBlowCue>();
  cue->cueTemplate = engine::RegisterPrefab("test.TooSlow", [](engine::Transform* p) {
    engine::GameObject* go = engine::NewGameObject("TooSlow", p);
    go->AddComponent<game::WSUI_DmgNumbers>();
    return go;
  });
  player->MinHitVelocity = 10.0f;
  // The fist is a driven limb, its target pushed half a unit out, as a handle would.
  engine::GameObject* target = tw.New("FistTarget");
  player->RHand.Bone = playerFist->gameObject();
  player->RHand.Target = target;
  // The rest position is recorded before the target is moved; taken afterwards, the limb would not
  // look pushed and no cue would be due.
  player->RHand.startTargetPosition = target->transform()->position();
  player->bones.push_back(&player->RHand);
  target->transform()->SetPosition(glm::vec3(0.5f, 0.0f, 0.0f));
  struct Touch {
    const char* name;
    RagdollItem* from;
    RagdollItem* to;
    glm::vec3 velocity;
    bool shown;
  };
  // The order matters, because the pause started by one cue carries into the rows that follow; the
  // third row relies on coming straight after the second.
  const Touch touches[] = {
      {"the chest, a limb not pushed, shows nothing",
       Item(player, 0),
       enemyChest,
       {5, 0, 0},
       false},
      {"a push at 5 shows it", playerFist, enemyChest, {5, 0, 0}, true},
      {"another at once does not", playerFist, enemyHead, {5, 0, 0}, false},
      {"nor a resting touch, once the pause is over", playerFist, enemyChest, {1, 0, 0}, false},
      {"nor the enemy's slow touch, which has no cue",
       Item(enemy, 0),
       Item(player, 0),
       {-5, 0, 0},
       false},
      {"the next slow push does", playerFist, enemyChest, {6, 0, 0}, true},
  };
  int shown = 0;
  for (const Touch& t : touches) {
    SCOPED_TRACE(t.name);
    // Waits out the pause before rows that should show the cue, and also before the resting touch
    // at speed 1, so that its slowness and not the pause is what rejects it.
    if (t.shown || t.velocity.x == 1) tw.Seconds(cue->interval + 0.05);
    Strike(t.from, t.to, t.velocity);
    if (t.shown) ++shown;
    // Compared with a running total, so a cue shown in a row that should have none fails in that
    // row.
    EXPECT_EQ(cue->shown(), shown);
    engine::GameObject* word = engine::GameObject::Find("TooSlow");
    if (t.shown) {
      ASSERT_NE(word, nullptr);
      EXPECT_EQ(word->GetComponent<game::WSUI_DmgNumbers>()->text(), game::SlowBlowCue::kWord);
    }
  }
  EXPECT_FLOAT_EQ(Lost(enemy), 0.0f);
  EXPECT_FLOAT_EQ(Lost(player), 0.0f);
  EXPECT_EQ(director->clone, nullptr) << "no hit effect for a touch";
}

}  // namespace
