/*
 * Gives each currency its own text, feedback player and tween, so coins and gems count up
 * independently; plain updates arrive by event, count-ups by direct call.
 */
#pragma once
// The menu's top bar totals, and the count-up of what the last level earned.
#include "engine/core/Component.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

class CurrencyManager;

class CurrencyUIManager : public engine::Behaviour<CurrencyUIManager> {
 public:
  // The span that is animated, not the amount earned.
  static constexpr int kShowCount = 100;
  static constexpr float kCountSeconds = 1.f;

  engine::Ref<CurrencyManager> currencyManager;
  engine::Ref<engine::ui::Text> coinText, gemText;
  engine::Ref<engine::FeedbackPlayer> coinAddingFeedBack, gemAddingFeedBack;

  void UpdateCoinUI(int count);
  void UpdateGemUI(int count);
  void PlayCoinCountFeedback(int showCount);
  void PlayGemCountFeedback(int showCount);

  // After the totals are loaded.
  int ExecutionOrder() const override { return 10; }
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  void CountUp(engine::ui::Text* text, engine::FeedbackPlayer* feedback, int total, int showCount, engine::Tween& run);
  // Kept so that a new count can replace a running one and OnDisable can stop both.
  engine::Tween coinCount_, gemCount_;
};
