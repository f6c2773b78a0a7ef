// The armory's drag and drop widgets, driven by pointer events as a finger would.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/ArmoryContent.h"
#include "engine/core/World.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "menu/ArmoryItemUI.h"
#include "menu/ArmorySlotUI.h"

namespace {
using namespace engine;

// A panel with three plane slots (gun, bomb, common) above two inventory places, with a gun icon
// on the first place. There is no screen manager here: drops are recorded, but nothing moves an
// accepted icon to its new view. That keeps the widgets' own behaviour apart from the screen's.
struct Board {
  Board() {
    world.CreateEmptyScene("menu");
    events = &world.AddSubsystem<ui::UiEventSystem>(world);
    events->screen.width = 1920;
    events->screen.height = 1080;
    ui::RectTransform* canvas = ui::CreateCanvas(world, "Canvas");
    SceneObject* safeObject = world.CreateObject("SafeArea", &canvas->GetObject());
    safe = safeObject->AddComponent<ui::RectTransform>();
    safe->Stretch();
    safeObject->AddComponent<ui::SafeArea>();
    panel = ui::CreateElement(world, "Panel", *safe, {1800, 1000});
    // Type and horizontal position; the spacing of 300 keeps the 200-wide views from overlapping.
    const std::pair<ArmorySlotType, float> slots[] = {
        {ArmorySlotType::Gun, -600}, {ArmorySlotType::Bomb, -300}, {ArmorySlotType::Common, 0}};
    for (int i = 0; i < 3; ++i) {
      ArmorySlotUI* v = content::BuildArmorySlotView(world, *panel, "Slot" + std::to_string(i + 1), {200, 200});
      v->Initialize(ArmorySlotUIType::Equip, i + 1);
      v->SetArmoryTypeIcon(slots[i].first, nullptr);
      v->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({slots[i].second, 250});
      equip.push_back(v);
    }
    for (int i = 0; i < 2; ++i) {
      ArmorySlotUI* v = content::BuildArmorySlotView(world, *panel, "Place" + std::to_string(i + 1), {200, 200});
      v->Initialize(ArmorySlotUIType::Unequip, i + 1);
      v->GetObject().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-600.f + 300 * i, -250});
      places.push_back(v);
    }
    gun = Put(ArmoryType::Gun, *places[0]);
    // These events are static and the handlers capture this, so the destructor has to remove them
    // before the board is gone.
    ArmoryItemUI::OnDropInToSlot.Add(this, [this](ArmorySlotUI* v, ArmorySlotUI* w) { drops.push_back({v, w}); });
    ArmoryItemUI::OnBeginDragItem.Add(this, [this](ArmorySlotUI*) { ++begins; });
    world.Step(1.f / 60);
  }
  ~Board() {
    ArmoryItemUI::OnDropInToSlot.RemoveAll(this);
    ArmoryItemUI::OnBeginDragItem.RemoveAll(this);
  }
  // An icon on a view's button, its place marked with the item's kind as the screen does.
  ArmoryItemUI* Put(ArmoryType type, ArmorySlotUI& view) {
    auto& button = *view.Button()->GetObject().GetComponent<ui::RectTransform>();
    ArmoryItemUI* item = content::BuildArmoryItemIcon(world, button, "Item", {180, 180});
    item->BuildUI(type, ui::Sprite{}, 1);
    // A place takes on the kind of the item it holds, while a plane slot keeps the type it was
    // given.
    if (view.GetArmorySlotUIType() == ArmorySlotUIType::Unequip) view.SetArmoryTypeIcon(ToArmorySlotType(type), nullptr);
    return item;
  }
  Vec2 At(const Component& c) {
    ui::UpdateLayout(world);
    return c.GetObject().GetComponent<ui::RectTransform>()->ScreenPosition();
  }
  // Presses and moves far enough to start a drag, 40 units along both axes, but does not release.
  // Tests use it alone to look at the state in mid-drag.
  void Press(int finger, Vec2 from) {
    events->PointerDown(finger, from.x, from.y);
    for (int i = 1; i <= 4; ++i) events->PointerMove(finger, from.x + 10.f * i, from.y + 10.f * i);
  }
  void MoveRelease(int finger, Vec2 to) {
    events->PointerMove(finger, to.x, to.y);
    // Runs a frame at the target before the finger lifts, and another afterwards so the drop is
    // complete when the test reads it.
    world.Step(1.f / 60);
    events->PointerUp(finger, to.x, to.y);
    world.Step(1.f / 60);
  }
  void Drag(const Component& from, Vec2 to) {
    Press(0, At(from));
    MoveRelease(0, to);
  }

  World world;
  ui::UiEventSystem* events = nullptr;
  ui::RectTransform *safe = nullptr, *panel = nullptr;
  std::vector<ArmorySlotUI*> equip, places;
  ArmoryItemUI* gun = nullptr;
  // Source and target view of each finished drag; a null target means the drop was refused.
  std::vector<std::pair<ArmorySlotUI*, ArmorySlotUI*>> drops;
  int begins = 0;
};

