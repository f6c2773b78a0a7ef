/*
 * Lets callers read and write integers by key, but just for keys in the instance's list. An
 * unlisted key is logged as an error; the read then gives 0 and the write is dropped.
 */
#include "foundation/PlayerPrefDataHandler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "foundation/DataUtility.h"
#include "foundation/StoreKeys.h"

using namespace storekeys;
using D = DataUtility;

int PlayerPrefDataHandler::Get(const std::string& key) const {
  if (std::find(keys.begin(), keys.end(), key) != keys.end()) return D::GetIntFromPlayerPrefs(key);
  engine::Log::Error("No data found for key: " + key);
  return 0;
}
void PlayerPrefDataHandler::Set(const std::string& key, int value) const {
  if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
    D::StoreIntToPlayerPrefs(key, value);
    return;
  }
  engine::Log::Error("No key found to set the data: " + key);
}
