// The profile: its stored form, loading (fresh, stored, damaged), reset, saving on pause and
// quit, and the weapon progress queries of its owner.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/core/Prefs.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/PlayerData.h"
#include "game/ui/UI_PauseWindow.h"
#include "support/TestWorld.h"

namespace {

using game::GameManager;
using game::InitPlayerData;
using game::PlayerData;

// The whole text is compared, so a new field, another order, other spacing or a changed default
// breaks the tests that use it. The 100 coins are those of a default InitPlayerData; a record made
// without initial data has 0.
constexpr const char* kFresh =
    R"({"key":"PlayerData","coins":100,"lastCompletedMission":-1,"lastCompletedLevel":-1,)"
    R"("currentRotation":0,"maxHP":100.0,"damage":1.0,"indexUpHP":0,"indexUpDamage":0,)"
    R"("experience":0,"experienceProgress":0,"indexLastCompletedWeapon":0,)"
    R"("indexCurrentWeapon":0,"isShowHelperFirstNewWeapon":false,"indexesUnlockedWeapons":[0]})";

// A data directory of its own, removed afterwards.
class TempDir {
 public:
  // The process id keeps parallel test runs apart and the counter keeps directories within one run
  // apart, the first ending in "-1" and the second in "-2". Clearing the path first removes what
  // an earlier process with the same id may have left.
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("vorn-profile-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  // Prefs is global, so it is moved to memory before the directory goes; in the other order the
  // store would still be open on a deleted path.
  ~TempDir() {
    engine::Prefs::OpenInMemory();
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  static inline int count_ = 0;
  std::filesystem::path path_;
};

// Binary mode gives the bytes unchanged, so a kept copy can be compared exactly. A file that
// cannot be opened gives an empty string.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PlayerDataTest, AFreshProfileIsStoredCompactWithItsFieldsInDeclaredOrder) {
  vorn_test::TestWorld tw;
  InitPlayerData init;
  PlayerData p;
  p.LoadData("PlayerData", &init);
  // LoadData not only fills the object but also writes the fresh record to the store at once,
  // without a call to SaveData.
  EXPECT_EQ(engine::Prefs::GetString("PlayerData"), kFresh);
  EXPECT_EQ(p.ToJson(), kFresh);
  EXPECT_EQ(p.coins, 100);
  // Without initial data a fresh record has no coins.
  EXPECT_EQ(PlayerData().coins, 0);
}

TEST(PlayerDataTest, AStoredRecordLoadsWholeAndAMissingFieldTakesItsFreshValue) {
  vorn_test::TestWorld tw;
  engine::Prefs::SetString(
      "PlayerData", R"({"key":"PlayerData","coins":7,"lastCompletedMission":1,"maxHP":112.5,)"
                    R"("isShowHelperFirstNewWeapon":true,"indexesUnlockedWeapons":[0,2,3]})");
  // The 250 must not appear: the record has its own coins, and stored values win over the initial
  // ones.
  InitPlayerData init{250};
  PlayerData p;
  p.LoadData("PlayerData", &init);
  EXPECT_EQ(p.coins, 7);
  EXPECT_EQ(p.lastCompletedMission, 1);
  EXPECT_EQ(p.lastCompletedLevel, -1) << "missing: fresh";
  EXPECT_FLOAT_EQ(p.maxHP, 112.5f);
  EXPECT_FLOAT_EQ(p.damage, 1.0f);
  EXPECT_TRUE(p.isShowHelperFirstNewWeapon);
  EXPECT_EQ(p.indexesUnlockedWeapons, (std::vector<std::int32_t>{0, 2, 3}));
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning), 0);

  // Copying gives a list of its own.
  PlayerData copy;
  // Copy has to duplicate the list of weapons. If the two shared it, the 9 added to the copy would
  // show up in p as a fourth entry.
  copy.Copy(p);
  copy.indexesUnlockedWeapons.push_back(9);
  EXPECT_EQ(p.indexesUnlockedWeapons.size(), 3u);
  // A stored record round-trips to the same text.
  PlayerData again;
  again.LoadData("PlayerData", &init);
  EXPECT_EQ(again.ToJson(), p.ToJson());
}

