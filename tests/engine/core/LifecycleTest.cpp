// The order in which the runtime calls components, and who gets called at all.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "engine/core/SceneManager.h"
#include "support/TestWorld.h"

using engine::Component;
using engine::GameObject;
using vorn_test::TestWorld;

namespace {

std::vector<std::string>* g_calls = nullptr;

// Records every lifecycle call as "<tag>.<Method>".
class Recorder : public Component {
 public:
  std::string tag = "r";
  void Record(const char* what) {
    if (g_calls) g_calls->push_back(tag + "." + what);
  }
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void Update() override { Record("Update"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void OnBeforeRender() override { Record("OnBeforeRender"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Record("Quit"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), entry));
  }
  std::vector<std::string> calls;
  TestWorld tw;
};

TEST_F(LifecycleTest, OneFrameRunsTheCallsInOrder) {
  GameObject* go = tw.New("a");
  go->AddComponent<Recorder>();
  // Exactly one physics step in this frame.
  tw.Frame(engine::Time::fixedDeltaTime());
  const std::vector<std::string> expected = {"r.Awake",         "r.OnEnable", "r.Start",
                                             "r.FixedUpdate",   "r.Update",   "r.LateUpdate",
                                             "r.OnBeforeRender"};
  EXPECT_EQ(calls, expected);

  calls.clear();
  engine::Destroy(go);
  EXPECT_TRUE(calls.empty()) << "Destroy takes effect at the end of the frame";
  tw.Frame(0.0f);
  const std::vector<std::string> end = {"r.Update", "r.LateUpdate", "r.OnBeforeRender",
                                        "r.OnDisable", "r.OnDestroy"};
  EXPECT_EQ(calls, end);
}

// Components that override only some callbacks: the world skips the ones a type leaves empty,
// so what is left must still arrive, in the order of the objects, whether the override is the
// type's own, inherited from a base in between, or private.
struct OnlyLate : Component {
  void LateUpdate() override { g_calls->push_back("late.LateUpdate"); }
};
struct UpdatingBase : Component {
  void Update() override { g_calls->push_back("derived.Update"); }
};
struct InheritsUpdate : UpdatingBase {};
class PrivateFixed : public Component {
  void FixedUpdate() override { g_calls->push_back("private.FixedUpdate"); }
};
struct OnlyStart : Component {
  void Start() override { g_calls->push_back("start.Start"); }
};

TEST_F(LifecycleTest, ComponentsGetTheCallbacksTheyOverrideInObjectOrder) {
  auto* first = tw.New("first")->AddComponent<Recorder>();
  first->tag = "a";
  tw.New("late")->AddComponent<OnlyLate>();
  tw.New("derived")->AddComponent<InheritsUpdate>();
  tw.New("private")->AddComponent<PrivateFixed>();
  tw.New("start")->AddComponent<OnlyStart>();
  tw.New("silent")->AddComponent<Component>();
  auto* last = tw.New("last")->AddComponent<Recorder>();
  last->tag = "z";
  calls.clear();  // Awake and OnEnable ran at creation
  // Exactly one physics step in this frame.
  tw.Frame(engine::Time::fixedDeltaTime());
  const std::vector<std::string> expected = {
      "a.Start",          "start.Start",         "z.Start",
      "a.FixedUpdate",    "private.FixedUpdate", "z.FixedUpdate",
      "a.Update",         "derived.Update",      "z.Update",
      "a.LateUpdate",     "late.LateUpdate",     "z.LateUpdate",
      "a.OnBeforeRender", "z.OnBeforeRender"};
  EXPECT_EQ(calls, expected);
}

TEST_F(LifecycleTest, BuildersSetFieldsBeforeAwake) {
  std::string seenInAwake;
  struct Reader : Component {
    std::string value = "default";
    std::string* out = nullptr;
    void Awake() override {
      if (out) *out = value;
    }
  };
  {
    engine::BuildScope scope;
    auto* r = tw.New("b")->AddComponent<Reader>();
    r->value = "from builder";
    r->out = &seenInAwake;
    EXPECT_EQ(seenInAwake, "") << "Awake waits for the end of the build";
  }
  EXPECT_EQ(seenInAwake, "from builder");
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponentsAreSkipped) {
  GameObject* parent = tw.New("parent");
  GameObject* child = tw.New("child", parent->transform());
  auto* c = child->AddComponent<Recorder>();
  c->tag = "child";
  GameObject* other = tw.New("other");
  auto* d = other->AddComponent<Recorder>();
  d->tag = "disabled";
  d->SetEnabled(false);
  tw.Frame();
  calls.clear();

  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(Count("child.OnDisable"), 1);
  tw.Frames(3);
  EXPECT_EQ(Count("child.Update"), 0);
  EXPECT_EQ(Count("disabled.Update"), 0);
  EXPECT_EQ(Count("disabled.Start"), 0) << "Start waits until the component is enabled";
  EXPECT_EQ(Count("disabled.Awake"), 0) << "Awake ran in the first frame, before clear()";

  parent->SetActive(true);
  d->SetEnabled(true);
  tw.Frame();
  EXPECT_EQ(Count("child.OnEnable"), 1);
  EXPECT_EQ(Count("child.Update"), 1);
  EXPECT_EQ(Count("disabled.OnEnable"), 1);
  EXPECT_EQ(Count("disabled.Start"), 1);
  EXPECT_EQ(Count("child.Start"), 0) << "Start runs once in a lifetime";
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesOnFirstActivation) {
  GameObject* go = tw.New("late");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  tw.Frames(2);
  EXPECT_TRUE(calls.empty());
  go->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveComponents) {
  tw.New("a")->AddComponent<Recorder>()->tag = "on";
  GameObject* off = tw.New("b");
  off->AddComponent<Recorder>()->tag = "off";
  off->SetActive(false);
  tw.Frame();
  calls.clear();
  tw.world().SendApplicationPause(true);
  tw.world().SendApplicationPause(false);
  tw.world().SendApplicationQuit();
  EXPECT_EQ(calls, (std::vector<std::string>{"on.Pause", "on.Resume", "on.Quit"}));
}

TEST_F(LifecycleTest, RefReadsEmptyOnlyAfterTheEndOfTheFrame) {
  GameObject* go = tw.New("target");
  auto* rec = go->AddComponent<Recorder>();
  engine::Ref<GameObject> refObj(go);
  engine::Ref<Recorder> refComp(rec);
  engine::Ref<Recorder> never;
  EXPECT_FALSE(never);

  struct Destroyer : Component {
    engine::Ref<GameObject> victim;
    bool sawAliveAfterDestroy = false;
    void Update() override {
      if (!victim) return;
      engine::Destroy(victim.get());
      sawAliveAfterDestroy = static_cast<bool>(victim);
    }
  };
  auto* destroyer = tw.New("destroyer")->AddComponent<Destroyer>();
  destroyer->victim = go;
  tw.Frame();
  EXPECT_TRUE(destroyer->sawAliveAfterDestroy);
  EXPECT_FALSE(refObj);
  EXPECT_FALSE(refComp);
  EXPECT_EQ(refComp.get(), nullptr);
  EXPECT_EQ(engine::GameObject::Find("target"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyAndDestroyedChildren) {
  GameObject* parent = tw.New("p");
  GameObject* child = tw.New("c", parent->transform());
  engine::Ref<GameObject> childRef(child);
  engine::Destroy(parent, 0.5f);
  tw.Seconds(0.45);
  EXPECT_TRUE(childRef);
  tw.Seconds(0.1);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_EQ(tw.scene().objectCount(), 0);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  GameObject* go = tw.New("a");
  auto* rec = go->AddComponent<Recorder>();
  tw.Frame();
  calls.clear();
  engine::Destroy(rec);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr)
      << "a component marked for destruction is not found";
  tw.Frame();
  EXPECT_EQ(Count("r.OnDestroy"), 1);
  EXPECT_TRUE(go->alive());
  EXPECT_TRUE(go->components().empty());
}

TEST_F(LifecycleTest, FindByNameAndTagSkipsInactive) {
  GameObject* a = tw.New("Hero");
  a->SetTag("Player");
  GameObject* b = tw.New("Hidden");
  b->SetTag("Player");
  b->SetActive(false);
  EXPECT_EQ(GameObject::Find("Hero"), a);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Player"), a);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  // Objects without a tag carry the empty one, which finds none of them.
  tw.New("Plain");
  EXPECT_EQ(GameObject::FindWithTag(""), nullptr);
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("").empty());
}

TEST_F(LifecycleTest, GetComponentInChildrenRespectsInactive) {
  GameObject* root = tw.New("root");
  GameObject* mid = tw.New("mid", root->transform());
  GameObject* leaf = tw.New("leaf", mid->transform());
  auto* r = leaf->AddComponent<Recorder>();
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 1u);
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), r);
}

