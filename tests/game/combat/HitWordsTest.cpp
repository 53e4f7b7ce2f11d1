// Hit words: a random word of the list, popped by the word's animation; an empty list is a
// content mistake that is said once and shows nothing.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "game/combat/UI_OnHitTextPopup.h"
#include "support/TestWorld.h"

namespace {

// Handles to the pieces of one popup, so a test can call Pop and then compare the label's text
// with the animator's state.
struct Words {
  game::UI_OnHitTextPopup* popup = nullptr;
  engine::Text* label = nullptr;
  engine::Animator* animator = nullptr;
};

// As the HUD builds it: the label carries the word's animation.
Words MakeWords(std::vector<std::string> texts) {
  Words w;
  engine::GameObject* go = engine::NewUiObject("HitTexts");
  engine::GameObject* label = engine::NewUiObject("Word", go->transform());
  w.label = label->AddComponent<engine::Text>();
  w.animator = label->AddComponent<engine::Animator>();
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns Words.
  EXPECT_TRUE(w.animator->SetController("anim/hit_word.json"));
  w.popup = go->AddComponent<game::UI_OnHitTextPopup>();
  w.popup->Texts = std::move(texts);
  w.popup->MyText = w.label;
  w.popup->Anmtr = w.animator;
  return w;
}

TEST(HitWordsTest, PopShowsAWordOfTheListAndPlaysThePop) {
  vorn_test::TestWorld tw;
  // A set, so the final comparison with the words seen ignores order and repeats.
  const std::set<std::string> list{"BAM!", "POW!", "WHACK!"};
  Words w = MakeWords({list.begin(), list.end()});
  tw.Frame();
  EXPECT_EQ(w.animator->GetCurrentStateName(), "hidden");
  EXPECT_FLOAT_EQ(w.label->color.a, 0.0f) << "nothing shows before a blow";

  std::set<std::string> seen;
  // With three equally likely words, 40 pops miss one of them with a chance of about 3 × (2/3)^40,
  // under one in a million.
  for (int i = 0; i < 40; ++i) {
    w.popup->Pop();
    EXPECT_TRUE(list.count(w.label->text)) << w.label->text;
    seen.insert(w.label->text);
    tw.Frame();
    // One frame after Pop the animator may still be blending, so pop counts either as the current
    // state or as the one being entered.
    EXPECT_TRUE(w.animator->IsInState("pop") || w.animator->GetNextStateName() == "pop");
  }
  EXPECT_EQ(seen, list) << "every word can come up";

  tw.Seconds(0.3);
  EXPECT_TRUE(w.animator->IsInState("pop"));
  EXPECT_GT(w.label->color.a, 0.9f) << "the word is up";
  EXPECT_NEAR(w.label->transform()->localScale().x, 1.0f, 0.1f) << "settled after the burst";
  tw.Seconds(1.0);
  EXPECT_EQ(w.animator->GetCurrentStateName(), "hidden") << "and gone again";
  EXPECT_FLOAT_EQ(w.label->color.a, 0.0f);
}

TEST(HitWordsTest, AnEmptyListWarnsOnceAndShowsNothing) {
  vorn_test::TestWorld tw;
  Words w = MakeWords({});
  // Set by hand, so the check after the loop shows that no Pop wrote to the label.
  w.label->text = "";
  tw.Frame();
  for (int i = 0; i < 5; ++i) {
    w.popup->Pop();
    tw.Frame();
  }
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "UI_OnHitTextPopup"), 1);
  EXPECT_EQ(w.label->text, "");
  EXPECT_EQ(w.animator->GetCurrentStateName(), "hidden") << "no pop without a word";
}

// With a single word in the list the pick is certain, and shownText must report it even though
// there is no label to carry it.
TEST(HitWordsTest, WorksWithoutLabelOrAnimator) {
  vorn_test::TestWorld tw;
  auto* popup = engine::NewUiObject("Bare")->AddComponent<game::UI_OnHitTextPopup>();
  popup->Texts = {"NICE!"};
  popup->Pop();
  EXPECT_EQ(popup->shownText(), "NICE!");
}

}  // namespace