TEST(PlayerDataTest, DamagedTextIsKeptBesideTheStoreAndAFreshProfileStarts) {
  // The fault is a piece of the warning expected for the text: the kind of damage if the text is
  // no record, or the quoted name of the field whose type is wrong.
  struct Case {
    const char* text;
    const char* fault;
  };
  // Numbers must fit as well as parse. 4294967296 is 2^32, which would wrap to 0 in 32 bits, and
  // 1.5 would lose its fraction; both count as damage instead of being converted. Likewise a 1
  // does not pass for a boolean.
  const Case cases[] = {
      {R"({"coins":12,"maxHP":)", "not JSON"},
      {R"([1,2,3])", "not a record"},
      {R"("PlayerData")", "not a record"},
      {R"({"coins":"lots"})", "\"coins\""},
      {R"({"coins":1.5})", "\"coins\""},
      {R"({"coins":4294967296})", "\"coins\""},
      {R"({"maxHP":"big"})", "\"maxHP\""},
      {R"({"key":5})", "\"key\""},
      {R"({"isShowHelperFirstNewWeapon":1})", "\"isShowHelperFirstNewWeapon\""},
      {R"({"indexesUnlockedWeapons":[0,"x"]})", "\"indexesUnlockedWeapons\""},
      {R"({"indexesUnlockedWeapons":3})", "\"indexesUnlockedWeapons\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vorn_test::TestWorld tw;
    TempDir dir;
    // The store is opened on the directory before the text is set, so both the store and the copy
    // kept beside it land where the scan below looks.
    engine::Prefs::Open(dir.path());
    engine::Prefs::SetString("PlayerData", c.text);
    InitPlayerData init;
    PlayerData p;
    p.LoadData("PlayerData", &init);
    // One field of the wrong type discards the whole record, unlike a value that is merely out of
    // range, where only that field starts afresh.
    EXPECT_EQ(p.ToJson(), kFresh) << "a fresh profile";
    EXPECT_EQ(engine::Prefs::GetString("PlayerData"), kFresh) << "and it is saved";
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      // The copy's name goes on after this prefix, so it is found by its beginning; other files in
      // the directory, such as the store's own, are passed over.
      if (name.rfind("PlayerData.damaged-", 0) != 0) continue;
      ++kept;
      EXPECT_EQ(Slurp(entry.path()), c.text) << "the damaged text, as it was";
      EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, name), 1) << "the warning names it";
    }
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, c.fault), 1);
  }
}

