/*
 * Static access to saved armory state, with no instance and no cached values. Counts belong to a
 * type and id, while levels and assignments belong to a single copy described by its
 * BasicArmoryProperties.
 */
#pragma once
#include <string>

#include "foundation/ItemTypes.h"

class ArmoryDataHandler {
 public:
  /* Inline but not const: the whole program shares one variable, and an assignment anywhere
     changes it for every reader. */
  static inline int FirstArmoryUnlockLevel = 2;
  static inline int SecondArmoryUnlockLevel = 18;

  static int GetArmoryItemCountById(ArmoryType armoryType, int id);
  static void SetArmoryItemCountById(ArmoryType armoryType, int id, int count);
  static int GetArmoryUpgradeLevel(const BasicArmoryProperties& basicArmoryProperties);
  static void SetArmoryUpgradeLevel(const BasicArmoryProperties& basicArmoryProperties, int level);
  static int GetAssignedPlaneId(const BasicArmoryProperties& basicArmoryProperties);
  static void SetAssignedPlaneId(const BasicArmoryProperties& basicArmoryProperties, int planeId);
  /* Needs the plane as well as the copy; GetAssignedPlaneId supplies the plane currently stored
     for it. */
  static int GetAssignedSlotId(const BasicArmoryProperties& basicArmoryProperties, int planeId);
  static void SetAssignedSlotId(const BasicArmoryProperties& basicArmoryProperties, int planeId, int slotId);
  static bool GetFirstArmoryUpgradeStatus(ArmoryType armoryType);
  static void SetFirstArmoryUpgradeStatus(ArmoryType armoryType);
  static bool GetFirstArmoryPurchaseStatus();
  static void SetFirstArmoryPurchaseStatus();
  static bool GetArmorySlotResetStatus();
  static void SetArmorySlotResetStatus(bool status);
  static bool GetFirstBombUpgradeStatus();
  static void SetFirstBombUpgradeStatus(bool status);
};
