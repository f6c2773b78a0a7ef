// The armory screen as the menu builds it, over the real armory model and the store, driven by
// pointer events.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/ArmoryContent.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/CurrencyDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PlaneDataHandler.h"
#include "play/GameManager.h"
#include "tests/support/UiTap.h"

namespace {
using namespace engine;
using Props = BasicArmoryProperties;

// Planes differ in id, name and slots; the slot list is the part these tests depend on.
PlaneData Plane(int id, std::vector<PlaneArmorySlotConfigData> slots) {
  PlaneData p;
  p.id = id;
  p.displayName = "Plane" + std::to_string(id);
  p.speedUpgradeDatas = {{16, 0}};
  p.pitchUpgradeDatas = {{100, 0}};
  p.healthUpgradeDatas = {{100, 0}};
  p.slotConfigDatas = std::move(slots);
  return p;
}

// Gives every weapon the same three levels. The upgrade test shows how entries are read: at level
// 1 the cost is the first entry's 40, and at level 2 the next damage is the third entry's 9. Level
// 3 is the top.
template <class T>
T Weapon(int id, int gems) {
  T w;
  w.id = id;
  // Produces names such as "Gun3" and "Bomb5", which the expected fault texts further down quote.
  w.displayName = (std::is_same_v<T, GunData> ? "Gun" : "Bomb") + std::to_string(id);
  w.unlockCost = gems;
  w.upgradeDatas = {{40, 5, 4}, {60, 7, 4}, {0, 9, 4}};
  return w;
}

// Writes one owned item straight to the store, so it must run before Build loads the screen. Plane
// 0 means the inventory, where slot is the place number. Order counts copies of the same id from
// 1: Own(Gun, 1, 2, 0, 3) is the second copy of gun 1, at place 3.
void Own(ArmoryType type, int id, int order, int plane, int slot, int level = 1) {
  // The count is only ever raised, so adding copy 1 after copy 2 does not lose copy 2.
  if (ArmoryDataHandler::GetArmoryItemCountById(type, id) < order) ArmoryDataHandler::SetArmoryItemCountById(type, id, order);
  ArmoryDataHandler::SetAssignedPlaneId({type, id, order}, plane);
  ArmoryDataHandler::SetAssignedSlotId({type, id, order}, plane, slot);
  ArmoryDataHandler::SetArmoryUpgradeLevel({type, id, order}, level);
}

// Each test first writes its progress to the store, then calls Build, then acts through pointer
// events and compares the store with the views. Build is not part of SetUp because the screen
// takes its items from the store while loading.
class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    store = PreferenceStore::InMemory();
    // Has to come before the data handler calls below, which write to the installed store.
    Prefs::Install(store.get());
    // A static that would otherwise carry over from an earlier test and could bring up an unlock
    // announcement.
    GameManager::LastGameWin = false;
    ArmoryDataHandler::SetArmorySlotResetStatus(true);  // the one-time reset is the model's, tested there
    PlaneDataHandler::SetPurchaseStatus(1, true);
    PlaneDataHandler::SetCurrentPlaneId(1);
    LevelDataHandler::SetCurrentLevel(10);
    PlaneManager::currentPlaneIndex = 0;
  }
  // Prefs holds a plain pointer to the store this fixture owns, so it is cleared before the store
  // is freed.
  void TearDown() override { Prefs::Install(nullptr); }

  // Wires up managers, screen and panel while their parent objects are inactive, then activates
  // them in that order. Activating earlier would let components start with empty data or null
  // references.
  void Build() {
    world.CreateEmptyScene("menu");
    input = &world.AddSubsystem<Input>();
    events = &world.AddSubsystem<ui::UiEventSystem>(world);
    events->screen.width = 1920;
    events->screen.height = 1080;
    SceneObject* managers = world.CreateObject("MenuManagers");
    managers->SetActive(false);
    currency = managers->AddComponent<CurrencyManager>();
    armory = managers->AddComponent<ArmoryManager>();
    planes = managers->AddComponent<PlaneManager>();
    // Tests rely on this arrangement: on plane 1, the current one, slot 1 takes a bomb and slot 2
    // a gun. Plane 2 exists to have items on a plane that is not shown.
    planes->planeDatas = {Plane(1, {{1, {}, ArmorySlotType::Bomb}, {2, {}, ArmorySlotType::Gun}}),
                          Plane(2, {{1, {}, ArmorySlotType::Gun}, {2, {}, ArmorySlotType::Common},
                                    {3, {}, ArmorySlotType::Bomb}})};
    for (int i = 0; i < 2; ++i) {
      planes->planeObjects.emplace_back(world.CreateObject("Plane" + std::to_string(i + 1)));
      // Both managers refer to the same plane objects, in the same order.
      armory->planeObjects.push_back(planes->planeObjects.back());
    }
    planes->_currencyManager = currency;
    armory->planeManager = planes;
    armory->currencyManager = currency;
    // The gem prices matter to the buying test: 10 and 20 for the guns, 8 for the bomb.
    armory->gunDatas = {Weapon<GunData>(1, 10), Weapon<GunData>(2, 20)};
    armory->bombDatas = {Weapon<BombData>(1, 8)};
    for (int i = 0; i < 2; ++i) armory->gunObjectPrefs.emplace_back(world.CreateTemplate("gun" + std::to_string(i)));
    armory->bombObjectPrefs.emplace_back(world.CreateTemplate("bomb"));

    ui::RectTransform* canvas = ui::CreateCanvas(world, "MenuCanvas");
    SceneObject* safeObject = world.CreateObject("SafeArea", &canvas->GetObject());
    auto* safe = safeObject->AddComponent<ui::RectTransform>();
    safe->Stretch();
    safeObject->AddComponent<ui::SafeArea>();
    SceneObject* screens = world.CreateObject("MenuScreens");
    screens->SetActive(false);
    content::ArmoryPanelInputs in;
    in.armoryManager = armory;
    in.planeManager = planes;
    in.currencyManager = currency;
    in.gunUIDatas = content::GunUIDatas(armory->gunDatas);
    in.bombUIDatas = content::BombUIDatas(armory->bombDatas);
    // Enough views for plane 2, which has the most slots. The planes share these views by slot
    // number.
    in.slotViewCount = 3;
    screen = content::BuildArmoryPanel(world, *safe, *screens, in);
    panel = safeObject->FindChild("ArmoryPanel");
    content::BuildArmoryUnlockPanels(world, *safe, *screen);
    managers->SetActive(true);
    screens->SetActive(true);
    panel->SetActive(true);
    // Loading has to be complete after these two steps, since tests read the screen as soon as
    // Build returns.
    Frames(2);
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 120);
  }
  // Slot is a view on the plane and Place one in the inventory. Both count from 1, unlike the
  // lists behind them.
  ArmorySlotUI* Slot(int k) { return screen->GetArmorySlotUIByTypeAndId(ArmorySlotUIType::Equip, k); }
  ArmorySlotUI* Place(int k) { return screen->GetArmorySlotUIByTypeAndId(ArmorySlotUIType::Unequip, k); }
  Vec2 At(const SceneObject& o) {
    // Positions come from the last layout pass, so layout is brought up to date before reading
    // one.
    ui::UpdateLayout(world);
    return o.GetComponent<ui::RectTransform>()->ScreenPosition();
  }
  void Tap(ArmorySlotUI* v) {
    fixture::TapButton(world, *events, *v->Button());
    Frames();
  }
  // Carries an icon from one view to another. The three short moves, 36 units in total, turn the
  // press into a drag before the pointer jumps to its target.
  void Drag(ArmorySlotUI* from, ArmorySlotUI* to) {
    const Vec2 a = At(from->Button()->GetObject());
    events->PointerDown(0, a.x, a.y);
    for (int i = 1; i <= 3; ++i) events->PointerMove(0, a.x + 12.f * i, a.y);
    Frames();
    // Read after the drag has begun, so a layout change caused by the drag is already in the
    // target position.
    const Vec2 b = At(to->Button()->GetObject());
    events->PointerMove(0, b.x, b.y);
    events->PointerUp(0, b.x, b.y);
    Frames();
  }
  void Press(ui::Button* b) {
    fixture::TapButton(world, *events, *b);
    Frames();
  }
  // Gives {plane, slot}, with {0, n} for inventory place n. The slot is stored per plane, so the
  // plane has to be looked up first.
  static std::pair<int, int> Stored(const Props& p) {
    const int plane = ArmoryDataHandler::GetAssignedPlaneId(p);
    return {plane, ArmoryDataHandler::GetAssignedSlotId(p, plane)};
  }

  // The store matches the screen, places run 1..n without a gap, no two items share a slot.
  void ExpectInvariant(const std::string& when) {
    SCOPED_TRACE(when);
    std::set<std::pair<int, int>> fitted;
    for (const ArmoryItemUIData& p : screen->EquippedArmoryItemUIDatas()) {
      // An ASSERT leaves only this helper, not the test that called it; a loop around it has to
      // check HasFailure itself.
      ASSERT_TRUE(p);
      const auto at = Stored(p.GetArmoryItemData()->GetBasicArmoryProperties());
      EXPECT_NE(at.first, 0);
      // The key includes the plane, so slot 1 of plane 1 and slot 1 of plane 2 may both be taken.
      EXPECT_TRUE(fitted.insert(at).second) << "two items in plane " << at.first << " slot " << at.second;
      EXPECT_EQ(p.GetArmoryItemUI()->GetObject().Parent(), &Slot(at.second)->Button()->GetObject());
    }
    const auto& inv = screen->UnequippedArmoryItemUIDatas();
    // Once one empty place has been seen, a later filled one breaks the rule that places are used
    // without holes.
    bool gap = false;
    size_t owned = screen->EquippedArmoryItemUIDatas().size();
    for (size_t k = 0; k < inv.size(); ++k) {
      ArmorySlotUI* place = Place(static_cast<int>(k) + 1);
      if (!inv[k]) {
        gap = true;
        EXPECT_FALSE(place->GetObject().ActiveSelf()) << "empty place " << k + 1 << " shown";
        continue;
      }
      ++owned;
      EXPECT_FALSE(gap) << "item at place " << k + 1 << " after an empty one";
      // List index k holds place k + 1, and plane 0 marks it as not fitted.
      EXPECT_EQ(Stored(inv[k].GetArmoryItemData()->GetBasicArmoryProperties()), std::make_pair(0, int(k) + 1));
      EXPECT_TRUE(place->GetObject().ActiveSelf());
      EXPECT_EQ(inv[k].GetArmoryItemUI()->GetObject().Parent(), &place->Button()->GetObject());
    }
    // Fitted and stored items together must equal what the armory owns, so an item that was lost
    // or shown twice is caught even if the rest looks consistent.
    EXPECT_EQ(owned, armory->gunItemDatas.size() + armory->bombItemDatas.size());
  }

  // Declared before the world, so it is destroyed after it. The plain pointers below refer to
  // objects that live in the world.
  std::unique_ptr<PreferenceStore> store;
  World world;
  ui::UiEventSystem* events = nullptr;
  Input* input = nullptr;
  CurrencyManager* currency = nullptr;
  ArmoryManager* armory = nullptr;
  PlaneManager* planes = nullptr;
  ArmoryUIManager* screen = nullptr;
  SceneObject* panel = nullptr;
};

