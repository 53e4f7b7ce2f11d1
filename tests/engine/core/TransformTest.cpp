// Placement arithmetic of transforms and their hierarchy.
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "support/TestWorld.h"

using engine::Transform;
using vorn_test::TestWorld;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  TestWorld tw;
};

TEST_F(TransformTest, AxesFollowTheGameConvention) {
  Transform* t = tw.New("t")->transform();
  ExpectNear(t->forward(), {0, 0, 1});
  ExpectNear(t->right(), {1, 0, 0});
  ExpectNear(t->up(), {0, 1, 0});
  // Turning right by 90 degrees about y makes forward point along +x.
  t->SetEulerAngles({0, 90, 0});
  ExpectNear(t->forward(), {1, 0, 0});
  ExpectNear(t->right(), {0, 0, -1});
  // A positive turn about x tips forward down.
  t->SetEulerAngles({30, 0, 0});
  EXPECT_LT(t->forward().y, 0.0f);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  const glm::vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 350}, {80, 120, 5}};
  for (const glm::vec3& e : cases) {
    Transform* t = tw.New("e")->transform();
    t->SetEulerAngles(e);
    const glm::quat back = engine::QuatFromEuler(t->eulerAngles());
    EXPECT_GT(std::fabs(glm::dot(back, t->rotation())), 0.9999f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST_F(TransformTest, ChildFollowsParentAndConvertsPoints) {
  Transform* parent = tw.New("p")->transform();
  Transform* child = tw.New("c", parent)->transform();
  child->SetLocalPosition({1, 0, 0});
  parent->SetPosition({0, 5, 0});
  parent->SetEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  ExpectNear(child->position(), {0, 5, -2});
  ExpectNear(parent->TransformPoint({1, 0, 0}), child->position());
  ExpectNear(parent->InverseTransformPoint(child->position()), {1, 0, 0});
  ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(parent->TransformVector({0, 0, 1}), {2, 0, 0});
  ExpectNear(child->lossyScale(), {2, 2, 2});
  ExpectNear(child->forward(), parent->forward());
}

TEST_F(TransformTest, SetParentKeepsOrResetsTheWorldPlacement) {
  Transform* parent = tw.New("p")->transform();
  parent->SetPosition({10, 0, 0});
  Transform* a = tw.New("a")->transform();
  a->SetPosition({1, 2, 3});
  a->SetParent(parent, true);
  ExpectNear(a->position(), {1, 2, 3});
  ExpectNear(a->localPosition(), {-9, 2, 3});

  Transform* b = tw.New("b")->transform();
  b->SetPosition({1, 2, 3});
  b->SetParent(parent, false);
  ExpectNear(b->localPosition(), {1, 2, 3});
  ExpectNear(b->position(), {11, 2, 3});

  // A parent cannot become its own grandchild.
  Transform* c = tw.New("c", a)->transform();
  parent->SetParent(c);
  EXPECT_EQ(parent->parent(), nullptr);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Error, "descendant"), 1);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
  auto* off = tw.New("off");
  off->SetActive(false);
  auto* go = tw.New("go");
  go->transform()->SetParent(off->transform());
  EXPECT_FALSE(go->activeInHierarchy());
  go->transform()->SetParent(nullptr);
  EXPECT_TRUE(go->activeInHierarchy());
}

TEST_F(TransformTest, MovesAndLookAt) {
  Transform* t = tw.New("t")->transform();
  t->SetEulerAngles({0, 90, 0});
  t->Translate({0, 0, 1});
  ExpectNear(t->position(), {1, 0, 0});
  t->Translate({0, 0, 1}, engine::Space::World);
  ExpectNear(t->position(), {1, 0, 1});
  t->LookAt(glm::vec3(1, 0, 10));
  ExpectNear(t->forward(), {0, 0, 1});
  t->LookAt(glm::vec3(1, 10, 1));  // straight up: still a valid rotation
  ExpectNear(t->forward(), {0, 1, 0});
  t->SetRotation(glm::quat(1, 0, 0, 0));
  t->Rotate({0, 0, 1}, 90.0f);
  ExpectNear(t->right(), {0, 1, 0});
}

