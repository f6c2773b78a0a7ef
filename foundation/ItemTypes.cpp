/*
 * Supplies the names that stored keys are built from; an unlisted plane upgrade value yields
 * "Speed".
 */
#include "foundation/ItemTypes.h"

const char* ToString(ArmoryType t) { return t == ArmoryType::Bomb ? "Bomb" : "Gun"; }
const char* ToString(PlaneUpgradeType t) {
  switch (t) {
    case PlaneUpgradeType::Speed: return "Speed";
    case PlaneUpgradeType::Pitch: return "Pitch";
    case PlaneUpgradeType::Health: return "Health";
  }
  return "Speed";
}
