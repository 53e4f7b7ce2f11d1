// The finishing blow's glow: it rides its striking parts and goes out by itself after its
// lifetime of real time, however slow the game runs.
#include <gtest/gtest.h>

#include "content/effects/FightEffects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "game/combat/FinishingGlow.h"
#include "support/TestWorld.h"

namespace {

// Builds one glow over a fist and a foot, then switches it on twice, first at normal speed and
// then at 0.4 of it. Each pass moves the fist while the glow burns and expects the glow's children
// to follow their parts in the order the parts were given. The second pass reuses the same object,
// so it also shows that switching the glow on again restarts its lifetime.
TEST(FinishingGlowTest, RidesItsPartsAndGoesOutAfterItsLifetimeOfRealTime) {
  vorn_test::TestWorld tw;
  engine::GameObject* fist = tw.New("Fist");
  engine::GameObject* foot = tw.New("Foot");
  engine::GameObject* fx = nullptr;
  {
    engine::BuildScope scope;
    fx = content::BuildFinishingGlow(nullptr, "Glow", {fist->transform(), foot->transform()});
  }
  ASSERT_NE(fx, nullptr);
  EXPECT_FALSE(fx->activeSelf()) << "built switched off";
  auto* glow = fx->GetComponent<game::FinishingGlow>();
  ASSERT_NE(glow, nullptr);
  ASSERT_EQ(fx->transform()->childCount(), 2);

  for (float scale : {1.0f, 0.4f}) {
    SCOPED_TRACE(scale);
    engine::Time::SetTimeScale(scale);
    fist->transform()->SetPosition(glm::vec3(1.0f, 2.0f, 0.0f));
    fx->SetActive(true);
    tw.Seconds(0.5);
    fist->transform()->SetPosition(glm::vec3(-1.0f, 1.5f, 0.5f));
    tw.Frame();
    EXPECT_EQ(fx->transform()->GetChild(0)->position(), fist->transform()->position());
    EXPECT_EQ(fx->transform()->GetChild(1)->position(), foot->transform()->position());
    EXPECT_GT(fx->transform()->GetChild(0)->localScale().x, 0.0f);
    // With the 0.5 s above, this stops about 0.1 s short of the lifetime, and the next 0.2 s
    // passes it.
    tw.Seconds(glow->lifetime - 0.6);
    EXPECT_TRUE(fx->activeSelf()) << "still glowing short of its lifetime";
    tw.Seconds(0.2);
    EXPECT_FALSE(fx->activeSelf()) << "out once its lifetime of real time has passed";
  }
  engine::Time::SetTimeScale(1.0f);
}

}  // namespace