TEST_F(Screen, PlacesFollowTheOwnedCountAndTheShopItsFormula) {
  Build();
  // Five places are built even with nothing owned, and all stay hidden.
  EXPECT_EQ(screen->UnequipArmorySlotUIs().size(), 5u);
  for (const auto& v : screen->UnequipArmorySlotUIs()) EXPECT_FALSE(v->GetObject().ActiveSelf());
  const float w = world.FindTemplate("ArmoryShopEntry")->GetComponent<ui::RectTransform>()->SizeDelta().x;
  // Three entries, two guns and a bomb, have two gaps of 125 between them. The 400 is a margin of
  // 200 at both ends, which matches the first entry's position below.
  EXPECT_EQ(screen->armoryScrollContentRectTransform->SizeDelta().x, w * 3 + 400 + 2 * 125);
  const SceneObject* content = &screen->armoryScrollContentRectTransform->GetObject();
  EXPECT_EQ(content->FindChild("ShopGun1")->GetComponent<ui::RectTransform>()->AnchoredPosition().x, 200);
  EXPECT_EQ(content->FindChild("ShopGun2")->GetComponent<ui::RectTransform>()->AnchoredPosition().x, 200 + w + 125);
}

TEST_F(Screen, SevenOwnedShowSevenPlaces) {
  // Guns take places 1 to 4 and bombs 5 to 7, two more than the five places an empty inventory
  // has.
  for (int o = 1; o <= 4; ++o) Own(ArmoryType::Gun, 1, o, 0, o);
  for (int o = 1; o <= 3; ++o) Own(ArmoryType::Bomb, 1, o, 0, 4 + o);
  Build();
  EXPECT_GE(screen->UnequipArmorySlotUIs().size(), 7u);
  int shown = 0;
  for (const auto& v : screen->UnequipArmorySlotUIs()) shown += v->GetObject().ActiveSelf();
  EXPECT_EQ(shown, 7);
  ExpectInvariant("loaded");
}

