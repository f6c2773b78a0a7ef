/*
 * Keeps coin and gem counts in the preference store; reads hand 0 and kMaxCurrency to BoundedInt
 * as limits, while writes pass the number on as given.
 */
#include "foundation/CurrencyDataHandler.h"

#include "foundation/DataUtility.h"
#include "foundation/StoreKeys.h"

using namespace storekeys;
using D = DataUtility;

int CurrencyDataHandler::GetCoinCount() { return BoundedInt("coin_count", 0, kMaxCurrency); }
void CurrencyDataHandler::SetCoinCount(int n) { D::StoreIntToPlayerPrefs("coin_count", n); }
int CurrencyDataHandler::GetGemCount() { return BoundedInt("gem_count", 0, kMaxCurrency); }
void CurrencyDataHandler::SetGemCount(int n) { D::StoreIntToPlayerPrefs("gem_count", n); }
