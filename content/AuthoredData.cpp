#include "content/AuthoredData.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// File order is kept so that the first problem reported is the first one in the file.
using Json = nlohmann::ordered_json;

constexpr int kIntMin = std::numeric_limits<int32_t>::min();
constexpr int kIntMax = std::numeric_limits<int32_t>::max();
// Far beyond any layout, but small enough that a typo cannot ask for an absurd grid.
constexpr int kMaxRows = 50;
constexpr int kMaxColumns = 200;
constexpr size_t kMinLayouts = 10;
// Rewards hand out guns 1 and 2; the first level fits bomb 1 into slot 1 of plane 1.
constexpr size_t kMinGuns = 2;

std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

std::string OneLine(std::string s) {
  for (char& ch : s) {
    if (ch == '\n' || ch == '\r') ch = ' ';
  }
  return s;
}

// Builds the document from parser events so that duplicate keys and syntax errors become messages
// instead of exceptions or a silently kept last value.
class DomBuilder : public nlohmann::json_sax<Json> {
 public:
  Json root;
  std::string error;

  bool null() override { return Put(Json(nullptr)); }
  bool boolean(bool v) override { return Put(Json(v)); }
  bool number_integer(number_integer_t v) override { return Put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return Put(Json(v)); }
  bool string(string_t& v) override { return Put(Json(v)); }
  bool binary(binary_t&) override {
    error = "binary values are not JSON";
    return false;
  }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool key(string_t& k) override {
    Frame& top = stack_.back();
    if (top.value->contains(k)) {
      error = Join(CurrentPath(), k) + ": duplicate field; expected each field once";
      return false;
    }
    top.key = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    // Drop the library's "[json.exception.parse_error.101] " tag; keep "parse error at line …".
    std::string what = ex.what();
    const auto tagEnd = what.find("] ");
    error = "not valid JSON: " + (tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
    return false;
  }

 private:
  struct Frame {
    Json* value;
    std::string key;  // the key awaiting its value, for objects
  };

  Json* Put(Json v) {
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    Frame& top = stack_.back();
    if (top.value->is_array()) {
      top.value->push_back(std::move(v));
      return &top.value->back();
    }
    return &((*top.value)[top.key] = std::move(v));
  }
  bool Open(Json container) {
    Json* p = Put(std::move(container));
    stack_.push_back({p, {}});
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }
  std::string CurrentPath() const {
    std::string path;
    for (size_t i = 1; i < stack_.size(); ++i) {
      const Frame& parent = stack_[i - 1];
      path = parent.value->is_array() ? Index(path, parent.value->size() - 1) : Join(path, parent.key);
    }
    return path;
  }

  std::vector<Frame> stack_;
};

// What a value is, for the "got …" half of a message.
std::string Describe(const Json& v) {
  if (v.is_object()) return v.empty() ? "an empty object" : "an object";
  if (v.is_array()) {
    if (v.empty()) return "an empty array";
    return "an array of " + std::to_string(v.size()) + (v.size() == 1 ? " entry" : " entries");
  }
  std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

// "None, Platform, Underground"; `skip` leaves one value out.
template <class E>
std::string NameList(const E* skip = nullptr) {
  std::string list;
  const auto names = EnumNames(E{});
  for (size_t i = 0; i < names.size(); ++i) {
    if (skip != nullptr && static_cast<E>(i) == *skip) continue;
    if (!list.empty()) list += ", ";
    list += names[i];
  }
  return list;
}

// Reads typed values out of a document, turning the first mismatch into the error line.
class Checker {
 public:
  Checker(const std::string& file, std::string& error) : file_(file), error_(error) {}

  bool Fail(const std::string& path, const std::string& what) {
    error_ = OneLine(file_ + ": " + (path.empty() ? "" : path + ": ") + what);
    return false;
  }

  bool Int(const Json& v, const std::string& path, int& out, int min = kIntMin, int max = kIntMax) {
    std::string expected = "an integer";
    if (min != kIntMin && max != kIntMax) expected += " from " + std::to_string(min) + " to " + std::to_string(max);
    else if (min != kIntMin) expected += " of at least " + std::to_string(min);
    if (!v.is_number_integer()) return Fail(path, "expected " + expected + "; got " + Describe(v));
    // Non-negative numbers arrive unsigned; past int64 they cannot be in range anyway.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(kIntMax))
      return Fail(path, "expected " + expected + "; got " + Describe(v));
    const int64_t n = v.get<int64_t>();
    if (n < min || n > max) return Fail(path, "expected " + expected + "; got " + Describe(v));
    out = static_cast<int>(n);
    return true;
  }

  bool Float(const Json& v, const std::string& path, float& out, bool positive = false) {
    const std::string expected = positive ? "a number greater than 0" : "a number";
    if (!v.is_number()) return Fail(path, "expected " + expected + "; got " + Describe(v));
    const double d = v.get<double>();
    const float f = static_cast<float>(d);
    if (!std::isfinite(f) || (positive && !(f > 0.f))) return Fail(path, "expected " + expected + "; got " + Describe(v));
    out = f;
    return true;
  }

  bool Bool(const Json& v, const std::string& path, bool& out) {
    if (!v.is_boolean()) return Fail(path, "expected true or false; got " + Describe(v));
    out = v.get<bool>();
    return true;
  }

  bool Text(const Json& v, const std::string& path, std::string& out) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty())
      return Fail(path, "expected a non-empty string; got " + Describe(v));
    out = v.get<std::string>();
    return true;
  }