TEST(ArmoryDrop, KindRulesOfSourceAndTarget) {
  Board b;
  ArmorySlotUI &gunSlot = *b.equip[0], &bombSlot = *b.equip[1], &common = *b.equip[2];
  ArmorySlotUI &gunPlace = *b.places[0], &empty = *b.places[1];
  ArmoryItemUI* bombHeld = b.Put(ArmoryType::Bomb, common);
  struct Case {
    const char* what;
    ArmorySlotUI *from, *to;
    ArmoryType dragged;
    // The held item is passed to AcceptsDrop rather than read from the view. That is why the
    // common slot can count as empty in one row and as holding a bomb in the next.
    const ArmoryItemUI* held;
    bool accepted;
  };
  const Case cases[] = {
      {"gun place onto gun slot", &gunPlace, &gunSlot, ArmoryType::Gun, nullptr, true},
      {"gun place onto bomb slot", &gunPlace, &bombSlot, ArmoryType::Gun, nullptr, false},
      {"gun place onto empty common slot", &gunPlace, &common, ArmoryType::Gun, nullptr, true},
      {"gun place onto common slot holding a bomb", &gunPlace, &common, ArmoryType::Gun, bombHeld, false},
      {"place to place", &gunPlace, &empty, ArmoryType::Gun, nullptr, false},
      {"onto itself", &gunSlot, &gunSlot, ArmoryType::Gun, nullptr, false},
      {"common slot gun onto bomb slot", &common, &bombSlot, ArmoryType::Gun, nullptr, false},
      {"common slot gun onto gun slot", &common, &gunSlot, ArmoryType::Gun, nullptr, true},
      {"common slot bomb onto empty place", &common, &empty, ArmoryType::Bomb, nullptr, true},
      {"bomb slot onto gun-marked place", &bombSlot, &gunPlace, ArmoryType::Bomb, b.gun, false},
  };
  // Where the target holds something, the two items would trade places, so the held one has to
  // suit the source as well: a gun cannot go back to a bomb slot.
  for (const Case& c : cases) EXPECT_EQ(AcceptsDrop(*c.from, *c.to, c.dragged, c.held), c.accepted) << c.what;
}

TEST(ArmoryDrop, GunOntoBombSlotIsRefusedAndReturnsExactlyWhereItWas) {
  Board b;
  // Parent and position are noted beforehand, since dragging may change both and a refusal has to
  // restore both.
  SceneObject* home = b.gun->GetObject().Parent();
  const Vec2 before = b.gun->GetObject().GetComponent<ui::RectTransform>()->AnchoredPosition();
  b.Drag(*b.gun, b.At(*b.equip[1]));
  ASSERT_EQ(b.drops.size(), 1u);
  EXPECT_EQ(b.drops[0].first, b.places[0]);
  EXPECT_EQ(b.drops[0].second, nullptr);
  EXPECT_EQ(b.gun->GetObject().Parent(), home);
  EXPECT_EQ(b.gun->GetObject().GetComponent<ui::RectTransform>()->AnchoredPosition(), before);
  EXPECT_EQ(ArmoryItemUI::CurrentDraggingArmorySlotUI.Get(), nullptr);
  // The icon must receive pointer hits again, or it could not be picked up a second time.
  EXPECT_TRUE(b.gun->raycastImage->raycastTarget);
}

TEST(ArmoryDrop, GunOntoGunSlotIsAcceptedAndOutsideAnyViewRefused) {
  Board b;
  b.Drag(*b.gun, b.At(*b.equip[0]));
  ASSERT_EQ(b.drops.size(), 1u);
  EXPECT_EQ(b.drops[0].second, b.equip[0]);
  // On acceptance the icon itself records its new view, although its parent is left for the screen
  // to change.
  EXPECT_EQ(b.gun->currentArmorySlotUI.Get(), b.equip[0]);
  b.drops.clear();
  // Nobody moved the icon (that is the screen's job); a release over nothing is refused.
  b.gun->GetTransform().SetParent(&b.places[0]->Button()->GetTransform(), false);
  // Near the corner of the 1920 by 1080 screen, away from the slots and places.
  b.Drag(*b.gun, {1900, 1060});
  ASSERT_EQ(b.drops.size(), 1u);
  EXPECT_EQ(b.drops[0].second, nullptr);
}

