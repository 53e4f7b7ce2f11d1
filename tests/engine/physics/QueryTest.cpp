/*
 * Checks ray and sphere queries against a fixed row of boxes along the x axis. SetUp builds the
 * row before each test, and the tests then query it as it stands or move, scale, disable or strip
 * an object first. Expected distances follow from the layout: a box 1 m wide has its near face
 * half a metre before its centre, so the boxes at 4, 6 and 8 are hit at 3.5, 5.5 and 7.5.
 */
#include "tests/engine/physics/PhysicsTestKit.h"

namespace vorn_test {
namespace {

using engine::Physics;
using engine::RaycastHit;

// Along +x from the origin: a trigger at 2, then boxes on layers 0 (at 4), 8 (at 6) and 9 (at 8),
// each 1 m wide; the box on layer 8 is a body, the others are static.
class QueryTest : public PhysicsTest {
 protected:
  void SetUp() override {
    Box("Zone", {2, 0, 0}, {1, 1, 1}, 0)->GetComponent<engine::Collider>()->SetIsTrigger(true);
    Box("Plain", {4, 0, 0}, {1, 1, 1}, 0);
    engine::GameObject* enemy = Box("Enemy", {6, 0, 0}, {1, 1, 1}, 1.0f);
    enemy->SetLayer(8);
    // Kinematic, so gravity does not pull it off the ray's line in the tests that step the world.
    Body(enemy)->SetIsKinematic(true);
    Box("Wall", {8, 0, 0}, {1, 1, 1}, 0)->SetLayer(9);
  }
};

TEST_F(QueryTest, RaycastFindsTheNearestHitOnTheMaskedLayers) {
  struct Case {
    int mask;
    float maxDistance;
    const char* expected;  // null: no hit
    float distance;
  };
  const Case cases[] = {
      {engine::LayerMask::kAllLayers, 100, "Plain", 3.5f},
      {1 << 8, 100, "Enemy", 5.5f},
      {1 << 9, 100, "Wall", 7.5f},
      {(1 << 8) | (1 << 9), 100, "Enemy", 5.5f},
      {1 << 3, 100, nullptr, 0},
      {engine::LayerMask::kAllLayers, 3.0f, nullptr, 0},  // ends before the first box
      {1 << 9, 7.6f, "Wall", 7.5f},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 2 on purpose: hit distances and the maximum length must still come
    // out in metres, not in multiples of the direction. The wall at 7.5 is thus within 7.6.
    const bool found = Physics::Raycast({0, 0, 0}, {2, 0, 0}, &hit, c.maxDistance, c.mask);
    ASSERT_EQ(found, c.expected != nullptr) << "mask " << c.mask << " length " << c.maxDistance;
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  }
}

TEST_F(QueryTest, RaycastReportsTheBodyOfWhatItHits) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100, 1 << 8));
  EXPECT_EQ(hit.rigidbody, Body(engine::GameObject::Find("Enemy")));
  EXPECT_EQ(hit.transform, engine::GameObject::Find("Enemy")->transform());
  // The same hit is used again, so the body left from the first ray must be replaced by null when
  // the static box is struck.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(QueryTest, RaycastAllReturnsEveryHitNearestFirstWithoutTriggers) {
  auto hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->gameObject()->name(), "Plain");
  EXPECT_EQ(hits[1].collider->gameObject()->name(), "Enemy");
  EXPECT_EQ(hits[2].collider->gameObject()->name(), "Wall");
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100, ~(1 << 8)).size(), 2u);
}

TEST_F(QueryTest, DegenerateRaysHitNothing) {
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, &hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 0.0f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, -5.0f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {NAN, 0, 0}, &hit));
  // A null hit is allowed for callers that only want a yes or no.
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, nullptr));
}

TEST_F(QueryTest, MovedAndDisabledCollidersAreSeenAtOnce) {
  engine::GameObject* plain = engine::GameObject::Find("Plain");
  plain->transform()->SetPosition({4, 5, 0});
  tw.Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Enemy");
  engine::GameObject::Find("Enemy")->SetActive(false);
  // No step runs between the deactivation and this ray, unlike after the move above, so the query
  // itself must leave out the disabled collider.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Wall");
}

TEST_F(QueryTest, ScaledColliderIsRebuiltAtItsNewSize) {
  engine::GameObject* plain = engine::GameObject::Find("Plain");
  plain->transform()->SetLocalScale({3, 1, 1});
  tw.Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Plain");
  // Scaled to 3 m about its centre at 4, the box now begins at 4 - 1.5 = 2.5.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST_F(QueryTest, ColliderOutlivingItsBodyBecomesStatic) {
  engine::GameObject* enemy = engine::GameObject::Find("Enemy");
  // With the body no longer kinematic, gravity would move the object if any of the body were left
  // in the simulation; the 30 frames give that time to show.
  Body(enemy)->SetIsKinematic(false);
  engine::Destroy(Body(enemy));
  tw.Frames(30);
  EXPECT_NEAR(enemy->transform()->position().y, 0.0f, 1e-5f) << "nothing pulls it down any more";
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100, 1 << 8));
  EXPECT_EQ(hit.collider, Col(enemy));
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(Physics::bodyCount(), 0);
}

TEST_F(QueryTest, OverlapSphereFindsCollidersItTouchesIncludingTriggers) {
  // Sorted, so the test does not depend on the order in which colliders are returned.
  auto names = [](const std::vector<engine::Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject()->name());
    std::sort(out.begin(), out.end());
    return out;
  };
  // The sphere spans 2.3 to 3.7 on x, reaching the trigger that ends at 2.5 and the box that
  // begins at 3.5.
  EXPECT_EQ(names(Physics::OverlapSphere({3, 0, 0}, 0.7f)),
            (std::vector<std::string>{"Plain", "Zone"}));
  // This one spans 6.3 to 7.7 and touches both Enemy and Wall; the mask leaves only the wall.
  EXPECT_EQ(names(Physics::OverlapSphere({7, 0, 0}, 0.7f, 1 << 9)),
            (std::vector<std::string>{"Wall"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 10, 0}, 1.0f).empty());
}

}  // namespace
}  // namespace vorn_test