  template <class E>
  bool Enum(const Json& v, const std::string& path, E& out) {
    if (v.is_string() && TryParse(v.get_ref<const std::string&>(), out)) return true;
    return Fail(path, "expected one of " + NameList<E>() + "; got " + Describe(v));
  }

  bool Vec3(const Json& v, const std::string& path, engine::Vec3& out) {
    const bool shape = v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
    if (!shape) return Fail(path, "expected an array of 3 numbers [x, y, z]; got " + Describe(v));
    for (int i = 0; i < 3; ++i) {
      if (!Float(v[static_cast<size_t>(i)], Index(path, static_cast<size_t>(i)), out[i])) return false;
    }
    return true;
  }

  // `v` must be an object whose keys are all in `known`.
  bool Fields(const Json& v, const std::string& path, std::initializer_list<const char*> known,
              const std::string& expected) {
    if (!v.is_object()) return Fail(path, "expected " + expected + "; got " + Describe(v));
    for (const auto& [key, value] : v.items()) {
      bool found = false;
      for (const char* k : known) found = found || key == k;
      if (found) continue;
      std::string list;
      for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
      return Fail(Join(path, key), "unknown field; expected one of " + list);
    }
    return true;
  }

  // Runs `read` on the field when present; a missing field keeps its default.
  template <class Read>
  bool Optional(const Json& obj, const std::string& path, const char* key, Read&& read) {
    const auto it = obj.find(key);
    return it == obj.end() || read(*it, Join(path, key));
  }
  template <class Read>
  bool Required(const Json& obj, const std::string& path, const char* key, const std::string& expected, Read&& read) {
    const auto it = obj.find(key);
    if (it == obj.end()) return Fail(Join(path, key), "required field missing; expected " + expected);
    return read(*it, Join(path, key));
  }

  // A non-empty array, each entry read by `read(entry, path, T&)`.
  template <class T, class Read>
  bool List(const Json& v, const std::string& path, const char* entries, std::vector<T>& out, Read&& read) {
    if (!v.is_array() || v.empty())
      return Fail(path, std::string("expected a non-empty array of ") + entries + "; got " + Describe(v));
    out.clear();
    for (size_t i = 0; i < v.size(); ++i) {
      T item{};
      if (!read(v[i], Index(path, i), item)) return false;
      out.push_back(std::move(item));
    }
    return true;
  }

 private:
  const std::string& file_;
  std::string& error_;
};

bool ParseDocument(std::string_view text, const std::string& file, Json& out, std::string& error) {
  DomBuilder builder;
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
    error = OneLine(file + ": " + builder.error);
    return false;
  }
  out = std::move(builder.root);
  return true;
}

