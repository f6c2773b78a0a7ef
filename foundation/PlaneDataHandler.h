/*
 * Offers static access to the selected plane and, by plane id, to its purchase status and its
 * level for each upgrade type.
 */
#pragma once
#include <string>

#include "foundation/ItemTypes.h"

class PlaneDataHandler {
 public:
  static int GetCurrentPlaneId();
  static void SetCurrentPlaneId(int id);
  static int GetPlaneUpgradeLevel(PlaneUpgradeType planeUpgradeType, int planeId);
  static void SetPlaneUpgradeLevel(PlaneUpgradeType planeUpgradeType, int planeId, int level);
  static bool GetPurchaseStatus(int planeId);
  static void SetPurchaseStatus(int planeId, bool status);
};