TEST_F(LifecycleTest, InstantiateRunsTheTemplateAndClonesRerunIt) {
  int built = 0;
  const engine::Prefab* prefab = engine::RegisterPrefab("test.box", [&](engine::Transform* parent) {
    ++built;
    GameObject* root = engine::NewGameObject("Box", parent);
    engine::NewGameObject("Lid", root->transform());
    root->AddComponent<Recorder>()->tag = "box";
    return root;
  });
  GameObject* holder = tw.New("holder");
  GameObject* a =
      engine::Instantiate(prefab, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), holder->transform());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->transform()->parent(), holder->transform());
  EXPECT_EQ(a->transform()->position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(Count("box.Awake"), 1);
  GameObject* b = engine::Instantiate(a);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(built, 2);
  EXPECT_NE(b->transform()->Find("Lid"), nullptr);

  GameObject* plain = tw.New("plain");
  EXPECT_EQ(engine::Instantiate(plain), nullptr);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Error, "plain"), 1);
}

// Systems made while the frame walks the systems (a contact spawning the first particle effect,
// say) take part from the next hook on, and the walk in progress is not disturbed.
struct LateSystem : engine::WorldSystem {
  int frames = 0;
  void EndFrame() override { ++frames; }
};
struct SpawningSystem : engine::WorldSystem {
  int order() const override { return -5; }
  void BeginFrame() override {
    // Enough new systems that the list must grow.
    engine::World& w = engine::World::Current();
    w.System<LateSystem>();
    w.System<Kind<1>>();
    w.System<Kind<2>>();
    w.System<Kind<3>>();
    w.System<Kind<4>>();
    w.System<Kind<5>>();
    w.System<Kind<6>>();
    w.System<Kind<7>>();
  }
  template <int N>
  struct Kind : engine::WorldSystem {};
};