// ---- Levels ----

bool ReadLaunchers(Checker& c, const Json& v, const std::string& path, TerrainData& cell) {
  const std::string expected = "an array of " + std::to_string(TerrainData::kShipSlots) + " launcher entries";
  if (!v.is_array() || v.size() != static_cast<size_t>(TerrainData::kShipSlots))
    return c.Fail(path, "expected " + expected + "; got " + Describe(v));
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string p = Index(path, i);
    // {} is an empty slot, like a left-out Type.
    if (!c.Fields(v[i], p, {"Type"}, "a launcher entry such as {\"Type\": \"Gunner\"}")) return false;
    if (!c.Optional(v[i], p, "Type", [&](const Json& t, const std::string& tp) {
          return c.Enum(t, tp, cell.ShipLauncherTypes[i].Type);
        }))
      return false;
  }
  return true;
}

constexpr GroundVehicleType kBossShip = GroundVehicleType::BossShip;

bool ReadCell(Checker& c, const Json& v, const std::string& path, int row, int column, TerrainData& cell,
              bool& launchersWritten) {
  if (v.is_string()) {  // shorthand: just the platform type
    if (TryParse(v.get_ref<const std::string&>(), cell.PlatformType)) return true;
  }
  const std::string expected = "a cell object or one of " + NameList<PlatformType>();
  if (!v.is_object()) return c.Fail(path, "expected " + expected + "; got " + Describe(v));
  if (!c.Fields(v, path,
                {"RowIndex", "ColumnIndex", "PlatformType", "VehicleType", "ShipLauncherTypes", "TroopCount", "Plane",
                 "DodgeCount"},
                expected))
    return false;
  // The indices are rewritten from the position anyway; one that disagrees is a misplaced cell.
  auto position = [&](const char* key, int want) {
    return c.Optional(v, path, key, [&](const Json& f, const std::string& p) {
      int got = 0;
      if (!c.Int(f, p, got)) return false;
      if (got != want)
        return c.Fail(p, "expected " + std::to_string(want) + " (the cell's " + (key[0] == 'R' ? "row" : "column") +
                             "); got " + std::to_string(got));
      return true;
    });
  };
  return position("RowIndex", row) && position("ColumnIndex", column) &&
         c.Optional(v, path, "PlatformType",
                    [&](const Json& f, const std::string& p) { return c.Enum(f, p, cell.PlatformType); }) &&
         c.Optional(v, path, "VehicleType",
                    [&](const Json& f, const std::string& p) {
                      if (!c.Enum(f, p, cell.VehicleType)) return false;
                      if (cell.VehicleType == GroundVehicleType::BossShip)
                        return c.Fail(p, "expected one of " +
                                             NameList(&kBossShip) +
                                             " (a ship level places its ship by rule, never from a cell); got " +
                                             Describe(f));
                      return true;
                    }) &&
         c.Optional(v, path, "ShipLauncherTypes",
                    [&](const Json& f, const std::string& p) {
                      launchersWritten = true;
                      return ReadLaunchers(c, f, p, cell);
                    }) &&
         c.Optional(v, path, "TroopCount",
                    [&](const Json& f, const std::string& p) { return c.Int(f, p, cell.TroopCount, 0); }) &&
         c.Optional(v, path, "Plane", [&](const Json& f, const std::string& p) { return c.Bool(f, p, cell.Plane); }) &&
         c.Optional(v, path, "DodgeCount",
                    [&](const Json& f, const std::string& p) { return c.Int(f, p, cell.DodgeCount, 0); });
}

