/*
 * Builds the menu tutorial under one inactive host object, wires it to the scene's buttons and
 * panels, and switches it on last. One spotlight overlay is shared by the feedback sequences: a
 * focus step lights a control and shows a hint, and the closing sequences hide the overlay again.
 * The finished sequences are stored on the manager, whose fields are the handles for playing them.
 * Only two links start from here: the gun demonstration and its pause replay each other, and the
 * daily rewards pop-up calls back into the manager. Steps made without a target need one supplied
 * before they act on a particular object.
 */
#include "content/MenuTutorialContent.h"

#include <memory>
#include <string>

#include "content/ArmoryContent.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Text.h"
#include "menu/ArmoryItemUI.h"
#include "menu/ArmoryManager.h"
#include "menu/ArmoryUIManager.h"
#include "menu/DailyRewards.h"
#include "menu/MenuTutorialFocus.h"
#include "menu/MenuTutorialManager.h"
#include "menu/MenuUIManager.h"
#include "presentation/Localization.h"

namespace content {
namespace ui = engine::ui;
using engine::FeedbackStep;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
using engine::ui::RectOf;
const char* const kTapUpgrade = "Tap here to see your weapons";
const char* const kDragGun = "Drag the gun into the gun slot";
const char* const kTapBack = "Tap here to go back to the hangar";
const char* const kTapPlay = "Tap PLAY to fly with your new gun";
const char* const kTapBomb = "Tap your bomb to upgrade it";
const char* const kTapArmory = "Tap ARMORY to visit the shop";
const char* const kBuyWeapon = "Buy this weapon with your gems";
const char* const kTapDaily = "Tap DAILY to see your gift";
const char* const kTapClaim = "Tap CLAIM ALL to collect it";
}  // namespace

// The extern declaration in the header gives this array external linkage; a const array at
// namespace scope would otherwise be private to this file.
const char* const kMenuTutorialHints[] = {kTapUpgrade, kDragGun, kTapBack, kTapPlay, kTapBomb, kTapArmory,
                                          kBuyWeapon, kTapDaily, kTapClaim};
// Counted from the initializer, so a new hint is included without further edits. It has to be
// computed here because the header declares the array without a size.
const size_t kMenuTutorialHintCount = std::size(kMenuTutorialHints);

