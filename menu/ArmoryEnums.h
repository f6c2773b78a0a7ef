#pragma once
// Armory enumerations beside ArmoryType and PlaneUpgradeType (foundation/ItemTypes.h, whose names
// appear in stored keys). Values are fixed; data files write these by name.
#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/ItemTypes.h"

#include "foundation/EnumNames.h"

enum class ArmorySlotType : int32_t { Common = 0 /* takes a gun or a bomb */, Gun = 1, Bomb = 2 };
enum class ArmorySlotUIType : int32_t { Equip = 0 /* a slot of a plane */, Unequip = 1 /* an inventory place */ };
enum class BombType : int32_t { Normal = 0, Mine = 1, Cluster = 2 };  // informational; no behaviour reads it
enum class GunType : int32_t { Normal = 0, Cannon = 1 };

// The slot kind that holds weapons of this armory type.
inline ArmorySlotType ToArmorySlotType(ArmoryType type) {
  return type == ArmoryType::Bomb ? ArmorySlotType::Bomb : ArmorySlotType::Gun;
}

// Whether a slot of kind `slot` takes a weapon of `type`.
inline bool SlotTakes(ArmorySlotType slot, ArmoryType type) {
  return slot == ArmorySlotType::Common || slot == ToArmorySlotType(type);
}

inline std::span<const char* const> EnumNames(ArmorySlotType) {
  static constexpr const char* names[] = {"Common", "Gun", "Bomb"};
  return names;
}
inline std::span<const char* const> EnumNames(ArmorySlotUIType) {
  static constexpr const char* names[] = {"Equip", "Unequip"};
  return names;
}
inline std::span<const char* const> EnumNames(BombType) {
  static constexpr const char* names[] = {"Normal", "Mine", "Cluster"};
  return names;
}
inline std::span<const char* const> EnumNames(GunType) {
  static constexpr const char* names[] = {"Normal", "Cannon"};
  return names;
}

inline const char* ToString(ArmorySlotType v) { return enum_names::Name(v); }
inline const char* ToString(ArmorySlotUIType v) { return enum_names::Name(v); }
inline const char* ToString(BombType v) { return enum_names::Name(v); }
inline const char* ToString(GunType v) { return enum_names::Name(v); }

inline bool TryParse(std::string_view name, ArmorySlotType& out) { return enum_names::Parse(name, out); }
inline bool TryParse(std::string_view name, ArmorySlotUIType& out) { return enum_names::Parse(name, out); }
inline bool TryParse(std::string_view name, BombType& out) { return enum_names::Parse(name, out); }
inline bool TryParse(std::string_view name, GunType& out) { return enum_names::Parse(name, out); }
