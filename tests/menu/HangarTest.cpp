// The menu's currency, armory and hangar components on a small scene with the store the game uses.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Builder.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/CurrencyDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PlaneDataHandler.h"
#include "menu/ArmoryManager.h"
#include "menu/CurrencyManager.h"
#include "menu/CurrencyUIManager.h"
#include "menu/Plane3DViewer.h"
#include "menu/PlaneManager.h"
#include "menu/PlaneUIManager.h"
#include "play/GameManager.h"

namespace {
using namespace engine;

// Runs the menu's money, weapon and plane managers, with the two screens that show them, against
// an in-memory store. A test writes the stored state and the last level's outcome first, then
// Build wires the managers while inactive and switches them on, and the first frame lets them
// load, repair and announce that state. Later calls go through the managers, and the tests compare
// the store, the events and the log with what each call should have changed. The installed store,
// the last-game flags and the events are global, so they are reset or unsubscribed around each
// test.
PlaneData MakePlane(int id, int cost, int unlockLevel) {
  PlaneData p;
  p.id = id;
  p.displayName = "Plane" + std::to_string(id);
  p.unlockCost = cost;
  p.unlockLevel = unlockLevel;
  p.speedUpgradeDatas = {{16, 100}, {17, 200}, {17, 0}};  // the last step adds nothing: "Max" at level 2
  p.pitchUpgradeDatas = {{100, 50}, {110, 0}};
  p.healthUpgradeDatas = {{100, 0}};
  p.slotConfigDatas = {{2, {1, 0, 0}, ArmorySlotType::Gun}, {1, {0, -1, 0}, ArmorySlotType::Bomb}};
  return p;
}

// The first number of a level is the coin price for leaving it, so going from level 1 to 2 costs
// 40. The second level is the last.
GunData MakeGun(int id) {
  GunData g;
  g.id = id;
  g.unlockCost = 10;
  g.upgradeDatas = {{40, 5, 4}, {0, 6, 4}};
  return g;
}

// Leaving level 1 costs 30 coins, so a player with 50 can upgrade the bomb but then has too little
// for a gun's 40.
BombData MakeBomb(int id) {
  BombData b;
  b.id = id;
  b.unlockCost = 8;
  b.upgradeDatas = {{30, 5, 1}, {0, 6, 1}};
  return b;
}

// Level and text have to match on the same line; the part may stand anywhere in it.
bool Mentions(const LogCapture& log, LogLevel level, const std::string& part) {
  for (const auto& l : log.Lines())
    if (l.level == level && l.text.find(part) != std::string::npos) return true;
  return false;
}

class Hangar : public ::testing::Test {
 protected:
  void SetUp() override {
    store = PreferenceStore::InMemory();
    Prefs::Install(store.get());
    // These outlive a menu, and a leftover win would start a count-up or hand out a gift in a test
    // that does not expect one.
    GameManager::LastGameWin = false;
    GameManager::LastGameWasCampaign = false;
    GameManager::LastGameGotFullWin = false;
  }
  void TearDown() override { Prefs::Install(nullptr); }

  // The menu's managers over three planes with a model each, sharing one body material as the
  // game's models do with the level's planes.
  void Build() {
    world.CreateEmptyScene("menu");
    material = MakeMaterial(Vec4(0.4f, 0.6f, 0.2f, 1));
    SceneObject* managers = world.CreateObject("Managers");
    // Nothing may start before the references and lists below are set; the activation at the end
    // of Build sets the managers going.
    managers->SetActive(false);
    currency = managers->AddComponent<CurrencyManager>();
    armory = managers->AddComponent<ArmoryManager>();
    planes = managers->AddComponent<PlaneManager>();
    for (int id = 1; id <= 3; ++id) {
      SceneObject* p = world.CreateObject("Plane" + std::to_string(id));
      SceneObject* part = world.CreateObject("Body", p);
      auto* r = part->AddComponent<MeshRenderer>();
      r->mesh = MakeShared(Primitives::Box());
      // All three planes share this one material, so a change made to it directly would show on
      // each of them.
      r->SetSharedMaterial(material);
      planes->planeObjects.emplace_back(p);
    }
    // One free plane, one for 30 gems behind level 5 and one for 60 behind level 12, which lets a
    // test choose by level which are locked.
    planes->planeDatas = {MakePlane(1, 0, 0), MakePlane(2, 30, 5), MakePlane(3, 60, 12)};
    planes->_currencyManager = currency;
    armory->planeManager = planes;
    armory->currencyManager = currency;
    armory->planeObjects = planes->planeObjects;
    armory->gunDatas = {MakeGun(1), MakeGun(2)};
    armory->bombDatas = {MakeBomb(1)};
    for (int i = 0; i < 2; ++i) armory->gunObjectPrefs.emplace_back(world.CreateTemplate("gun" + std::to_string(i)));
    armory->bombObjectPrefs.emplace_back(world.CreateTemplate("bomb"));
    // Build does not step the world. A test can therefore subscribe after it and still catch what
    // the managers announce in their first frame.
    managers->SetActive(true);
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 120);
  }

