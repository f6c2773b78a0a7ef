#pragma once
// A challenge's goal; ChallengesGameManager::ChallengeGoalType names the same type.
#include <cstdint>
#include <span>

enum class ChallengeGoalType : int32_t {
  Destroy = 0,  // destroy every target
  Save = 1,     // destroy every vehicle in `enemies` while no target is destroyed
};

inline std::span<const char* const> EnumNames(ChallengeGoalType) {
  static constexpr const char* names[] = {"Destroy", "Save"};
  return names;
}