// A record that reads but holds what no play leads to: the impossible value starts afresh,
// everything else the player earned stays, and the text as it was is kept beside the store.
TEST(PlayerDataTest, ImpossibleValuesStartAfreshAndTheRestOfTheRecordIsKept) {
  struct Case {
    const char* field;
    const char* stored;
  };
  // Health and damage must be above zero, so 0.0 is refused along with the negatives. The two
  // upgrade indexes are tried with negatives only, since 0 is their fresh value.
  const Case cases[] = {
      {"maxHP", "-10.0"}, {"maxHP", "0.0"},     {"damage", "0.0"},
      {"damage", "-3.5"}, {"indexUpHP", "-20"}, {"indexUpDamage", "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.stored);
    vorn_test::TestWorld tw;
    TempDir dir;
    engine::Prefs::Open(dir.path());
    // The tested field appears twice: first with a good value, then with the impossible one at the
    // end. The later one counts when the text is read, so for "maxHP" the 126.0 gives way to
    // -10.0, which is then refused. The field must therefore stay last in the text.
    const std::string text =
        std::string(R"({"key":"PlayerData","coins":721,"maxHP":126.0,)") +
        R"("damage":37.0,"indexUpHP":13,"indexUpDamage":12,)" +
        R"("lastCompletedMission":0,"lastCompletedLevel":4,"experience":660,)" +
        R"("indexLastCompletedWeapon":2,"indexesUnlockedWeapons":[0,1],")" + c.field +
        "\":" + c.stored + "}";
    engine::Prefs::SetString("PlayerData", text);
    InitPlayerData init;
    PlayerData p;
    p.LoadData("PlayerData", &init);
    const PlayerData fresh;
    const std::string field = c.field;
    // Of the four guarded fields only the one under test falls back to its fresh value; the other
    // three keep what was stored, for example damage 37 when maxHP is bad.
    EXPECT_FLOAT_EQ(p.maxHP, field == "maxHP" ? fresh.maxHP : 126.0f);
    EXPECT_FLOAT_EQ(p.damage, field == "damage" ? fresh.damage : 37.0f);
    EXPECT_EQ(p.indexUpHP, field == "indexUpHP" ? 0 : 13);
    EXPECT_EQ(p.indexUpDamage, field == "indexUpDamage" ? 0 : 12);
    EXPECT_EQ(p.coins, 721);
    EXPECT_EQ(p.lastCompletedLevel, 4);
    EXPECT_EQ(p.experience, 660);
    EXPECT_EQ(p.indexLastCompletedWeapon, 2);
    EXPECT_EQ(p.indexesUnlockedWeapons, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(engine::Prefs::GetString("PlayerData"), p.ToJson()) << "the mended record saved";
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename().string().rfind("PlayerData.damaged-", 0) == 0) {
        ++kept;
        // The copy holds the text from before the mending, with both entries of the doubled field.
        EXPECT_EQ(Slurp(entry.path()), text);
      }
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, std::string("\"") + c.field + "\""), 1);
  }
  // A record within range loads without a copy or a warning.
  vorn_test::TestWorld tw;
  TempDir dir;
  engine::Prefs::Open(dir.path());
  // Both values lie below their fresh ones, 100 and 1, yet above zero, so they must load
  // unchanged: the lower limit is zero, not the starting value.
  engine::Prefs::SetString("PlayerData", R"({"coins":3,"maxHP":0.5,"damage":0.25})");
  PlayerData p;
  p.LoadData("PlayerData", nullptr);
  EXPECT_FLOAT_EQ(p.maxHP, 0.5f);
  EXPECT_FLOAT_EQ(p.damage, 0.25f);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning), 0);
}

TEST(PlayerDataTest, MissingOrEmptyTextStartsFreshWithoutAWarning) {
  // The cast gives both entries the type const char*; with a bare nullptr the list would have no
  // common type to deduce. The null entry stores nothing at all, so that pass loads with the key
  // absent.
  for (const char* stored : {static_cast<const char*>(nullptr), ""}) {
    vorn_test::TestWorld tw;
    if (stored) engine::Prefs::SetString("PlayerData", stored);
    InitPlayerData init{40};
    PlayerData p;
    p.LoadData("PlayerData", &init);
    EXPECT_EQ(p.coins, 40);
    EXPECT_EQ(p.key, "PlayerData");
    // Holds for the pass that stored nothing too, because loading a fresh profile also saves it.
    EXPECT_TRUE(engine::Prefs::HasKey("PlayerData"));
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning), 0);
  }
}

TEST(PlayerDataTest, ResetKeepsTheKeyAndWritesTheFreshRecordBackUnderIt) {
  vorn_test::TestWorld tw;
  // 60 is not the default 100, so the coins checked below can only come from this object. The key
  // also differs from "PlayerData", to show that Reset does not fall back to that name.
  InitPlayerData init{60};
  PlayerData p;
  p.LoadData("Profile_B", &init);
  p.coins = 999;
  p.currentRotation = 3;
  p.indexesUnlockedWeapons = {0, 1, 2};
  // Saves the changed state first, so the reload at the end proves that Reset wrote over it in the
  // store and did not just change the object.
  p.SaveData();
  p.Reset("Profile_B", &init);
  EXPECT_EQ(p.key, "Profile_B");
  EXPECT_EQ(p.coins, 60);
  EXPECT_EQ(p.currentRotation, 0);
  EXPECT_EQ(p.indexesUnlockedWeapons, std::vector<std::int32_t>{0});
  PlayerData reloaded;
  reloaded.LoadData("Profile_B", &init);
  EXPECT_EQ(reloaded.ToJson(), p.ToJson());
  EXPECT_EQ(reloaded.coins, 60);
}

