#pragma once
// Item enumerations whose names are part of stored keys ("Gun_2_count", "1_plane_Speed_level").
#include <string>

enum class ArmoryType { Bomb = 0, Gun = 1 };
enum class PlaneUpgradeType { Speed = 0, Pitch = 1, Health = 2 };

const char* ToString(ArmoryType t);
const char* ToString(PlaneUpgradeType t);

// One owned copy of a weapon: its kind, item id and its position 1..count among the copies.
class BasicArmoryProperties {
 public:
  BasicArmoryProperties(ArmoryType type, int id, int order) : armoryType_(type), id_(id), order_(order) {}
  ArmoryType GetArmoryType() const { return armoryType_; }
  int Id() const { return id_; }
  int Order() const { return order_; }
  bool operator==(const BasicArmoryProperties&) const = default;

 private:
  ArmoryType armoryType_;
  int id_;
  int order_;
};