TEST_F(Screen, DraggedGunOntoGunSlotIsStoredFittedAndOntoBombSlotRefused) {
  Own(ArmoryType::Gun, 1, 1, 0, 1);
  Build();
  Drag(Place(1), Slot(1));  // bomb slot
  EXPECT_EQ(Stored({ArmoryType::Gun, 1, 1}), std::make_pair(0, 1));
  ExpectInvariant("refused");
  Drag(Place(1), Slot(2));
  EXPECT_EQ(Stored({ArmoryType::Gun, 1, 1}), std::make_pair(1, 2));
  ExpectInvariant("fitted");
  // The drag marker is static, so one left set would affect later drags and later tests.
  EXPECT_EQ(ArmoryItemUI::CurrentDraggingArmorySlotUI.Get(), nullptr);
}

TEST_F(Screen, TapsFitWithoutKindRulesAndFittingClosesTheGap) {
  Own(ArmoryType::Bomb, 1, 1, 0, 1);
  Own(ArmoryType::Gun, 1, 1, 0, 2);
  Own(ArmoryType::Gun, 2, 1, 0, 3);
  Build();
  Tap(Place(1));  // the bomb
  // A drag would refuse a bomb on a gun slot; selecting by tap and tapping the slot does not check
  // the kind.
  Tap(Slot(2));   // a gun slot
  EXPECT_EQ(Stored({ArmoryType::Bomb, 1, 1}), std::make_pair(1, 2));
  // With place 1 vacated, the guns move up from 2 and 3 to 1 and 2, in the store as well as on
  // screen.
  EXPECT_EQ(Stored({ArmoryType::Gun, 1, 1}), std::make_pair(0, 1));
  EXPECT_EQ(Stored({ArmoryType::Gun, 2, 1}), std::make_pair(0, 2));
  // The place left empty at the end drops its gun marking and accepts either kind again.
  EXPECT_EQ(Place(3)->GetArmorySlotType(), ArmorySlotType::Common);
  ExpectInvariant("after the tap");
}