TEST_F(TransformTest, VersionGrowsForOwnAndInheritedChanges) {
  Transform* parent = tw.New("p")->transform();
  Transform* child = tw.New("c", parent)->transform();
  const auto v0 = child->version();
  parent->SetPosition({1, 0, 0});
  const auto v1 = child->version();
  EXPECT_GT(v1, v0);
  child->SetWorldPoseFromSimulation({2, 0, 0}, glm::quat(1, 0, 0, 0));
  const auto v2 = child->version();
  // A change right after a simulated write must still be seen.
  child->SetPosition({3, 0, 0});
  EXPECT_GT(child->version(), v2);
  ExpectNear(child->localPosition(), {2, 0, 0});
}

// A move of a parent stops at transforms below it that nobody has read since they changed; each
// read, of the placement or only of the version, must make the next move reach that transform
// again, however deep it sits and whichever ancestor moves.
TEST_F(TransformTest, EveryMoveAfterAReadIsSeenBelow) {
  Transform* a = tw.New("a")->transform();
  Transform* b = tw.New("b", a)->transform();
  Transform* c = tw.New("c", b)->transform();
  Transform* d = tw.New("d", c)->transform();
  d->SetLocalPosition({0, 0, 1});
  struct Move {
    const char* name;
    Transform* moved;
    glm::vec3 to;
    bool readPlacement;  // read d's position before the move, or only its version
  };
  const Move moves[] = {
      {"root, version read", a, {1, 0, 0}, false},
      {"root again", a, {2, 0, 0}, false},
      {"middle", c, {0, 1, 0}, false},
      {"root after the middle", a, {3, 0, 0}, true},
      {"direct parent", c, {0, 2, 0}, true},
      {"root, placement read", a, {4, 0, 0}, true},
      {"root, version read again", a, {5, 0, 0}, false},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    if (m.readPlacement)
      ExpectNear(d->position(), a->localPosition() + c->localPosition() + glm::vec3(0, 0, 1));
    const auto before = d->version();
    m.moved->SetLocalPosition(m.to);
    EXPECT_NE(d->version(), before);
  }
  ExpectNear(d->position(), {5, 2, 1});
  // A move below an unread one, then one above it: the deepest placement follows both.
  b->SetLocalPosition({0, 5, 0});
  a->SetLocalPosition({10, 0, 0});
  c->SetLocalPosition({0, 0, 2});
  ExpectNear(d->position(), {10, 5, 3});
  ExpectNear(c->position(), {10, 5, 2});
}

