// The menu's rate-us, share and social pages in the game's menu scene: what shows on the first
// frame after which level result, and the challenge list's back button.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PluginDataHandler.h"
#include "menu/DailyRewards.h"
#include "menu/MenuUIManager.h"
#include "play/GameManager.h"
#include "presentation/Localization.h"
#include "tests/support/GameWorld.h"
#include "tests/support/UiTap.h"

using namespace engine;

namespace {
// Drives the game's menu scene through tables of cases. A row puts the last game's result into
// GameManager's statics and its flags into the saved progress, then OpenMenu loads the scene and
// the row compares what is active. The order matters, because the checks are about what the menu
// decides while it opens. Statics and saved flags outlive a scene load, so TearDown clears the
// result and the tests that save flags empty the store after each row.
class MenuLinksTest : public ::testing::Test, protected fixture::GameWorld {
 protected:
  void SetUp() override { ASSERT_TRUE(loaded) << loadError; }
  void TearDown() override { Result(false, false); }
  static void Result(bool win, bool campaign) {
    GameManager::LastGameWin = win;
    GameManager::LastGameWasCampaign = campaign;
    GameManager::GameWasStarted = win;
  }
  void OpenMenu(int level) {
    LevelDataHandler::SetCurrentLevel(level);
    Load(2);
    menu = Find<MenuUIManager>();
    ASSERT_TRUE(menu);
  }
  SceneObject* Object(const char* name) {
    // Inactive children are searched too, since a hidden panel still has to be found before it can
    // be reported as hidden. The first match wins if a name is used twice.
    for (Scene* s : world.LoadedScenes())
      for (SceneObject* r : s->RootObjects())
        for (auto* t : r->GetComponentsInChildren<ui::RectTransform>(true))
          if (t->GetObject().Name() == name) return &t->GetObject();
    ADD_FAILURE() << name << " is not in the menu";
    return nullptr;
  }
  bool Shown(const char* name) {
    SceneObject* o = Object(name);
    // A missing object counts as not shown, but Object has already recorded a failure, so a
    // misspelt name cannot pass a check for false.
    return o && o->ActiveInHierarchy();
  }
  MenuUIManager* menu = nullptr;
};
}  // namespace

TEST_F(MenuLinksTest, TheRatingPopsUpAfterACampaignWinOnLevelsEndingInThreeFromThirteen) {
  struct Case {
    int level;
    bool win, campaign, rated, pops;
  } cases[] = {
      {13, true, true, false, true},   {23, true, true, false, true},  {14, true, true, false, false},
      {3, true, true, false, false},   {13, false, true, false, false}, {13, true, false, false, false},
      {13, true, true, true, false},
  };
  // Level 23 pops like 13, while 3 ends in three but lies below thirteen. The last three rows keep
  // level 13 and change one condition at a time: lost, not a campaign level, already rated.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Result(c.win, c.campaign);
    if (c.rated) PluginDataHandler::SetRateStatus();
    OpenMenu(c.level);
    EXPECT_EQ(Shown("RateUsPanel"), c.pops) << c.win << c.campaign << c.rated;
    // The button does not depend on the result: at 13 it shows after a loss too, at 3 it is
    // hidden, and a saved rating removes it at 13.
    EXPECT_EQ(Shown("RateUsButton"), !c.rated && c.level > 5);
    progress.store->DeleteAll();
  }
}

TEST_F(MenuLinksTest, SocialPagesShowUntilEachIsVisitedAndDiscordMovesToTheMenu) {
  struct Case {
    int level;
    bool followed, subscribed, joined;
  } cases[] = {{10, false, false, false}, {11, false, false, false}, {11, true, false, true}, {11, true, true, true}};
  // In the third row one page is still unvisited, so the social button stays while Discord already
  // has its own. The fourth row visits the last page and the social button goes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    if (c.followed) PluginDataHandler::SetInstagramFollowStatus();
    if (c.subscribed) PluginDataHandler::SetYouTubeSubscribeStatus();
    if (c.joined) PluginDataHandler::SetDiscordJoinStatus();
    OpenMenu(c.level);
    const bool open = c.level >= 11;
    EXPECT_EQ(Shown("SocialButton"), open && !(c.followed && c.subscribed && c.joined));
    EXPECT_EQ(Shown("DiscordButton"), open && c.joined);
    // The panels are inside the closed pop-up: their own switch is what the first frame set.
    EXPECT_EQ(menu->instagramButtonPanel->ActiveSelf(), !c.followed);
    EXPECT_EQ(menu->youTubeButtonPanel->ActiveSelf(), !c.subscribed);
    EXPECT_EQ(menu->discordButtonPanel->ActiveSelf(), !c.joined);
    progress.store->DeleteAll();
  }
}