TEST(PlayerDataTest, TheOwnerLoadsOnCreationAndSavesOnPauseResumeAndQuit) {
  vorn_test::TestWorld tw;
  // The text has to be in the store before the component is added, since the owner reads its
  // profile on creation.
  engine::Prefs::SetString("PlayerData", R"({"key":"PlayerData","coins":33})");
  auto* gm = tw.New("GameManager")->AddComponent<GameManager>();
  ASSERT_EQ(GameManager::Instance(), gm);
  EXPECT_EQ(gm->playerData.coins, 33);
  gm->playerData.coins = 34;
  tw.world().SendApplicationPause(true);
  // Kept as a snapshot, so the resume can be shown to leave the stored text exactly as the pause
  // wrote it.
  const std::string paused = engine::Prefs::GetString("PlayerData");
  EXPECT_NE(paused.find("\"coins\":34"), std::string::npos);
  tw.world().SendApplicationPause(false);
  EXPECT_EQ(engine::Prefs::GetString("PlayerData"), paused) << "nothing changed in between";
  // Changed in memory after the last save, so only the quit can bring 35 to the store.
  gm->playerData.coins = 35;
  tw.world().SendApplicationQuit();
  EXPECT_NE(engine::Prefs::GetString("PlayerData").find("\"coins\":35"), std::string::npos);

  // A second owner stays inert and says so.
  auto* second = tw.New("GameManager2")->AddComponent<GameManager>();
  EXPECT_EQ(GameManager::Instance(), gm);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Error,
                           "Попытка повторного создания синглтона - GameManager"),
            1);
  // A value that would show at once if the second owner saved as well. The quit goes to the whole
  // world, yet the store keeps the first owner's 35.
  second->playerData.coins = -5;
  tw.world().SendApplicationQuit();
  EXPECT_NE(engine::Prefs::GetString("PlayerData").find("\"coins\":35"), std::string::npos);
}

TEST(PlayerDataTest, PausingTheGameFromItsOverlayWritesTheProfile) {
  vorn_test::TestWorld tw;
  auto* gm = tw.New("GameManager")->AddComponent<GameManager>();
  auto* pause = tw.New("Pause")->AddComponent<game::UI_PauseWindow>();
  // Changed in memory only, as the campaign's rotation count is.
  gm->playerData.currentRotation = 2;
  pause->Pause();
  // The fresh value is 0, so a stored 2 can only have been written by the pause.
  EXPECT_NE(engine::Prefs::GetString("PlayerData").find("\"currentRotation\":2"),
            std::string::npos);
  pause->Resume();
}

// ---------------------------------------------------------------- weapon progress

game::SO_WeaponsList Catalogue(std::initializer_list<int> prices) {
  game::SO_WeaponsList list;
  for (int price : prices) {
    game::WeaponData w;
    w.priceExperience = price;
    list.list.push_back(w);
  }
  // Called once all entries are in, because it goes through them to hand each the catalogue's name
  // as its prefix.
  list.OnLoaded();
  return list;
}

