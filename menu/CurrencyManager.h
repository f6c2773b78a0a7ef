#pragma once
// The menu's coin and gem totals: loaded from the store on the first frame, changed only through
// add and withdraw, each change stored at once and announced.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class CurrencyManager : public engine::Behaviour<CurrencyManager> {
 public:
  static inline engine::Event<int> OnCoinUpdated{"CurrencyManager.OnCoinUpdated"};
  static inline engine::Event<int> OnGemUpdated{"CurrencyManager.OnGemUpdated"};
  static inline engine::Event<int> OnLowCoin{"CurrencyManager.OnLowCoin"};
  static inline engine::Event<int> OnLowGem{"CurrencyManager.OnLowGem"};

  int CurrentCoinCount() const { return currentCoinCount; }
  int CurrentGemCount() const { return currentGemCount; }

  // A total saturates at the largest 32-bit value; a negative amount is refused with a warning.
  void AddCoin(int amountToAdd);
  void AddGem(int amountToAdd);
  // False (and the low event) when the total does not cover the amount; nothing changes then.
  bool WithdrawCoin(int amountToWithdraw);
  bool WithdrawGem(int amountToWithdraw);

  // Loaded before the armory, the hangar and the screens read the totals.
  int ExecutionOrder() const override { return -50; }
  void OnStart() override;

 private:
  int currentCoinCount = 0;
  int currentGemCount = 0;
};