  // Declared before the world, so it is destroyed after it.
  std::unique_ptr<PreferenceStore> store;
  World world;
  MaterialPtr material;
  CurrencyManager* currency = nullptr;
  ArmoryManager* armory = nullptr;
  PlaneManager* planes = nullptr;
};
}  // namespace

TEST_F(Hangar, CurrencyTotalsSaturateRefuseNegativesAndWithdrawOnlyWhatIsThere) {
  // Five below the limit, so adding 10 would overflow an int; the total has to stop at INT_MAX
  // instead.
  CurrencyDataHandler::SetCoinCount(INT_MAX - 5);
  CurrencyDataHandler::SetGemCount(7);
  Build();
  std::vector<int> coinEvents, lowGem;
  // Subscribed before the first frame, which announces the loaded total; that is the first entry
  // expected in coinEvents.
  CurrencyManager::OnCoinUpdated.Add(this, [&](int c) { coinEvents.push_back(c); });
  CurrencyManager::OnLowGem.Add(this, [&](int g) { lowGem.push_back(g); });
  Frames();
  LogCapture log;
  currency->AddCoin(10);
  EXPECT_EQ(currency->CurrentCoinCount(), INT_MAX);
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), INT_MAX);
  currency->AddCoin(-3);
  EXPECT_EQ(currency->CurrentCoinCount(), INT_MAX);
  EXPECT_TRUE(Mentions(log, LogLevel::Warning, "refused to add a negative amount of coins"));
  EXPECT_FALSE(currency->WithdrawGem(8));
  // The event carries the gems the player has, 7, not the 8 that were asked for.
  EXPECT_EQ(lowGem, std::vector<int>{7});
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 7);
  // Withdrawing exactly the whole amount is allowed and leaves zero.
  EXPECT_TRUE(currency->WithdrawGem(7));
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 0);
  EXPECT_FALSE(currency->WithdrawCoin(-1)) << "a negative withdrawal would pay the player";
  // Two events only: the loaded total and the capped one. The refused calls raise none.
  EXPECT_EQ(coinEvents, (std::vector<int>{INT_MAX - 5, INT_MAX}));
  CurrencyManager::OnCoinUpdated.RemoveAll(this);
  CurrencyManager::OnLowGem.RemoveAll(this);
}

