#pragma once
#include <string>
#include <vector>

// A data asset listing the keys that generic tools may read and write.
class PlayerPrefDataHandler {
 public:
  std::vector<std::string> keys;
  int Get(const std::string& key) const;
  void Set(const std::string& key, int value) const;
};
