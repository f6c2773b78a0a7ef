// What a player sees of the menu's layout, read back from the real binary's screen rects at a
// laptop, a 20:9 phone and a 4:3 tablet: the guidance never hides what it points at or what it is
// about, badges stay on their buttons, a button not offered yet leaves no hole, figures of one
// kind read alike, and the shop strip is touchable only where it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunBinary.h"

namespace {
using Json = nlohmann::json;

const std::string kSafe = "MenuCanvas/SafeArea/";
const std::string kWindow = kSafe + "DailyRewardsWindow/";
const std::string kHint = "MenuTutorialCanvas/Focus/HintPanel";
const std::string kShop = "ArmoryCanvas/SafeArea/ArmoryPanel/Shop/";
const char* const kSizes[] = {"1280x720", "2400x1080", "1024x768"};

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  bool Meets(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  bool Inside(const Box& o) const { return x >= o.x - 0.5f && y >= o.y - 0.5f && x + w <= o.x + o.w + 0.5f && y + h <= o.y + o.h + 0.5f; }
};

class MenuLayoutScenario : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir("menu-layout"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Fresh() {
    std::filesystem::remove_all(dir);
    dir = MakeTempDir("menu-layout");
  }
  void Set(const std::string& key, int value) { SetPref(dir, key, value); }
  // As the first level leaves the store: the first bomb on plane 1's first slot.
  void FirstBomb() {
    Set("Bomb_1_count", 1);
    Set("Bomb_1_1_plane_id", 1);
    Set("Bomb_1_1_1_slot_id", 1);
  }
  // Every guidance chain already done, so only what a test asks for shows.
  void GuidanceDone() {
    Set("reward_claimed_1", 1);
    Set("first_armory_purchase_status", 1);
    Set("Bomb_first_upgrade_status", 1);
  }
  // The menu at `size`, headless, the script's dumps in order.
  std::vector<Json> Menu(const std::string& size, const std::vector<std::string>& steps) {
    std::ofstream out(dir + "/steps.txt");
    for (const auto& s : steps) out << s << "\n";
    out.close();
    RunOutput r = RunPropwash({"--headless", "--scene", "2", "--frames", "3000", "--size", size, "--data-dir", dir,
                               "--ui-script", dir + "/steps.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<Json> uis;
    for (const auto& line : Lines(r.out)) {
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.contains("ui")) uis.push_back(j["ui"]);
    }
    return uis;
  }
  Json Prefs() { return Json::parse(RunPropwash({"prefs", "dump", "--data-dir", dir}).out, nullptr, false); }
  static bool Shown(const Json& ui, const std::string& path) {
    return ui.contains(path) && ui[path].value("active", false) && ui[path].contains("rect");
  }
  static Box Rect(const Json& ui, const std::string& path) {
    const Json& r = ui.at(path).at("rect");
    return {r[0], r[1], r[2], r[3]};
  }
  // The guidance bar lies whole on the window and inside its safe area.
  static void ExpectHintOnScreen(const Json& ui, const std::string& where) {
    if (!Shown(ui, kHint)) return;
    const Box hint = Rect(ui, kHint);
    EXPECT_TRUE(hint.Inside(Rect(ui, "MenuTutorialCanvas/Focus"))) << where;
    if (Shown(ui, "MenuCanvas/SafeArea")) {
      EXPECT_TRUE(hint.Inside(Rect(ui, "MenuCanvas/SafeArea"))) << where;
    }
  }
  std::string dir;
};

TEST_F(MenuLayoutScenario, TheGuidanceLineLeavesWhatItPointsAtAndTheCalendarReadable) {
  struct Case {
    const char* size;
    int language;  // 0 English, 1 Spanish, 2 Russian
  };
  std::vector<Case> cases;
  for (const char* s : kSizes) cases.push_back({s, 0});
  cases.push_back({"2400x1080", 1});
  cases.push_back({"1024x768", 1});
  // Russian: the longest lines.
  for (const char* s : kSizes) cases.push_back({s, 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " language " + std::to_string(c.language));
    Fresh();
    FirstBomb();
    Set("current_level", 10);
    Set("selected_language_index", c.language);
    // The calendar pops up with day 1 waiting; closed, the guidance leads back to it.
    const std::vector<Json> uis = Menu(c.size, {"wait 0.5", "click " + kWindow + "CloseButton", "wait 0.5", "dump",
                                                "click " + kSafe + "DailyRewardsButton", "wait 1", "dump", "quit"});
    ASSERT_EQ(uis.size(), 2u);
    const Json& menu = uis[0];
    ASSERT_TRUE(Shown(menu, kHint));
    const Box hint = Rect(menu, kHint);
    const Box screen = Rect(menu, "MenuTutorialCanvas/Focus");
    EXPECT_TRUE(hint.Inside(screen));
    for (const std::string& b : {kSafe + "DailyRewardsButton", kSafe + "ArmoryButton", kSafe + "PlaneOffer/UpgradeButton",
                                 kSafe + "PlayButton", kSafe + "GemBoxButton"})
      if (Shown(menu, b)) {
        EXPECT_FALSE(hint.Meets(Rect(menu, b))) << b;
      }

    const Json& calendar = uis[1];
    ASSERT_TRUE(Shown(calendar, kHint));
    ASSERT_TRUE(Shown(calendar, kWindow + "ClaimAllButton"));
    const Box claimHint = Rect(calendar, kHint);
    ExpectHintOnScreen(menu, "menu");
    ExpectHintOnScreen(calendar, "calendar");
    // On the calendar, not half on it and half on the dimmed menu behind, nor over its day cards.
    EXPECT_TRUE(claimHint.Inside(Rect(calendar, "MenuCanvas/SafeArea/DailyRewardsWindow")));
    EXPECT_FALSE(claimHint.Meets(Rect(calendar, kWindow + "ClaimAllButton")));
    for (int day = 1; day <= 7; ++day) {
      const std::string card = kWindow + "Day" + std::to_string(day);
      if (Shown(calendar, card)) {
        EXPECT_FALSE(claimHint.Meets(Rect(calendar, card))) << card;
      }
    }
    for (const std::string part : {"Title", "DayText", "ItemIcon", "ItemNameText", "GetButton"})
      for (int day = 1; day <= 7; ++day) {
        const std::string path = part == std::string("Title") ? kWindow + "Title"
                                                                : kWindow + "Day" + std::to_string(day) + "/" + part;
        if (Shown(calendar, path)) {
          EXPECT_FALSE(claimHint.Meets(Rect(calendar, path))) << path;
        }
      }
  }
}

TEST_F(MenuLayoutScenario, TheFreeGunGuidanceLineLeavesEachLitControl) {
  const std::string panel = "ArmoryCanvas/SafeArea/ArmoryPanel/";
  const std::string gun = panel + "Inventory/Content/Place1/Button/Gun1_1";
  for (const char* size : kSizes)
    for (int language : {0, 2}) {
      SCOPED_TRACE(std::string(size) + " language " + std::to_string(language));
      Fresh();
      Set("selected_language_index", language);
      std::ofstream out(dir + "/steps.txt");
      for (const std::string& step : std::vector<std::string>{"await " + kSafe + "GunUnlockPanel/Panel/EquipButton", "wait 0.5", "click " + kSafe + "GunUnlockPanel/Panel/EquipButton",
            "wait 0.5", "dump", "click " + kSafe + "PlaneOffer/UpgradeButton", "wait 0.5", "dump", "await " + gun,
            "drag " + gun + " " + panel + "Slots/Slot2/Button", "wait 0.5", "dump", "click " + panel + "BackButton", "wait 0.5",
            "dump", "quit"})
        out << step << "\n";
      out.close();
      // A fresh player wins levels 1 and 2; the menu after them leads through fitting the free gun.
      RunOutput r = RunPropwash({"--headless", "--seed", "7", "--autopilot", "--levels", "2", "--linger", "1", "--size", size,
                                 "--data-dir", dir, "--ui-script", dir + "/steps.txt"});
      ASSERT_EQ(r.exitCode, 0) << r.err;
      std::vector<Json> uis;
      for (const auto& line : Lines(r.out)) {
        Json j = Json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.contains("ui")) uis.push_back(j["ui"]);
      }
      ASSERT_EQ(uis.size(), 4u);
      const std::vector<std::vector<std::string>> lit = {
          {kSafe + "PlaneOffer/UpgradeButton", kSafe + "PlayButton"},
          {gun, panel + "Slots/Slot2/Button", panel + "Slots/Slot1/Button"},
          {panel + "BackButton", panel + "Slots/Slot2/Button"},
          {kSafe + "PlayButton", kSafe + "PlaneOffer/UpgradeButton"}};
      for (size_t i = 0; i < uis.size(); ++i) {
        ASSERT_TRUE(Shown(uis[i], kHint)) << "step " << i;
        ExpectHintOnScreen(uis[i], "step " + std::to_string(i));
        const Box hint = Rect(uis[i], kHint);
        for (const std::string& b : lit[i])
          if (Shown(uis[i], b)) {
            EXPECT_FALSE(hint.Meets(Rect(uis[i], b))) << "step " << i << ": " << b;
          }
      }
    }
}

TEST_F(MenuLayoutScenario, TheShopGuidanceLineLeavesTheArmoryButtonAndTheLitEntry) {
  for (const char* size : kSizes)
    for (int language : {0, 2}) {
      SCOPED_TRACE(std::string(size) + " language " + std::to_string(language));
      Fresh();
      FirstBomb();
      Set("reward_claimed_1", 1);
      Set("current_level", 5);
      Set("gem_count", 45);  // the shop's last entry
      Set("selected_language_index", language);
      const std::vector<Json> uis =
          Menu(size, {"wait 0.5", "dump", "click " + kSafe + "ArmoryButton", "wait 0.5", "dump", "wait 1", "dump", "quit"});
      ASSERT_EQ(uis.size(), 3u);
      for (const Json& ui : uis) ExpectHintOnScreen(ui, "shop");
      ASSERT_TRUE(Shown(uis[0], kHint));
      const Box hint = Rect(uis[0], kHint);
      for (const std::string& b : {kSafe + "ArmoryButton", kSafe + "PlaneOffer/UpgradeButton", kSafe + "PlayButton"})
        if (Shown(uis[0], b)) {
          EXPECT_FALSE(hint.Meets(Rect(uis[0], b))) << b;
        }
      ASSERT_TRUE(Shown(uis[2], kHint));
      const std::string buy = kShop + "Content/ShopBomb4/BuyButton";
      ASSERT_TRUE(Shown(uis[2], buy));
      EXPECT_FALSE(Rect(uis[2], kHint).Meets(Rect(uis[2], buy)));
    }
}

TEST_F(MenuLayoutScenario, TheBombUpgradeGuidanceLineStaysOnScreen) {
  const std::string slot = "ArmoryCanvas/SafeArea/ArmoryPanel/Slots/Slot1/Button";
  for (const char* size : kSizes)
    for (int language : {0, 2}) {
      SCOPED_TRACE(std::string(size) + " language " + std::to_string(language));
      Fresh();
      FirstBomb();
      Set("reward_claimed_1", 1);
      Set("first_armory_purchase_status", 1);
      Set("current_level", 10);
      Set("coin_count", 100000);
      Set("selected_language_index", language);
      const std::vector<Json> uis =
          Menu(size, {"wait 0.5", "dump", "click " + kSafe + "ArmoryButton", "wait 1", "dump", "quit"});
      ASSERT_EQ(uis.size(), 2u);
      for (const Json& ui : uis) {
        ASSERT_TRUE(Shown(ui, kHint));
        ExpectHintOnScreen(ui, "bomb");
      }
      EXPECT_FALSE(Rect(uis[0], kHint).Meets(Rect(uis[0], kSafe + "ArmoryButton")));
      ASSERT_TRUE(Shown(uis[1], slot));
      EXPECT_FALSE(Rect(uis[1], kHint).Meets(Rect(uis[1], slot)));
    }
}

TEST_F(MenuLayoutScenario, TheFreeGemsBadgeStaysOnTheShareButton) {
  for (const char* size : kSizes) {
    SCOPED_TRACE(size);
    Fresh();
    GuidanceDone();
    Set("current_level", 16);
    const std::vector<Json> uis = Menu(size, {"wait 0.5", "dump", "quit"});
    ASSERT_EQ(uis.size(), 1u);
    const std::string share = kSafe + "SideButtons/ShareButton";
    ASSERT_TRUE(Shown(uis[0], share + "/FreeGemsBadge"));
    const Box button = Rect(uis[0], share);
    const Box badge = Rect(uis[0], share + "/FreeGemsBadge");
    EXPECT_TRUE(badge.Inside(button));
    EXPECT_FALSE(badge.Meets(Rect(uis[0], share + "/Icon")));
    EXPECT_FALSE(badge.Meets(Rect(uis[0], share + "/Caption")));
  }
}

// The challenge list sits on the width-keeping menu canvas: at 20:9 it has the least height.
TEST_F(MenuLayoutScenario, TheChallengeListFitsTheScreenAtEveryAspect) {
  const std::string panel = "MenuCanvas/ChallengesPanel/Box";
  for (const char* size : kSizes) {
    SCOPED_TRACE(size);
    Fresh();
    GuidanceDone();
    Set("current_level", 7);
    const std::vector<Json> uis = Menu(size, {"wait 0.5", "click " + kSafe + "ChallengesButton", "wait 0.5", "dump", "quit"});
    ASSERT_EQ(uis.size(), 1u);
    ASSERT_TRUE(Shown(uis[0], panel));
    const Box box = Rect(uis[0], panel);
    EXPECT_TRUE(box.Inside(Rect(uis[0], "MenuCanvas")));
    for (const char* part : {"/Title", "/Scrollbar", "/StartButton", "/BackButton", "/Carousel"}) {
      ASSERT_TRUE(Shown(uis[0], panel + part)) << part;
      EXPECT_TRUE(Rect(uis[0], panel + part).Inside(box)) << part;
    }
  }
}

TEST_F(MenuLayoutScenario, TheGemBoxTakesTheDailyButtonsPlaceUntilThatIsOffered) {
  for (const char* size : kSizes) {
    SCOPED_TRACE(size);
    // Where the daily button stands once it is offered.
    Fresh();
    GuidanceDone();
    Set("current_level", 16);
    const std::vector<Json> later = Menu(size, {"wait 0.5", "dump", "quit"});
    ASSERT_EQ(later.size(), 1u);
    ASSERT_TRUE(Shown(later[0], kSafe + "DailyRewardsButton"));
    const Box daily = Rect(later[0], kSafe + "DailyRewardsButton");
    const Box boxUnderDaily = Rect(later[0], kSafe + "GemBoxButton");
    EXPECT_FALSE(boxUnderDaily.Meets(daily));
    for (int level : {6, 7}) {
      SCOPED_TRACE(level);
      Fresh();
      GuidanceDone();
      Set("current_level", level);
      const std::vector<Json> uis = Menu(size, {"wait 0.5", "dump", "quit"});
      ASSERT_EQ(uis.size(), 1u);
      ASSERT_FALSE(Shown(uis[0], kSafe + "DailyRewardsButton"));
      ASSERT_TRUE(Shown(uis[0], kSafe + "GemBoxButton"));
      const Box box = Rect(uis[0], kSafe + "GemBoxButton");
      EXPECT_NEAR(box.y + box.h, daily.y + daily.h, 1) << "the box's top where the daily button's would be";
      // Its countdown moves with it.
      const Box timer = Rect(uis[0], kSafe + "GemBoxTimerText");
      const Box timerUnderDaily = Rect(later[0], kSafe + "GemBoxTimerText");
      EXPECT_NEAR(box.y - timer.y, boxUnderDaily.y - timerUnderDaily.y, 1);
    }
  }
}

TEST_F(MenuLayoutScenario, AShopEntryScrolledUnderTheShopCaptionCannotBeBoughtThroughIt) {
  GuidanceDone();
  FirstBomb();
  Set("current_level", 10);
  Set("gem_count", 15);  // the machine gun's price
  // Dragged left until the first entry's button lies under the caption at the strip's left end.
  const std::string buy = kShop + "Content/ShopGun1/BuyButton";
  const std::vector<Json> uis =
      Menu("1920x1080", {"wait 0.5", "click " + kSafe + "ArmoryButton", "wait 0.5", "down " + kShop + "Content", "wait 0.1",
                         "move -40 0", "wait 0.05", "move -40 0", "wait 0.05", "move -40 0", "wait 0.05", "move -40 0",
                         "wait 0.05", "move -40 0", "wait 0.05", "move -40 0", "wait 0.5", "up", "wait 1", "dump",
                         "click " + buy, "wait 0.3", "quit"});
  ASSERT_EQ(uis.size(), 1u);
  const Box tag = Rect(uis[0], "ArmoryCanvas/SafeArea/ArmoryPanel/ShopTag");
  const Box b = Rect(uis[0], buy);
  ASSERT_GT(b.x + b.w * 0.5f, tag.x);
  ASSERT_LT(b.x + b.w * 0.5f, tag.x + tag.w) << "the button's middle is under the caption";
  const Json p = Prefs();
  EXPECT_EQ(p.value("gem_count", -1), 15);
  EXPECT_FALSE(p.contains("Gun_1_count") && p["Gun_1_count"] != 0);
}
}  // namespace