TEST_F(Hangar, CountUpFollowsTheLastLevelsOutcome) {
  // A win counts up from 100 below the total, but never from below zero. Coins count after a
  // campaign win, gems after a full campaign win or a won challenge: 500 gems then start at 400,
  // and 40 coins start at 0. A lost game shows the totals at once, even with the other two flags
  // set.
  struct Case {
    bool win, campaign, full;
    int coinLowest, gemLowest;  // the smallest figures shown while counting
  } cases[] = {
      {true, true, false, 0, 500},  // coins 40: from 0, not -60
      {true, true, true, 0, 400},
      {true, false, false, 40, 400},
      {false, true, true, 40, 500},
  };
  for (const auto& c : cases) {
    // Each row needs an empty store and cleared flags, so the fixture's own steps are repeated
    // here.
    TearDown();
    SetUp();
    CurrencyDataHandler::SetCoinCount(40);
    CurrencyDataHandler::SetGemCount(500);
    GameManager::LastGameWin = c.win;
    GameManager::LastGameWasCampaign = c.campaign;
    GameManager::LastGameGotFullWin = c.full;
    // A world for each row, because the count runs only once after the screen starts.
    World w;
    w.CreateEmptyScene("menu");
    ui::RectTransform* canvas = ui::CreateCanvas(w, "Canvas");
    SceneObject* o = w.CreateObject("Managers");
    o->SetActive(false);
    auto* m = o->AddComponent<CurrencyManager>();
    auto* u = o->AddComponent<CurrencyUIManager>();
    u->currencyManager = m;
    u->coinText = ui::CreateText(w, "Coins", *canvas, {100, 50}, "");
    u->gemText = ui::CreateText(w, "Gems", *canvas, {100, 50}, "");
    o->SetActive(true);
    int coinLowest = INT_MAX, gemLowest = INT_MAX;
    // 1.25 seconds, which has to cover the whole count, since the final figures are checked after
    // the loop.
    for (int i = 0; i < 150; ++i) {
      w.Step(1.f / 120);
      // std::stoi throws on empty text, so this also requires a figure to be drawn in the very
      // first frame.
      coinLowest = std::min(coinLowest, std::stoi(u->coinText->text));
      gemLowest = std::min(gemLowest, std::stoi(u->gemText->text));
    }
    // The first drawn frame is already one step into the count.
    EXPECT_NEAR(coinLowest, c.coinLowest, 2) << c.win << c.campaign << c.full;
    EXPECT_NEAR(gemLowest, c.gemLowest, 2) << c.win << c.campaign << c.full;
    EXPECT_EQ(u->coinText->text, "40");
    EXPECT_EQ(u->gemText->text, "500");
  }
}

TEST_F(Hangar, SlotResetPutsTheFirstBombOnThePlaneAndTheRestAfterTheGuns) {
  // As left by an older version: bomb 1 twice (the second at a stale place), gun 1 on plane 1.
  ArmoryDataHandler::SetArmoryItemCountById(ArmoryType::Bomb, 1, 2);
  // The three values name the type, the item id and which copy it is, so this is the first copy of
  // bomb 1, fitted to plane 2.
  ArmoryDataHandler::SetAssignedPlaneId({ArmoryType::Bomb, 1, 1}, 2);
  ArmoryDataHandler::SetAssignedPlaneId({ArmoryType::Bomb, 1, 2}, 1);
  ArmoryDataHandler::SetAssignedSlotId({ArmoryType::Bomb, 1, 2}, 0, 1);  // would collide with the gun
  ArmoryDataHandler::SetArmoryItemCountById(ArmoryType::Gun, 1, 1);
  ArmoryDataHandler::SetAssignedPlaneId({ArmoryType::Gun, 1, 1}, 1);
  // Plane 1, slot 2, which is its Gun slot. Plane 0 stands for the inventory, where the slot
  // number is simply a place in the row.
  ArmoryDataHandler::SetAssignedSlotId({ArmoryType::Gun, 1, 1}, 1, 2);
  // No test code asks for the reset: the armory does it by itself during startup and then stores
  // that it is done.
  Build();
  Frames();
  ASSERT_TRUE(ArmoryDataHandler::GetArmorySlotResetStatus());
  ASSERT_EQ(armory->gunItemDatas.size(), 1u);
  ASSERT_EQ(armory->bombItemDatas.size(), 2u);
  // Guns leave their plane and take the first inventory places, here place 1. The first bomb goes
  // to plane 1 and the remaining one follows the guns at place 2.
  EXPECT_EQ(armory->gunItemDatas[0].PlaneId(), 0);
  EXPECT_EQ(armory->gunItemDatas[0].SlotId(), 1);
  EXPECT_EQ(armory->bombItemDatas[0].PlaneId(), 1);
  EXPECT_EQ(armory->bombItemDatas[0].SlotId(), 1) << "the first Bomb slot of plane 1 is the one with id 1";
  EXPECT_EQ(armory->bombItemDatas[1].PlaneId(), 0);
  EXPECT_EQ(armory->bombItemDatas[1].SlotId(), 2) << "the inventory place after the guns";
  EXPECT_EQ(armory->GetHighestOccupiedSlotId(), 2);
  // The shown plane's slots carry the fitted bomb's model.
  const ArmoryObjectProperties* fitted = armory->GetArmoryObjectPropertiesBySlotId(1, 1);
  ASSERT_NE(fitted, nullptr);
  ASSERT_TRUE(fitted->ArmoryObject);
  EXPECT_TRUE(fitted->ArmoryObject->ActiveSelf());
  // The offset comes from the Bomb slot in MakePlane, so the model hangs one unit below the plane.
  EXPECT_EQ(fitted->ArmoryObject->GetTransform().LocalPosition(), Vec3(0, -1, 0));
}

