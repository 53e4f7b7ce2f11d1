// Reading controller assets: the example asset, and what bad assets get.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/anim/AnimJson.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/core/AssetPaths.h"
#include "support/TestWorld.h"

using engine::AnimatorController;
using engine::Json;
using engine::LogLevel;

namespace {

class Tint : public engine::Component {
 public:
  // Starts at zero, so the white seen after the first frame must have been written by the clip.
  glm::vec4 color{0.0f};
  bool ApplyAnimatedProperty(std::string_view property, std::span<const float> v) override {
    if (property != "color" || v.size() != 4) return false;
    color = {v[0], v[1], v[2], v[3]};
    return true;
  }
};

TEST(AnimatorControllerAssetTest, ExampleAssetLoadsOnceAndPlays) {
  vorn_test::TestWorld tw;
  const AnimatorController* c = AnimatorController::Load("anim/ui_pulse.json");
  ASSERT_NE(c, nullptr) << (tw.log().lines().empty() ? "" : tw.log().lines().back().text);
  // The second call gives the same pointer: a loaded controller is shared, and the caller does not
  // own it.
  EXPECT_EQ(AnimatorController::Load("anim/ui_pulse.json"), c);
  EXPECT_EQ(c->states().size(), 3u);

  auto* button = tw.New("Button");
  auto* tint = button->AddComponent<Tint>();
  auto* animator = button->AddComponent<engine::Animator>();
  animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  ASSERT_TRUE(animator->SetController("anim/ui_pulse.json"));
  int peaks = 0;
  animator->AddEventHandler(
      "PulsePeak", [&peaks] { ++peaks; }, tint);
  tw.Frame();
  EXPECT_EQ(tint->color, glm::vec4(1.0f));
  animator->SetTrigger("Pulse");
  tw.Seconds(0.2);
  EXPECT_TRUE(animator->IsInState("Pulse"));
  EXPECT_GT(button->transform()->localScale().x, 1.05f);
  EXPECT_LT(tint->color.z, 0.9f);
  // By 1.2 s after the trigger the pulse has ended and the animator has gone back to Idle without
  // a second trigger. The peak event must have fired once over that whole time.
  tw.Seconds(1.0);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_EQ(peaks, 1);
  EXPECT_FLOAT_EQ(button->transform()->localScale().x, 1.0f);
}

TEST(AnimatorControllerAssetTest, UnusableAssetPathsGiveAnErrorNamingThem) {
  // The third path starts inside anim but climbs out: anim/.. is the assets folder, and the second
  // .. lies above it. So the check must follow the whole path and not just look at how it starts.
  const struct {
    const char* path;
    const char* why;
  } cases[] = {
      {"anim/not_there.json", "cannot be read"},
      {"../CMakeLists.txt", "must not leave"},
      {"anim/../../CMakeLists.txt", "must not leave"},
      {"/etc/hostname", "must be relative"},
      {"", "is empty"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.path);
    vorn_test::TestWorld tw;
    EXPECT_EQ(AnimatorController::Load(c.path), nullptr);
    EXPECT_EQ(tw.log().Count(LogLevel::Error, "'" + std::string(c.path) + "'"), 1);
    EXPECT_TRUE(tw.log().Contains(c.why));
  }
}

TEST(AnimatorControllerAssetTest, AnimatorWithAFailedAssetLetsTheGameGoOn) {
  vorn_test::TestWorld tw;
  auto* go = tw.New("Fighter");
  auto* a = go->AddComponent<engine::Animator>();
  // The failed load is answered with false. The trigger, the fade and the frames that follow must
  // then pass without effect, and the state name stays empty.
  EXPECT_FALSE(a->SetController("anim/missing_fighter.json"));
  a->SetTrigger("Victory");
  a->CrossFade("Victory", 0.1f);
  tw.Frames(5);
  EXPECT_EQ(a->GetCurrentStateName(), "");
  EXPECT_GE(tw.log().Count(LogLevel::Error, "'anim/missing_fighter.json'"), 1);
}

TEST(AnimatorControllerAssetTest, TextThatIsNotJsonIsReportedNotThrown) {
  // Per process: the optimised and the sanitised suites may run at the same time.
  const std::string path =
      testing::TempDir() + "vorn_bad_controller_" + std::to_string(::getpid()) + ".json";
  {
    // The inner block closes the stream, which flushes the text to disk before ReadFile opens the
    // file.
    std::ofstream out(path);
    out << "{ \"states\": [ {\"name\": \"Idle\", } ";
  }
  std::string why;
  EXPECT_FALSE(engine::animjson::ReadFile(path, &why).has_value());
  EXPECT_NE(why.find("not valid JSON"), std::string::npos) << why;
  std::remove(path.c_str());
}

TEST(AnimatorControllerAssetTest, AFileWithAnAbsurdNumberIsRefusedInOneLineNamingFileAndField) {
  // An assets folder of our own, with a controller whose state runs at 3e38 and one whose clip
  // file holds a key a million metres out.
  const std::filesystem::path root = std::filesystem::path(testing::TempDir()) /
                                     ("vorn_absurd_assets_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "anim" / "clips");
  const char* clip = R"({"curves": [{"path": "", "property": "position",
                         "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [1e6, 0, 0]}]}]})";
  // Each unnamed stream is closed at the end of its statement, so the files are complete before
  // anything loads them. The folders must exist first, because ofstream does not create them.
  std::ofstream(root / "anim" / "clips" / "far.json") << clip;
  std::ofstream(root / "anim" / "fast.json")
      << R"({"states": [{"name": "Run", "clip": "Run", "speed": 3e38}],
             "clips": {"Run": {"length": 1}}})";
  std::ofstream(root / "anim" / "far.json")
      << R"({"states": [{"name": "Go", "clip": "Go"}], "clips": {"Go": "anim/clips/far.json"}})";
  const char* previous = std::getenv("VORN_ASSETS_DIR");
  // Copied before setenv, which may change or free the text that getenv points to.
  const std::string kept = previous ? previous : "";
  setenv("VORN_ASSETS_DIR", root.c_str(), 1);
  // Must come after setenv, so that the next load looks up the folder anew.
  engine::ResetAssetPathsForTesting();
  // The bad key of far.json sits in the clip file, yet the error must still name the controller
  // that was loaded, together with the field.
  const struct {
    const char* file;
    const char* field;
  } cases[] = {{"anim/fast.json", "'speed'"}, {"anim/far.json", "'v'"}};
  for (auto c : cases) {
    SCOPED_TRACE(c.file);
    vorn_test::TestWorld tw;
    EXPECT_EQ(AnimatorController::Load(c.file), nullptr);
    ASSERT_EQ(tw.log().Count(LogLevel::Error, "'" + std::string(c.file) + "'"), 1);
    EXPECT_EQ(tw.log().Count(LogLevel::Error, c.field), 1);
    auto* a = tw.New("Runner")->AddComponent<engine::Animator>();
    // Load gives null here, so this also shows that an animator accepts a null controller and
    // leaves its object where it was.
    a->SetController(AnimatorController::Load(c.file));
    tw.Frames(3);
    EXPECT_EQ(a->transform()->localPosition(), glm::vec3(0.0f)) << "the asset is not used";
  }
  // After setenv the old pointer only tells whether the variable was set, so the copy is what gets
  // written back. A variable that was not set is removed, since an empty one is not the same.
  if (previous) {
    setenv("VORN_ASSETS_DIR", kept.c_str(), 1);
  } else {
    unsetenv("VORN_ASSETS_DIR");
  }
  engine::ResetAssetPathsForTesting();
  std::filesystem::remove_all(root);
}