// A body's transform read by physics sits below a parent nobody reads (a fighter's root moved by
// code); moving the parent twice between two reads is two changes.
TEST_F(TransformTest, VersionReadBelowAnUnreadParent) {
  Transform* root = tw.New("root")->transform();
  Transform* body = tw.New("body", root)->transform();
  root->SetPosition({1, 0, 0});
  const auto seen = body->version();
  root->SetPosition({2, 0, 0});
  const auto afterFirst = body->version();
  EXPECT_NE(afterFirst, seen);
  root->SetPosition({3, 0, 0});
  EXPECT_NE(body->version(), afterFirst);
  ExpectNear(body->position(), {3, 0, 0});
  // The simulation writing the parent drags the child along as well.
  const auto beforeSim = body->version();
  root->SetWorldPoseFromSimulation({4, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_NE(body->version(), beforeSim);
  ExpectNear(body->position(), {4, 0, 0});
}

TEST_F(TransformTest, FindByRelativePath) {
  Transform* root = tw.New("Body")->transform();
  Transform* arm = tw.New("Arm", root)->transform();
  Transform* hand = tw.New("Hand", arm)->transform();
  EXPECT_EQ(root->Find("Arm/Hand"), hand);
  EXPECT_EQ(root->Find(""), root);
  EXPECT_EQ(root->Find("Arm/Foot"), nullptr);
  EXPECT_EQ(root->GetChild(0), arm);
  EXPECT_EQ(root->GetChild(1), nullptr);
}

// The world matrix is worked out without the full products of translate, rotate and scale: it
// must still equal them bit for bit (physics and drawing compare and hash these numbers), zeros'
// signs included, for turns along the axes, zero and negative offsets and odd scales.
TEST_F(TransformTest, WorldMatrixEqualsTheFullProductToTheBit) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-3.0f, 3.0f);
  const float nz = -0.0f;
  const glm::vec3 offsets[] = {{0, 0, 0}, {nz, nz, nz}, {1.5f, nz, -2}, {0, 0.25f, 0}};
  const glm::quat turns[] = {glm::quat(1, 0, 0, 0),
                             glm::quat(1, nz, nz, nz),
                             glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)),
                             glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0)),
                             glm::quat(-1, 0, 0, 0),
                             glm::normalize(glm::quat(0.9f, 0.2f, -0.3f, 0.1f))};
  const glm::vec3 scales[] = {{1, 1, 1}, {2, 0.5f, 3}, {-1, 1, 1}, {0, 1, 1}, {nz, 1, 2}};
  Transform* parent = tw.New("parent")->transform();
  Transform* child = tw.New("child", parent)->transform();
  Transform* alone = tw.New("alone")->transform();  // its world matrix is its local one
  auto bits = [](const glm::mat4& m, int c, int r) {
    return std::bit_cast<std::uint32_t>(m[c][r]);
  };
  for (int k = 0; k < 400; ++k) {
    // Every mix of the special values, then random placements.
    const bool special = k < 120;
    const glm::vec3 p = special ? offsets[k % 4] : glm::vec3(u(rng), u(rng), u(rng));
    const glm::quat q =
        special ? turns[(k / 4) % 6] : glm::normalize(glm::quat(u(rng), u(rng), u(rng), u(rng)));
    const glm::vec3 s = special ? scales[(k / 24) % 5] : glm::vec3(u(rng), u(rng), u(rng));
    parent->SetLocalPosition({u(rng), u(rng), u(rng)});
    parent->SetLocalRotation(glm::normalize(glm::quat(u(rng), u(rng), u(rng), u(rng))));
    child->SetLocalPosition(p);
    child->SetLocalRotation(q);
    child->SetLocalScale(s);
    alone->SetLocalPosition(p);
    alone->SetLocalRotation(q);
    alone->SetLocalScale(s);
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), child->localPosition()) *
                            glm::mat4_cast(child->localRotation()) *
                            glm::scale(glm::mat4(1.0f), child->localScale());
    const glm::mat4 expected = parent->localToWorldMatrix() * local;
    const glm::mat4& got = child->localToWorldMatrix();
    const glm::mat4& gotAlone = alone->localToWorldMatrix();
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        ASSERT_EQ(bits(got, c, r), bits(expected, c, r))
            << "case " << k << " [" << c << "][" << r << "]";
        ASSERT_EQ(bits(gotAlone, c, r), bits(local, c, r))
            << "case " << k << " alone [" << c << "][" << r << "]";
      }
    }
  }
}

// The inverse a parent keeps for setting world placements below it follows each of its moves:
// its own, its parent's, a new parent, a change of scale.
TEST_F(TransformTest, WorldSettersBelowAMovingParentLandWhereAsked) {
  Transform* grand = tw.New("grand")->transform();
  Transform* parent = tw.New("parent", grand)->transform();
  Transform* other = tw.New("other")->transform();
  other->SetPosition({-4, 1, 2});
  Transform* child = tw.New("child", parent)->transform();
  struct Move {
    const char* name;
    void (*apply)(Transform* grand, Transform* parent, Transform* other);
  };
  const Move moves[] = {
      {"the parent moves",
       [](Transform*, Transform* p, Transform*) {
         p->SetPosition({1, 2, 3});
       }},
      {"the parent turns",
       [](Transform*, Transform* p, Transform*) {
         p->SetEulerAngles({0, 35, 10});
       }},
      {"the grandparent moves",
       [](Transform* g, Transform*, Transform*) {
         g->SetPosition({-2, 0, 5});
       }},
      {"the parent is rescaled",
       [](Transform*, Transform* p, Transform*) {
         p->SetLocalScale({2, 2, 2});
       }},
      {"the parent gets another parent",
       [](Transform*, Transform* p, Transform* o) { p->SetParent(o, false); }},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    child->SetPosition({0.5f, 1, -1});  // the parent's inverse is read and kept
    ExpectNear(child->position(), {0.5f, 1, -1});
    m.apply(grand, parent, other);
    child->SetPosition({3, -1, 2});
    ExpectNear(child->position(), {3, -1, 2});
    ExpectNear(parent->InverseTransformPoint(child->position()), child->localPosition());
  }
}

}  // namespace