TEST_F(Screen, AFittedItemTappedOntoAFarEmptyPlaceTakesTheFirstEmptyOne) {
  Own(ArmoryType::Bomb, 1, 1, 1, 1);
  Own(ArmoryType::Gun, 1, 1, 0, 1);
  Build();
  Tap(Slot(1));
  // Empty places are hidden and cannot be tapped, so the handler is called directly. One gun is
  // stored, so the bomb lands at place 2, not 4.
  screen->OnClickUnequipSlotButton(4);
  EXPECT_EQ(Stored({ArmoryType::Bomb, 1, 1}), std::make_pair(0, 2));
  ExpectInvariant("unfitted");
}

TEST_F(Screen, AFittedItemInASlotTheScreenCannotShowGoesToTheInventoryWithAWarning) {
  // Slot views count from 1, so no view has number 0 and the item has nowhere to be shown.
  Own(ArmoryType::Bomb, 1, 1, 1, 0);  // the reset's slot 0 on a plane without a bomb slot
  // Must exist before Build, because the warning is logged while the screen loads.
  LogCapture log;
  Build();
  EXPECT_EQ(Stored({ArmoryType::Bomb, 1, 1}), std::make_pair(0, 1));
  EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const LogLine& l) {
    return l.level == LogLevel::Warning && l.text.find("moved to the inventory") != std::string::npos;
  }));
  ExpectInvariant("loaded");
}

