// The rag-doll body: drags recorded at creation, limp at death, back at revival; the authoring
// checks.
#include <gtest/gtest.h>

#include "engine/physics/Joint.h"
#include "game/FightFixture.h"

namespace {

using game::RagdollHandler;

// A loose body of 12 parts, every third one a box, with distinct drags.
RagdollHandler* MakeBody(vorn_test::TestWorld& tw, int parts = 12) {
  engine::GameObject* root = tw.New("Body");
  // The handler is added before its list is filled, yet creation must record every part's drag.
  // The scope therefore stays open until the function returns, by which time all the parts are in
  // place.
  engine::BuildScope scope;
  auto* body = root->AddComponent<RagdollHandler>();
  engine::Rigidbody* previous = nullptr;
  for (int i = 0; i < parts; ++i) {
    engine::GameObject* part = tw.New("part" + std::to_string(i), root->transform());
    part->transform()->SetLocalPosition(glm::vec3(0.0f, static_cast<float>(i), 0.0f));
    // Parts 0, 3, 6 and 9 of the default twelve get boxes, which is where the four main items
    // expected below come from.
    if (i % 3 == 0)
      part->AddComponent<engine::BoxCollider>();
    else
      part->AddComponent<engine::SphereCollider>();
    auto* rb = part->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetIsKinematic(true);
    // Part i gets drag 0.1 × i, so a value restored to the wrong index would show; part 3 has the
    // 0.3 that the inspection test looks for.
    rb->SetDrag(0.1f * static_cast<float>(i));
    // Each part is jointed to the one before it, a chain in which the first part has no joint of
    // its own.
    if (previous) part->AddComponent<engine::CharacterJoint>()->SetConnectedBody(previous);
    previous = rb;
    body->ragdoll.push_back(rb);
  }
  return body;
}

TEST(RagdollHandlerTest, CreationRecordsEveryDragAndTheBoxParts) {
  vorn_test::TestWorld tw;
  RagdollHandler* body = MakeBody(tw);
  EXPECT_EQ(body->mainItems.size(), 4u);
  ASSERT_EQ(body->oldDrags.size(), 12u);
  for (size_t i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(body->oldDrags[i], 0.1f * static_cast<float>(i));
}

class RagdollDeathTest : public vorn_test::FightFixture {};

TEST_F(RagdollDeathTest, DragsGoToFinalDragAtDeathAndBackAtRevival) {
  MakeFight(1);
  BeginFirstFight();
  director->finalDrag = 4.0f;
  auto* body = player->GetComponent<RagdollHandler>();
  // A copy taken before the first death, so the checks do not depend on what the handler does to
  // its own record later.
  const std::vector<float> created = body->oldDrags;
  ASSERT_EQ(created.size(), body->ragdoll.size());
  // Made kinematic first, so that finding the parts non-kinematic after death proves that death
  // switched them.
  for (auto& part : body->ragdoll) part->SetIsKinematic(true);

  player->ChangeHP(-1000);
  for (auto& part : body->ragdoll) {
    EXPECT_FLOAT_EQ(part->drag(), 4.0f);
    EXPECT_FALSE(part->isKinematic());
  }
  player->ContinueGame();
  for (size_t i = 0; i < body->ragdoll.size(); ++i) {
    EXPECT_FLOAT_EQ(body->ragdoll[i]->drag(), created[i]);
    EXPECT_FALSE(body->ragdoll[i]->isKinematic()) << "revival brings back drags only";
  }
  // A second death and revival go the same way.
  player->ChangeHP(-1000);
  director->result = false;
  EXPECT_FLOAT_EQ(body->ragdoll[0]->drag(), 4.0f);
  player->ContinueGame();
  EXPECT_FLOAT_EQ(body->ragdoll[0]->drag(), created[0]);
}

// With mainItems already filled, creation records no drags. ResetDrag then has nothing to bring
// back, and the part's own 0.3 stays replaced by the final drag.
TEST(RagdollHandlerTest, ABodyWithSceneFilledMainItemsKeepsFinalDragAfterRevival) {
  vorn_test::TestWorld tw;
  engine::GameObject* root = tw.New("Body");
  RagdollHandler* body;
  engine::Rigidbody* rb;
  {
    engine::BuildScope scope;
    body = root->AddComponent<RagdollHandler>();
    engine::GameObject* part = tw.New("part", root->transform());
    part->AddComponent<engine::BoxCollider>();
    rb = part->AddComponent<engine::Rigidbody>();
    rb->SetDrag(0.3f);
    body->ragdoll = {rb};
    body->mainItems = {rb};
  }
  // Checked after the inner block, since the handler's creation has to be finished before an empty
  // record means anything.
  EXPECT_TRUE(body->oldDrags.empty());
  body->ActivateRagdoll();
  body->ResetDrag();
  // No director is made in this test, so the final drag is the default one.
  EXPECT_FLOAT_EQ(rb->drag(), game::UI_Vorn_MainCanvas::kDefaultFinalDrag);
}

TEST(RagdollHandlerTest, InspectionJudgesThePartsBeforeTheFirstMissingOne) {
  vorn_test::TestWorld tw;
  RagdollHandler* body = MakeBody(tw, 4);
  EXPECT_TRUE(body->CheckKinematic(true));
  EXPECT_FALSE(body->CheckKinematic(false));
  EXPECT_FALSE(body->CheckRagdollItemData());
  body->UpdateRagdollItemData();
  EXPECT_TRUE(body->CheckRagdollItemData());

  namespace RC = engine::RigidbodyConstraints;
  // The two flags stand for the position and rotation axes and must match exactly: FreezeAll fails
  // a request for either one alone, and FreezePosition fails a request for both.
  for (auto& part : body->ragdoll) part->SetConstraints(RC::FreezeAll);
  EXPECT_FALSE(body->CheckFreezeAll(true, false)) << "exactly the position axes, nothing more";
  EXPECT_FALSE(body->CheckFreezeAll(false, true));
  for (auto& part : body->ragdoll) part->SetConstraints(RC::FreezePosition);
  EXPECT_TRUE(body->CheckFreezeAll(true, false));
  EXPECT_FALSE(body->CheckFreezeAll(true, true));

  body->ChangeTriggerColliders(true);
  EXPECT_TRUE(body->CheckTrigger(true));
  // A part switched back after a missing one is not judged.
  engine::DestroyImmediate(body->ragdoll[2]);
  // Part 3 now contradicts the question asked, but the walk stops at missing part 2, so only parts
  // 0 and 1 are judged and the answer stays true.
  body->ragdoll[3]->SetIsKinematic(false);
  EXPECT_TRUE(body->CheckKinematic(true));
  body->ChangeDrag(7.0f);
  EXPECT_FLOAT_EQ(body->ragdoll[1]->drag(), 7.0f);
  EXPECT_FLOAT_EQ(body->ragdoll[3]->drag(), 0.3f) << "past the missing part";
}

TEST(RagdollHandlerTest, DeleteRagdollItemsRemovesUpToTheMissingPartAndEmptiesTheLists) {
  vorn_test::TestWorld tw;
  RagdollHandler* body = MakeBody(tw, 5);
  // The objects are fetched before the call because it empties the list they are reached through.
  engine::GameObject* first = body->ragdoll[0]->gameObject();
  engine::GameObject* second = body->ragdoll[1]->gameObject();
  engine::GameObject* fourth = body->ragdoll[3]->gameObject();
  // With part 2 gone, parts 0 and 1 are stripped while part 3 keeps its body, even though the list
  // itself is emptied completely.
  engine::DestroyImmediate(body->ragdoll[2]);
  EXPECT_FALSE(body->CheckDestroyRagdollSystem());
  body->DeleteRagdollItems();
  EXPECT_TRUE(body->ragdoll.empty());
  EXPECT_TRUE(body->mainItems.empty());
  EXPECT_TRUE(body->CheckDestroyRagdollSystem());
  for (engine::GameObject* go : {first, second}) {
    EXPECT_EQ(go->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(go->GetComponent<engine::Collider>(), nullptr);
    EXPECT_EQ(go->GetComponent<engine::Joint>(), nullptr);
  }
  EXPECT_NE(fourth->GetComponent<engine::Rigidbody>(), nullptr) << "beyond the missing part";
  tw.Steps(3);  // the world goes on without the removed bodies
}

}  // namespace
