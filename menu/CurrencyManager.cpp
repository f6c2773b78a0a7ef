/*
 * Keeps the coin and gem totals, with both currencies sharing the same add and withdraw helpers. A
 * successful change updates the total, stores it and then raises the updated event, so listeners
 * hear of a figure that has already been handed to the store. Refused changes leave total and
 * store untouched. OnStart feeds the stored totals through the same add path, which also announces
 * the starting figures.
 */
#include "menu/CurrencyManager.h"

#include <climits>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "foundation/CurrencyDataHandler.h"

namespace {
int Saturated(int total, int amount) {
  // Summed in 64 bits because an int overflow is undefined: 2147483600 plus 100 stops at
  // 2147483647.
  const int64_t sum = static_cast<int64_t>(total) + amount;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

bool Add(int& total, int amount, const char* what, void (*store)(int), engine::Event<int>& updated) {
  if (amount < 0) {
    engine::Log::Warning(std::string("CurrencyManager: refused to add a negative amount of ") + what + " (" +
                         std::to_string(amount) + ")");
    return false;
  }
  total = Saturated(total, amount);
  store(total);
  updated.Raise(total);
  return true;
}

bool Withdraw(int& total, int amount, const char* what, void (*store)(int), engine::Event<int>& updated,
              engine::Event<int>& low) {
  // A negative withdrawal would otherwise raise the total.
  if (amount < 0) {
    engine::Log::Warning(std::string("CurrencyManager: refused to withdraw a negative amount of ") + what + " (" +
                         std::to_string(amount) + ")");
    return false;
  }
  // A total of 50 asked for 80 raises the low event with 50 and fails; asked for exactly 50, it
  // succeeds and leaves 0.
  if (total < amount) {
    low.Raise(total);
    return false;
  }
  total -= amount;
  store(total);
  updated.Raise(total);
  return true;
}

// A tampered negative total starts from 0.
int StoredTotal(int stored, const char* key) {
  if (stored >= 0) return stored;
  engine::Log::Warning(std::string("CurrencyManager: stored ") + key + " " + std::to_string(stored) +
                       " is negative; using 0");
  return 0;
}
}  // namespace

void CurrencyManager::OnStart() {
  // Adds to the count already held rather than replacing it, so a second run would count the
  // stored coins again.
  AddCoin(StoredTotal(CurrencyDataHandler::GetCoinCount(), "coin_count"));
  AddGem(StoredTotal(CurrencyDataHandler::GetGemCount(), "gem_count"));
}

void CurrencyManager::AddCoin(int amountToAdd) {
  Add(currentCoinCount, amountToAdd, "coins", &CurrencyDataHandler::SetCoinCount, OnCoinUpdated);
}

void CurrencyManager::AddGem(int amountToAdd) {
  Add(currentGemCount, amountToAdd, "gems", &CurrencyDataHandler::SetGemCount, OnGemUpdated);
}

bool CurrencyManager::WithdrawCoin(int amountToWithdraw) {
  return Withdraw(currentCoinCount, amountToWithdraw, "coins", &CurrencyDataHandler::SetCoinCount, OnCoinUpdated,
                  OnLowCoin);
}

bool CurrencyManager::WithdrawGem(int amountToWithdraw) {
  return Withdraw(currentGemCount, amountToWithdraw, "gems", &CurrencyDataHandler::SetGemCount, OnGemUpdated, OnLowGem);
}