TEST_F(Screen, OtherPlanesItemsAreHiddenFromTheFirstFrame) {
  Own(ArmoryType::Gun, 1, 1, 2, 1);
  Own(ArmoryType::Bomb, 1, 1, 1, 1);
  Build();
  // Bombs load first: the bomb of plane 1, then the gun of plane 2 on the same slot view.
  const auto& fitted = screen->EquippedArmoryItemUIDatas();
  ASSERT_EQ(fitted.size(), 2u);
  EXPECT_TRUE(fitted[0].GetArmoryItemUI()->GetObject().ActiveSelf());
  EXPECT_FALSE(fitted[1].GetArmoryItemUI()->GetObject().ActiveSelf());
  // Both items belong to slot 1 of their own plane. The view must hold the one of the current
  // plane, even though the hidden gun was loaded after it.
  EXPECT_EQ(Slot(1)->HeldItem(), fitted[0].GetArmoryItemUI());
}

TEST_F(Screen, UpgradeTakesTheCostOnlyWhenPaidAndShowsMaxAtTheTop) {
  Own(ArmoryType::Bomb, 1, 1, 0, 1);
  // Exactly the price of the first upgrade, so the purchase leaves zero.
  CurrencyDataHandler::SetCoinCount(40);
  Build();
  Tap(Place(1));
  ASSERT_TRUE(screen->upgradePanel->ActiveSelf());
  EXPECT_EQ(screen->armoryUpgradePanelCostText->text, "40");
  Press(screen->armoryUpgradePanelUpgradeButton.Get());
  EXPECT_EQ(ArmoryDataHandler::GetArmoryUpgradeLevel({ArmoryType::Bomb, 1, 1}), 2);
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 0);
  EXPECT_EQ(screen->armoryUpgradePanelCurrentLevelText->text, "Lvl.2");
  EXPECT_EQ(screen->armoryUpgradePanelNextDamageValueText->text, "9");
  // Level 2 costs 60 and no coins are left, so the press must leave the level unchanged.
  Press(screen->armoryUpgradePanelUpgradeButton.Get());  // no coins
  EXPECT_EQ(ArmoryDataHandler::GetArmoryUpgradeLevel({ArmoryType::Bomb, 1, 1}), 2);
  EXPECT_TRUE(ArmoryDataHandler::GetFirstArmoryUpgradeStatus(ArmoryType::Bomb));
  // Pays for the last step to level 3. No entry follows it, so cost and next damage both read MAX
  // and the button stops responding.
  currency->AddCoin(60);
  Press(screen->armoryUpgradePanelUpgradeButton.Get());
  EXPECT_EQ(screen->armoryUpgradePanelCostText->text, "MAX");
  EXPECT_EQ(screen->armoryUpgradePanelNextDamageValueText->text, "MAX");
  EXPECT_FALSE(screen->armoryUpgradePanelUpgradeButton->Interactable());
}

TEST_F(Screen, BuyingWithExactGemsAddsTheNextPlaceAndOneShortChangesNothing) {
  Own(ArmoryType::Gun, 1, 1, 0, 1);
  // Exactly the price of gun 2.
  CurrencyDataHandler::SetGemCount(20);
  Build();
  int low = 0;
  // The handler writes to a local of this test, so it is removed before the test ends.
  CurrencyManager::OnLowGem.Add(this, [&](int) { ++low; });
  SceneObject* content = &screen->armoryScrollContentRectTransform->GetObject();
  fixture::TapButton(world, *events, *content->FindChild("ShopGun2/BuyButton")->GetComponent<ui::Button>());
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 0);
  // Gun 1 holds place 1, so the purchase goes to place 2, at upgrade level 1.
  EXPECT_EQ(Stored({ArmoryType::Gun, 2, 1}), std::make_pair(0, 2));
  EXPECT_EQ(ArmoryDataHandler::GetArmoryUpgradeLevel({ArmoryType::Gun, 2, 1}), 1);
  // One gem short of the bomb's price of 8: nothing is bought, nothing is taken, and the low-gem
  // event fires once.
  currency->AddGem(7);
  fixture::TapButton(world, *events, *content->FindChild("ShopBomb1/BuyButton")->GetComponent<ui::Button>());
  EXPECT_EQ(ArmoryDataHandler::GetArmoryItemCountById(ArmoryType::Bomb, 1), 0);
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 7);
  EXPECT_EQ(low, 1);
  CurrencyManager::OnLowGem.RemoveAll(this);
  ExpectInvariant("bought");
}