TEST(WorldSystemsTest, ASystemMadeDuringAHookJoinsTheFrameSafely) {
  TestWorld tw;
  tw.world().AddSystem<SpawningSystem>();
  tw.Frame();
  ASSERT_NE(tw.world().GetSystem<LateSystem>(), nullptr);
  EXPECT_EQ(tw.world().GetSystem<LateSystem>()->frames, 1) << "its end of frame came";
  tw.Frame();
  EXPECT_EQ(tw.world().GetSystem<LateSystem>()->frames, 2);
}

// Each hook reaches the systems that take it, in their order, however they come by it: their own
// override, a private one, or one inherited from a system type in between.
std::vector<std::string>* g_hookLog = nullptr;
void LogHook(const char* system, const char* hook) {
  g_hookLog->push_back(std::string(system) + "." + hook);
}
struct AllHooks : engine::WorldSystem {
  int order() const override { return 5; }
  void BeginFrame() override { LogHook("all", "begin"); }
  void BeforePhysicsStep(float) override { LogHook("all", "before"); }
  void PhysicsStep(float) override { LogHook("all", "step"); }
  void AfterPhysicsStep() override { LogHook("all", "after"); }
  void DeliverPointerEvents() override { LogHook("all", "pointer"); }
  void Animate(float) override { LogHook("all", "animate"); }
  void AfterLateUpdate() override { LogHook("all", "late"); }
  void Render() override { LogHook("all", "render"); }
  void EndFrame() override { LogHook("all", "end"); }
};
struct FewHooks : engine::WorldSystem {
  int order() const override { return -1; }
  void PhysicsStep(float) override { LogHook("few", "step"); }