namespace {

// Makes the sequence a child of the host, so it stays inactive with the host during the build.
// Unscaled time keeps the tutorial moving when game time is slowed or paused.
engine::FeedbackPlayer* Player(engine::World& w, SceneObject& host, const std::string& name) {
  auto* f = w.CreateObject(name, &host)->AddComponent<engine::FeedbackPlayer>();
  f->unscaledTime = true;
  return f;
}

// With no object passed, the step is left without a target, which suits sequences whose gun, slot
// or shop entry is not known at build time. Each call creates its own action, while the overlay
// behind it is the same one.
FeedbackStep Focus(const engine::Ref<TutorialFocusOverlay>& overlay, const char* hint, SceneObject* on = nullptr,
                   bool withCompanion = false) {
  FeedbackStep s = FeedbackStep::Run(std::make_shared<FocusOnTargetAction>(overlay, hint, true, 0.12f, 0.5f, withCompanion));
  if (on) s.On(on);
  return s;
}

// The spotlight: four dark panes round a hole, a gold frame, a bobbing arrow and a hint line.
TutorialFocusOverlay* BuildOverlay(engine::World& w) {
  ui::RectTransform* canvas = ui::CreateCanvas(w, "MenuTutorialCanvas", ui::RenderMode::ScreenSpaceOverlay, 20);
  canvas->GetObject().GetComponent<ui::Canvas>()->scaleMode = ui::ScaleMode::Expand;
  ui::RectTransform* root = ui::CreateElement(w, "Focus", *canvas);
  root->Stretch();
  auto* overlay = root->GetObject().AddComponent<TutorialFocusOverlay>();
  for (const char* name : {"DimTop", "DimBottom", "DimLeft", "DimRight"}) {
    // The 10 by 10 size is only a starting value, as the hole's position depends on the target.
    // The panes are stored in the order top, bottom, left, right, so code that indexes them
    // depends on this list.
    ui::Image* pane = ui::CreateImage(w, name, *root, {10, 10}, overlay->dimColor);
    overlay->panes.emplace_back(pane);
  }
  ui::Image* frame = ui::CreateImage(w, "Frame", *root, {10, 10}, ui::colors::kWhite, nullptr);
  // The frame, arrow and hint opt out of raycasts; drawn over or near the lit control, they would
  // otherwise catch the tap meant for it.
  frame->raycastTarget = false;
  overlay->frame = frame;
  ui::Image* arrow = ui::CreateImage(w, "Arrow", *root, {170, 170}, Vec4(1, 0.82f, 0.25f, 1),
                                     &ui::icons::Get(ui::icons::Icon::Arrow));
  arrow->raycastTarget = false;
  overlay->arrow = arrow->GetRectTransform();
  ui::Image* hintPanel = ui::CreateImage(w, "HintPanel", *root, {1400, 120}, Vec4(0.06f, 0.1f, 0.2f, 0.95f),
                                         &ui::icons::Get(ui::icons::Icon::Panel));
  hintPanel->type = ui::ImageType::Sliced;
  hintPanel->raycastTarget = false;
  overlay->hintPanel = hintPanel->GetRectTransform();
  // The text box is 40 units narrower and 16 shorter than its panel, which keeps the words off the
  // border. The first hint is just the initial text.
  ui::Text* hint = ui::CreateText(w, "HintText", *hintPanel->GetRectTransform(), {1360, 104}, kTapUpgrade, 42,
                                  ui::colors::kWhite, ui::TextAnchor::MiddleCenter);
  hint->fontStyle = ui::FontStyle::Bold;
  hint->raycastTarget = false;
  overlay->hintText = hint;
  root->GetObject().SetActive(false);
  return overlay;
}

// The guard on a button, its own if it has one.
ArmoryItemDragEventButtonListener* Guard(ui::Button* b) {
  // A null button gives a null guard, which lets the caller pass optional buttons straight
  // through. A guard already on the button is reused with its settings untouched, so no button
  // ends up with two.
  if (!b) return nullptr;
  auto* g = b->GetObject().GetComponent<ArmoryItemDragEventButtonListener>();
  if (!g) {
    g = b->GetObject().AddComponent<ArmoryItemDragEventButtonListener>();
    g->button = b;
  }
  return g;
}
}  // namespace

