#pragma once
// First-time guidance in the main menu: four chains of focus sequences, each waiting for the one
// press it points at. 1: fit the free gun (after winning level 2); 2: upgrade a bomb (past level
// 9, once the coins cover it); 3: buy a weapon in the shop; 4: claim a daily reward. Nothing is
// stored: each chain starts again on a later visit until its goal is done.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "menu/ArmoryItemUI.h"
#include "menu/ArmorySlotUI.h"

class ArmoryManager;
class ArmoryPurchaseItemUI;
class ArmoryUIManager;
class ButtonAnimator;
class MenuUIManager;

class MenuTutorialManager : public engine::Behaviour<MenuTutorialManager> {
 public:
  // Steps of the scene's sequences whose object the code sets (zero-based indices of the
  // one-based step numbers the sequences are built around).
  struct Steps {
    static constexpr size_t kDragFocus = 0, kGunLift = 3, kGunMove = 4, kGunPunch = 7, kGunHome = 8, kGunRest = 9;
    static constexpr size_t kBombSlotMove = 1, kBombSlotFocus = 2;
    static constexpr size_t kBombSlotBack = 0;
    static constexpr size_t kPurchaseButtonFocus = 5, kShopEntryFocus = 6;
    static constexpr size_t kShopEntryEnd = 1;
  };

  engine::Ref<ArmoryManager> armoryManager;
  engine::Ref<ArmoryUIManager> armoryUIManager;
  engine::Ref<MenuUIManager> menuUIManager;
  engine::Ref<engine::ui::Button> equipButton;
  engine::Ref<engine::ui::Button> upgradeButton;
  engine::Ref<engine::ui::Button> upgradePanelBackButton, battleButton;
  std::vector<engine::Ref<ArmoryItemDragEventButtonListener>> conflictingButtons;
  engine::Ref<engine::ui::Button> armoryButton;
  engine::Ref<engine::ui::RectTransform> armoryPurchaseItemsScrollRectTransform;
  engine::Ref<engine::ui::Button> dailyRewardButton, dailyRewardClaimButton;
  engine::Ref<engine::ui::Button> dailyRewardsCloseButton;  // the calendar's own close button
  engine::Ref<engine::SceneObject> slotViewTemplate;  // ArmorySlotUI, the placeholder
  // Where the tutorial's lifted gun icon draws above every view, and the armory panel the
  // upgrade button opens while a chain points through it.
  engine::Ref<engine::ui::RectTransform> liftLayer;
  engine::Ref<engine::SceneObject> armoryPanel;
  // The plane upgrade panel's close button: the tutorial's way through the upgrade button leads
  // to the armory, not to the plane's upgrades.
  engine::Ref<engine::ui::Button> planeUpgradePanelCloseButton;
  // The spotlight the sequences aim; switched off whenever a chain is cut short.
  engine::Ref<engine::SceneObject> focusOverlay;

  engine::Ref<engine::FeedbackPlayer> upgradeButtonFocusFeedback, unassignedSlotFocusFeedback, planeSlotFocusFeedback,
      slotAssignTutorialFinishFeedback, upgradeBackButtonFocusFeedback, battleButtonFocusFeedback, endGunAssignFeedback,
      bombSlotFocusAnimation, bombUpgradeTutorialFinishFeedback, armoryButtonFocusFeedback,
      machineGunPurchaseButtonFocusFeedback, endGunPurchaseButtonTutorialFeedback, dailyRewardButtonFocusFeedback,
      dailyRewardClaimButtonFocusFeedback, endDailyRewardTutorialFeedback;

  // Chain 1.
  engine::Ref<ArmoryItemUI> unequippedGunArmoryItemUI, equippedBombItemUI;
  // Chain 2.
  engine::Ref<ArmorySlotUI> upgradableBombSlot;
  engine::Ref<engine::ui::Button> upgradableBombSlotButton;
  int upgradableBombSlotButtonIndex = -1;
  engine::Ref<engine::ui::RectTransform> upgradableButtonParentTransform;
  engine::Ref<ArmoryItemUI> upgradableArmoryItemUI;
  engine::Ref<engine::SceneObject> dummyUpgradableBombSlot;
  // Chain 3.
  engine::Ref<ArmoryPurchaseItemUI> machineGunPurchaseItemUI;
  engine::Ref<engine::ui::Button> machineGunPurchaseButton;

  // Chain 1.
  void PlayUpgradeButtonFocusFeedback();
  void PlayGunDragFocusAnimation();
  void StopGunSlotAssignTutorial(ArmorySlotUI* from, ArmorySlotUI* to);
  void PlayBattleFocusAnimation();
  void EndGunAssignTutorial();
  // Chain 2.
  void PlayBombUpgradeAvailabilityFeedback();
  void PlayBombSlotFocusAnimation();
  void AddDummySlot();
  void StopBombUpgradeTutorialFeedback();
  // Chain 3.
  void PlayArmoryButtonFocusAnimation();
  void EndMachineGunPurchaseTutorial();
  // Chain 4.
  void PlayDailyRewardButtonFocusAnimation();
  void PlayClaimButtonFocusAnimation();
  void EndDailyRewardTutorial();

  // The scene's starts of chains 3 and 4 (see the menu's tutorial content).
  // Chain 3 on a visit from the armory button's level whose gems cover the last shop entry,
  // until the first purchase; chain 4 when the calendar has popped up with day 1 waiting, from
  // the moment it is closed unclaimed.
  bool WantsPurchaseTutorial() const;
  void OnDailyRewardsPopUp();

  // Which chain runs (0: none), for the scene and for tests.
  int RunningChain() const { return chain_; }
  bool IsBombBlocked() const { return bombBlocked_; }

  // After the armory screen's load and the daily rewards' first frame.
  int ExecutionOrder() const override { return 40; }
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  static bool ChainOneVisit();
  bool PopUpDue() const;
  ButtonAnimator* AnimatorOf(engine::ui::Button* b) const;
  void SetAnimatorCanPlay(engine::ui::Button* b, bool on);
  void SetConflictingButtons(bool on);
  void BlockBomb(bool blocked);
  void Listen(engine::ui::Button* b, void (MenuTutorialManager::*handler)());
  void StopListening(engine::ui::Button* b);
  void OpenArmoryFromUpgradeButton();
  // The way into the armory this visit: its own button once the level shows it, else the
  // hangar's upgrade button (which the tutorial leads on into the armory).
  engine::ui::Button* EntryButton() const;
  void PlayEntryFocus();
  // Chain 3, the armory button pressed.
  void PlayShopEntryFocusAnimation();
  void OnDailyRewardsClosed();
  void StopAll();
  // Undoes every change a chain made to the screen: nothing stays dimmed, blocked or lifted.
  void RestoreScreen();
  void RemoveDummySlot();

  int chain_ = 0;
  bool bombBlocked_ = false;
  bool dropListening_ = false;
  bool bombChainArmed_ = false;
  engine::Vec2 bombSlotRestPosition_{0};
  engine::Ref<engine::ui::Button> lockedGunPlaceButton_, entry_;
  std::vector<engine::Ref<engine::ui::Button>> listened_;
};
