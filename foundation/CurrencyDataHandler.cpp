#include "foundation/CurrencyDataHandler.h"

#include "foundation/DataUtility.h"
#include "foundation/StoreKeys.h"

using namespace storekeys;
using D = DataUtility;

int CurrencyDataHandler::GetCoinCount() { return D::GetIntFromPlayerPrefs("coin_count"); }
void CurrencyDataHandler::SetCoinCount(int n) { D::StoreIntToPlayerPrefs("coin_count", n); }
int CurrencyDataHandler::GetGemCount() { return D::GetIntFromPlayerPrefs("gem_count"); }
void CurrencyDataHandler::SetGemCount(int n) { D::StoreIntToPlayerPrefs("gem_count", n); }