TEST_F(Screen, HundredsOfRandomTapsAndDragsKeepTheStoreAndScreenTogether) {
  Own(ArmoryType::Bomb, 1, 1, 1, 1);
  Own(ArmoryType::Gun, 1, 1, 0, 1);
  Own(ArmoryType::Gun, 2, 1, 0, 2);
  Own(ArmoryType::Gun, 1, 2, 0, 3);
  Build();
  // The fixed seed makes a failing step number repeatable.
  std::mt19937 rng(1234);
  for (int step = 0; step < 400; ++step) {
    // Collected anew at each step, since moves show and hide places. Hidden views are left out
    // because a pointer could not reach them.
    std::vector<ArmorySlotUI*> views;
    for (const auto& v : screen->EquipArmorySlotUIs())
      if (v->GetObject().ActiveInHierarchy()) views.push_back(v.Get());
    for (const auto& v : screen->UnequipArmorySlotUIs())
      if (v->GetObject().ActiveInHierarchy()) views.push_back(v.Get());
    ArmorySlotUI* a = views[rng() % views.size()];
    if (rng() % 2) {
      Tap(a);
    } else {
      ArmorySlotUI* b = views[rng() % views.size()];
      // An empty view has no icon to drag. The target may be the source itself or one that refuses
      // the item; the invariant has to hold then too.
      if (a->HeldItem()) Drag(a, b);
    }
    ExpectInvariant("step " + std::to_string(step));
    // Stops at the first broken step, as later ones would only repeat the failure.
    if (HasFailure()) break;
  }
}
}  // namespace

namespace {
// Walks the path one name at a time, so "Shop/Content" takes two FindChild calls. Returns null if
// a name on the way is missing or the last object has no button.
ui::Button* ButtonUnder(SceneObject* root, const std::string& path) {
  SceneObject* o = root;
  size_t start = 0;
  while (o && start <= path.size()) {
    // With no further slash, find returns npos; capping it at the length makes the rest of the
    // path the last name, and start then passes the end and stops the loop.
    const size_t slash = std::min(path.find('/', start), path.size());
    o = o->FindChild(path.substr(start, slash - start));
    start = slash + 1;
  }
  return o ? o->GetComponent<ui::Button>() : nullptr;
}
}  // namespace

// The panel's own buttons rest while an icon is dragged, and come back even when the panel is
// closed before the drag's end reaches them.
TEST_F(Screen, PanelButtonsRestDuringADragAndWakeWhenThePanelClosesMidDrag) {
  Own(ArmoryType::Gun, 1, 1, 0, 1);
  Build();
  ui::Button* back = ButtonUnder(panel, "BackButton");
  ui::Button* buy = ButtonUnder(panel, "Shop/Content/ShopGun1/BuyButton");
  ASSERT_TRUE(back && buy);
  const Vec2 a = At(Place(1)->Button()->GetObject());
  events->PointerDown(0, a.x, a.y);
  // The pointer stays down, which keeps the drag open for the checks that follow.
  for (int i = 1; i <= 3; ++i) events->PointerMove(0, a.x + 12.f * i, a.y);
  Frames();
  ASSERT_NE(ArmoryItemUI::CurrentDraggingArmorySlotUI.Get(), nullptr);
  EXPECT_FALSE(back->Enabled());
  EXPECT_FALSE(buy->Enabled());
  // No frame runs between closing and reopening, so the buttons have to be released by the
  // deactivation itself.
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_TRUE(back->Enabled()) << "a guard hidden mid-drag lets its button go";
  EXPECT_TRUE(buy->Enabled());
  // The late release belongs to a drag that has already ended and must not start or drop anything.
  events->PointerUp(0, 10, 10);
  Frames();
  EXPECT_EQ(ArmoryItemUI::CurrentDraggingArmorySlotUI.Get(), nullptr);
  Drag(Place(1), Slot(2));
  EXPECT_EQ(Stored({ArmoryType::Gun, 1, 1}), std::make_pair(1, 2)) << "a later drag works";
  ExpectInvariant("after the later drag");
}

