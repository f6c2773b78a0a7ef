/*
 * Offers static access to the stored coin and gem counts.
 */
#pragma once
#include <string>

class CurrencyDataHandler {
 public:
  static int GetCoinCount();
  static void SetCoinCount(int coinCount);
  static int GetGemCount();
  static void SetGemCount(int gemCount);
};