 private:
  void Render() override { LogHook("few", "render"); }
};
struct RenderingBase : engine::WorldSystem {
  void Render() override { LogHook("derived", "render"); }
};
struct DerivedHooks : RenderingBase {
  int order() const override { return 10; }
  void BeginFrame() override { LogHook("derived", "begin"); }
};

TEST(WorldSystemsTest, EachHookReachesTheSystemsThatTakeItInTheirOrder) {
  std::vector<std::string> log;
  g_hookLog = &log;
  {
    TestWorld tw;
    tw.world().AddSystem<DerivedHooks>();
    tw.world().AddSystem<AllHooks>();
    tw.world().AddSystem<FewHooks>();
    log.clear();
    tw.Step();
  }
  g_hookLog = nullptr;
  const std::vector<std::string> expected = {
      "all.begin",  "derived.begin",  "all.before",  "few.step", "all.step",
      "all.after",  "all.pointer",    "all.animate", "all.late", "few.render",
      "all.render", "derived.render", "all.end"};
  EXPECT_EQ(log, expected);
}

}  // namespace

// Destroying at once is for authoring: between frames and while building it is quiet; from game
// code in a running frame it still destroys but logs an error naming the caller.
TEST_F(LifecycleTest, DestroyImmediateInAFrameNamesItsCaller) {
  struct Remover : Component {
    engine::Ref<GameObject> victim;
    void Update() override { engine::DestroyImmediate(victim.get()); }
  };
  GameObject* between = tw.New("between");
  engine::DestroyImmediate(between);
  const engine::Prefab* prefab =
      engine::RegisterPrefab("test.trimmed", [](engine::Transform* parent) {
        GameObject* root = engine::NewGameObject("Trimmed", parent);
        engine::DestroyImmediate(engine::NewGameObject("Scrap", root->transform()));
        return root;
      });
  struct Spawner : Component {
    const engine::Prefab* prefab = nullptr;
    void Update() override {
      if (prefab) engine::Instantiate(prefab);
      prefab = nullptr;
    }
  };
  tw.New("spawner")->AddComponent<Spawner>()->prefab = prefab;
  tw.Frame();
  ASSERT_NE(GameObject::Find("Trimmed"), nullptr);
  EXPECT_EQ(GameObject::Find("Scrap"), nullptr);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Error, "DestroyImmediate"), 0);

  const engine::Ref<GameObject> victim = tw.New("victim");
  tw.New("remover")->AddComponent<Remover>()->victim = victim;
  tw.Frame();
  EXPECT_FALSE(victim) << "still destroyed at once";
  ASSERT_EQ(tw.log().Count(engine::LogLevel::Error, "DestroyImmediate"), 1);
  EXPECT_TRUE(tw.log().Contains("Remover::Update")) << "the caller is named";
  EXPECT_TRUE(tw.log().Contains("LifecycleTest.cpp:")) << "with its file and line";
}