// Escape (a phone's back key) closes the panel as its back button does and drops the selection;
// not while the menu tutorial holds the back button.
TEST_F(Screen, EscapeClosesThePanelAndDropsTheSelectionUnlessTheBackButtonIsHeld) {
  Own(ArmoryType::Gun, 1, 1, 0, 1);
  Build();
  Tap(Place(1));
  ASSERT_TRUE(screen->selectedArmoryItemUIData);
  // The component on the back button that rests it during drags also carries the flag the tutorial
  // uses to hold it.
  auto* guard = ButtonUnder(panel, "BackButton")->GetObject().GetComponent<ArmoryItemDragEventButtonListener>();
  ASSERT_NE(guard, nullptr);
  guard->Activate = false;
  input->QueueKey(Key::Escape, true);
  Frames(2);
  EXPECT_TRUE(panel->ActiveSelf());
  guard->Activate = true;
  // The key has to go up first, so that the next event counts as a new press.
  input->QueueKey(Key::Escape, false);
  Frames();
  input->QueueKey(Key::Escape, true);
  Frames(2);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FALSE(screen->selectedArmoryItemUIData);
  EXPECT_FALSE(screen->slotHighlightFrame->GetObject().ActiveSelf());
  EXPECT_FALSE(screen->upgradePanel->ActiveSelf());
}

// Every weapon gets its own picture and words; one the armory has nothing for is named.
TEST(ArmoryRecordsCheck, EachWeaponHasItsOwnPictureAndAnUnknownOneIsNamed) {
  std::vector<GunData> guns = {Weapon<GunData>(1, 10), Weapon<GunData>(2, 20)};
  std::vector<BombData> bombs;
  for (int id = 1; id <= 4; ++id) bombs.push_back(Weapon<BombData>(id, 8));
  // An empty text means that no fault was found.
  EXPECT_EQ(content::ArmoryRecordsFault(guns, bombs), "");
  // Compares texture addresses, so a picture shared by a gun and a bomb would also make the set
  // smaller.
  std::set<const void*> pictures;
  for (const auto& d : content::GunUIDatas(guns)) pictures.insert(d.Icon().texture.get());
  for (const auto& d : content::BombUIDatas(bombs)) pictures.insert(d.Icon().texture.get());
  EXPECT_EQ(pictures.size(), guns.size() + bombs.size()) << "no two weapons share a picture";
  guns.push_back(Weapon<GunData>(3, 30));
  EXPECT_EQ(content::ArmoryRecordsFault(guns, bombs), "guns.json: gun 3 \"Gun3\": no armory description for this id");
  // Takes the unknown gun out again, so the next text can only be about the bomb.
  guns.pop_back();
  bombs.push_back(Weapon<BombData>(5, 30));
  EXPECT_EQ(content::ArmoryRecordsFault(guns, bombs), "bombs.json: bomb 5 \"Bomb5\": no armory description for this id");
}

// Winning the level that brings the free gun (or bomb) announces it over the menu; its button
// closes the announcement, the bomb's opens the armory to fit it. Other visits show neither.
struct AnnounceCase {
  // The level and whether it was won go in; gun and bomb tell which announcement is expected.
  int level;
  bool won, gun, bomb;
};
class Announce : public Screen, public ::testing::WithParamInterface<AnnounceCase> {};

TEST_P(Announce, TheFreeWeaponsAreAnnouncedOnTheirLevelsOnly) {
  const AnnounceCase c = GetParam();
  LevelDataHandler::SetCurrentLevel(c.level);
  // Set before Build, because the screen decides on the announcements while it loads. It is
  // static, so it is cleared straight afterwards.
  GameManager::LastGameWin = c.won;
  Build();
  GameManager::LastGameWin = false;
  // Closed first, so that the bomb button opening it can be told apart from it having been open
  // all along.
  panel->SetActive(false);
  EXPECT_EQ(screen->gunUnlockPanel->ActiveSelf(), c.gun);
  EXPECT_EQ(screen->bombUnlockPanel->ActiveSelf(), c.bomb);
  if (!c.gun && !c.bomb) return;
  Press(c.gun ? screen->gunUnlockEquipButton.Get() : screen->bombUnlockEquipButton.Get());
  EXPECT_FALSE((c.gun ? screen->gunUnlockPanel : screen->bombUnlockPanel)->ActiveSelf());
  EXPECT_EQ(panel->ActiveSelf(), c.bomb);
}
// Winning level 3 brings the gun and winning level 19 the bomb. Level 3 without a win, and a win
// on level 4, show that both conditions are needed.
INSTANTIATE_TEST_SUITE_P(Levels, Announce,
                         ::testing::Values(AnnounceCase{3, true, true, false}, AnnounceCase{19, true, false, true},
                                           AnnounceCase{3, false, false, false}, AnnounceCase{4, true, false, false}));
