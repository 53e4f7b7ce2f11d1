// Scene loading by name, objects that survive loads, and the scene-loaded notification.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "support/TestWorld.h"

using engine::SceneManager;
using vorn_test::TestWorld;

namespace {

struct Marker : engine::Component {
  // The count is static because the component itself is gone by the time a test looks at it.
  static inline int destroyed = 0;
  void OnDestroy() override { ++destroyed; }
};

void BuildAlpha(engine::Scene&) {
  // The marker sits on the object that is not kept, so its OnDestroy shows that the load cleared
  // the old scene.
  engine::NewGameObject("alpha-thing")->AddComponent<Marker>();
  engine::GameObject* keeper = engine::NewGameObject("keeper");
  engine::KeepAcrossLoads(keeper);
}
void BuildBeta(engine::Scene&) {
  engine::NewGameObject("beta-thing");
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register("test.Alpha", BuildAlpha);
    SceneManager::Register("test.Beta", BuildBeta);
    // The count is shared by the whole process, so it must start from zero for each test.
    Marker::destroyed = 0;
  }
  TestWorld tw;
};

TEST_F(SceneTest, LoadSceneHappensAtTheNextFrameAndNotifies) {
  std::vector<std::string> loaded;
  // Added before the first load, so the immediate load is reported as well as the delayed one.
  SceneManager::sceneLoaded().AddListener([&](engine::Scene& s) { loaded.push_back(s.name()); });
  ASSERT_TRUE(SceneManager::LoadSceneImmediate("test.Alpha"));
  EXPECT_EQ(SceneManager::activeSceneName(), "test.Alpha");
  EXPECT_NE(engine::GameObject::Find("alpha-thing"), nullptr);

  // True means that the request was accepted; the scene changes during the frame below.
  EXPECT_TRUE(SceneManager::LoadScene("test.Beta"));
  EXPECT_EQ(SceneManager::activeSceneName(), "test.Alpha") << "not before the next frame";
  tw.Frame();
  EXPECT_EQ(SceneManager::activeSceneName(), "test.Beta");
  EXPECT_EQ(engine::GameObject::Find("alpha-thing"), nullptr);
  EXPECT_EQ(Marker::destroyed, 1);
  EXPECT_NE(engine::GameObject::Find("beta-thing"), nullptr);
  ASSERT_NE(engine::GameObject::Find("keeper"), nullptr) << "survives the load";
  // The kept object belongs to a scene of its own, and that scene does not appear among the
  // notifications checked next.
  EXPECT_EQ(engine::GameObject::Find("keeper")->scene()->name(), "Persistent");
  EXPECT_EQ(loaded, (std::vector<std::string>{"test.Alpha", "test.Beta"}));
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndChangesNothing) {
  // A known scene is loaded first, so there is an active one that the failed request could
  // disturb.
  SceneManager::LoadSceneImmediate("test.Beta");
  EXPECT_FALSE(SceneManager::LoadScene("test.Nowhere"));
  // The frame would carry out a waiting load, so it shows that the refused request left none.
  tw.Frame();
  EXPECT_EQ(SceneManager::activeSceneName(), "test.Beta");
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Error, "test.Nowhere"), 1);
}

}  // namespace