TEST_F(Hangar, GiftsPurchasesAndUpgradesOfWeapons) {
  // Level 3 together with a win means that level 2 was just completed, which is what earns the
  // gift.
  LevelDataHandler::SetCurrentLevel(3);
  GameManager::LastGameWin = true;
  CurrencyDataHandler::SetGemCount(10);
  CurrencyDataHandler::SetCoinCount(50);
  ArmoryDataHandler::SetArmoryItemCountById(ArmoryType::Bomb, 1, 1);
  ArmoryDataHandler::SetAssignedPlaneId({ArmoryType::Bomb, 1, 1}, 1);
  ArmoryDataHandler::SetAssignedSlotId({ArmoryType::Bomb, 1, 1}, 1, 1);
  std::vector<nlohmann::json> bought;
  // Subscribed before Build, because the gift arrives during startup. Parsing at once keeps a copy
  // of the item's values instead of the pointer, and comparing JSON values ignores key order and
  // spacing.
  ArmoryManager::OnArmoryPurchased.Add(this, [&](ArmoryItemData* i) { bought.push_back(nlohmann::json::parse(i->TraceJson())); });
  Build();
  Frames();
  ASSERT_EQ(bought.size(), 1u) << "gun 1 after winning level 2";
  EXPECT_EQ(bought[0], nlohmann::json::parse(R"({"armoryType":"Gun","id":1,"level":1,"order":1,"planeId":0,"slotId":1})"));
  // Buying a gun already owned adds another copy: order 2, at the next free inventory place. It
  // costs 10 gems, which is all there are.
  armory->PurchaseByGem(ArmoryType::Gun, 1);
  ASSERT_EQ(bought.size(), 2u);
  EXPECT_EQ(bought[1], nlohmann::json::parse(R"({"armoryType":"Gun","id":1,"level":1,"order":2,"planeId":0,"slotId":2})"));
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 0);
  armory->PurchaseByGem(ArmoryType::Gun, 2);  // no gems left
  EXPECT_EQ(bought.size(), 2u);

  // Upgrades: the bomb pays level 1's cost once; the top level neither charges nor rises.
  const BasicArmoryProperties bomb(ArmoryType::Bomb, 1, 1);
  armory->Upgrade(bomb);
  EXPECT_EQ(ArmoryDataHandler::GetArmoryUpgradeLevel(bomb), 2);
  // 50 coins less the 30 for leaving level 1.
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 20);
  EXPECT_TRUE(ArmoryDataHandler::GetFirstBombUpgradeStatus());
  armory->Upgrade(bomb);
  EXPECT_EQ(ArmoryDataHandler::GetArmoryUpgradeLevel(bomb), 2);
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 20);
  // A refused gun upgrade still marks the gun's first upgrade as seen.
  armory->Upgrade({ArmoryType::Gun, 1, 1});
  // The gun's upgrade costs 40 and only 20 coins are left.
  EXPECT_EQ(ArmoryDataHandler::GetArmoryUpgradeLevel({ArmoryType::Gun, 1, 1}), 1);
  EXPECT_TRUE(ArmoryDataHandler::GetFirstArmoryUpgradeStatus(ArmoryType::Gun));
  ArmoryManager::OnArmoryPurchased.RemoveAll(this);
}

