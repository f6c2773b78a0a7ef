#pragma once
// One plane's saved state in the hangar: owned, purchasable, and its three statistic levels.
// Stored values are read through the bounds below: a tampered plane id or level never indexes a
// table directly.
#include <string>
#include <vector>

#include "foundation/ItemTypes.h"
#include "menu/PlaneData.h"

// The stored current plane id, clamped to 1..planeCount (plane 1 when it is off the table), with
// one warning line naming `who` when it had to be mended (none when `who` is null).
int ReadCurrentPlaneId(int planeCount, const char* who);
// The stored level of one statistic, clamped to 1..the record's level count, with one warning line.
int ReadPlaneUpgradeLevel(const PlaneData& data, PlaneUpgradeType type, int planeId, const char* who);

class PlaneUpgradeData {
 public:
  // Reads the three levels (bounded by `data` when given) and the purchase status.
  explicit PlaneUpgradeData(int id, const PlaneData* data = nullptr);

  int Id() const { return id_; }
  bool IsPurchased() const { return isPurchased_; }
  void SetIsPurchased(bool v) { isPurchased_ = v; }
  bool IsUnlocked() const { return isUnlocked_; }
  void SetIsUnlocked(bool v) { isUnlocked_ = v; }
  int PlaneSpeedLevel() const { return speedLevel_; }
  int PlanePitchLevel() const { return pitchLevel_; }
  int PlaneHealthLevel() const { return healthLevel_; }
  void SetPlaneSpeedLevel(int v) { speedLevel_ = v; }
  void SetPlanePitchLevel(int v) { pitchLevel_ = v; }
  void SetPlaneHealthLevel(int v) { healthLevel_ = v; }

  // The type's level + 1, stored.
  void UpdateUpgradeData(PlaneUpgradeType type);
  // 0 for a value that is none of the three types.
  int GetCurrentUpgradeLevel(PlaneUpgradeType type) const;
  // Owned and unlocked, stored.
  void UpdatePurchaseStatus();
  void SetAsCurrentPlane() const;

  std::string TraceJson() const;

 private:
  int* LevelOf(PlaneUpgradeType type);
  int id_;
  bool isPurchased_ = false;
  bool isUnlocked_ = false;
  int speedLevel_ = 1, pitchLevel_ = 1, healthLevel_ = 1;
};