TEST(AnimatorControllerBuilderTest, SharedBuildsOncePerName) {
  vorn_test::TestWorld tw;
  // Shared returns a plain pointer that is still used after the temporary builder is gone, so the
  // controller is owned elsewhere. The name alone decides which one comes back: a second builder
  // with the same name gets the first controller, and its own states are ignored.
  auto make = [](const char* name, const char* state) {
    return engine::AnimatorControllerBuilder(name)
        .Clip(engine::AnimationClipBuilder("Clip").Length(1))
        .State(state, "Clip")
        .Shared();
  };
  const AnimatorController* first = make("shared_test", "First");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(make("shared_test", "Second"), first);
  EXPECT_EQ(first->states()[0].name, "First");
  EXPECT_NE(make("shared_test_other", "First"), first);
  // A bad one is reported once and stays null.
  EXPECT_EQ(make("shared_test_bad", ""), nullptr);
  EXPECT_EQ(make("shared_test_bad", ""), nullptr);
  EXPECT_EQ(tw.log().Count(LogLevel::Error, "'shared_test_bad'"), 1);
}

// Parses anew on each call, so a test can change its copy freely. Nothing in the record uses Num
// or Blend; they give the patches below an int and a float to refer to.
Json Base() {
  return Json::parse(R"({
    "parameters": [{"name": "Num", "type": "int"}, {"name": "Go", "type": "trigger"},
                   {"name": "Blend", "type": "float"}],
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Hit", "clip": "Idle"}],
    "transitions": [{"from": "Idle", "to": "Hit", "conditions": [{"parameter": "Go"}]}],
    "clips": {"Idle": {"length": 1, "curves": [
      {"path": "Arm", "property": "position", "keys": [{"t": 0, "v": [0, 0, 0]}]}]}}
  })");
}

