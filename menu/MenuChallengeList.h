#pragma once
// The main menu's challenge list: refreshes every entry when the menu is enabled, keeps the start
// button in step with the selected entry (also when a lock runs out), starts the chosen challenge,
// and reopens the list on the menu's first frame after a challenge was played.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/Widgets.h"

class ChallengesUIItemController;
class SnappingSwipeController;

class MenuChallengeList : public engine::Behaviour<MenuChallengeList> {
 public:
  int levelToShowChallengesButtonFrom = 6;
  std::vector<int> challengesUnlockLevelInOrder;  // challenge i + 1 opens once the level is above entry i
  std::vector<engine::Ref<ChallengesUIItemController>> challengesUIItemControllers;
  engine::Ref<SnappingSwipeController> snappingSwipeController;
  engine::Ref<engine::ui::Button> startChallengeButton, challengeBackButton;
  engine::Ref<engine::SceneObject> challengesHintPanel;
  engine::Ref<engine::FeedbackPlayer> challengePanelPopupFeedback;

  int PlayableChallengesCount() const { return playableChallengesCount; }

  void SetChallengesLevelTexts();
  void DetermineStartButtonState(int index);
  void OnClickStartChallengeButton();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  std::vector<ChallengesUIItemController*> Entries() const;
  int playableChallengesCount = 0;
};