bool ReadGrid(Checker& c, const Json& v, LevelData& level, std::vector<std::vector<bool>>& launchersWritten) {
  const std::string rows = std::to_string(level.rows);
  const std::string columns = std::to_string(level.columns);
  if (!v.is_array() || v.size() != static_cast<size_t>(level.rows))
    return c.Fail("terrainGrid", "expected an array of " + rows + " rows (rows is " + rows + "); got " + Describe(v));
  level.terrainGrid.assign(static_cast<size_t>(level.rows), {});
  for (size_t r = 0; r < v.size(); ++r) {
    const std::string rowPath = Index("terrainGrid", r);
    const Json& row = v[r];
    if (!row.is_array() || row.size() != static_cast<size_t>(level.columns))
      return c.Fail(rowPath,
                    "expected an array of " + columns + " cells (columns is " + columns + "); got " + Describe(row));
    auto& cells = level.terrainGrid[r];
    cells.resize(row.size());
    for (size_t col = 0; col < row.size(); ++col) {
      bool written = false;
      if (!ReadCell(c, row[col], Index(rowPath, col), static_cast<int>(r), static_cast<int>(col), cells[col], written))
        return false;
      launchersWritten[r][col] = written;
    }
  }
  return true;
}

// The limits the generator relies on.
bool CheckLayout(Checker& c, const LevelData& level, bool shipLayout,
                 const std::vector<std::vector<bool>>& launchersWritten) {
  const int bottom = level.rows - 1;
  for (int col = 0; col < level.columns; ++col) {
    if (ChosenCell(level, col) != nullptr) continue;
    const TerrainData& cell = level.terrainGrid[static_cast<size_t>(bottom)][static_cast<size_t>(col)];
    return c.Fail(Index(Index("terrainGrid", static_cast<size_t>(bottom)), static_cast<size_t>(col)) + ".PlatformType",
                  "expected None: column " + std::to_string(col) +
                      " has no Platform, so its bottom cell must be a gap; got \"" + ToString(cell.PlatformType) + "\"");
  }
  if (shipLayout) {
    const TerrainData* ship = ChosenCell(level, 0);
    if (!launchersWritten[static_cast<size_t>(ship->RowIndex)][0])
      return c.Fail(Index(Index("terrainGrid", static_cast<size_t>(ship->RowIndex)), 0) + ".ShipLauncherTypes",
                    "expected five launcher entries (the ship of a ship layout is armed from this cell); got none");
  }
  return true;
}

// ---- Plane and weapon records ----

bool ReadItem(Checker& c, const Json& v, const std::string& path, int expectedId, ItemData& item) {
  return c.Required(v, path, "id", "an integer",
                    [&](const Json& f, const std::string& p) {
                      if (!c.Int(f, p, item.id)) return false;
                      if (item.id != expectedId)
                        return c.Fail(p, "expected " + std::to_string(expectedId) +
                                             " (ids run 1, 2, 3… in table order); got " + std::to_string(item.id));
                      return true;
                    }) &&
         c.Required(v, path, "displayName", "a non-empty string",
                    [&](const Json& f, const std::string& p) { return c.Text(f, p, item.displayName); }) &&
         c.Required(v, path, "unlockCost", "an integer of at least 0",
                    [&](const Json& f, const std::string& p) { return c.Int(f, p, item.unlockCost, 0); });
}

bool ReadArmoryUpgrade(Checker& c, const Json& v, const std::string& path, ArmoryData::ArmoryUpgradeProperties& u) {
  return c.Fields(v, path, {"NextUpgradeCost", "FireDamageValue", "FireRateValue"}, "an upgrade level object") &&
         c.Required(v, path, "NextUpgradeCost", "an integer of at least 0",
                    [&](const Json& f, const std::string& p) { return c.Int(f, p, u.NextUpgradeCost, 0); }) &&
         c.Required(v, path, "FireDamageValue", "a number greater than 0",
                    [&](const Json& f, const std::string& p) { return c.Float(f, p, u.FireDamageValue, true); }) &&
         c.Required(v, path, "FireRateValue", "a number greater than 0",
                    [&](const Json& f, const std::string& p) { return c.Float(f, p, u.FireRateValue, true); });
}

bool ReadArmory(Checker& c, const Json& v, const std::string& path, ArmoryData& a) {
  return c.Required(v, path, "upgradeDatas", "a non-empty array of upgrade levels",
                    [&](const Json& f, const std::string& p) {
                      return c.List(f, p, "upgrade levels", a.upgradeDatas,
                                    [&](const Json& e, const std::string& ep, ArmoryData::ArmoryUpgradeProperties& u) {
                                      return ReadArmoryUpgrade(c, e, ep, u);
                                    });
                    });
}

