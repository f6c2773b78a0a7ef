#pragma once
// The level's screen: level number, health, coins, the enemy-damage bar, the bomb button with its
// cooldowns, the out-of-area warning, and the win, revive and lose panels with their numbers.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

class RewardManager;
class EnemyManager;
class GameManager;
class ArmoryBuilder;
class Plane;
class PlaneBoundaryController;
class MultipleBombController;
class Bomber;
class BombTimerUIController;

class GameUIManager : public engine::Behaviour<GameUIManager> {
 public:
  // Health as a decimal with one place ("87.5"); a whole number shows no ".0".
  static std::string HealthText(float health);
  template <class T>
  using R = engine::Ref<T>;
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;
  using Button = engine::ui::Button;
  using Rect = engine::ui::RectTransform;

  R<RewardManager> rewardManager;
  R<EnemyManager> enemyManager;
  R<GameManager> gameManager;
  R<ArmoryBuilder> armoryBuilder;
  R<Text> currentLevelText;
  std::string currentLevelFormat = "{0}";  // "{0}" is the level number, e.g. "MISSION {0}"
  R<Rect> coinImageRectTransform;
  R<Button> pauseButton;
  R<Text> currentTotalRewardsText;
  R<Image> planeHealthFill;
  R<Text> planeHealthText;
  R<Button> bombButton;
  R<Image> bombButtonTimerFillImage;
  R<engine::SceneObject> bombTimerTemplate;  // carries a BombTimerUIController
  std::vector<engine::ui::Sprite> bombSpriteById;
  R<Rect> bombUITimerPanelParentRectTransform;
  std::vector<R<Button>> extraArmoryButtons;
  R<Image> enemyDamageFillImage;
  R<Text> enemyDamagePercentageText;
  R<Rect> enemyDamageFillBackgroundRectTransform, enemyMinDamageIndicatorImageRectTransform;
  engine::Vec4 colorToChangeAfterDamageThreshold{1, 0.75f, 0.2f, 1};
  R<Text> winRewardCoinText, winRewardGemText, winPercentageText;
  R<Image> badgeImage;
  std::vector<engine::ui::Sprite> badgeSpritesInRankOrder;  // best, middle, lowest
  R<Button> winOkButton, noThanksButton, coin2xButton, gem2xButton;
  R<Text> coin2xButtonText;
  int levelToHideOkButtonFrom = 5;
  int levelToShowGem2xButtonFrom = 8;
  R<engine::SceneObject> revivePanel;
  R<Button> reviveButton;
  R<Image> reviveButtonTimerFill;
  R<Button> skipButton;
  R<engine::SceneObject> losePanel;
  R<Text> loseRewardCoinText;
  R<Button> keepMoneyButton, losePanelNoThanksButton;
  R<Text> losePercentageText;
  R<Button> loseOkButton, loseRetryButton;
  R<engine::FeedbackPlayer> coinCollectSoundFeedBack, handRotationFeedback, outOfPlayAreaFeedBack;
  // Shown when a first-levels crash replays the level by itself, so the reload is not a surprise.
  R<engine::SceneObject> tryAgainNotice;

  Rect* CurrencyTextRectTransform() const { return coinImageRectTransform.Get(); }

  void OnClickBombButton();
  void OnClickReviveSkipButton();
  void OnClickOkButton();
  void OnClickRetryButton();
  void OnClickLosePanelNoThanksButton();
  void OnClick2xCoinButton();
  void OnClick2xGemButton();
  void ShowPanel();
  void OnPlaneRevived();

  // After the plane builder and the generator, so the plane and its weapons exist.
  int ExecutionOrder() const override { return 10; }
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;

  // The destroyed share of enemy health shown on the bar and the end panels, 0..100.
  int DamagePercentage() const;
  bool ReviveUsedOnce() const { return reviveUsedOnce; }

 private:
  void RefreshHealth();
  void WatchPlaneDamage(bool watch);
  void SetUpDamageBar();
  void UpdateDamageBar();
  void AddBombWidget(int bombId);
  void PrepareWinPanel();
  void SetWinFigures();  // percentage and badge
  void FillWinPanel();
  void SetUpExtraArmoryButtons();
  void CountUp(const R<Text>& text, int from, int to, float seconds, const char* suffix);
  void StopAfter(const R<engine::FeedbackPlayer>& f, float seconds);
  bool Campaign() const;
  engine::Routine ButtonCooldown(float wait);
  engine::Routine ReviveTimer();

  R<Plane> plane;
  R<PlaneBoundaryController> planeBoundaryController;
  R<MultipleBombController> multipleBombController;
  std::vector<R<BombTimerUIController>> bombTimerUIControllers;
  R<Bomber> activeBomber, previousBomber;
  bool isAtleastOnBombAvailable = false;
  bool reviveUsedOnce = false;
  float damageFill = 0;
  std::string losePercentTemplate_, winPercentTemplate_;
};