TEST(ArmoryDrop, WhileDraggingButtonsRestAndTargetsLightUp) {
  Board b;
  // Not released, so the checks below see the drag in progress.
  b.Press(0, b.At(*b.gun));
  ASSERT_EQ(ArmoryItemUI::CurrentDraggingArmorySlotUI.Get(), b.places[0]);
  EXPECT_FALSE(b.equip[0]->Button()->Enabled());
  EXPECT_TRUE(b.equip[0]->dottedStrokeImage->Enabled());   // gun slot takes the gun
  EXPECT_FALSE(b.equip[1]->dottedStrokeImage->Enabled());  // bomb slot does not
  EXPECT_TRUE(b.equip[2]->dottedStrokeImage->Enabled());   // common slot, empty
  b.MoveRelease(0, {1900, 1060});
  EXPECT_TRUE(b.equip[0]->Button()->Enabled());
  EXPECT_FALSE(b.equip[0]->dottedStrokeImage->Enabled());
  // The highlight may scale a target, so its size has to be back to normal once the drag ends.
  EXPECT_EQ(b.equip[0]->GetTransform().LocalScale(), Vec3(1));
}

TEST(ArmoryDrop, SecondFingerDuringADragMovesNothing) {
  Board b;
  ArmoryItemUI* bomb = b.Put(ArmoryType::Bomb, *b.equip[1]);
  b.world.Step(1.f / 60);
  b.Press(0, b.At(*b.gun));
  const Vec2 bombAt = bomb->GetObject().GetComponent<ui::RectTransform>()->AnchoredPosition();
  // Presses the bomb while the first finger still holds the gun; the count of begun drags has to
  // stay at one.
  b.Press(1, b.At(*b.equip[1]));
  EXPECT_EQ(b.begins, 1);
  EXPECT_EQ(bomb->GetObject().GetComponent<ui::RectTransform>()->AnchoredPosition(), bombAt);
  b.MoveRelease(1, {1900, 1060});
  // Lifting the second finger must not end the first finger's drag, which goes on to its own drop
  // below.
  EXPECT_TRUE(b.drops.empty());
  b.MoveRelease(0, b.At(*b.equip[0]));
  ASSERT_EQ(b.drops.size(), 1u);
  EXPECT_EQ(b.drops[0].second, b.equip[0]);
}

TEST(ArmoryDrop, ADragCutShortByClosingThePanelLeavesLaterDragsWorking) {
  Board b;
  b.Press(0, b.At(*b.gun));
  ASSERT_TRUE(b.gun->IsDragging());
  b.panel->GetObject().SetActive(false);  // the icon is under the safe area: close its panel too
  b.gun->GetObject().SetActive(false);
  EXPECT_EQ(ArmoryItemUI::CurrentDraggingArmorySlotUI.Get(), nullptr);
  // The icon is back under its place at once, with no frame in between.
  EXPECT_EQ(b.gun->GetObject().Parent(), &b.places[0]->Button()->GetObject());
  // The finger lifts after the drag was cut short, while the panel is still closed.
  b.events->PointerUp(0, 10, 10);
  b.panel->GetObject().SetActive(true);
  b.gun->GetObject().SetActive(true);
  b.world.Step(1.f / 60);
  // Discards whatever the interrupted drag reported, so the count below covers the new drag alone.
  b.drops.clear();
  b.Drag(*b.gun, b.At(*b.equip[0]));
  ASSERT_EQ(b.drops.size(), 1u);
  EXPECT_EQ(b.drops[0].second, b.equip[0]);
}

TEST(ArmoryItemIcon, LevelLabelAndUpgradeMark) {
  Board b;
  b.gun->UpdateLevelText(12);
  EXPECT_EQ(b.gun->levelText->text, "Lvl.12");
  b.gun->PlayUpgradeAvailabilityFeedback();
  EXPECT_TRUE(b.gun->upgradeImage->GetObject().ActiveSelf());
  // Half a second of frames, enough for the mark's animation to have lifted it above its resting
  // height.
  for (int i = 0; i < 30; ++i) b.world.Step(1.f / 60);
  EXPECT_GT(b.gun->upgradeImage->GetRectTransform()->AnchoredPosition().y, 0.f);
  b.gun->StopUpgradeAvailability();
  EXPECT_FALSE(b.gun->upgradeImage->GetObject().ActiveSelf());
}
}  // namespace