TEST_F(MenuLinksTest, ClosingTheChallengeListAfterAWonChallengeAsksForARatingOncePerVisit) {
  struct Case {
    int level;
    bool win, campaign, pops;
  } cases[] = {{6, true, false, true}, {5, true, false, false}, {6, false, false, false}, {6, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Result(c.win, c.campaign);
    // Result has just set this to true for a won row, so it has to be cleared after that call and
    // before the menu loads.
    GameManager::GameWasStarted = false;  // the list itself stays closed
    OpenMenu(c.level);
    ASSERT_FALSE(Shown("RateUsPanel"));
    ASSERT_TRUE(menu->challengeBackButton.Get());
    menu->challengeBackButton->onClick.Raise();
    Frames(2);
    EXPECT_EQ(Shown("RateUsPanel"), c.pops);
    menu->rateUsPopUpFeedback->Stop();
    // The first panel is put away by hand, so that a panel seen after the second close could only
    // be a new one.
    if (SceneObject* p = Object("RateUsPanel")) p->SetActive(false);
    menu->challengeBackButton->onClick.Raise();
    Frames(2);
    EXPECT_FALSE(Shown("RateUsPanel")) << "the second close of the visit asks nothing";
  }
}

TEST_F(MenuLinksTest, ShareAndCrossPromotionShowFromSixteenUntilTheirFlagsAreSet) {
  struct Case {
    int level;
    bool win, shared, installed;
    bool shareButton, badge, promotionPops, promotionButton;
  } cases[] = {
      {15, true, false, false, false, true, false, false},  {16, true, false, false, true, true, true, true},
      {16, false, false, false, true, true, false, true},   {17, true, false, false, true, true, false, true},
      {16, true, true, true, true, false, false, false},
  };
  // The badge is read by its own switch, so it is on at 15 although the share button is hidden.
  // Sharing removes the badge but leaves the button. A win at 16 pops the promotion up; a loss at
  // 16 or a win at 17 leaves just its button.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Result(c.win, true);
    if (c.shared) PluginDataHandler::SetShareStatus();
    if (c.installed) PluginDataHandler::SetMoreGamesInstallStatus();
    OpenMenu(c.level);
    EXPECT_EQ(menu->shareButtonInMenu->GetObject().ActiveInHierarchy(), c.shareButton);
    EXPECT_EQ(menu->shareButtonFreeGemsPanel->ActiveSelf(), c.badge);
    EXPECT_EQ(Shown("MoreGamesPanel"), c.promotionPops);
    EXPECT_EQ(Shown("MoreGamesButton"), c.promotionButton);
    progress.store->DeleteAll();
  }
}

// The hangar's view keeps the 16:9 width on squarer screens, so the shown plane stays between the
// arrows as it does on a phone; wider screens keep the authored angle.
TEST_F(MenuLinksTest, HangarViewKeepsItsWidthOnSquarerScreens) {
  const int oldW = Screen::Width(), oldH = Screen::Height();
  OpenMenu(3);
  Camera* camera = Camera::Main(world);
  ASSERT_TRUE(camera);
  const float wide = 40.f;
  // Half the view's width at distance one is tan(fov / 2) times the aspect. Holding it at the 16:9
  // value of about 0.647 gives roughly 51.8 degrees for 1024x768 and 81.6 for 768x1024.
  auto halfWidthTan = [](float fovDeg, float aspect) { return std::tan(fovDeg * 0.5f * 3.14159265f / 180.f) * aspect; };
  struct Case {
    int w, h;
  } cases[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {768, 1024}};
  for (const auto& c : cases) {
    Screen::SetSize(c.w, c.h);
    Frames(2);
    const float aspect = float(c.w) / float(c.h);
    // The small margin keeps 1280x720 on this side despite float rounding.
    if (aspect >= 16.f / 9.f - 1e-4f) {
      EXPECT_NEAR(camera->fieldOfView, wide, 1e-3f) << c.w << "x" << c.h;
    } else {
      EXPECT_NEAR(halfWidthTan(camera->fieldOfView, aspect), halfWidthTan(wide, 16.f / 9.f), 1e-3f)
          << c.w << "x" << c.h << ": " << camera->fieldOfView;
    }
  }
  Screen::SetSize(oldW, oldH);
}

// The seventh day's plane name stays one line inside its cell in every language's face.
TEST_F(MenuLinksTest, TheCalendarsPlaneNameFitsItsCellOnOneLine) {
  for (int language = 0; language < 4; ++language) {
    // Chosen before the menu loads, so the calendar comes up with this language's text and face.
    LocalizationController::SetSelectedLanguageIndex(language);
    OpenMenu(9);
    DailyRewardItem* seventh = nullptr;
    for (Scene* s : world.LoadedScenes())
      for (SceneObject* r : s->RootObjects())
        for (DailyRewardItem* item : r->GetComponentsInChildren<DailyRewardItem>(true))
          if (item->GetDay() == 7) seventh = item;
    ASSERT_TRUE(seventh) << language;
    ui::Text* name = seventh->ItemNameText.Get();
    ASSERT_TRUE(name);
    // An empty name would pass the width check without proving anything.
    EXPECT_FALSE(name->text.empty());
    EXPECT_FALSE(name->wrap) << language;
    EXPECT_LE(name->PreferredWidth(), name->GetRectTransform()->SizeDelta().x) << language << ": " << name->text;
  }
  LocalizationController::SetSelectedLanguageIndex(0);
}
