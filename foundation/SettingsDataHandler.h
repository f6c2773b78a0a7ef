/*
 * Static access to two volumes; the private flags separate a volume never set from one
 * deliberately set to 0.
 */
#pragma once
#include <string>

class SettingsDataHandler {
 public:
  static float GetMusicVolume();
  static void SetMusicVolume(float value);
  static float GetSfxVolume();
  static void SetSfxVolume(float value);

 private:
  static int GetFirstTimeMusicVolumeSetStatus();
  static void SetFirstTimeMusicVolumeSetStatus();
  static int GetFirstTimeSfxVolumeSetStatus();
  static void SetFirstTimeSfxVolumeSetStatus();
};
