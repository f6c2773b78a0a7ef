/*
 * Shows the coin and gem totals as the currency events report them, and after a win counts a total
 * up from a little below its value. Both count-ups end in CountUp, which animates towards the
 * total CurrencyManager already holds. A reward therefore has to be added before its count-up is
 * asked for.
 */
#include "menu/CurrencyUIManager.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "menu/CurrencyManager.h"
#include "menu/UIAnimationHelper.h"
#include "play/GameManager.h"

void CurrencyUIManager::OnEnable() {
  CurrencyManager::OnCoinUpdated.Add(this, [this](int c) { UpdateCoinUI(c); });
  CurrencyManager::OnGemUpdated.Add(this, [this](int c) { UpdateGemUI(c); });
}

void CurrencyUIManager::OnDisable() {
  CurrencyManager::OnCoinUpdated.RemoveAll(this);
  CurrencyManager::OnGemUpdated.RemoveAll(this);
  coinCount_.Kill();
  gemCount_.Kill();
}

void CurrencyUIManager::OnStart() {
  // A campaign win counts coins, and gems too on a full win; any other win counts gems only.
  if (!GameManager::LastGameWin) return;
  if (GameManager::LastGameWasCampaign) {
    PlayCoinCountFeedback(kShowCount);
    if (GameManager::LastGameGotFullWin) PlayGemCountFeedback(kShowCount);
  } else {
    PlayGemCountFeedback(kShowCount);
  }
}

void CurrencyUIManager::UpdateCoinUI(int count) {
  if (engine::ui::Text* t = coinText.Get()) t->SetText(std::to_string(count));
}

void CurrencyUIManager::UpdateGemUI(int count) {
  if (engine::ui::Text* t = gemText.Get()) t->SetText(std::to_string(count));
}

void CurrencyUIManager::PlayCoinCountFeedback(int showCount) {
  const CurrencyManager* m = currencyManager.Get();
  CountUp(coinText.Get(), coinAddingFeedBack.Get(), m ? m->CurrentCoinCount() : 0, showCount, coinCount_);
}

void CurrencyUIManager::PlayGemCountFeedback(int showCount) {
  const CurrencyManager* m = currencyManager.Get();
  CountUp(gemText.Get(), gemAddingFeedBack.Get(), m ? m->CurrentGemCount() : 0, showCount, gemCount_);
}

void CurrencyUIManager::CountUp(engine::ui::Text* text, engine::FeedbackPlayer* feedback, int total, int showCount,
                                engine::Tween& run) {
  if (!text) return;
  if (feedback) feedback->Play();
  // A total of 250 with 100 to show starts at 150, and a total of 40 starts at 0. The inner max
  // keeps a negative showCount from starting above the total.
  const int start = std::max(0, total - std::max(0, showCount));
  engine::Ref<engine::FeedbackPlayer> player(feedback);
  // The earlier run ends first, so two tweens never write the same text.
  run.Kill();
  run = UIAnimationHelper::PlayNumberTextIncreaseAnimationForCollectAnimation(text, start, total, kCountSeconds,
                                                                               std::nullopt, "", [player] {
                                                                                 if (auto* p = player.Get()) p->Stop();
                                                                               });
}