// Inputs may be null: a missing button leaves its focus step without a target, and a missing
// screen or window skips the wiring that depends on it. The returned manager belongs to its object
// in the world, not to the caller.
MenuTutorialManager* BuildMenuTutorial(engine::World& w, const MenuTutorialInputs& in) {
  ArmoryUIManager* screen = in.armoryUIManager;
  SceneObject* host = w.CreateObject("MenuTutorial");
  // Kept inactive until the end of the function, so that the manager is not started with half its
  // fields and sequences unset.
  host->SetActive(false);
  auto* t = host->AddComponent<MenuTutorialManager>();
  t->armoryManager = in.armoryManager;
  t->armoryUIManager = screen;
  t->menuUIManager = in.menuUIManager;
  t->upgradeButton = in.upgradeButton;
  t->planeUpgradePanelCloseButton = in.planeUpgradeBackButton;
  t->battleButton = in.playButton;
  t->armoryButton = in.armoryButton;
  t->dailyRewardButton = in.dailyRewardsButton;
  if (in.dailyRewardsWindow) {
    t->dailyRewardClaimButton = in.dailyRewardsWindow->claimAllButton;
    // Looked up by object name, so renaming that child in the window silently leaves the close
    // button unset.
    if (engine::SceneObject* close = in.dailyRewardsWindow->GetObject().FindChild("CloseButton"))
      t->dailyRewardsCloseButton = close->GetComponent<ui::Button>();
  }
  t->liftLayer = in.armorySafeArea;

  SceneObject* panel = in.armorySafeArea ? in.armorySafeArea->GetObject().FindChild("ArmoryPanel") : nullptr;
  t->armoryPanel = panel;
  if (screen) {
    t->equipButton = screen->gunUnlockEquipButton;
    t->upgradePanelBackButton = nullptr;
    t->armoryPurchaseItemsScrollRectTransform = screen->armoryScrollContentRectTransform;
    // Dead while the free gun is fitted: the panel's way out and the upgrade panel's buttons.
    SceneObject* back = panel ? panel->FindChild("BackButton") : nullptr;
    ui::Button* backButton = back ? back->GetComponent<ui::Button>() : nullptr;
    t->upgradePanelBackButton = backButton;
    // Missing buttons drop out here: with two of the five absent, three guards are stored. The
    // list then holds no null entries.
    for (ui::Button* b : {backButton, screen->armoryUpgradePanelEquipButton.Get(), screen->armoryUpgradePanelUnequipButton.Get(),
                          screen->armoryUpgradePanelUpgradeButton.Get(), screen->armoryUpgradePanelBackButton.Get()})
      if (auto* g = Guard(b)) t->conflictingButtons.emplace_back(g);
  }

  // The placeholder that keeps a lifted slot's place.
  SceneObject* placeholder = w.CreateTemplate("TutorialSlotPlaceholder");
  BuildArmorySlotView(w, *placeholder, {190, 190});
  t->slotViewTemplate = placeholder;

  TutorialFocusOverlay* overlay = BuildOverlay(w);
  engine::Ref<TutorialFocusOverlay> o(overlay);
  SceneObject* overlayObject = &overlay->GetObject();
  t->focusOverlay = overlayObject;
  // Each call yields a fresh step. The lambda captures locals by reference, so it must not be kept
  // beyond this function; the steps it returns are what the sequences store.
  auto hide = [&] { return FeedbackStep::SetActiveTo(false).On(overlayObject).Named("spotlight off"); };
  SceneObject* shopFrame = nullptr;
  // The parent of the scrolled content is the fixed frame around it, which is what gets lit and
  // scrolled; the content itself moves.
  if (screen && screen->armoryScrollContentRectTransform) shopFrame = screen->armoryScrollContentRectTransform->GetObject().Parent();
  SceneObject* slots = panel ? panel->FindChild("Slots") : nullptr;

  // Chain 1.
  auto* upgradeFocus = Player(w, *host, "UpgradeButtonFocusFeedback");
  upgradeFocus->AddStep(Focus(o, kTapUpgrade, in.upgradeButton ? &in.upgradeButton->GetObject() : nullptr));
  t->upgradeButtonFocusFeedback = upgradeFocus;

  // The gun is lifted out, flown to its slot and put back; the plane-slot sequence repeats it.
  auto* drag = Player(w, *host, "UnassignedSlotFocusFeedback");
  // The trailing numbers are one-based positions in the sequence. Inserting or removing a step
  // shifts those after it, so any code that picks steps by position has to change along with them.
  drag->AddStep(Focus(o, kDragGun, nullptr, true).Named("light the gun and its slot"));          // 1
  drag->AddStep(FeedbackStep::WaitFor(0.3f));                                                    // 2
  drag->AddStep(FeedbackStep::WaitFor(0.05f));                                                   // 3
  drag->AddStep(FeedbackStep::Reparent(nullptr, true).Named("lift the gun icon"));               // 4
  // Blocking holds back the later steps for the 0.6 second flight, so the punch lands at the slot
  // and not on the way. World space is used because the icon has just left its usual parent.
  drag->AddStep(FeedbackStep::MoveToObject(nullptr, 0.6f, engine::FeedbackEase::InOutCubic)      // 5
                    .InWorld().Blocking().Named("fly the gun icon to its slot"));
  drag->AddStep(FeedbackStep::WaitFor(0.1f));                                                    // 6
  drag->AddStep(FeedbackStep::WaitFor(0.05f));                                                   // 7
  drag->AddStep(FeedbackStep::PunchScale({0.25f, 0.25f, 0.25f}, 0.35f, 2).Named("punch the gun icon"));  // 8
  drag->AddStep(FeedbackStep::Reparent(nullptr, false).After(0.3f).Named("gun icon home"));      // 9
  // Zero duration makes this a snap. It has to follow the reparenting, since the zero position is
  // meant relative to the home parent.
  drag->AddStep(FeedbackStep::MoveTo(Vec3(0), 0).Named("gun icon at rest"));                     // 10
  t->unassignedSlotFocusFeedback = drag;

  auto* slotFocus = Player(w, *host, "PlaneSlotFocusFeedback");
  t->planeSlotFocusFeedback = slotFocus;
  engine::Ref<engine::FeedbackPlayer> dragRef(drag), slotRef(slotFocus);
  // An unnumbered last step that hands over to the pause sequence, closing the loop. The two
  // players refer to each other through Ref and check it on each run, so neither relies on the
  // other still existing.
  drag->AddStep(FeedbackStep::Invoke([slotRef] {
    if (auto* f = slotRef.Get()) f->Play();
  }));
  slotFocus->AddStep(FeedbackStep::WaitFor(2.0f));
  // Again, unless the player is already dragging.
  slotFocus->AddStep(FeedbackStep::Invoke([dragRef, slotRef] {
    // During a drag only the pause is replayed, which makes this a check every two seconds. If the
    // player is dragging at 2 s and lets go at 3 s, the demonstration restarts at 4 s. Neither
    // branch ends the loop; that is left to whoever holds the players.
    if (ArmoryItemUI::DraggingItem()) {
      if (auto* f = slotRef.Get()) f->Play();
    } else if (auto* f = dragRef.Get()) {
      f->Play();
    }
  }));

  auto* assigned = Player(w, *host, "SlotAssignTutorialFinishFeedback");
  // Without a slots object a zero wait stands in, so the sequence still has a step to play.
  if (slots) assigned->AddStep(FeedbackStep::PunchScale({0.06f, 0.06f, 0.06f}, 0.35f, 2).On(slots));
  else assigned->AddStep(FeedbackStep::WaitFor(0));
  t->slotAssignTutorialFinishFeedback = assigned;

  auto* backFocus = Player(w, *host, "UpgradeBackButtonFocusFeedback");
  // Reads the field filled in the screen block above, so this must stay below it.
  backFocus->AddStep(Focus(o, kTapBack, t->upgradePanelBackButton ? &t->upgradePanelBackButton->GetObject() : nullptr));
  t->upgradeBackButtonFocusFeedback = backFocus;

  auto* battleFocus = Player(w, *host, "BattleButtonFocusFeedback");
  battleFocus->AddStep(Focus(o, kTapPlay, in.playButton ? &in.playButton->GetObject() : nullptr));
  t->battleButtonFocusFeedback = battleFocus;

  auto* endGun = Player(w, *host, "EndGunAssignFeedback");
  endGun->AddStep(hide());
  t->endGunAssignFeedback = endGun;

  // Chain 2: the bomb's slot rises out of its row, a placeholder keeps its place.
  engine::Ref<MenuTutorialManager> tRef(t);
  auto* bombFocus = Player(w, *host, "BombSlotFocusAnimation");
  // The placeholder goes in before the slot rises, so the row has something in its place. The lift
  // comes before the focus step so that the spotlight is aimed at the raised slot.
  bombFocus->AddStep(FeedbackStep::Invoke([tRef] {                                                  // 1
    if (tRef) tRef->AddDummySlot();
  }).Named("placeholder"));
  bombFocus->AddStep(FeedbackStep::MoveBy({0, 36, 0}, 0.35f, engine::FeedbackEase::OutBack).Named("lift the slot"));  // 2
  bombFocus->AddStep(Focus(o, kTapBomb).Named("light the slot"));                                  // 3
  t->bombSlotFocusAnimation = bombFocus;

  auto* bombEnd = Player(w, *host, "BombUpgradeTutorialFinishFeedback");
  bombEnd->AddStep(FeedbackStep::Reparent(nullptr, false).Named("slot back in its row"));           // 1
  bombEnd->AddStep(hide());
  t->bombUpgradeTutorialFinishFeedback = bombEnd;

  // Chain 3.
  auto* armoryFocus = Player(w, *host, "ArmoryButtonFocusFeedback");
  armoryFocus->AddStep(Focus(o, kTapArmory, in.armoryButton ? &in.armoryButton->GetObject() : nullptr));
  t->armoryButtonFocusFeedback = armoryFocus;

  auto* buyFocus = Player(w, *host, "MachineGunPurchaseButtonFocusFeedback");
  buyFocus->AddStep(Focus(o, kBuyWeapon, shopFrame).Named("light the shop"));                      // 1
  buyFocus->AddStep(FeedbackStep::WaitFor(0.3f));                                                  // 2
  // Blocking matters here: the entry moves while the list scrolls, so the purchase button is lit
  // only after the 0.6 second scroll and the short waits.
  buyFocus->AddStep(FeedbackStep::Run(std::make_shared<ScrollToEndAction>(0.6f))                   // 3
                        .On(shopFrame).Blocking().Named("show the last entry"));
  buyFocus->AddStep(FeedbackStep::WaitFor(0.1f));                                                  // 4
  buyFocus->AddStep(FeedbackStep::WaitFor(0.05f));                                                 // 5
  buyFocus->AddStep(Focus(o, kBuyWeapon).Named("light the purchase button"));                      // 6
  buyFocus->AddStep(FeedbackStep::PunchScale({0.08f, 0.08f, 0.08f}, 0.4f, 2).Named("punch the entry"));  // 7
  t->machineGunPurchaseButtonFocusFeedback = buyFocus;

  auto* bought = Player(w, *host, "EndGunPurchaseButtonTutorialFeedback");
  bought->AddStep(hide());                                                                         // 1
  bought->AddStep(FeedbackStep::PunchScale({0.15f, 0.15f, 0.15f}, 0.4f, 2).Named("punch the entry"));  // 2
  t->endGunPurchaseButtonTutorialFeedback = bought;

  // Chain 4.
  auto* dailyFocus = Player(w, *host, "DailyRewardButtonFocusFeedback");
  dailyFocus->AddStep(Focus(o, kTapDaily, in.dailyRewardsButton ? &in.dailyRewardsButton->GetObject() : nullptr));
  t->dailyRewardButtonFocusFeedback = dailyFocus;
  auto* claimFocus = Player(w, *host, "DailyRewardClaimButtonFocusFeedback");
  claimFocus->AddStep(FeedbackStep::WaitFor(0.1f));
  claimFocus->AddStep(Focus(o, kTapClaim, t->dailyRewardClaimButton ? &t->dailyRewardClaimButton->GetObject() : nullptr));
  t->dailyRewardClaimButtonFocusFeedback = claimFocus;
  auto* claimed = Player(w, *host, "EndDailyRewardTutorialFeedback");
  claimed->AddStep(hide());
  t->endDailyRewardTutorialFeedback = claimed;

  // Chain 4 is armed by the calendar's pop-up.
  if (in.dailyRewardsWindow)
    if (engine::FeedbackPlayer* popup = in.dailyRewardsWindow->dailyRewardsPopupFeedback.Get())
      popup->AddStep(FeedbackStep::Invoke([tRef] {
        // This callback is appended to the window's own sequence, so building the tutorial twice
        // for one window would add it twice. The Ref check covers a pop-up that plays after the
        // tutorial is gone.
        if (tRef) tRef->OnDailyRewardsPopUp();
      }).Named("menu tutorial"));

  host->SetActive(true);
  return t;
}
}  // namespace content