// Going away, a component may destroy at once its own object, its parent, or a component beside
// it: each is destroyed once, after the destruction in progress, and nothing reads freed memory.
TEST_F(LifecycleTest, DestroyCallbacksMayDestroyAtOnceWhatIsGoingOrAroundIt) {
  struct Wrecker : Component {
    enum class What { Self, Parent, Sibling } what = What::Self;
    bool inDisable = false;
    void Wreck() {
      if (what == What::Self) engine::DestroyImmediate(gameObject());
      if (what == What::Parent) engine::DestroyImmediate(transform()->parent()->gameObject());
      if (what == What::Sibling) engine::DestroyImmediate(GetComponent<Recorder>());
    }
    void OnDisable() override {
      if (inDisable) Wreck();
    }
    void OnDestroy() override {
      if (!inDisable) Wreck();
    }
  };
  for (const bool inDisable : {true, false}) {
    for (const auto what : {Wrecker::What::Self, Wrecker::What::Parent, Wrecker::What::Sibling}) {
      SCOPED_TRACE(std::string(inDisable ? "OnDisable, " : "OnDestroy, ") +
                   (what == Wrecker::What::Self     ? "self"
                    : what == Wrecker::What::Parent ? "parent"
                                                    : "sibling"));
      calls.clear();
      GameObject* parent = tw.New("parent");
      GameObject* child = tw.New("child", parent->transform());
      child->AddComponent<Recorder>()->tag = "child";
      auto* w = child->AddComponent<Wrecker>();
      w->what = what;
      w->inDisable = inDisable;
      GameObject* grandchild = tw.New("grandchild", child->transform());
      grandchild->AddComponent<Recorder>()->tag = "grandchild";
      const engine::Ref<GameObject> p = parent, c = child, g = grandchild;
      engine::DestroyImmediate(child);
      EXPECT_FALSE(c);
      EXPECT_FALSE(g);
      EXPECT_EQ(static_cast<bool>(p), what != Wrecker::What::Parent);
      EXPECT_EQ(Count("child.OnDestroy"), 1);
      EXPECT_EQ(Count("grandchild.OnDestroy"), 1);
      if (p) engine::DestroyImmediate(p.get());
      tw.Frame();
      EXPECT_EQ(tw.scene().objectCount(), 0);
    }
  }
}

namespace {

// Calls into the recording from its callbacks: adds, wakes, destroys or moves other objects
// while the world walks its lists.
class Meddler : public Recorder {
 public:
  std::function<void()> onStart, onUpdate;
  void Start() override {
    Recorder::Start();
    if (onStart) onStart();
  }
  void Update() override {
    Recorder::Update();
    if (onUpdate) onUpdate();
  }
};

Recorder* Tagged(GameObject* go, const char* tag) {
  auto* r = go->AddComponent<Recorder>();
  r->tag = tag;
  return r;
}

// Only the calls of one kind, in order.
std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& what) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.size() > what.size() && c.compare(c.size() - what.size(), what.size(), what) == 0)
      out.push_back(c);
  return out;
}

}  // namespace

// Start goes in the order the components were added, not the order they woke in; one added or
// woken during the start pass after the one starting starts in the same pass, and a disabled
// component starts once, when it is first enabled.
TEST_F(LifecycleTest, StartsFollowTheOrderComponentsWereAddedIn) {
  GameObject* late = tw.New("late");
  late->SetActive(false);
  Tagged(late, "a");  // added first, wakes last
  Recorder* off = Tagged(tw.New("off"), "b");
  off->SetEnabled(false);
  auto* m = tw.New("m")->AddComponent<Meddler>();
  m->tag = "c";
  m->onStart = [&] { Tagged(tw.New("born"), "d"); };
  late->SetActive(true);
  calls.clear();
  tw.Frame(0.0f);
  EXPECT_EQ(Only(calls, ".Start"), (std::vector<std::string>{"a.Start", "c.Start", "d.Start"}));
  EXPECT_EQ(Only(calls, ".Update"), (std::vector<std::string>{"a.Update", "c.Update", "d.Update"}));

  calls.clear();
  off->SetEnabled(true);
  tw.Frames(3, 0.0f);
  EXPECT_EQ(Count("b.Start"), 1);
  EXPECT_EQ(Only(calls, ".Update"),
            (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "d.Update",  //
                                      "a.Update", "b.Update", "c.Update", "d.Update",  //
                                      "a.Update", "b.Update", "c.Update", "d.Update"}));
}