bool ReadPlaneUpgrades(Checker& c, const Json& v, const std::string& path, const char* key,
                       std::vector<PlaneData::PlaneUpgradeProperties>& out) {
  return c.Required(v, path, key, "a non-empty array of upgrade levels", [&](const Json& f, const std::string& p) {
    return c.List(f, p, "upgrade levels", out,
                  [&](const Json& e, const std::string& ep, PlaneData::PlaneUpgradeProperties& u) {
                    return c.Fields(e, ep, {"UpgradeValue", "NextUpgradeCost"}, "an upgrade level object") &&
                           c.Required(e, ep, "UpgradeValue", "a number greater than 0",
                                      [&](const Json& g, const std::string& gp) {
                                        return c.Float(g, gp, u.UpgradeValue, true);
                                      }) &&
                           c.Required(e, ep, "NextUpgradeCost", "an integer of at least 0",
                                      [&](const Json& g, const std::string& gp) {
                                        return c.Int(g, gp, u.NextUpgradeCost, 0);
                                      });
                  });
  });
}

bool ReadSlots(Checker& c, const Json& v, const std::string& path, std::vector<PlaneArmorySlotConfigData>& out) {
  return c.Required(v, path, "slotConfigDatas", "a non-empty array of weapon slots", [&](const Json& f,
                                                                                          const std::string& p) {
    std::set<int> ids;
    return c.List(f, p, "weapon slots", out,
                  [&](const Json& e, const std::string& ep, PlaneArmorySlotConfigData& s) {
                    return c.Fields(e, ep, {"id", "armoryAttachPositionToPlane", "armorySlotType"},
                                    "a weapon slot object") &&
                           c.Required(e, ep, "id", "an integer of at least 1",
                                      [&](const Json& g, const std::string& gp) {
                                        if (!c.Int(g, gp, s.id, 1)) return false;
                                        if (!ids.insert(s.id).second)
                                          return c.Fail(gp, "expected a slot id not used by another slot of this "
                                                            "plane; got " + std::to_string(s.id));
                                        return true;
                                      }) &&
                           c.Required(e, ep, "armoryAttachPositionToPlane", "an array of 3 numbers [x, y, z]",
                                      [&](const Json& g, const std::string& gp) {
                                        return c.Vec3(g, gp, s.armoryAttachPositionToPlane);
                                      }) &&
                           c.Required(e, ep, "armorySlotType", "one of " + NameList<ArmorySlotType>(),
                                      [&](const Json& g, const std::string& gp) {
                                        return c.Enum(g, gp, s.armorySlotType);
                                      });
                  });
  });
}

bool ReadPlane(Checker& c, const Json& v, const std::string& path, int expectedId, PlaneData& plane) {
  return c.Fields(v, path,
                  {"id", "displayName", "unlockCost", "unlockLevel", "speedUpgradeDatas", "pitchUpgradeDatas",
                   "healthUpgradeDatas", "slotConfigDatas"},
                  "a plane record object") &&
         ReadItem(c, v, path, expectedId, plane) &&
         c.Required(v, path, "unlockLevel", "an integer of at least 0",
                    [&](const Json& f, const std::string& p) { return c.Int(f, p, plane.unlockLevel, 0); }) &&
         ReadPlaneUpgrades(c, v, path, "speedUpgradeDatas", plane.speedUpgradeDatas) &&
         ReadPlaneUpgrades(c, v, path, "pitchUpgradeDatas", plane.pitchUpgradeDatas) &&
         ReadPlaneUpgrades(c, v, path, "healthUpgradeDatas", plane.healthUpgradeDatas) &&
         ReadSlots(c, v, path, plane.slotConfigDatas);
}

bool ReadGun(Checker& c, const Json& v, const std::string& path, int expectedId, GunData& gun) {
  return c.Fields(v, path, {"id", "displayName", "unlockCost", "upgradeDatas"}, "a gun record object") &&
         ReadItem(c, v, path, expectedId, gun) && ReadArmory(c, v, path, gun);
}

