// The menu tutorial in the game's own menu scene (templates, content and store as the binary
// builds them), driven by pointer events at the controls' places on screen.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "content/MenuTutorialContent.h"
#include "engine/core/WallClock.h"
#include "engine/ui/UiDump.h"
#include "engine/store/PreferenceStore.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/DataUtility.h"
#include "foundation/CurrencyDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PluginDataHandler.h"
#include "menu/ArmoryManager.h"
#include "menu/ArmoryUIManager.h"
#include "menu/ButtonAnimator.h"
#include "menu/DailyRewards.h"
#include "menu/MenuTutorialFocus.h"
#include "menu/MenuTutorialManager.h"
#include "menu/MenuUIManager.h"
#include "play/GameManager.h"
#include "presentation/Localization.h"
#include "tests/support/GameWorld.h"
#include "tests/support/UiTap.h"

namespace {
using namespace engine;
namespace ui = engine::ui;
using Steps = MenuTutorialManager::Steps;

// Plays the tutorial's four chains as a player would: OpenMenu sets the level and last result and
// loads the menu, Tap and Drag send pointer events at the controls' screen positions, and the
// checks read the running chain, the dimming overlay and the saved progress. Coins, gems, claims
// and the fitted bomb have to be saved before OpenMenu, because the menu reads them as it opens.
// `tutorial`, `overlay` and `screen` point into the scene last opened and are dead after the next
// load. The last result and the calendar flag are static, so SetUp and TearDown both reset them.
class MenuTutorialTest : public ::testing::Test, protected fixture::GameWorld {
 protected:
  void SetUp() override {
    ASSERT_TRUE(loaded) << loadError;
    OwnFirstBomb();
    // With the flag cleared the calendar may pop up when the menu opens. The daily reward tests
    // count on that; tests at level 10 that do not want it claim day one first.
    DailyRewardsWindow::isDailyRewardPopUpAtStartInThisSession = false;
    GameManager::LastGameWin = false;
    GameManager::LastGameWasCampaign = false;
  }
  void TearDown() override {
    GameManager::LastGameWin = false;
    GameManager::LastGameWasCampaign = false;
    DailyRewardsWindow::isDailyRewardPopUpAtStartInThisSession = false;
  }
  // The menu after a campaign level: won or not, at `level`.
  void OpenMenu(int level, bool won) {
    LevelDataHandler::SetCurrentLevel(level);
    GameManager::LastGameWin = won;
    GameManager::LastGameWasCampaign = won;
    world.LoadSceneNow(2);
    // Three frames let the menu start and the tutorial choose its chain. The layout is then
    // brought up to date so that the controls have their rectangles.
    Frames(3);
    ui::UpdateLayout(world);
    tutorial = world.FindFirst<MenuTutorialManager>();
    ASSERT_TRUE(tutorial);
    overlay = tutorial->focusOverlay->GetComponent<TutorialFocusOverlay>();
    screen = tutorial->armoryUIManager.Get();
  }
  SceneObject* Path(const std::string& path) { return ui::FindByPath(world, path); }
  ui::Button* ButtonAt(const std::string& path) {
    SceneObject* o = Path(path);
    return o ? o->GetComponent<ui::Button>() : nullptr;
  }
  // A finger on the middle of the object, as a player taps (covering panes catch it); Press leaves
  // the frames that follow to the caller.
  void Press(const std::string& path) {
    SceneObject* o = Path(path);
    ASSERT_TRUE(o) << path;
    // Positions are read from the layout, so changes made by earlier frames have to be laid out
    // first, or the touch lands where the control used to be.
    ui::UpdateLayout(world);
    const Vec2 at = Middle(*o);
    events->PointerDown(0, at.x, at.y);
    events->PointerUp(0, at.x, at.y);
  }
  void Tap(const std::string& path) {
    Press(path);
    Frames(2);
  }
  static Vec2 Middle(const SceneObject& o) { return o.GetComponent<ui::RectTransform>()->ScreenRect().Center(); }
  void Drag(SceneObject& from, SceneObject& to) {
    ui::UpdateLayout(world);
    // Both ends are fixed before the press, because the dragged icon moves and its middle would
    // move with it.
    const Vec2 a = Middle(from);
    const Vec2 b = Middle(to);
    events->PointerDown(0, a.x, a.y);
    world.Step(1.f / 60);
    // Ten moves with a frame after each carry the icon along the line as a finger would. The last
    // has the factor 10 / 10, so it lies on the target's middle before the release.
    for (int i = 1; i <= 10; ++i) {
      const Vec2 p = a + (b - a) * (float(i) / 10);
      events->PointerMove(0, p.x, p.y);
      world.Step(1.f / 60);
    }
    events->PointerUp(0, b.x, b.y);
    Frames(2);
  }
  // Frames until the gun icon is back in its place between two demonstrations.
  ArmoryItemUI* GunAtHome() {
    // Being home means that the parent is "Button" and its parent is "Place1"; during the
    // demonstration the icon is lifted to another parent. The place is tested before stepping, so
    // an icon already home costs no frame. After 400 tries the result is null, which the callers
    // assert on.
    for (int i = 0; i < 400; ++i) {
      ArmoryItemUI* gun = tutorial->unequippedGunArmoryItemUI.Get();
      if (gun && gun->GetObject().Parent() && gun->GetObject().Parent()->Name() == "Button" &&
          gun->GetObject().Parent()->Parent()->Name() == "Place1")
        return gun;
      Frames(1);
    }
    return nullptr;
  }
  // A store as the first level leaves it: the first bomb fitted to plane 1's first slot.
  void FreshStore() {
    // The assignment lets go of the old store, so the new one is installed before anything else is
    // read or written. Callers leave the menu first, so that no open menu is working on the store
    // being replaced.
    progress.store = PreferenceStore::InMemory();
    Prefs::Install(progress.store.get());
    OwnFirstBomb();
  }
  static void OwnFirstBomb() {
    ArmoryDataHandler::SetArmoryItemCountById(ArmoryType::Bomb, 1, 1);
    ArmoryDataHandler::SetAssignedPlaneId({ArmoryType::Bomb, 1, 1}, 1);
    // The two arguments after the item's key are the plane and then the slot on it.
    ArmoryDataHandler::SetAssignedSlotId({ArmoryType::Bomb, 1, 1}, 1, 1);
  }
  // Signed up 30 hours ago with day 1 claimed: the calendar pops up for day 2.
  static void DayOneClaimedAndDayTwoReady() {
    DailyRewardsWindow::ClaimDailyReward(1);
    auto t = engine::WallClock::Now();
    // Thirty hours is more than one full day and less than two, which puts the account in its
    // second day.
    t.instant -= std::chrono::hours(30);
    DataUtility::StoreStringToPlayerPrefs("sign_up_time", engine::WallClock::ToRoundTrip(t));
  }
  bool Dimmed() const { return overlay->GetObject().ActiveInHierarchy() && overlay->IsShowingHole(); }
  // Needs three things together: the lit hole, this very button as its target, and the rest
  // blocked. A null button, such as one ButtonAt did not find, gives false.
  bool FocusOn(ui::Button* b) const { return b && Dimmed() && overlay->Target() == &b->GetObject() && overlay->Blocking(); }
  // The tutorial turns this off on a button it is focusing and has to turn it on again, or the
  // button stays without its animation after the chain.
  bool CanPlay(ui::Button* b) const { return b->GetObject().GetComponent<ButtonAnimator>()->CanPlay(); }
  // Nothing the tutorial touches is left changed.
  void ExpectScreenFree() {
    EXPECT_FALSE(overlay->GetObject().ActiveSelf()) << "still dimmed";
    EXPECT_TRUE(CanPlay(tutorial->upgradeButton.Get()));
    EXPECT_TRUE(CanPlay(tutorial->armoryButton.Get()));
    for (auto& g : tutorial->conflictingButtons) {
      EXPECT_TRUE(g->Activate) << g->GetObject().Name();
      EXPECT_TRUE(g->GetObject().GetComponent<ui::Button>()->Enabled()) << g->GetObject().Name();
    }
    for (const auto& v : screen->EquipArmorySlotUIs()) {
      EXPECT_TRUE(v->Button()->Enabled()) << v->GetObject().Name();
      if (ArmoryItemUI* icon = v->HeldItem()) {
        EXPECT_TRUE(icon->raycastImage->raycastTarget) << icon->GetObject().Name();
      }
    }
    for (const auto& v : screen->UnequipArmorySlotUIs()) {
      // Free places are checked through Interactable rather than Enabled, because the chain blocks
      // the gun's place that way: the button takes no tap, but the icon can still be dragged out.
      EXPECT_TRUE(v->Button()->Interactable()) << v->GetObject().Name();
      if (ArmoryItemUI* icon = v->HeldItem()) {
        EXPECT_TRUE(icon->raycastImage->raycastTarget) << icon->GetObject().Name();
      }
    }
    EXPECT_FALSE(Path(kPanel + "Slots/TutorialSlotPlaceholder")) << "placeholder left behind";
  }

