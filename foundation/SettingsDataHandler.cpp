/*
 * Reads and writes the music and sound effect volumes, each paired with a flag that tells whether
 * it was ever set. Until the flag is 1 the getter answers 0.5 without looking at the stored
 * volume.
 */
#include "foundation/SettingsDataHandler.h"

#include "foundation/DataUtility.h"
#include "foundation/StoreKeys.h"

using namespace storekeys;
using D = DataUtility;

int SettingsDataHandler::GetFirstTimeMusicVolumeSetStatus() { return FlagInt("music_vol_set_status"); }
void SettingsDataHandler::SetFirstTimeMusicVolumeSetStatus() { SetFlag("music_vol_set_status"); }
int SettingsDataHandler::GetFirstTimeSfxVolumeSetStatus() { return FlagInt("sfx_vol_set_status"); }
void SettingsDataHandler::SetFirstTimeSfxVolumeSetStatus() { SetFlag("sfx_vol_set_status"); }
float SettingsDataHandler::GetMusicVolume() {
  if (GetFirstTimeMusicVolumeSetStatus() == 0) return 0.5f;
  return BoundedFloat("music_on_status", 0.f, kMaxVolume, 0.5f);
}
// The value is stored as given and bounded on reading: storing 0.8 makes GetMusicVolume return
// 0.5, the upper limit, with a warning.
void SettingsDataHandler::SetMusicVolume(float value) {
  if (GetFirstTimeMusicVolumeSetStatus() == 0) SetFirstTimeMusicVolumeSetStatus();
  D::StoreFloatToPlayerPrefs("music_on_status", value);
}
float SettingsDataHandler::GetSfxVolume() {
  if (GetFirstTimeSfxVolumeSetStatus() == 0) return 0.5f;
  return BoundedFloat("sfx_on_status", 0.f, kMaxVolume, 0.5f);
}
void SettingsDataHandler::SetSfxVolume(float value) {
  if (GetFirstTimeSfxVolumeSetStatus() == 0) SetFirstTimeSfxVolumeSetStatus();
  D::StoreFloatToPlayerPrefs("sfx_on_status", value);
}