TEST(AnimatorControllerRecordTest, BaseRecordIsValid) {
  vorn_test::TestWorld tw;
  // If this record were refused, the refusal tests below could pass for the wrong reason. Both
  // states play the same clip, whose one curve gives one binding. States are numbered in the order
  // written, so Hit is 1.
  auto c = AnimatorController::FromJson(Base(), "base");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->FindState("Hit"), 1);
  EXPECT_EQ(c->TransitionsFrom(0).size(), 1u);
  EXPECT_EQ(c->bindings().size(), 1u);
}

TEST(AnimatorControllerRecordTest, BadRecordsAreRefusedWithTheNameAtFault) {
  // A merge patch merges objects but replaces arrays whole. A patch of the Idle clip's length
  // therefore keeps its curves, while a patch of the states must list Hit again to keep the base
  // transition valid. Some rows leave it out, as the one with 'Walk' does, and then the named
  // fault must still be the one reported.
  const struct {
    const char* change;  // a JSON merge patch applied to the base record
    // A name in quotes cannot match inside a longer one. The "every frame" rows are transitions
    // with neither a condition nor an exit time, so nothing would hold them back.
    const char* named;   // what the error line must name
  } cases[] = {
      {R"({"transitions": [{"from": "Idle", "to": "Victory"}]})", "'Victory'"},
      {R"({"transitions": [{"from": "Nowhere", "to": "Hit"}]})", "'Nowhere'"},
      {R"({"transitions": [{"from": "Idle", "to": "Hit", "conditions": [{"parameter": "Speed"}]}]})",
       "'Speed'"},
      {R"({"transitions": [{"from": "Idle", "to": "Hit",
            "conditions": [{"parameter": "Num", "mode": "true"}]}]})",
       "'Num'"},
      {R"({"transitions": [{"from": "AnyState", "to": "Hit"}]})", "every frame"},
      {R"({"transitions": [{"from": "Idle", "to": "Hit", "duration": 0.2}]})", "every frame"},
      {R"({"clips": {"Idle": {"length": 1e300}}})", "'length'"},
      {R"({"transitions": [{"from": "Idle", "to": "Hit", "conditons": []}]})", "'conditons'"},
      {R"({"states": [{"name": "Idle", "clip": "Walk"}]})", "'Walk'"},
      {R"({"states": [{"name": "Move", "blend": {"parameter": "Num",
            "children": [{"clip": "Idle", "threshold": 0}]}}]})",
       "'Num'"},
      {R"({"states": [{"name": "Idle", "clip": "Idle"}, {"name": "Idle", "clip": "Idle"}]})",
       "'Idle'"},
      {R"({"states": []})", "no 'states'"},
      {R"({"defaultState": "Dance"})", "'Dance'"},
      {R"({"parameters": [{"name": "Num", "type": "integer"}, {"name": "Num", "type": "bool"}]})",
       "'Num'"},
      {R"({"parameters": [{"name": "Num", "type": "double"}]})", "'double'"},
      {R"({"clips": {"Idle": {"curves": [{"path": "Arm", "property": "position",
            "keys": [{"t": 0, "v": [0, 0]}]}]}}})",
       "'Arm:position'"},
      {R"({"clips": {"Idle": {"curves": [{"path": "Arm", "property": "position",
            "interpolation": "bezier", "keys": [{"t": 0, "v": [0, 0, 0]}]}]}}})",
       "'bezier'"},
      {R"({"clips": {"Idle": {"length": 1, "events": [{"time": 2, "name": "Late"}]}}})", "'Late'"},
      {R"({"clips": {"Idle": "anim/no_such_clip.json"}})", "'anim/no_such_clip.json'"},
      {R"({"clips": {"Idle": "../secret.json"}})", "'../secret.json'"},
      {R"({"states": "Idle"})", "no 'states'"},
      // Numbers that would overflow the state's clock or poison a pose.
      {R"({"states": [{"name": "Idle", "clip": "Idle", "speed": 3e38}, {"name": "Hit", "clip": "Idle"}]})",
       "'speed'"},
      {R"({"states": [{"name": "Idle", "clip": "Idle", "speed": -1e9}, {"name": "Hit", "clip": "Idle"}]})",
       "'speed'"},
      {R"({"clips": {"Idle": {"length": 1e9}}})", "'length'"},
      {R"({"clips": {"Idle": {"curves": [{"path": "Arm", "property": "position",
            "keys": [{"t": 1e30, "v": [0, 0, 0]}]}]}}})",
       "'t'"},
      {R"({"clips": {"Idle": {"curves": [{"path": "Arm", "property": "position",
            "keys": [{"t": 0, "v": [1e6, 0, 0]}]}]}}})",
       "'v'"},
      {R"({"clips": {"Idle": {"curves": [{"path": "Arm", "property": "position",
            "interpolation": "cubic", "keys": [{"t": 0, "v": [0, 0, 0], "in": [0, 1e30, 0]}]}]}}})",
       "'in'"},
      {R"({"clips": {"Idle": {"events": [{"time": 1e30, "name": "Hit"}]}}})", "'time'"},
      {R"({"transitions": [{"from": "Idle", "to": "Hit", "duration": 1e30,
            "conditions": [{"parameter": "Go"}]}]})",
       "'duration'"},
      {R"({"transitions": [{"from": "Idle", "to": "Hit", "exitTime": 1e30}]})", "'exitTime'"},
      {R"({"transitions": [{"from": "Idle", "to": "Hit",
            "conditions": [{"parameter": "Num", "mode": "equals", "value": 1e30}]}]})",
       "'value'"},
      {R"({"parameters": [{"name": "Num", "type": "int", "default": 1e30},
            {"name": "Go", "type": "trigger"}, {"name": "Blend", "type": "float"}]})",
       "'default'"},
      {R"({"states": [{"name": "Idle", "blend": {"parameter": "Blend",
            "children": [{"clip": "Idle", "threshold": 1e30}]}}, {"name": "Hit", "clip": "Idle"}]})",
       "'threshold'"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.change);
    vorn_test::TestWorld tw;
    Json record = Base();
    record.merge_patch(Json::parse(c.change));
    EXPECT_EQ(AnimatorController::FromJson(record, "bad_controller"), nullptr);
    // The controller's name must appear in exactly one error line, and the fault in exactly one,
    // so a bad record may not be reported twice.
    ASSERT_EQ(tw.log().Count(LogLevel::Error, "'bad_controller'"), 1);
    EXPECT_EQ(tw.log().Count(LogLevel::Error, c.named), 1);
  }
}

TEST(AnimatorControllerRecordTest, WrongTypesAnywhereNeverThrow) {
  // Every value of the base record replaced in turn by values of other types.
  const Json others[] = {Json(nullptr), Json(3), Json("x"), Json::array({1}), Json::object()};
  const Json base = Base();
  // flatten gives one JSON pointer for each plain value, such as /states/0/clip, so numbers and
  // strings are replaced here but whole arrays and objects are not.
  const Json flat = base.flatten();
  // Not every swap is an error: 3 in place of the length 1 is still a number. So refusals are
  // counted, and no single record is required to fail.
  int refused = 0;
  for (auto it = flat.begin(); it != flat.end(); ++it) {
    for (const Json& other : others) {
      Json changed = base;
      changed[Json::json_pointer(it.key())] = other;
      vorn_test::TestWorld tw;
      // Declared outside the macro, because EXPECT_NO_THROW runs its statement in a block of its
      // own and c is needed after it.
      std::unique_ptr<AnimatorController> c;
      EXPECT_NO_THROW(c = AnimatorController::FromJson(changed, "typed")) << it.key();
      refused += c ? 0 : 1;
    }
  }
  // Guards against a reader that accepts anything and so would never throw.
  EXPECT_GT(refused, 0);
}

}  // namespace