  static inline const std::string kSafe = "MenuCanvas/SafeArea/";
  static inline const std::string kPanel = "ArmoryCanvas/SafeArea/ArmoryPanel/";
  MenuTutorialManager* tutorial = nullptr;
  TutorialFocusOverlay* overlay = nullptr;
  ArmoryUIManager* screen = nullptr;
};
}  // namespace

// ---------------------------------------------------------------- the sequences' step numbers

TEST_F(MenuTutorialTest, EveryNumberedStepOfTheFocusSequencesHasTheKindTheCodeAims) {
  // The sequences are read with no chain under way: a running one aims these steps, and the check
  // below wants their targets still unset.
  OpenMenu(5, false);
  using K = engine::FeedbackKind;
  struct Row {
    engine::FeedbackPlayer* player;
    int step;  // one-based, as the sequences are written
    K kind;
  };
  MenuTutorialManager& t = *tutorial;
  const Row rows[] = {
      {t.unassignedSlotFocusFeedback.Get(), 4, K::Reparent},
      {t.unassignedSlotFocusFeedback.Get(), 5, K::Position},
      {t.unassignedSlotFocusFeedback.Get(), 8, K::ScalePunch},
      {t.unassignedSlotFocusFeedback.Get(), 9, K::Reparent},
      {t.bombSlotFocusAnimation.Get(), 2, K::Position},
      {t.bombSlotFocusAnimation.Get(), 3, K::Custom},
      {t.bombUpgradeTutorialFinishFeedback.Get(), 1, K::Reparent},
      {t.machineGunPurchaseButtonFocusFeedback.Get(), 6, K::Custom},
      {t.machineGunPurchaseButtonFocusFeedback.Get(), 7, K::ScalePunch},
      {t.endGunPurchaseButtonTutorialFeedback.Get(), 2, K::ScalePunch},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(r.player);
    SCOPED_TRACE(r.player->GetObject().Name() + " step " + std::to_string(r.step));
    // Step counts from zero, so the table's step 4 is read as Step(3).
    const engine::FeedbackStep* s = r.player->Step(static_cast<size_t>(r.step - 1));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, r.kind);
    EXPECT_TRUE(s->enabled);
    // The code sets these objects: a fixed one in the sequence would be aimed at the wrong thing.
    EXPECT_FALSE(s->target.IsSet());
  }
  // The code's own step numbers are the same ones.
  EXPECT_EQ(Steps::kGunLift + 1, 4u);
  EXPECT_EQ(Steps::kGunMove + 1, 5u);
  EXPECT_EQ(Steps::kGunPunch + 1, 8u);
  EXPECT_EQ(Steps::kGunHome + 1, 9u);
  EXPECT_EQ(Steps::kBombSlotMove + 1, 2u);
  EXPECT_EQ(Steps::kBombSlotFocus + 1, 3u);
  // Numbers repeat because each constant indexes its own sequence: this one is index 0 of the
  // bomb's finishing sequence, while kBombSlotMove and kShopEntryEnd are both 1 in two others.
  EXPECT_EQ(Steps::kBombSlotBack + 1, 1u);
  EXPECT_EQ(Steps::kPurchaseButtonFocus + 1, 6u);
  EXPECT_EQ(Steps::kShopEntryFocus + 1, 7u);
  EXPECT_EQ(Steps::kShopEntryEnd + 1, 2u);
  // The re-parent steps: lifted keeping its place on screen, put home in its place's space.
  EXPECT_TRUE(t.unassignedSlotFocusFeedback->Step(3)->worldPositionStays);
  EXPECT_FALSE(t.unassignedSlotFocusFeedback->Step(8)->worldPositionStays);
  // Every one of the fifteen is there and plays on real time (the menu may be paused).
  for (engine::FeedbackPlayer* f :
       {t.upgradeButtonFocusFeedback.Get(), t.unassignedSlotFocusFeedback.Get(), t.planeSlotFocusFeedback.Get(),
        t.slotAssignTutorialFinishFeedback.Get(), t.upgradeBackButtonFocusFeedback.Get(), t.battleButtonFocusFeedback.Get(),
        t.endGunAssignFeedback.Get(), t.bombSlotFocusAnimation.Get(), t.bombUpgradeTutorialFinishFeedback.Get(),
        t.armoryButtonFocusFeedback.Get(), t.machineGunPurchaseButtonFocusFeedback.Get(),
        t.endGunPurchaseButtonTutorialFeedback.Get(), t.dailyRewardButtonFocusFeedback.Get(),
        t.dailyRewardClaimButtonFocusFeedback.Get(), t.endDailyRewardTutorialFeedback.Get()}) {
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->unscaledTime) << f->GetObject().Name();
    EXPECT_FALSE(f->steps.empty()) << f->GetObject().Name();
  }
  // The guarded buttons carry their drag guards, each on its own button.
  ASSERT_FALSE(t.conflictingButtons.empty());
  for (auto& g : t.conflictingButtons) {
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->GetObject().GetComponent<ui::Button>()) << g->GetObject().Name();
  }
}

