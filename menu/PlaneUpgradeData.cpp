/*
 * Keeps a plane's saved state in memory and writes progress back to the store. The constructor
 * loads the levels and purchase flag through PlaneDataHandler, and later reads are answered from
 * the fields. UpdateUpgradeData and UpdatePurchaseStatus change the field first and then store the
 * same value. The unlocked flag is not loaded, so it is false until someone sets it or the plane
 * is bought.
 */
#include "menu/PlaneUpgradeData.h"

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "foundation/DataUtility.h"
#include "foundation/PlaneDataHandler.h"
#include "foundation/StoreKeys.h"

int ReadCurrentPlaneId(int planeCount, const char* who) {
  // Bounded by the plane table here rather than by the store's wider range, so a tampered id
  // gives one line that says what is flown.
  const int id = storekeys::OneIfZero(DataUtility::GetIntFromPlayerPrefs("current_plane_id"));
  // An id off the table falls back to plane 1, not to the nearest plane: with 5 planes, 7 gives 1.
  // The stored value is left as it is.
  if (id >= 1 && id <= planeCount) return id;
  // The null test comes first because building a std::string from a null pointer is undefined.
  // Caller and id together form the notice key.
  if (who && engine::Prefs::Get().FirstNotice(std::string(who) + " current_plane_id " + std::to_string(id)))
    engine::Log::Warning(std::string(who) + ": stored current_plane_id " + std::to_string(id) + " is not a plane (1.." +
                       std::to_string(planeCount) + "); flying plane 1");
  return 1;
}

int ReadPlaneUpgradeLevel(const PlaneData& data, PlaneUpgradeType type, int planeId, const char* who) {
  const int level = PlaneDataHandler::GetPlaneUpgradeLevel(type, planeId);
  const int max = data.GetMaxUpgradeCount(type);
  // With no levels in the table there is no range to clamp to, so the stored level passes through.
  // Otherwise, with a maximum of 5, a stored 0 becomes 1 and a stored 9 becomes 5.
  if (max < 1 || (level >= 1 && level <= max)) return level;
  const int mended = level < 1 ? 1 : max;
  engine::Log::Warning(std::string(who) + ": stored " + ToString(type) + " level " + std::to_string(level) +
                       " of plane " + std::to_string(planeId) + " is off its table (1.." + std::to_string(max) +
                       "); using " + std::to_string(mended));
  return mended;
}

PlaneUpgradeData::PlaneUpgradeData(int id, const PlaneData* data) : id_(id) {
  auto read = [&](PlaneUpgradeType t) {
    // Without a record the stored level is taken unbounded.
    return data ? ReadPlaneUpgradeLevel(*data, t, id, "PlaneManager") : PlaneDataHandler::GetPlaneUpgradeLevel(t, id);
  };
  speedLevel_ = read(PlaneUpgradeType::Speed);
  pitchLevel_ = read(PlaneUpgradeType::Pitch);
  healthLevel_ = read(PlaneUpgradeType::Health);
  isPurchased_ = PlaneDataHandler::GetPurchaseStatus(id);
}

// Returning a pointer lets reading and raising a level share one switch.
int* PlaneUpgradeData::LevelOf(PlaneUpgradeType type) {
  switch (type) {
    case PlaneUpgradeType::Speed: return &speedLevel_;
    case PlaneUpgradeType::Pitch: return &pitchLevel_;
    case PlaneUpgradeType::Health: return &healthLevel_;
  }
  return nullptr;
}

void PlaneUpgradeData::UpdateUpgradeData(PlaneUpgradeType type) {
  int* level = LevelOf(type);
  if (!level) return;
  // No maximum is applied here, so the caller must know that a next level exists.
  ++*level;
  PlaneDataHandler::SetPlaneUpgradeLevel(type, id_, *level);
}

int PlaneUpgradeData::GetCurrentUpgradeLevel(PlaneUpgradeType type) const {
  // The cast only reuses the lookup; nothing is written through the pointer.
  const int* level = const_cast<PlaneUpgradeData*>(this)->LevelOf(type);
  return level ? *level : 0;
}

void PlaneUpgradeData::UpdatePurchaseStatus() {
  isPurchased_ = true;
  // Buying implies unlocking, but only the purchase flag goes to the store here.
  isUnlocked_ = true;
  PlaneDataHandler::SetPurchaseStatus(id_, true);
}

void PlaneUpgradeData::SetAsCurrentPlane() const { PlaneDataHandler::SetCurrentPlaneId(id_); }

std::string PlaneUpgradeData::TraceJson() const {
  auto b = [](bool v) { return v ? "true" : "false"; };
  return "{\"id\":" + std::to_string(id_) + ",\"purchased\":" + b(isPurchased_) + ",\"unlocked\":" + b(isUnlocked_) +
         ",\"speedLevel\":" + std::to_string(speedLevel_) + ",\"pitchLevel\":" + std::to_string(pitchLevel_) +
         ",\"healthLevel\":" + std::to_string(healthLevel_) + "}";
}
