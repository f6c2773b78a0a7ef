#pragma once
// The one way the game reads and writes the preference store, plus text files under the assets folder.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

class DataUtility {
 public:
  static void StoreIntToPlayerPrefs(const std::string& key, int value);
  static int GetIntFromPlayerPrefs(const std::string& key);
  static void StoreFloatToPlayerPrefs(const std::string& key, float value);
  static float GetFloatFromPlayerPrefs(const std::string& key);
  static void StoreStringToPlayerPrefs(const std::string& key, const std::string& value);
  static std::string GetStringFromPlayerPrefs(const std::string& key);
  // Erases every stored value (the debug reset); the game then starts over as a fresh install.
  static void DeleteAllPlayerPrefs();

  // Read without blocking the frame: the routine polls once per frame and then calls back with the
  // text, or with the error text after logging "<error>:<filePath>". Paths must stay inside the folder.
  static engine::Routine ReadTextFileFromStreamingAssets(std::string filePath,
                                                         std::function<void(const std::string&)> OnTextFileReadCallBack);
  static engine::Routine ReadCSVFromStreamingAssets(std::string filePath,
                                                    std::function<void(const std::string&)> OnCSVFileReadCallBack);
};

class DataHelper {
 public:
  // Splits at line feeds (carriage returns kept) and commas, skipping empty lines and cells.
  static std::vector<std::vector<std::string>> GetCellsDataFromCsvString(const std::string& csvString, int columnCount);
};