// ---------------------------------------------------------------- chain 1

TEST_F(MenuTutorialTest, FittingTheFreeGunGoesEquipUpgradeDragBackPlayWithTheRestBlocked) {
  OpenMenu(3, true);
  ASSERT_EQ(tutorial->RunningChain(), 1);
  ui::Button* upgrade = tutorial->upgradeButton.Get();
  EXPECT_FALSE(Dimmed()) << "the gun's announcement is read first";

  Tap(kSafe + "GunUnlockPanel/Panel/EquipButton");
  EXPECT_TRUE(FocusOn(upgrade));
  EXPECT_FALSE(CanPlay(upgrade));
  // The dim catches a tap on Play.
  Tap(kSafe + "PlayButton");
  // Scene 2 is the menu and scene 1 the level, so a tap that got through the dim would show as a
  // change of scene.
  EXPECT_EQ(world.ActiveSceneIndex(), 2);

  Tap(kSafe + "PlaneOffer/UpgradeButton");
  EXPECT_TRUE(Path(kPanel.substr(0, kPanel.size() - 1))->ActiveInHierarchy()) << "the armory opens";
  EXPECT_FALSE(Path(kSafe + "UpgradePanel")->ActiveSelf()) << "not the plane's upgrades";
  ArmoryItemUI* bomb = tutorial->equippedBombItemUI.Get();
  ASSERT_TRUE(bomb);
  // The bomb is blocked in two places: its icon no longer catches the pointer, and the button of
  // its slot is switched off.
  EXPECT_FALSE(bomb->raycastImage->raycastTarget);
  EXPECT_FALSE(ButtonAt(kPanel + "Slots/Slot1/Button")->Enabled());
  for (auto& g : tutorial->conflictingButtons) {
    EXPECT_FALSE(g->Activate);
    EXPECT_FALSE(g->GetObject().GetComponent<ui::Button>()->Enabled()) << g->GetObject().Name();
  }
  EXPECT_FALSE(ButtonAt(kPanel + "Inventory/Content/Place1/Button")->Interactable()) << "the gun can only be dragged";
  EXPECT_EQ(overlay->Hint(), "Drag the gun into the gun slot");

  // Onto the bomb slot: refused, the bomb stays blocked even though the drag's end freed it.
  ArmoryItemUI* gun = GunAtHome();
  ASSERT_TRUE(gun);
  Drag(gun->GetObject(), *Path(kPanel + "Slots/Slot1/Button"));
  // An assigned plane of 0 means that the gun is on no plane, so the refused drop saved nothing.
  EXPECT_EQ(ArmoryDataHandler::GetAssignedPlaneId({ArmoryType::Gun, 1, 1}), 0);
  EXPECT_TRUE(tutorial->IsBombBlocked());
  EXPECT_FALSE(bomb->raycastImage->raycastTarget);
  EXPECT_FALSE(ButtonAt(kPanel + "Slots/Slot1/Button")->Enabled());

  // Onto the gun slot: fitted, the way out lit, the bomb and the guarded buttons free again.
  gun = GunAtHome();
  // The demonstration goes on after a refused drop, so the gun has to be waited for again before
  // it can be picked up from its place.
  ASSERT_TRUE(gun);
  Drag(gun->GetObject(), *Path(kPanel + "Slots/Slot2/Button"));
  EXPECT_EQ(ArmoryDataHandler::GetAssignedPlaneId({ArmoryType::Gun, 1, 1}), 1);
  EXPECT_TRUE(FocusOn(tutorial->upgradePanelBackButton.Get()));
  EXPECT_FALSE(tutorial->IsBombBlocked());
  EXPECT_TRUE(bomb->raycastImage->raycastTarget);
  EXPECT_TRUE(CanPlay(upgrade));
  for (auto& g : tutorial->conflictingButtons) EXPECT_TRUE(g->Activate);
  // As many frames as GunAtHome is ready to wait, enough for a demonstration still running to have
  // taken the icon out of Slot2.
  Frames(400);  // the demonstration does not come back
  EXPECT_EQ(gun->GetObject().Parent()->Parent()->Name(), "Slot2");

  Tap(kPanel + "BackButton");
  EXPECT_TRUE(FocusOn(tutorial->battleButton.Get()));
  // The tap ends the chain; read it before the next frame, whose level load destroys the tutorial.
  Press(kSafe + "PlayButton");
  EXPECT_EQ(tutorial->RunningChain(), 0);
  Frames(2);
  EXPECT_EQ(world.ActiveSceneIndex(), 1);
}

