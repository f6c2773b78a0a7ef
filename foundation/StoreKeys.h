#pragma once
// Small helpers shared by the stored-value accessors.
#include <string>

#include "foundation/DataUtility.h"

namespace storekeys {
inline std::string S(int v) { return std::to_string(v); }
inline int OneIfZero(int v) { return v == 0 ? 1 : v; }
inline bool Flag(const std::string& key) { return DataUtility::GetIntFromPlayerPrefs(key) == 1; }
inline void SetFlag(const std::string& key) { DataUtility::StoreIntToPlayerPrefs(key, 1); }
}  // namespace storekeys