TEST_F(Hangar, PlanesUnlockByLevelAndAreBoughtAndUpgradedOnlyOnce) {
  LevelDataHandler::SetCurrentLevel(6);
  CurrencyDataHandler::SetGemCount(100);
  CurrencyDataHandler::SetCoinCount(150);
  int purchased = 0;
  // Counts purchases, so a double tap that paid twice would show as 2.
  PlaneManager::OnCurrentPlanePurchased.Add(this, [&](const PlaneData*, PlaneUpgradeData*) { ++purchased; });
  Build();
  Frames();
  EXPECT_TRUE(planes->planeUpgradeDatas[0].IsPurchased()) << "a free plane is owned from the start";
  // A plane unlocks once its level has been passed, so level 6 opens the one at 5 and leaves the
  // one at 12 locked.
  EXPECT_TRUE(planes->planeUpgradeDatas[1].IsUnlocked()) << "unlock level 5 < 6";
  EXPECT_FALSE(planes->planeUpgradeDatas[2].IsUnlocked());
  EXPECT_EQ(PlaneDataHandler::GetCurrentPlaneId(), 1);

  // Moves by a step, not to an index. The plane is shown, but only an owned one becomes the stored
  // choice.
  planes->SwitchPlanes(1);
  EXPECT_EQ(PlaneDataHandler::GetCurrentPlaneId(), 1) << "an un-owned plane is never stored";
  LogCapture log;
  planes->Upgrade(PlaneUpgradeType::Speed);
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 150) << "a plane not owned is not upgraded";
  planes->Purchase();
  // The second call is refused with a warning, so 100 gems fall by 30 only once. Buying also
  // stores the plane as the current one.
  planes->Purchase();  // a double tap
  EXPECT_EQ(purchased, 1);
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 70);
  EXPECT_EQ(PlaneDataHandler::GetCurrentPlaneId(), 2);
  EXPECT_TRUE(Mentions(log, LogLevel::Warning, "plane 2 is owned already; purchase refused"));

  planes->SwitchPlanes(1);
  // 70 gems would cover the price of 60, so it is the level lock that refuses this purchase.
  planes->Purchase();
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 70) << "a locked plane cannot be bought";
  // Takes an index, unlike SwitchPlanes: 0 is plane 1.
  planes->SwitchPlaneTo(0);
  EXPECT_EQ(PlaneDataHandler::GetCurrentPlaneId(), 2) << "SwitchPlaneTo stores nothing";

  planes->Upgrade(PlaneUpgradeType::Speed);
  EXPECT_EQ(PlaneDataHandler::GetPlaneUpgradeLevel(PlaneUpgradeType::Speed, 1), 2);
  // Levels are kept for each plane, so plane 2 is untouched by the upgrade of plane 1.
  EXPECT_EQ(PlaneDataHandler::GetPlaneUpgradeLevel(PlaneUpgradeType::Speed, 2), 1);
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 50);
  planes->Upgrade(PlaneUpgradeType::Pitch);
  planes->Upgrade(PlaneUpgradeType::Pitch);  // at the top of its two levels
  // The first call pays 50 and reaches level 2 of 2; the second finds no level above it.
  EXPECT_EQ(PlaneDataHandler::GetPlaneUpgradeLevel(PlaneUpgradeType::Pitch, 1), 2);
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 0);
  PlaneManager::OnCurrentPlanePurchased.RemoveAll(this);
}