TEST_F(MenuTutorialTest, WithoutAGunOrABombIconTheGunChainIsSkippedAndNothingIsBlocked) {
  // The two cases stop the chain at different moments. Without a bomb on plane 1 it does not
  // start; without the gun's icon it starts and has to end by itself at the drag step. Both have
  // to leave the screen free.
  for (const char* missing : {"bomb", "gun"}) {
    SCOPED_TRACE(missing);
    world.LoadSceneNow(1);
    FreshStore();
    if (std::string(missing) == "bomb") {
      // The only bomb sits on another plane: no plane slot shows it.
      ArmoryDataHandler::SetArmorySlotResetStatus(true);
      ArmoryDataHandler::SetArmoryItemCountById(ArmoryType::Bomb, 1, 1);
      ArmoryDataHandler::SetAssignedPlaneId({ArmoryType::Bomb, 1, 1}, 2);
      ArmoryDataHandler::SetAssignedSlotId({ArmoryType::Bomb, 1, 1}, 2, 1);
      OpenMenu(3, true);
      EXPECT_EQ(tutorial->RunningChain(), 0);
    } else {
      ArmoryDataHandler::SetAssignedPlaneId({ArmoryType::Bomb, 1, 1}, 1);
      ArmoryDataHandler::SetAssignedSlotId({ArmoryType::Bomb, 1, 1}, 1, 1);
      OpenMenu(3, true);
      ASSERT_EQ(tutorial->RunningChain(), 1);
      // The free gun's icon goes before the drag step needs it.
      ArmoryItemUI* icon = screen->UnequipArmorySlotUIs()[0]->HeldItem();
      ASSERT_TRUE(icon);
      // The icon is removed after the chain has started, so the choice of chain cannot notice the
      // loss and the drag step has to cope with it. The frame after it lets the removal take
      // effect.
      world.Destroy(&icon->GetObject());
      Frames(1);
    }
    Tap(kSafe + "GunUnlockPanel/Panel/EquipButton");
    Tap(kSafe + "PlaneOffer/UpgradeButton");
    Frames(30);
    EXPECT_EQ(tutorial->RunningChain(), 0);
    ExpectScreenFree();
  }
}