bool ReadBomb(Checker& c, const Json& v, const std::string& path, int expectedId, BombData& bomb) {
  return c.Fields(v, path, {"id", "displayName", "unlockCost", "upgradeDatas", "bombType"}, "a bomb record object") &&
         ReadItem(c, v, path, expectedId, bomb) && ReadArmory(c, v, path, bomb) &&
         c.Required(v, path, "bombType", "one of " + NameList<BombType>(),
                    [&](const Json& f, const std::string& p) { return c.Enum(f, p, bomb.bombType); });
}

template <class T, class Read>
bool ParseTable(std::string_view text, const std::string& fileName, const char* records, std::vector<T>& out,
                std::string& error, Read&& read) {
  Json root;
  if (!ParseDocument(text, fileName, root, error)) return false;
  Checker c(fileName, error);
  if (!root.is_array() || root.empty())
    return c.Fail("", std::string("expected a non-empty array of ") + records + "; got " + Describe(root));
  std::vector<T> table;
  for (size_t i = 0; i < root.size(); ++i) {
    T record{};
    if (!read(c, root[i], Index("", i), static_cast<int>(i) + 1, record)) return false;
    table.push_back(std::move(record));
  }
  out = std::move(table);
  return true;
}

// ---- Files ----

bool ReadFile(const fs::path& file, const std::string& expected, std::string& text, std::string& error) {
  std::error_code ec;
  const auto status = fs::status(file, ec);
  if (!fs::exists(status)) {
    error = file.generic_string() + ": missing file; expected " + expected;
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = file.generic_string() + ": not a regular file; expected " + expected;
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.generic_string() + ": cannot be read; expected " + expected;
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();  // an empty file leaves the text empty, which the parser reports
  text = buffer.str();
  return true;
}

// 7 for "level_07.json"; 0 for any other name.
int LevelNumberOf(const std::string& name) {
  const std::string prefix = "level_", suffix = ".json";
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.size() > 6) return 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return 0;
  }
  const int n = std::stoi(digits);
  return n >= 1 && LevelFileName(n) == name ? n : 0;
}

bool LoadLevels(const fs::path& dir, std::vector<LevelData>& out, std::string& error) {
  const std::string where = dir.generic_string();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    error = where + ": missing folder; expected the layouts level_01.json, level_02.json, …";
    return false;
  }
  std::map<int, fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    const int n = LevelNumberOf(name);
    if (n == 0) {
      error = it->path().generic_string() + ": unexpected file in the levels folder; expected names like level_01.json";
      return false;
    }
    files[n] = it->path();
  }
  if (ec) {
    error = where + ": cannot list the folder (" + ec.message() + ")";
    return false;
  }
  int expected = 1;
  for (const auto& [n, path] : files) {
    if (n != expected) {
      error = (dir / LevelFileName(expected)).generic_string() + ": missing file; expected layouts " +
              LevelFileName(1) + ", " + LevelFileName(2) + ", … without gaps (" + LevelFileName(n) + " exists)";
      return false;
    }
    ++expected;
  }
  if (files.size() < kMinLayouts) {
    error = where + ": expected at least " + std::to_string(kMinLayouts) + " layouts (" + LevelFileName(1) + " to " +
            LevelFileName(static_cast<int>(kMinLayouts)) + "); got " + std::to_string(files.size());
    return false;
  }
  std::vector<LevelData> levels;
  for (const auto& [n, path] : files) {
    std::string text;
    if (!ReadFile(path, "a level layout", text, error)) return false;
    LevelData level;
    if (!ParseLevelData(text, path.generic_string(), IsShipLayoutIndex(static_cast<size_t>(n - 1)), level, error))
      return false;
    levels.push_back(std::move(level));
  }
  out = std::move(levels);
  return true;
}

}  // namespace

std::string LevelFileName(int level) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "level_%02d.json", level);
  return buffer;
}