TEST_F(Hangar, LockedPlanesShowBlackWithoutTouchingTheSharedMaterial) {
  LevelDataHandler::SetCurrentLevel(2);
  Build();
  Frames();
  planes->SwitchPlanes(1);
  // The first index is the plane, the second its renderer; each plane here has a single body part.
  MeshRenderer* locked = planes->planesMeshRenderers[1][0].Get();
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(locked->GetMaterial()->GetColor(), Vec4(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(locked->GetMaterial()->GetFloat("_Smoothness"), 1.f);
  EXPECT_EQ(material->GetColor(), Vec4(0.4f, 0.6f, 0.2f, 1)) << "the level's planes draw with it";
  // Just the plane being looked at is active, whether it is owned or not.
  EXPECT_FALSE(planes->planeObjects[0]->ActiveSelf());
  EXPECT_TRUE(planes->planeObjects[1]->ActiveSelf());
}

TEST_F(Hangar, TamperedStoredPlaneIdAndLevelsAreBoundedWithAWarning) {
  // Both values are written before Build, since they are checked while the managers load them.
  PlaneDataHandler::SetCurrentPlaneId(99);
  PlaneDataHandler::SetPlaneUpgradeLevel(PlaneUpgradeType::Speed, 1, 99);
  LogCapture log;
  Build();
  Frames();
  EXPECT_EQ(PlaneManager::currentPlaneIndex, 0);
  // Held at 3, the number of speed steps in MakePlane.
  EXPECT_EQ(planes->planeUpgradeDatas[0].PlaneSpeedLevel(), 3);
  // One warning for each bad value. The lambda prints the captured lines when the count is wrong,
  // which shows what else was logged.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u) << [&] {
    std::string all;
    for (const auto& l : log.Lines()) all += l.text + "\n";
    return all;
  }();
  EXPECT_TRUE(Mentions(log, LogLevel::Warning, "PlaneManager: stored current_plane_id 99"));
}

TEST_F(Hangar, ScreenRowsArrowsAndTheViewer) {
  LevelDataHandler::SetCurrentLevel(6);
  // At level 2 the speed is 17 and the third step is 17 as well, so the row has to read "Max"
  // although a step is left.
  PlaneDataHandler::SetPlaneUpgradeLevel(PlaneUpgradeType::Speed, 1, 2);
  Build();
  ui::RectTransform* canvas = ui::CreateCanvas(world, "Canvas");
  SceneObject* screen = world.CreateObject("Screen");
  screen->SetActive(false);
  auto* u = screen->AddComponent<PlaneUIManager>();
  u->planeManager = planes;
  // These helpers fill just the fields this test reads, so the screen has to cope with the rest
  // being unset.
  auto button = [&](const char* n) { return ui::CreateButton(world, n, *canvas, {100, 50}, n, Vec4(1)); };
  auto text = [&](const char* n) { return ui::CreateText(world, n, *canvas, {100, 50}, ""); };
  u->leftSwitchButton = button("L");
  u->rightSwitchButton = button("R");
  u->speedUpgradeButtonInPanel = button("S");
  u->pitchUpgradeButtonInPanel = button("P");
  u->speedUpgradeCostText = text("SC");
  u->pitchUpgradeCostText = text("PC");
  u->speedUpgradeValueStatText = text("SV");
  u->planeUnlockLevelText = text("Unlock");
  u->purchaseButton = button("Buy");
  u->purchaseAmountText = text("Price");
  screen->SetActive(true);
  Frames();
  EXPECT_EQ(u->speedUpgradeCostText->text, "Max") << "the next level adds nothing, though one more exists";
  EXPECT_FALSE(u->speedUpgradeButtonInPanel->Interactable());
  EXPECT_EQ(u->speedUpgradeValueStatText->text, "17");
  EXPECT_EQ(u->pitchUpgradeCostText->text, "50");
  EXPECT_TRUE(u->pitchUpgradeButtonInPanel->Interactable());
  // The first plane is shown, so there is nothing further left.
  EXPECT_FALSE(u->leftSwitchButton->Interactable());
  u->OnClickPlaneSwitchButtons(+1);
  EXPECT_TRUE(u->leftSwitchButton->Interactable());
  EXPECT_FALSE(u->pitchUpgradeButtonInPanel->Interactable()) << "plane 2 is not owned";
  EXPECT_EQ(u->purchaseAmountText->text, "30");
  EXPECT_TRUE(u->purchaseButton->GetObject().ActiveSelf());
  // Now at plane 3, the last one, locked behind level 12 at level 6: the unlock text takes the
  // place of the buy button.
  u->OnClickPlaneSwitchButtons(+1);
  EXPECT_FALSE(u->rightSwitchButton->Interactable());
  EXPECT_EQ(u->planeUnlockLevelText->text, "Unlocks at level 12");
  EXPECT_FALSE(u->purchaseButton->GetObject().ActiveSelf());
  u->OnClickPlaneSwitchButtons(-1);
  EXPECT_TRUE(u->rightSwitchButton->Interactable());

  // The viewer: pitch holds at 25 degrees from rest however far the drag goes.
  SceneObject* carrier = world.CreateObject("Carrier");
  SceneObject* v = world.CreateObject("Viewer");
  v->SetActive(false);
  auto* viewer = v->AddComponent<Plane3DViewer>();
  // The viewer turns this object, not its own, so the angle is read from the carrier.
  viewer->planeParent = carrier;
  v->SetActive(true);
  // Thirty long drags in one direction, far more than the limit needs.
  for (int i = 0; i < 30; ++i) viewer->DragBy({0, -400}, 1.f / 120);
  EXPECT_NEAR(carrier->GetTransform().EulerAngles().x, 25.f, 0.01f);
  // The running total keeps growing past the limit; only the angle applied to the carrier is held
  // at 25.
  EXPECT_GT(viewer->totalXAngleRotated, 25.f);
}
