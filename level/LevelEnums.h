/*
 * Defines the enums shared by layout cells and the generator, and converts them to text and back.
 * Each enum has an EnumNames table, chosen by argument type alone, and ToString and TryParse pass
 * the work on to enum_names. A new enumerator needs its name added at the matching position, or
 * the names after it shift.
 */
#pragma once
// Enumerations of the level layouts. Their numeric values are fixed: layouts and templates store them.
// Layout files write them by name; EnumNames(E) lists the names by value (values run 0..n-1).
#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/EnumNames.h"

// In a column, LevelGenerator::ChooseCellRow takes the top-most Platform. Without one, a None in
// the bottom row becomes a gap, and an Underground there yields no cell.
enum class PlatformType : int32_t { None = 0, Platform = 1, Underground = 2 };

// A new kind needs a case in LevelGenerator::VehicleTemplate as well as a name in the table below;
// without the case it gets an empty template and nothing is placed.
enum class GroundVehicleType : int32_t {
  None = 0,
  NormalTruck = 1,
  MissileLauncherTank = 2,
  HomingMissileLauncherTank = 3,
  FuelTruck = 4,
  GunnerTank = 5,
  TankerNormal = 6,
  NormalJeep = 7,
  SpecialMissileLauncherTank = 8,
  SpecialGunnerTank = 9,
  BossShip = 10,  // ships are placed by rule on ship levels, never from a cell
  Bunker = 11,
  Tower = 12,
};

enum class EnemyType : int32_t { NormalVehicles = 0, SpecialVehicles = 1, Troops = 2, Plane = 3, Ship = 4 };

// None leaves a ship slot empty; the other values select the launcher template in
// LevelGenerator::PlaceShip.
enum class ShipLauncherType : int32_t { None = 0, MissileLauncher = 1, HomingMissileLauncher = 2, Gunner = 3 };

// LevelGenerator::AddSidePiece handles a value other than Left as Right, so None does not mean "no
// piece" there.
enum class SideType : int32_t { None = 0, Left = 1, Right = 2 };

// A building standing on a platform, with the cell's vehicle on its roof.
enum class BuildingType : int32_t { None = 0, Farmhouse = 1, Factory = 2, Hangar = 3 };

// The parameter has no name because only its type matters. The array is static, so the returned
// span stays valid after the call.
inline std::span<const char* const> EnumNames(PlatformType) {
  static constexpr const char* names[] = {"None", "Platform", "Underground"};
  return names;
}
// The position in the table is the value: GunnerTank is 5, and names[5] is "GunnerTank".
inline std::span<const char* const> EnumNames(GroundVehicleType) {
  static constexpr const char* names[] = {"None",
                                          "NormalTruck",
                                          "MissileLauncherTank",
                                          "HomingMissileLauncherTank",
                                          "FuelTruck",
                                          "GunnerTank",
                                          "TankerNormal",
                                          "NormalJeep",
                                          "SpecialMissileLauncherTank",
                                          "SpecialGunnerTank",
                                          "BossShip",
                                          "Bunker",
                                          "Tower"};
  return names;
}
inline std::span<const char* const> EnumNames(EnemyType) {
  static constexpr const char* names[] = {"NormalVehicles", "SpecialVehicles", "Troops", "Plane", "Ship"};
  return names;
}
inline std::span<const char* const> EnumNames(ShipLauncherType) {
  static constexpr const char* names[] = {"None", "MissileLauncher", "HomingMissileLauncher", "Gunner"};
  return names;
}
inline std::span<const char* const> EnumNames(SideType) {
  static constexpr const char* names[] = {"None", "Left", "Right"};
  return names;
}
inline std::span<const char* const> EnumNames(BuildingType) {
  static constexpr const char* names[] = {"None", "Farmhouse", "Factory", "Hangar"};
  return names;
}

// "?" for a value outside the enumeration.
inline const char* ToString(PlatformType v) { return enum_names::Name(v); }
inline const char* ToString(GroundVehicleType v) { return enum_names::Name(v); }
inline const char* ToString(EnemyType v) { return enum_names::Name(v); }
inline const char* ToString(ShipLauncherType v) { return enum_names::Name(v); }
inline const char* ToString(SideType v) { return enum_names::Name(v); }
inline const char* ToString(BuildingType v) { return enum_names::Name(v); }

// Exact, case-sensitive names; false (and `out` untouched) for anything else.
inline bool TryParse(std::string_view name, PlatformType& out) { return enum_names::Parse(name, out); }
inline bool TryParse(std::string_view name, GroundVehicleType& out) { return enum_names::Parse(name, out); }
inline bool TryParse(std::string_view name, EnemyType& out) { return enum_names::Parse(name, out); }
inline bool TryParse(std::string_view name, ShipLauncherType& out) { return enum_names::Parse(name, out); }
inline bool TryParse(std::string_view name, SideType& out) { return enum_names::Parse(name, out); }
inline bool TryParse(std::string_view name, BuildingType& out) { return enum_names::Parse(name, out); }
