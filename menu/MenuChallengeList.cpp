/*
 * Keeps the start button in step with the chosen challenge and loads that challenge's scene.
 * Enabling the list refreshes the entries and subscribes to two shared events, a swipe to another
 * entry and the end of a lock, which both lead to DetermineStartButtonState. The click handler
 * reads the swipe controller's index afresh.
 */
#include "menu/MenuChallengeList.h"

#include "engine/core/World.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "menu/ChallengeEntries.h"
#include "menu/ChallengesUIItemController.h"
#include "menu/SnappingSwipeController.h"
#include "play/GameManager.h"

std::vector<ChallengesUIItemController*> MenuChallengeList::Entries() const {
  std::vector<ChallengesUIItemController*> out;
  // Empty references stay in as null, so positions still match the swipe index.
  for (const auto& e : challengesUIItemControllers) out.push_back(e.Get());
  return out;
}

void MenuChallengeList::OnCreate() {
  if (auto* b = startChallengeButton.Get()) b->onClick.Add([this] { OnClickStartChallengeButton(); });
}

void MenuChallengeList::OnEnable() {
  SnappingSwipeController::OnIndexChanged.Add(this, [this](int i) { DetermineStartButtonState(i); });
  // A lock that runs out while the list is open opens the start button too.
  ChallengesUIItemController::OnTimerEnded.Add(this, [this](ChallengesUIItemController*) {
    if (const SnappingSwipeController* s = snappingSwipeController.Get()) DetermineStartButtonState(s->ButtonIndex());
  });
  SetChallengesLevelTexts();
}

void MenuChallengeList::OnDisable() {
  // These events are static and shared, so the handlers have to be withdrawn whenever the list is
  // disabled.
  SnappingSwipeController::OnIndexChanged.RemoveAll(this);
  ChallengesUIItemController::OnTimerEnded.RemoveAll(this);
}

void MenuChallengeList::SetChallengesLevelTexts() {
  const auto entries = Entries();
  // Refreshes the entries' level texts and returns how many are playable, which the hint below
  // depends on.
  playableChallengesCount = ::SetChallengesLevelTexts(entries, challengesUnlockLevelInOrder, LevelDataHandler::GetCurrentLevel());
  // Only a locked first entry turns the button off here; before any swipe it stays as it is.
  if (!entries.empty() && entries[0] && entries[0]->IsLocked())
    if (auto* b = startChallengeButton.Get()) b->SetInteractable(false);
  if (auto* hint = challengesHintPanel.Get())
    hint->SetActive(ArmoryDataHandler::GetFirstArmoryUpgradeStatus(ArmoryType::Bomb) && playableChallengesCount > 0);
}

void MenuChallengeList::DetermineStartButtonState(int index) {
  const auto entries = Entries();
  // An index past the last entry leaves the button as it was.
  if (index >= static_cast<int>(entries.size())) return;
  if (auto* b = startChallengeButton.Get()) b->SetInteractable(StartChallengeButtonInteractable(entries, index));
}

void MenuChallengeList::OnClickStartChallengeButton() {
  const SnappingSwipeController* s = snappingSwipeController.Get();
  // Without a swipe controller the first entry is taken.
  const int scene = ChallengeSceneForEntry(s ? s->ButtonIndex() : 0, static_cast<int>(challengesUIItemControllers.size()));
  // A scene number outside the world's range makes the click do nothing.
  if (scene < 0 || scene >= GetWorld().SceneCount()) return;
  GetWorld().LoadScene(scene);
}

// Back from a challenge that was actually flown: the list opens again.
void MenuChallengeList::OnStart() {
  if (LevelDataHandler::GetCurrentLevel() >= levelToShowChallengesButtonFrom && GameManager::GameWasStarted &&
      !GameManager::LastGameWasCampaign)
    if (engine::FeedbackPlayer* f = challengePanelPopupFeedback.Get()) f->Play();
}