// A component destroyed before its first frame never starts; one switched off after waking
// starts when it is back; the lists stay whole across destroys and the end-of-frame compaction.
TEST_F(LifecycleTest, DestroyedAndDeactivatedBeforeStart) {
  Recorder* gone = Tagged(tw.New("gone"), "x");
  GameObject* paused = tw.New("paused");
  Tagged(paused, "p");
  paused->SetActive(false);  // woke, then off before its Start
  std::vector<Recorder*> rows;
  const char* tags[] = {"r0", "r1", "r2", "r3", "r4"};
  for (const char* t : tags) rows.push_back(Tagged(tw.New(t), t));
  engine::Destroy(gone->gameObject());
  engine::Destroy(rows[1]);
  engine::Destroy(rows[3]->gameObject());
  calls.clear();
  tw.Frame(0.0f);  // Start and Update for all, then the destroys
  tw.Frame(0.0f);
  EXPECT_EQ(Count("x.Start"), 1) << "destroyed at the end of the frame, so it ran that frame";
  calls.clear();
  tw.Frame(0.0f);
  EXPECT_EQ(Only(calls, ".Update"),
            (std::vector<std::string>{"r0.Update", "r2.Update", "r4.Update"}));
  EXPECT_EQ(Count("p.Start"), 0);

  // Destroyed at once, before the frame it would have started in.
  Recorder* never = Tagged(tw.New("never"), "n");
  engine::DestroyImmediate(never->gameObject());
  paused->SetActive(true);
  calls.clear();
  tw.Frame(0.0f);
  EXPECT_EQ(Count("n.Start"), 0);
  EXPECT_EQ(Count("p.Start"), 1);
  EXPECT_EQ(Only(calls, ".Update"),
            (std::vector<std::string>{"p.Update", "r0.Update", "r2.Update", "r4.Update"}));
}

// Objects added, destroyed or moved into the kept scene during Update: none is called twice in
// a frame, none is skipped, and what was kept goes on after a load, in its new place.
TEST_F(LifecycleTest, ListsHoldWhenUpdateChangesThem) {
  engine::SceneManager::Register("test.LifecycleNext", [](engine::Scene&) {});
  Recorder* kept = Tagged(tw.New("kept"), "k");
  auto* m = tw.New("m")->AddComponent<Meddler>();
  m->tag = "m";
  Recorder* doomed = Tagged(tw.New("doomed"), "d");
  Tagged(tw.New("stays"), "s");
  tw.Frame(0.0f);
  int frame = 0;
  m->onUpdate = [&] {
    if (frame == 0) {
      engine::KeepAcrossLoads(kept->gameObject());
      engine::Destroy(doomed);
      Tagged(tw.New("born"), "b");
    }
  };
  calls.clear();
  // The moved one was called before it moved, and not again; the destroyed one is not called
  // once Destroy was asked for.
  tw.Frame(0.0f);
  EXPECT_EQ(Only(calls, ".Update"), (std::vector<std::string>{"k.Update", "m.Update", "s.Update"}));
  EXPECT_EQ(Only(calls, ".LateUpdate"),
            (std::vector<std::string>{"k.LateUpdate", "m.LateUpdate", "s.LateUpdate"}));
  ++frame;
  calls.clear();
  tw.Frame(0.0f);
  // Kept ones live in the scene walked first.
  EXPECT_EQ(Only(calls, ".Update"),
            (std::vector<std::string>{"k.Update", "m.Update", "s.Update", "b.Update"}));
  EXPECT_EQ(Only(calls, ".LateUpdate"), (std::vector<std::string>{"k.LateUpdate", "m.LateUpdate",
                                                                  "s.LateUpdate", "b.LateUpdate"}));

  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("test.LifecycleNext"));
  calls.clear();
  tw.Frame(engine::Time::fixedDeltaTime());
  EXPECT_EQ(calls, (std::vector<std::string>{"k.FixedUpdate", "k.Update", "k.LateUpdate",
                                             "k.OnBeforeRender"}));
}