TEST_F(MenuTutorialTest, MenuAtLevelThreeWithoutAWinPlaysNoGunChain) {
  OpenMenu(3, false);
  EXPECT_EQ(tutorial->RunningChain(), 0);
  Frames(60);
  EXPECT_FALSE(overlay->GetObject().ActiveSelf());
  EXPECT_FALSE(tutorial->unassignedSlotFocusFeedback->IsPlaying());
  EXPECT_FALSE(tutorial->upgradeButtonFocusFeedback->IsPlaying());
}

// ---------------------------------------------------------------- leaving in the middle

TEST_F(MenuTutorialTest, AChainCutShortLeavesNothingDimmedOrBlocked) {
  struct Case {
    const char* name;
    int level;
    bool won;
    int coins;
    std::vector<std::string> taps;
    // The frames run after the last tap and choose the moment of the cut: 5 catches the first
    // focus, 50 the gun on its way, 30 the bomb's slot in the air.
    int frames;  // then: the gun in mid-flight, the bomb's slot lifted...
  };
  const Case cases[] = {
      {"upgrade focus", 3, true, 0, {"MenuCanvas/SafeArea/GunUnlockPanel/Panel/EquipButton"}, 5},
      {"gun mid-demonstration",
       3,
       true,
       0,
       {"MenuCanvas/SafeArea/GunUnlockPanel/Panel/EquipButton", "MenuCanvas/SafeArea/PlaneOffer/UpgradeButton"},
       50},
      {"bomb slot lifted", 10, false, 120, {"MenuCanvas/SafeArea/ArmoryButton"}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each moment is cut in two ways, six runs in all. Switching the tutorial off has to undo its
    // changes in the same menu, while leaving the scene must not carry them into the next one.
    for (bool leaveScene : {false, true}) {
      SCOPED_TRACE(leaveScene ? "the menu left" : "the tutorial switched off");
      world.LoadSceneNow(1);
      FreshStore();
      DailyRewardsWindow::ClaimDailyReward(1);  // no calendar pop-up over these
      // The 120 coins are the price of the bomb's first upgrade, which is what lets the level 10
      // row start its chain; the level 3 rows need none.
      CurrencyDataHandler::SetCoinCount(c.coins);
      OpenMenu(c.level, c.won);
      ASSERT_NE(tutorial->RunningChain(), 0);
      for (const std::string& p : c.taps) Tap(p);
      Frames(c.frames);
      // Unless something is dimmed at the moment of the cut, the checks after it would pass
      // without proving anything.
      ASSERT_TRUE(Dimmed());
      if (leaveScene) {
        // Back to the menu after a level that was not won: no chain this time.
        world.LoadSceneNow(1);
        Frames(2);
        OpenMenu(c.level, false);
        if (c.level == 10) {
          ASSERT_EQ(tutorial->RunningChain(), 2) << "the bomb chain comes back";
          // The store still holds the 120 coins, so the new visit starts the bomb chain by itself.
          // It is switched off here, or its own focus would fail the check for a free screen.
          tutorial->GetObject().SetActive(false);
        }
      } else {
        tutorial->GetObject().SetActive(false);
      }
      ExpectScreenFree();
      if (ArmoryItemUI* gun = tutorial->unequippedGunArmoryItemUI.Get()) {
        EXPECT_EQ(gun->GetObject().Parent()->Parent()->Name(), "Place1") << "the gun icon went home";
      }
      // Drops in the new visit reach no tutorial left over from the old one.
      ArmoryItemUI::OnDropInToSlot.Raise(nullptr, nullptr);
      LevelDataHandler::SetCurrentLevel(1);
      world.LoadSceneNow(1);
      Frames(1);
    }
  }
}

// ---------------------------------------------------------------- chain 2

TEST_F(MenuTutorialTest, TheBombChainStartsOnlyWhenItsFirstUpgradeIsAffordableAndNoPopUpIsDue) {
  // The fitted bomb's first upgrade costs 120 coins.
  struct Case {
    const char* name;
    int level, coins;
    bool upgraded, wonCampaign;
    bool starts;
  };
  // The price itself is enough: 120 coins start the chain and 119 do not. The two rows at 13
  // differ in the win alone, so it is the rate-us pop-up due after a win that holds the chain
  // back, not the level.
  const Case cases[] = {
      {"exactly the cost", 10, 120, false, false, true},
      {"one coin short", 10, 119, false, false, false},
      {"already upgraded once", 10, 500, true, false, false},
      {"level 9", 9, 500, false, false, false},
      {"rate-us due after a win at 13", 13, 500, false, true, false},
      {"at 13 without a win", 13, 500, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.LoadSceneNow(1);
    FreshStore();
    DailyRewardsWindow::ClaimDailyReward(1);
    CurrencyDataHandler::SetCoinCount(c.coins);
    if (c.upgraded) ArmoryDataHandler::SetFirstArmoryUpgradeStatus(ArmoryType::Bomb);
    LevelDataHandler::SetCurrentLevel(c.level);
    GameManager::LastGameWin = c.wonCampaign;
    GameManager::LastGameWasCampaign = c.wonCampaign;
    // Counts the calendar as already shown in this session, so that it does not open over the menu
    // and keep a chain waiting.
    DailyRewardsWindow::isDailyRewardPopUpAtStartInThisSession = true;
    world.LoadSceneNow(2);
    Frames(3);
    auto* t = world.FindFirst<MenuTutorialManager>();
    ASSERT_TRUE(t);
    // Comparing with c.starts tests both directions: a row that must not start fails if chain 2
    // runs. The focus check below also fails if another chain lights the armory button in such a
    // row.
    EXPECT_EQ(t->RunningChain() == 2, c.starts);
    auto* o = t->focusOverlay->GetComponent<TutorialFocusOverlay>();
    // From level 10 the armory has its own button: the focus is on it.
    EXPECT_EQ(o->GetObject().ActiveSelf() && o->Target() == &t->armoryButton->GetObject(), c.starts);
  }
}

TEST_F(MenuTutorialTest, TheBombChainLiftsTheSlotOverAPlaceholderAndTheSlotTapOpensTheUpgradePanel) {
  DailyRewardsWindow::ClaimDailyReward(1);
  CurrencyDataHandler::SetCoinCount(120);
  OpenMenu(10, false);
  ASSERT_EQ(tutorial->RunningChain(), 2);
  ArmorySlotUI* slot = tutorial->upgradableBombSlot.Get();
  ASSERT_TRUE(slot);
  // Index and position are noted before the lift: they are what the placeholder has to take over
  // and what the slot has to return to.
  const size_t index = slot->GetTransform().SiblingIndex();
  const Vec2 rest = slot->GetObject().GetComponent<ui::RectTransform>()->AnchoredPosition();
  EXPECT_TRUE(FocusOn(tutorial->armoryButton.Get()));
  EXPECT_FALSE(CanPlay(tutorial->armoryButton.Get()));

  Tap(kSafe + "ArmoryButton");
  Frames(40);
  EXPECT_TRUE(Path(kPanel.substr(0, kPanel.size() - 1))->ActiveInHierarchy());
  SceneObject* dummy = Path(kPanel + "Slots/TutorialSlotPlaceholder");
  ASSERT_TRUE(dummy);
  EXPECT_EQ(dummy->GetTransform().SiblingIndex(), index);
  EXPECT_EQ(dummy->GetComponent<ui::RectTransform>()->AnchoredPosition(), rest);
  // The focus may sit on the slot's button or on the whole slot. Blocking is asked separately on
  // the next line because the second form does not include it.
  EXPECT_TRUE(FocusOn(slot->Button()) || overlay->Target() == &slot->GetObject());
  EXPECT_TRUE(overlay->Blocking());
  EXPECT_FALSE(tutorial->upgradableArmoryItemUI->raycastImage->raycastTarget) << "a tap on the icon reaches the slot";
  EXPECT_NE(slot->GetObject().GetComponent<ui::RectTransform>()->AnchoredPosition(), rest) << "lifted";

  // Tap looks up where the slot is now, so the finger lands on the lifted slot and not on the
  // place it left.
  Tap(kPanel + "Slots/Slot1/Button");
  EXPECT_FALSE(Path(kPanel + "Slots/TutorialSlotPlaceholder"));
  EXPECT_EQ(slot->GetTransform().SiblingIndex(), index);
  EXPECT_EQ(slot->GetObject().GetComponent<ui::RectTransform>()->AnchoredPosition(), rest);
  EXPECT_TRUE(tutorial->upgradableArmoryItemUI->raycastImage->raycastTarget);
  EXPECT_TRUE(Path(kPanel + "UpgradePanel")->ActiveInHierarchy()) << "the bomb is selected for its upgrade";
  EXPECT_FALSE(overlay->GetObject().ActiveSelf());
  EXPECT_EQ(tutorial->RunningChain(), 0);
}

// ---------------------------------------------------------------- chain 3

TEST_F(MenuTutorialTest, ThePurchaseChainStartsWhenTheGemsCoverTheLastShopEntryAndEndsWithThePurchase) {
  ArmoryManager* model = nullptr;
  // The price is read from the game's own data, so the rows follow a change of prices. It is
  // copied out as a number because the model goes away with the scene at the next load.
  const int cost = [&] {
    OpenMenu(5, false);
    model = tutorial->armoryManager.Get();
    return model->bombDatas.back().unlockCost;
  }();
  struct Case {
    int level, gems;
    bool bought, starts;
  };
  // The price is the limit: cost starts the chain and cost - 1 does not. Level 4 is one too early
  // with the same gems. At 7 there are 50 gems to spare, but an earlier purchase rules the chain
  // out.
  for (const Case& c : {Case{5, cost, false, true}, Case{5, cost - 1, false, false}, Case{4, cost, false, false},
                        Case{7, cost + 50, true, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", gems " + std::to_string(c.gems));
    world.LoadSceneNow(1);
    FreshStore();
    CurrencyDataHandler::SetGemCount(c.gems);
    if (c.bought) ArmoryDataHandler::SetFirstArmoryPurchaseStatus();
    OpenMenu(c.level, false);
    EXPECT_EQ(tutorial->RunningChain() == 3, c.starts);
  }
}

TEST_F(MenuTutorialTest, ThePurchaseChainPointsAtTheArmoryThenAtTheLastEntryAndGivesTheButtonItsAnimationBack) {
  OpenMenu(5, false);
  const int cost = tutorial->armoryManager->bombDatas.back().unlockCost;
  // Three gems over the price, so that the 3 left at the end show that exactly the price was
  // taken. The menu is opened again because the first visit made its choice without these gems.
  CurrencyDataHandler::SetGemCount(cost + 3);
  OpenMenu(5, false);
  ASSERT_EQ(tutorial->RunningChain(), 3);
  ui::Button* armory = tutorial->armoryButton.Get();
  EXPECT_TRUE(FocusOn(armory));
  EXPECT_FALSE(CanPlay(armory));
  Tap(kSafe + "ArmoryButton");
  Frames(120);  // the shop slides to its end
  ui::Button* buy = tutorial->machineGunPurchaseButton.Get();
  ASSERT_TRUE(buy);
  // The list has to hang inside a frame, whose rectangle is needed below. Without a parent the
  // pointer stays null and the assertion stops the test.
  SceneObject* content = tutorial->armoryPurchaseItemsScrollRectTransform->GetObject().GetTransform().Parent()
                             ? &tutorial->armoryPurchaseItemsScrollRectTransform->GetObject()
                             : nullptr;
  ASSERT_TRUE(content);
  EXPECT_EQ(&tutorial->machineGunPurchaseItemUI->GetObject(),
            &content->GetTransform().GetChild(content->GetTransform().ChildCount() - 1)->Object());
  EXPECT_TRUE(FocusOn(buy));
  // Its middle is on screen, inside the shop's frame.
  ui::UpdateLayout(world);
  const Vec2 at = buy->GetObject().GetComponent<ui::RectTransform>()->ScreenPosition();
  EXPECT_TRUE(content->Parent()->GetComponent<ui::RectTransform>()->ScreenRect().Contains(at));
  Tap(kPanel + "Shop/Content/" + tutorial->machineGunPurchaseItemUI->GetObject().Name() + "/BuyButton");
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 3);
  EXPECT_EQ(tutorial->RunningChain(), 0);
  EXPECT_TRUE(CanPlay(armory));
  EXPECT_FALSE(overlay->GetObject().ActiveSelf());
}

// ---------------------------------------------------------------- chain 4

TEST_F(MenuTutorialTest, TheCalendarClosedWithDayOneWaitingLeadsToItsButtonThenToTheClaim) {
  OpenMenu(10, false);
  auto* window = world.FindFirst<DailyRewardsWindow>();
  ASSERT_TRUE(window->IsShown()) << "the calendar pops up as it always does";
  EXPECT_FALSE(overlay->GetObject().ActiveSelf()) << "nothing is lit over it";
  // The chain is already chosen while the calendar is open, but it lights nothing until the window
  // is closed.
  EXPECT_EQ(tutorial->RunningChain(), 4);
  Tap(kSafe + "DailyRewardsWindow/CloseButton");
  EXPECT_FALSE(window->IsShown());
  EXPECT_TRUE(FocusOn(tutorial->dailyRewardButton.Get()));
  // Other controls are under the dim.
  Tap(kSafe + "PlayButton");
  EXPECT_EQ(world.ActiveSceneIndex(), 2);
  Tap(kSafe + "DailyRewardsButton");
  Frames(10);
  EXPECT_TRUE(window->IsShown());
  EXPECT_TRUE(FocusOn(tutorial->dailyRewardClaimButton.Get()));
  Tap(kSafe + "DailyRewardsWindow/CloseButton");
  EXPECT_TRUE(window->IsShown()) << "the close button is under the dim";
  Tap(kSafe + "DailyRewardsWindow/ClaimAllButton");
  EXPECT_TRUE(DailyRewardsWindow::IsDailyRewardClaimed(1));
  EXPECT_EQ(tutorial->RunningChain(), 0);
  EXPECT_FALSE(overlay->GetObject().ActiveSelf());
}

TEST_F(MenuTutorialTest, DayOneClaimedInThePoppedUpCalendarNeedsNoGuidance) {
  OpenMenu(10, false);
  Tap(kSafe + "DailyRewardsWindow/ClaimAllButton");
  ASSERT_TRUE(DailyRewardsWindow::IsDailyRewardClaimed(1));
  Tap(kSafe + "DailyRewardsWindow/CloseButton");
  EXPECT_EQ(tutorial->RunningChain(), 0);
  EXPECT_FALSE(overlay->GetObject().ActiveSelf());
}

TEST_F(MenuTutorialTest, WithDayOneClaimedTheCalendarPopsUpAsItAlwaysDid) {
  DayOneClaimedAndDayTwoReady();
  OpenMenu(10, false);
  EXPECT_TRUE(world.FindFirst<DailyRewardsWindow>()->IsShown());
  Tap(kSafe + "DailyRewardsWindow/CloseButton");
  EXPECT_EQ(tutorial->RunningChain(), 0);
  EXPECT_FALSE(overlay->GetObject().ActiveSelf());
}

TEST_F(MenuTutorialTest, ThePurchaseChainWaitsForThePoppedUpCalendarToClose) {
  CurrencyDataHandler::SetGemCount(100000);  // covers the shop's last entry
  DayOneClaimedAndDayTwoReady();
  OpenMenu(10, false);
  ASSERT_TRUE(world.FindFirst<DailyRewardsWindow>()->IsShown());
  // With day one still waiting the chain number is already 4 at this point; here day one is
  // claimed, and the purchase chain is not chosen until the calendar closes.
  EXPECT_EQ(tutorial->RunningChain(), 0) << "nothing is lit over the calendar";
  Tap(kSafe + "DailyRewardsWindow/CloseButton");
  EXPECT_EQ(tutorial->RunningChain(), 3);
  EXPECT_TRUE(FocusOn(tutorial->armoryButton.Get()));
}

// ---------------------------------------------------------------- texts

TEST_F(MenuTutorialTest, EveryHintHasARowAndFitsItsPanelInEveryLanguage) {
  OpenMenu(5, false);
  auto* l10n = LocalizationController::instance();
  ASSERT_TRUE(l10n);
  ui::Text* hint = overlay->hintText.Get();
  for (size_t i = 0; i < content::kMenuTutorialHintCount; ++i) {
    const std::string word = content::kMenuTutorialHints[i];
    // A hint's text is its own key in the table, so a reworded hint without a matching row is
    // caught here.
    EXPECT_TRUE(l10n->localizationEntries.count(LocalizationKey(word))) << "no row for \"" << word << "\"";
    for (int language = 0; language < 4; ++language) {
      l10n->ChangeLanguage(language);
      // The overlay is driven directly, without a chain, so that the hints of different chains can
      // be measured in one menu.
      overlay->Focus(tutorial->armoryButton.Get() ? &tutorial->armoryButton->GetObject() : nullptr, true, word);
      Frames(1);
      ui::UpdateLayout(world);
      const ui::Rect box = hint->GetRectTransform()->GetRect();
      SCOPED_TRACE("language " + std::to_string(language) + ": \"" + hint->text + "\"");
      EXPECT_NE(hint->text.empty(), true);
      // The height wanted depends on the language's text and face, so the frame and the layout
      // pass above have to come first. An overrun of up to four units is tolerated.
      const float height = hint->PreferredHeight();
      EXPECT_LE(height, box.height + 4) << "runs out of its box";
    }
  }
  l10n->ChangeLanguage(0);
}
