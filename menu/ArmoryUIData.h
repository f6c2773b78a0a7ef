#pragma once
// What the armory screen shows of one weapon kind: its name, picture and description word.
#include <string>
#include <vector>

#include "engine/ui/Types.h"
#include "menu/ItemData.h"

class ArmoryUIData {
 public:
  int id = 0;               // the weapon record's id
  std::string displayName;  // a word of the language table in the upgrade panel, as is in the shop
  engine::ui::Sprite icon;
  std::string description;  // a word of the language table

  int Id() const { return id; }
  const std::string& DisplayName() const { return displayName; }
  const std::string& Description() const { return description; }
  const engine::ui::Sprite& Icon() const { return icon; }
};

// Every weapon record needs exactly one screen record with its id, in the same order, with a
// name, a description and a picture. Returns the first fault as one line naming the weapon
// record ("gun 3 \"Rocket\": no armory picture for this id"), or "" when sound.
std::string ValidateArmoryUIDatas(const char* kind, const std::vector<ArmoryUIData>& uiDatas,
                                  const std::vector<const ArmoryData*>& records);
