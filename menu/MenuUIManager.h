#pragma once
// The main menu's controller: level and version texts, Play, the feature gates by campaign level,
// the volume sliders and the answer to a refused payment. The challenge list, rate-us, share,
// social pages, gem box and language choice plug in here (their fields are the hooks).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

class ArmoryManager;
class CurrencyManager;
class InAppReviewController;
class SocialShareManager;
class CurrencyUIManager;
class PlaneManager;
class PlaneUpgradeData;
struct PlaneData;

class MenuUIManager : public engine::Behaviour<MenuUIManager> {
 public:
  static constexpr int kCampaignScene = 1;
  static constexpr float kSliderScale = 3;  // slider value = 3 x stored volume
  static constexpr float kSoundManagerScale = 2;  // sound manager volume = 2 x stored volume

  int levelToShowChallengesButtonFrom = 6;
  int levelToShowGemDailyRewardButtonFrom = 6;
  int levelToShowDailyRewardsButtonFrom = 8;
  int levelToShowSocialButtonFrom = 11;
  int levelToShowRateUsPanelFrom = 13;
  int levelToShowShareButtonFrom = 16;
  int levelToShowMoreGamesPanel = 16;

  engine::Ref<CurrencyManager> currencyManager;
  engine::Ref<CurrencyUIManager> currencyUIManager;
  engine::Ref<ArmoryManager> armoryManager;
  engine::Ref<PlaneManager> planeManager;
  engine::Ref<engine::ui::Button> playButton, challengeButton;
  engine::Ref<engine::FeedbackPlayer> lowCurrencyFeedback;
  engine::Ref<engine::ui::Slider> musicSilder, sfxSlider;
  engine::Ref<engine::ui::Text> buildVersionText, levelText;
  engine::Ref<engine::SceneObject> dailyRewardsButtonInMenu;
  std::string applicationVersion;  // the build's version, set by the scene
  // Language choice: button i picks language i; each label is written in its own language's font.
  std::vector<engine::Ref<engine::ui::Button>> languageButtonsInOrder;
  engine::Ref<engine::ui::Text> currentLanguageText;
  engine::ui::Color selectedLanguageColor{0.3f, 0.72f, 0.3f, 1};
  engine::ui::Color unselectedLanguagesColor{0.3f, 0.36f, 0.48f, 1};

  // The daily gem box: 5 gems every 24 hours from the last claim.
  static constexpr int kGemBoxGems = 5;
  static constexpr double kGemBoxSeconds = 86400;
  engine::Ref<engine::ui::Button> gemDailyRewardButtonInMenu;
  engine::Ref<engine::ui::Text> gemDailyRewardTimerText;
  engine::Ref<engine::FeedbackPlayer> boxJumpAnimationFeedback;
  engine::Ref<engine::SceneObject> vignetteImage;
  engine::Ref<engine::ui::RectTransform> gemsParentTranfrom, currecyGemRectTransform;
  std::vector<engine::Ref<engine::ui::RectTransform>> gemRectTransforms;
  int gemRewardCollectCount = 0;

  // Rate us: any star pays once per visit; three stars or more ask for a review, fewer open the
  // support mail with the rating in its subject.
  static constexpr int kStarRewardCoins = 500;
  static constexpr int kStarRewardGems = 10;
  static constexpr int kStarRewardGunId = 2;
  static constexpr int kShareRewardGems = 5;
  static constexpr float kStarActionDelay = 1;  // seconds of real time
  engine::Ref<InAppReviewController> inAppReviewController;
  engine::Ref<SocialShareManager> socialShareManager;
  engine::Ref<engine::ui::Button> rateUsButtonInMenu, rateNowButton;
  std::vector<engine::Ref<engine::ui::Button>> starButtonsInOrder;
  std::vector<engine::Ref<engine::SceneObject>> coloredStarImagesInOrder;
  engine::Ref<engine::FeedbackPlayer> rateUsPopUpFeedback;
  // Share: the menu's button (with its free-gems badge) and the free-gems panel's button.
  engine::Ref<engine::ui::Button> shareButtonInMenu, shareButtonInSharePanel;
  engine::Ref<engine::SceneObject> shareButtonFreeGemsPanel;
  engine::Ref<engine::FeedbackPlayer> sharePanelPopupFeedback, shareLaterButtonPopupFeedback;
  engine::Ref<engine::ui::Button> privacyPolicyButton, mailButton;
  // Cross-promotion of the other game.
  engine::Ref<engine::ui::Button> moreGamesMenuButton, installButton;
  engine::Ref<engine::FeedbackPlayer> moreGamesPopUpFeedback;
  // Social pages.
  engine::Ref<engine::ui::Button> socialButtonInMenu, instagramFollowButton, youTubeSubscribeButton, discordJoinButton,
      discordButtonInMenu;
  engine::Ref<engine::SceneObject> instagramButtonPanel, youTubeButtonPanel, discordButtonPanel;
  engine::Ref<engine::FeedbackPlayer> socialCloseButtonFeedback;
  engine::Ref<engine::ui::Button> challengeBackButton;
  // The addresses, from the settings (checked at start).
  std::string supportMailAddress, storePage, otherGamePage, privacyPolicyPage, instagramPage, youTubePage, discordPage;
  bool isStarButtonClicked = false;
  bool isSharing = false;

  void OnClickStarButton(int star);
  void OnRateNowButtonClicked();
  void OnMailButtonClicked();
  void OnPrivacyPolicyButtonClicked();
  void OnClickShareButtonInMenu();
  void OnClickShareButtonInPanel();
  void OnClickInstallButton();
  void OnClickInstagramFollowButton();
  void OnClickYouTubeSubscribeButton();
  void OnClickDiscordJoinButton();
  void OnClickDiscordMenuButton();
  void OnClickChallengeBackButton();
  // "?subject={star}_star_PRPW&body=version_{v}\r\nmission_finished_{level}", values encoded.
  std::string StarMailLink(int star, int level) const;
  std::string SupportMailLink(int level) const;

  void OnClickPlayButton();
  // Play and challenges interactable exactly when the shown plane is owned (challenges also
  // only from its level on).
  void HandleButtonStates(int index, const PlaneData* data, const PlaneUpgradeData* state);
  void EnablePlayButton();
  void OnMusicSliderValueChanged(float value);
  void OnSfxSliderValueChanged(float value);
  void DisableDailyRewardButton();
  void SetGemDailyRewardTimer();
  void StartGemDailyRewardTimer(double seconds);
  // Pays at once, so leaving the menu during the flight of the gems loses nothing.
  void OnClickGemDailyRewardButtonInMenu();
  void PlayGemCollectAnimation();
  double GemTimerRemaining() const { return gemTimerRunning_ ? gemTimerRemaining_ : 0; }
  void OnUpdate() override;
  void OnClickLanguageButton(int index);
  // Marks button `index` as chosen and shows its label, in that language's font, as the current one.
  void ChangeLanguageButtonUI(int index);

  // After the hangar's first plane switch.
  int ExecutionOrder() const override { return 20; }
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  void SetChallengeButton(bool planeOwned);
  void PlayLowCurrencyFeedback();
  void SetGemBoxReady();
  void SetRateShareAndPromotion(int level);
  void SetSocialPages(int level);
  void AfterSocialPageVisit();
  engine::Routine StarAction(int star, int level);
  void Share(bool payOnce);
  double gemTimerRemaining_ = 0;
  bool gemTimerRunning_ = false;
};
