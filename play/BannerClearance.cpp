/*
 * Slides the target UI elements left by the shift when the game is won or lost.
 */
#include "play/BannerClearance.h"

#include "play/GameManager.h"

void ClearOfLevelEndBanner::MoveClear() {
  // Moves once only: with a shift of 120, a second event would otherwise make it 240.
  if (moved_) return;
  moved_ = true;
  for (auto& t : targets)
    if (engine::ui::RectTransform* r = t.Get()) r->SetAnchoredPosition(r->AnchoredPosition() - engine::Vec2(shift, 0));
}

void ClearOfLevelEndBanner::OnEnable() {
  GameManager::OnGameWin.Add(this, [this] { MoveClear(); });
  GameManager::OnGameLose.Add(this, [this] { MoveClear(); });
}

void ClearOfLevelEndBanner::OnDisable() {
  GameManager::OnGameWin.RemoveAll(this);
  GameManager::OnGameLose.RemoveAll(this);
}