TEST(WeaponProgressTest, EarningTakesOneWeaponPerCallAndKeepsTheSurplus) {
  vorn_test::TestWorld tw;
  auto* gm = tw.New("GameManager")->AddComponent<GameManager>();
  // Entry 0 is the weapon owned from the start. The next one to earn is always the one after
  // indexLastCompletedWeapon, so the prices met here are 100, 100 and 250 in turn.
  const game::SO_WeaponsList list = Catalogue({0, 100, 100, 250});
  gm->SetWeaponList(&list);
  PlayerData& p = gm->playerData;

  // Exactly the price: earned, nothing left.
  p.experienceProgress = 100;
  // Progress is experience over the next weapon's price, 100 / 100.
  EXPECT_FLOAT_EQ(gm->RewardProgress(), 1.0f);
  EXPECT_EQ(gm->RewardProgressProcessing(), 0);
  EXPECT_EQ(p.indexLastCompletedWeapon, 1);
  EXPECT_EQ(p.experienceProgress, 0);
  EXPECT_NE(engine::Prefs::GetString("PlayerData").find("\"indexLastCompletedWeapon\":1"),
            std::string::npos)
      << "earning saves";

  // Short of the price: nothing earned, the shortfall answered.
  p.experienceProgress = 40;
  EXPECT_FLOAT_EQ(gm->RewardProgress(), 0.4f);
  // The result is experience less price: zero or more is the surplus after earning, a negative
  // number is what is still missing, here 40 - 100 = -60.
  EXPECT_EQ(gm->RewardProgressProcessing(), -60);
  EXPECT_EQ(p.indexLastCompletedWeapon, 1);

  // Double surplus over two weapons priced alike: one each call.
  p.experienceProgress = 200;
  EXPECT_FLOAT_EQ(gm->RewardProgress(), 2.0f) << "not clamped";
  // Only weapon 2 is earned, although the 100 left would pay for another at the same price. A
  // caller that wants to spend everything has to call again.
  EXPECT_EQ(gm->RewardProgressProcessing(), 100);
  EXPECT_EQ(p.indexLastCompletedWeapon, 2);
  EXPECT_EQ(p.experienceProgress, 100);
  // Asks about a given weapon rather than the next one: 100 of the 250 that weapon 3 costs.
  EXPECT_FLOAT_EQ(gm->RewardProgressWeapon(3), 0.4f);

  // All earned: -1 and no change.
  p.experienceProgress = 300;
  // 300 - 250 = 50 is left over, and weapon 3 is the last, so from here on there is no next weapon
  // to measure against.
  EXPECT_EQ(gm->RewardProgressProcessing(), 50);
  EXPECT_EQ(p.indexLastCompletedWeapon, 3);
  EXPECT_FLOAT_EQ(gm->RewardProgress(), -1.0f);
  EXPECT_EQ(gm->RewardProgressProcessing(), -1);
  EXPECT_EQ(p.experienceProgress, 50);
  EXPECT_EQ(gm->NextWeaponIcon(), nullptr);
  // Index 4 is just past the four entries and answers -1 as well, rather than reading beyond the
  // list.
  EXPECT_FLOAT_EQ(gm->RewardProgressWeapon(4), -1.0f);
}

TEST(WeaponProgressTest, ASingleWeaponCatalogueHasNothingToEarn) {
  vorn_test::TestWorld tw;
  auto* gm = tw.New("GameManager")->AddComponent<GameManager>();
  const game::SO_WeaponsList list = Catalogue({0});
  gm->SetWeaponList(&list);
  // However much experience there is, the last completed index 0 is already the end of the list,
  // so nothing is spent or earned.
  gm->playerData.experienceProgress = 5000;
  EXPECT_FLOAT_EQ(gm->RewardProgress(), -1.0f);
  EXPECT_EQ(gm->RewardProgressProcessing(), -1);
  EXPECT_EQ(gm->playerData.indexLastCompletedWeapon, 0);
  // Weapon 0 is unlocked in every fresh profile, while 1 is neither unlocked nor in this
  // catalogue.
  EXPECT_TRUE(gm->IsUnlockedWeapon(0));
  EXPECT_FALSE(gm->IsUnlockedWeapon(1));
}

TEST(WeaponProgressTest, EntriesTakeTheCataloguesNameAsTheirPrefix) {
  game::SO_WeaponsList list = Catalogue({0, 10});
  list.name = "Arsenal";
  // Catalogue already ran this before the name was set, so it must run again to pass the new name
  // on. The entries have only a price of their own, which is why the ID is the bare prefix.
  list.OnLoaded();
  EXPECT_EQ(list.list[1].GetID(), "Arsenal");
}

}  // namespace