const TerrainData* ChosenCell(const LevelData& level, int column) {
  if (column < 0 || level.terrainGrid.empty()) return nullptr;
  const auto c = static_cast<size_t>(column);
  for (const auto& row : level.terrainGrid) {
    if (c < row.size() && row[c].PlatformType == PlatformType::Platform) return &row[c];
  }
  const auto& bottom = level.terrainGrid.back();
  if (c < bottom.size() && bottom[c].PlatformType == PlatformType::None) return &bottom[c];
  return nullptr;
}

bool ParseLevelData(std::string_view text, const std::string& fileName, bool shipLayout, LevelData& out,
                    std::string& error) {
  Json root;
  if (!ParseDocument(text, fileName, root, error)) return false;
  Checker c(fileName, error);
  if (!c.Fields(root, "", {"rows", "columns", "terrainGrid"}, "an object with rows, columns and terrainGrid"))
    return false;
  LevelData level;
  const bool sized =
      c.Optional(root, "", "rows",
                 [&](const Json& f, const std::string& p) { return c.Int(f, p, level.rows, 1, kMaxRows); }) &&
      c.Optional(root, "", "columns",
                 [&](const Json& f, const std::string& p) { return c.Int(f, p, level.columns, 1, kMaxColumns); });
  if (!sized) return false;
  std::vector<std::vector<bool>> launchersWritten(static_cast<size_t>(level.rows),
                                                  std::vector<bool>(static_cast<size_t>(level.columns)));
  if (!c.Optional(root, "", "terrainGrid",
                  [&](const Json& f, const std::string&) { return ReadGrid(c, f, level, launchersWritten); }))
    return false;
  level.InitializeGrid();  // as when an asset loads: a grid left out is built fresh
  if (!CheckLayout(c, level, shipLayout, launchersWritten)) return false;
  out = std::move(level);
  return true;
}

bool ParsePlaneTable(std::string_view text, const std::string& fileName, std::vector<PlaneData>& out,
                     std::string& error) {
  return ParseTable(text, fileName, "plane records", out, error, ReadPlane);
}

bool ParseGunTable(std::string_view text, const std::string& fileName, std::vector<GunData>& out,
                   std::string& error) {
  return ParseTable(text, fileName, "gun records", out, error, ReadGun);
}

bool ParseBombTable(std::string_view text, const std::string& fileName, std::vector<BombData>& out,
                    std::string& error) {
  return ParseTable(text, fileName, "bomb records", out, error, ReadBomb);
}

bool LoadAuthoredData(const std::filesystem::path& assetsDir, AuthoredData& out, std::string& error) {
  AuthoredData data;
  if (!LoadLevels(assetsDir / "levels", data.levels, error)) return false;

  const fs::path planes = assetsDir / "planes.json", guns = assetsDir / "guns.json", bombs = assetsDir / "bombs.json";
  std::string text;
  if (!ReadFile(planes, "a JSON array of plane records", text, error) ||
      !ParsePlaneTable(text, planes.generic_string(), data.planes, error))
    return false;
  if (!ReadFile(guns, "a JSON array of gun records", text, error) ||
      !ParseGunTable(text, guns.generic_string(), data.guns, error))
    return false;
  if (!ReadFile(bombs, "a JSON array of bomb records", text, error) ||
      !ParseBombTable(text, bombs.generic_string(), data.bombs, error))
    return false;

  if (data.guns.size() < kMinGuns) {
    error = guns.generic_string() + ": expected at least " + std::to_string(kMinGuns) +
            " gun records (guns 1 and 2 are given as rewards); got " + std::to_string(data.guns.size());
    return false;
  }
  // The first campaign level fits bomb 1 into slot 1 of plane 1.
  const PlaneArmorySlotConfigData* first = data.planes[0].GetSlotConfigDataBySlotId(1);
  if (first == nullptr || !SlotTakes(first->armorySlotType, ArmoryType::Bomb)) {
    error = planes.generic_string() + ": [0].slotConfigDatas: expected a slot with id 1 of type Bomb or Common "
            "(the first level fits bomb 1 there); got " +
            (first == nullptr ? std::string("no slot 1") : std::string("slot 1 of type ") + ToString(first->armorySlotType));
    return false;
  }
  out = std::move(data);
  return true;
}