namespace {
TEST_F(MenuLayoutScenario, ShopNamesAndWeaponLevelsReadInThePlayersLanguage) {
  const struct {
    int language;
    std::vector<std::pair<std::string, std::string>> names;  // entry, name shown
    const char* level;
  } cases[] = {{1, {{"ShopGun1", "Ametralladora"}, {"ShopBomb1", "Bomba"}, {"ShopBomb2", "Bomba de racimo"}}, "Nv.1"},
               {2, {{"ShopGun2", "Пушка"}, {"ShopBomb1", "Бомба"}, {"ShopBomb4", "Мина"}}, "Ур.1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    Fresh();
    GuidanceDone();
    FirstBomb();
    Set("current_level", 10);
    Set("selected_language_index", c.language);
    const std::vector<Json> uis = Menu("1280x720", {"wait 0.5", "click " + kSafe + "ArmoryButton", "wait 1", "dump", "quit"});
    ASSERT_EQ(uis.size(), 1u);
    for (const auto& [entry, name] : c.names) EXPECT_EQ(uis[0].at(kShop + "Content/" + entry + "/Name").at("text"), name);
    EXPECT_EQ(uis[0].at("ArmoryCanvas/SafeArea/ArmoryPanel/Slots/Slot1/Button/Bomb1_1/LevelText").at("text"), c.level);
  }
}
}  // namespace

namespace {
TEST_F(MenuLayoutScenario, TheRateUsGiftNamesItsGunInThePlayersLanguage) {
  for (const auto& [language, name] : std::vector<std::pair<int, std::string>>{{0, "Cannon"}, {2, "Пушка"}, {3, "機関砲"}}) {
    SCOPED_TRACE(language);
    Fresh();
    GuidanceDone();
    FirstBomb();
    Set("current_level", 20);
    Set("selected_language_index", language);
    const std::vector<Json> uis =
        Menu("1280x720", {"wait 0.5", "click " + kSafe + "SideButtons/RateUsButton", "wait 0.5", "dump", "quit"});
    ASSERT_EQ(uis.size(), 1u);
    const std::string gun = kSafe + "RateUsPanel/Box/Gift/Gun/Amount";
    ASSERT_TRUE(Shown(uis[0], gun));
    EXPECT_EQ(uis[0].at(gun).at("text"), name);
  }
}
}  // namespace
