/*
 * Reads the game's authored JSON (levels, planes, guns, bombs, hangar, localization, challenges,
 * daily rewards) and refuses the whole set at the first problem, described in one error line with
 * file and field path. LoadAuthoredData runs the steps in order, because later files are checked
 * against tables loaded earlier. Each parser here turns text into a document, walks it with
 * ObjectReader, which finds fields and builds paths, and Checker, which tests values and writes
 * the error, then applies rules that span several fields. Results are built in locals and moved to
 * the output on success, so a failed parse leaves the caller's data as it was.
 */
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

#include "foundation/JsonDocument.h"

#include "content/LocalizationContent.h"

namespace fs = std::filesystem;

namespace {

using Json = JsonDoc;

// The int32 limits double as "no bound given" in the integer checks, and IntExpectation leaves
// them out of its wording.
constexpr int kIntMin = std::numeric_limits<int32_t>::min();
constexpr int kIntMax = std::numeric_limits<int32_t>::max();
// Far beyond any layout, but small enough that a typo cannot ask for an absurd grid.
constexpr int kMaxRows = 50;
constexpr int kMaxColumns = 200;
// LoadLevels counts the files against this before it parses the first one.
constexpr size_t kMinLayouts = 10;
// Generous for any layout or table a designer would make, small enough that a typo cannot stall a
// level start (a million troops) or overflow the arithmetic that scales with these figures.
constexpr int kMaxTroopsPerCell = 20;
constexpr int kMaxTroopsPerLevel = 200;
constexpr int kMaxDodgeCount = 100;
constexpr size_t kMaxRecords = 64;
constexpr size_t kMaxUpgradeLevels = 100;
constexpr size_t kMaxSlots = 16;
constexpr int kMaxSlotId = 100;
constexpr int kMaxGemCost = 100000;
constexpr int kMaxCoinCost = 10000000;
constexpr int kMaxUnlockLevel = 10000;
constexpr float kMaxDamage = 100000.f;
constexpr float kMaxFireRate = 100.f;
constexpr float kMaxStatistic = 10000.f;
constexpr float kMaxAttachOffset = 100.f;
// Rewards hand out guns 1 and 2; the first level fits bomb 1 into slot 1 of plane 1.
constexpr size_t kMinGuns = 2;

// Join("objects[3]", "column") gives "objects[3].column"; at the root the path is empty and the
// key stands alone, without a leading dot.
std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}
// With an empty path this gives "[0]", which is how records of a file whose root is an array are
// named.
std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Keys, values and parser messages can carry line breaks from the file; turning them into spaces
// keeps the error on one line.
std::string OneLine(std::string s) {
  for (char& ch : s) {
    if (ch == '\n' || ch == '\r') ch = ' ';
  }
  return s;
}

// What a value is, for the "got …" half of a message.
std::string Describe(const Json& v) {
  // Containers are described by kind and size instead of their content, which could be a whole
  // grid.
  if (v.is_object()) return v.empty() ? "an empty object" : "an object";
  if (v.is_array()) {
    if (v.empty()) return "an empty array";
    return "an array of " + std::to_string(v.size()) + (v.size() == 1 ? " entry" : " entries");
  }
  // The replace handler substitutes invalid UTF-8, where the default handler would throw while an
  // error is being reported. Strings keep their quotes here, so the text "5" and the number 5 look
  // different in the message. Past 60 bytes the first 57 are kept and "..." is added.
  std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

// "None, Platform, Underground"; `skip` leaves one value out.
template <class E>
std::string NameList(const E* skip = nullptr) {
  std::string list;
  // The position in the name list is cast to the enumerator, so this relies on the values running
  // 0, 1, 2… in the order of EnumNames. An enumeration with explicit or skipped values would leave
  // out the wrong name for `skip`.
  const auto names = EnumNames(E{});
  for (size_t i = 0; i < names.size(); ++i) {
    if (skip != nullptr && static_cast<E>(i) == *skip) continue;
    if (!list.empty()) list += ", ";
    list += names[i];
  }
  return list;
}

// Bounds of 0 and 20 read "an integer from 0 to 20", and a minimum alone reads "an integer of at
// least 0". The wording has to follow the test in Checker::Int, which takes the same two bounds.
std::string IntExpectation(int min, int max) {
  if (min != kIntMin && max != kIntMax) return "an integer from " + std::to_string(min) + " to " + std::to_string(max);
  if (min != kIntMin) return "an integer of at least " + std::to_string(min);
  return "an integer";
}
// A float range: (0, max] when `positive`, else [-max, max]; max 0 means unbounded.
struct FloatRange {
  bool positive = false;
  float max = 0;
};
std::string FloatExpectation(FloatRange r) {
  // A stream prints 100.f as "100", where std::to_string would write "100.000000".
  auto text = [](float f) {
    std::ostringstream s;
    s << f;
    return s.str();
  };
  if (r.positive) return r.max > 0 ? "a number greater than 0 and at most " + text(r.max) : "a number greater than 0";
  return r.max > 0 ? "a number from -" + text(r.max) + " to " + text(r.max) : "a number";
}

// Reads typed values out of a document; the first mismatch becomes the error line.
class Checker {
 public:
  // Both references are kept, so the file name and the error string must outlive the checker.
  Checker(const std::string& file, std::string& error) : file_(file), error_(error) {}

  // Returns false so that a caller can report and give up in one statement. An empty path, meaning
  // the root value, leaves out the middle part: "guns.json: expected …" instead of "guns.json:
  // [0].id: expected …".
  bool Fail(const std::string& path, const std::string& what) {
    error_ = OneLine(file_ + ": " + (path.empty() ? "" : path + ": ") + what);
    return false;
  }
  bool Expected(const std::string& path, const std::string& expected, const Json& got) {
    return Fail(path, "expected " + expected + "; got " + Describe(got));
  }

  // Refuses 3.0 as well as "3", since neither is stored as a JSON integer. Both bounds are
  // inclusive, and `out` is written on success alone, so a caller's preset value survives a
  // failure.
  bool Int(const Json& v, const std::string& path, int& out, int min = kIntMin, int max = kIntMax) {
    if (!v.is_number_integer()) return Expected(path, IntExpectation(min, max), v);
    // Non-negative numbers arrive unsigned; past int32 they cannot be in range anyway.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(kIntMax))
      return Expected(path, IntExpectation(min, max), v);
    // The unsigned check above has already turned away values beyond int32, so this conversion
    // cannot wrap a huge number into a small or negative one.
    const int64_t n = v.get<int64_t>();
    if (n < min || n > max) return Expected(path, IntExpectation(min, max), v);
    out = static_cast<int>(n);
    return true;
  }

  // Whole numbers are accepted too. The checks run on the value after narrowing to float, because
  // that is what gets stored: a positive number so small that it becomes 0.f fails a positive
  // range, and one that becomes infinite fails the finite test.
  bool Float(const Json& v, const std::string& path, float& out, FloatRange range = {}) {
    if (!v.is_number()) return Expected(path, FloatExpectation(range), v);
    const float f = static_cast<float>(v.get<double>());
    // This covers the lower bound, and the upper one follows in the next condition. With {true,
    // 100} the value 0 is refused and 100 accepted; with {false, 5} anything from -5 to 5 passes;
    // with {false, 0} any finite number does.
    const bool inRange = range.positive ? f > 0.f : (range.max <= 0 || f >= -range.max);
    if (!std::isfinite(f) || !inRange || (range.max > 0 && f > range.max))
      return Expected(path, FloatExpectation(range), v);
    out = f;
    return true;
  }

  bool Bool(const Json& v, const std::string& path, bool& out) {
    if (!v.is_boolean()) return Expected(path, "true or false", v);
    out = v.get<bool>();
    return true;
  }

  // Emptiness is tested on the stored string without copying it. A string of spaces counts as
  // non-empty.
  bool Text(const Json& v, const std::string& path, std::string& out) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) return Expected(path, "a non-empty string", v);
    out = v.get<std::string>();
    return true;
  }

  // `skip`: a value of the enumeration this field refuses, left out of the list.
  template <class E>
  bool Enum(const Json& v, const std::string& path, E& out, const E* skip = nullptr) {
    // Parsing goes into a local, so a name that is unknown or skipped leaves `out` untouched.
    E parsed{};
    if (v.is_string() && TryParse(v.get_ref<const std::string&>(), parsed) && (skip == nullptr || parsed != *skip)) {
      out = parsed;
      return true;
    }
    return Expected(path, "one of " + NameList<E>(skip), v);
  }

  bool Vec3(const Json& v, const std::string& path, engine::Vec3& out, float max = 0) {
    // The shape is tested before the ranges, so that a wrong length or a non-number is reported
    // for the array as a whole, while a component out of range is reported under its own path,
    // such as "[1]" for y. Components are written one at a time, so after a failure `out` may be
    // partly filled and should be dropped with its record.
    const bool shape = v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
    if (!shape) return Expected(path, "an array of 3 numbers [x, y, z]", v);
    for (size_t i = 0; i < 3; ++i) {
      if (!Float(v[i], Index(path, i), out[static_cast<int>(i)], {false, max})) return false;
    }
    return true;
  }

 private:
  const std::string& file_;
  std::string& error_;
};

enum class Need { Required, Optional };

// One JSON object of a record: refuses unknown fields, reads the known ones by name.
// Every read returns false once the problem has been reported.
class ObjectReader {
 public:
  // Keeps references to the checker and the JSON value, so the document must outlive the reader.
  // Only the path is owned.
  ObjectReader(Checker& c, const Json& v, std::string path) : c_(c), v_(v), path_(std::move(path)) {}

  std::string PathOf(const char* key) const { return Join(path_, key); }
  bool Fail(const char* key, const std::string& what) { return c_.Fail(PathOf(key), what); }

  // The value must be an object whose fields are all in `known`; `expected` names what it should be.
  bool Known(std::initializer_list<const char*> known, const std::string& expected) {
    // Call this before the field reads. On a value that is not an object With finds no field, so a
    // required one would be reported as missing and an optional one would pass unnoticed.
    if (!v_.is_object()) return c_.Expected(path_, expected, v_);
    for (const auto& [key, value] : v_.items()) {
      bool found = false;
      for (const char* k : known) found = found || key == k;
      if (found) continue;
      std::string list;
      for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
      // Refusing unknown names catches a misspelled optional field, which would otherwise quietly
      // keep its default. The message lists the accepted names in the order the caller gave them.
      return c_.Fail(Join(path_, key), "unknown field; expected one of " + list);
    }
    return true;
  }

  // Runs read(value, path) on the field; an absent optional field keeps its default.
  template <class Read>
  bool With(const char* key, Need need, const std::string& expected, Read&& read) {
    // Absence and a bad value are separate cases: an optional field may be left out, but once it
    // is written, `read` applies the full check to it, and a null is refused like any other wrong
    // type.
    const auto it = v_.find(key);
    if (it == v_.end()) {
      // For an optional field the left side is true and nothing is reported; for a required one
      // Fail writes the error and supplies the false.
      return need == Need::Optional || c_.Fail(PathOf(key), "required field missing; expected " + expected);
    }
    return read(*it, PathOf(key));
  }

  bool Int(const char* key, Need need, int& out, int min = kIntMin, int max = kIntMax) {
    return With(key, need, IntExpectation(min, max),
                [&](const Json& f, const std::string& p) { return c_.Int(f, p, out, min, max); });
  }
  bool Float(const char* key, Need need, float& out, FloatRange range = {}) {
    return With(key, need, FloatExpectation(range),
                [&](const Json& f, const std::string& p) { return c_.Float(f, p, out, range); });
  }
  bool Bool(const char* key, Need need, bool& out) {
    return With(key, need, "true or false", [&](const Json& f, const std::string& p) { return c_.Bool(f, p, out); });
  }
  bool Text(const char* key, Need need, std::string& out) {
    return With(key, need, "a non-empty string",
                [&](const Json& f, const std::string& p) { return c_.Text(f, p, out); });
  }
  template <class E>
  bool Enum(const char* key, Need need, E& out, const E* skip = nullptr) {
    // The same `skip` goes to the wording for a missing field and to the check itself, so both
    // messages list the same names.
    return With(key, need, "one of " + NameList<E>(skip),
                [&](const Json& f, const std::string& p) { return c_.Enum(f, p, out, skip); });
  }
  bool Vec3(const char* key, Need need, engine::Vec3& out, float max = 0) {
    return With(key, need, "an array of 3 numbers [x, y, z]",
                [&](const Json& f, const std::string& p) { return c_.Vec3(f, p, out, max); });
  }

  // A non-empty array of at most `most` objects, each read by read(ObjectReader&, T&).
  template <class T, class Read>
  bool List(const char* key, Need need, const std::string& entries, size_t most, std::vector<T>& out, Read&& read) {
    // One text serves both failures, the missing field and the array of the wrong kind or size.
    const std::string expected = "a non-empty array of at most " + std::to_string(most) + " " + entries;
    return With(key, need, expected, [&](const Json& f, const std::string& p) {
      if (!f.is_array() || f.empty() || f.size() > most) return c_.Expected(p, expected, f);
      // Entries collect in a local list, so `out` keeps its earlier content if a later entry
      // fails.
      std::vector<T> items;
      for (size_t i = 0; i < f.size(); ++i) {
        ObjectReader entry(c_, f[i], Index(p, i));
        // Value-initialised, so a field that the entry leaves out holds the default of its type.
        T item{};
        if (!read(entry, item)) return false;
        items.push_back(std::move(item));
      }
      out = std::move(items);
      return true;
    });
  }

 private:
  Checker& c_;
  const Json& v_;
  std::string path_;
};

// The parser's reason is prefixed with the file name here because no Checker exists until the text
// has become a document.
bool ParseDocument(std::string_view text, const std::string& file, Json& out, std::string& error) {
  std::string why;
  if (!ParseStrictJson(text, out, why)) {
    error = OneLine(file + ": " + why);
    return false;
  }
  return true;
}

// ---- Levels ----

std::string CellPath(const TerrainData& cell) {
  // Names a cell by its stored indices, as in "terrainGrid[2][14]" for row 2 and column 14. Those
  // indices must already be filled in, which is why CheckLayout runs after InitializeGrid.
  return Index(Index("terrainGrid", static_cast<size_t>(cell.RowIndex)), static_cast<size_t>(cell.ColumnIndex));
}

bool ReadLaunchers(Checker& c, const Json& v, const std::string& path, TerrainData& cell) {
  // The cell's own container sets the required length, so a shorter list is refused instead of
  // being padded with empty slots.
  const size_t slots = cell.ShipLauncherTypes.size();
  if (!v.is_array() || v.size() != slots)
    return c.Expected(path, "an array of " + std::to_string(slots) + " launcher entries", v);
  for (size_t i = 0; i < slots; ++i) {
    // {} is an empty slot, like a left-out Type.
    ObjectReader entry(c, v[i], Index(path, i));
    if (!entry.Known({"Type"}, "a launcher entry such as {\"Type\": \"Gunner\"}") ||
        !entry.Enum("Type", Need::Optional, cell.ShipLauncherTypes[i].Type))
      return false;
  }
  return true;
}

// The vehicle of a cell with a building stands on its roof: there it has nowhere to dodge to, and a
// bunker or a tower belongs on the ground.
bool CheckRoof(ObjectReader& o, const TerrainData& cell) {
  // Runs after the cell's fields have been read, because it compares three of them. A building
  // with a tank and DodgeCount 0 passes; the same cell with DodgeCount 2 fails, and so does a
  // Tower on the roof.
  if (cell.Building == BuildingType::None) return true;
  const GroundVehicleType v = cell.VehicleType;
  if (v == GroundVehicleType::Bunker || v == GroundVehicleType::Tower)
    return o.Fail("VehicleType", std::string("expected a vehicle that can stand on the roof of the cell's building; got \"") +
                                     ToString(v) + "\"");
  if (cell.DodgeCount > 0)
    return o.Fail("DodgeCount", "expected 0 (the vehicle stands on the roof of the cell's building); got " +
                                    std::to_string(cell.DodgeCount));
  return true;
}

// `launchersWritten` reports whether the cell spells out ShipLauncherTypes, even when every entry
// in it is empty. The finished cell cannot tell an array of empty slots from a field left out, and
// CheckLayout needs that difference.
bool ReadCell(Checker& c, const Json& v, const std::string& path, int row, int column, TerrainData& cell,
              bool& launchersWritten) {
  // Shorthand: a cell holding nothing but its platform type.
  if (v.is_string() && TryParse(v.get_ref<const std::string&>(), cell.PlatformType)) return true;
  // A string that is not a platform name gets past the shorthand and ends here too, so the message
  // offers both forms, the object and the names.
  const std::string expected = "a cell object or one of " + NameList<PlatformType>();
  if (!v.is_object()) return c.Expected(path, expected, v);

  ObjectReader o(c, v, path);
  if (!o.Known({"RowIndex", "ColumnIndex", "PlatformType", "VehicleType", "ShipLauncherTypes", "TroopCount", "Plane",
                "DodgeCount", "Building"},
               expected))
    return false;
  // The indices are rewritten from the position anyway; one that disagrees is a misplaced cell.
  int rowIndex = row, columnIndex = column;
  if (!o.Int("RowIndex", Need::Optional, rowIndex)) return false;
  if (rowIndex != row)
    return o.Fail("RowIndex", "expected " + std::to_string(row) + " (the cell's row); got " + std::to_string(rowIndex));
  if (!o.Int("ColumnIndex", Need::Optional, columnIndex)) return false;
  if (columnIndex != column)
    return o.Fail("ColumnIndex",
                  "expected " + std::to_string(column) + " (the cell's column); got " + std::to_string(columnIndex));

  if (!o.Enum("PlatformType", Need::Optional, cell.PlatformType)) return false;
  // A ship level places its ship by rule, never from a cell; the list names only what a cell takes.
  constexpr GroundVehicleType kBossShip = GroundVehicleType::BossShip;
  // Tested ahead of the ordinary read, which would refuse the name as well but without giving the
  // reason.
  if (const auto it = v.find("VehicleType"); it != v.end() && *it == ToString(kBossShip))
    return o.Fail("VehicleType", "expected one of " + NameList(&kBossShip) +
                                     " (a ship level places its ship by rule, never from a cell); got \"BossShip\"");
  if (!o.Enum("VehicleType", Need::Optional, cell.VehicleType, &kBossShip)) return false;
  // The expected text is empty because With uses it for a missing required field alone, and this
  // field is optional.
  if (!o.With("ShipLauncherTypes", Need::Optional, "", [&](const Json& f, const std::string& p) {
        // Set before the entries are read: the flag records that the field is present, not what it
        // holds.
        launchersWritten = true;
        return ReadLaunchers(c, f, p, cell);
      }))
    return false;
  // The upper limits bound one cell; the total of troops across a level is checked later in
  // CheckPlayable.
  if (!o.Int("TroopCount", Need::Optional, cell.TroopCount, 0, kMaxTroopsPerCell) ||
      !o.Bool("Plane", Need::Optional, cell.Plane) ||
      !o.Int("DodgeCount", Need::Optional, cell.DodgeCount, 0, kMaxDodgeCount) ||
      !o.Enum("Building", Need::Optional, cell.Building))
    return false;
  return CheckRoof(o, cell);
}

// level.rows and level.columns must be read already, and launchersWritten sized to match, since
// the grid is held to those counts. A file with rows 3 needs exactly 3 arrays, each with `columns`
// cells.
bool ReadGrid(Checker& c, const Json& v, LevelData& level, std::vector<std::vector<bool>>& launchersWritten) {
  const std::string rows = std::to_string(level.rows);
  const std::string columns = std::to_string(level.columns);
  if (!v.is_array() || v.size() != static_cast<size_t>(level.rows))
    return c.Expected("terrainGrid", "an array of " + rows + " rows (rows is " + rows + ")", v);
  level.terrainGrid.assign(static_cast<size_t>(level.rows), {});
  for (size_t r = 0; r < v.size(); ++r) {
    const std::string rowPath = Index("terrainGrid", r);
    const Json& row = v[r];
    if (!row.is_array() || row.size() != static_cast<size_t>(level.columns))
      return c.Expected(rowPath, "an array of " + columns + " cells (columns is " + columns + ")", row);
    auto& cells = level.terrainGrid[r];
    // New cells start with their defaults, and ReadCell overwrites the fields that the file names.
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

// A terrain level must be decidable: ground under the plane's start and something to destroy.
bool CheckPlayable(Checker& c, const LevelData& level) {
  // ChosenCell may also return a None cell, which marks a gap, so finding a cell is not enough
  // here: it has to be a Platform.
  const TerrainData* start = ChosenCell(level, 0);
  if (start == nullptr || start->PlatformType != PlatformType::Platform)
    return c.Fail("terrainGrid", "expected a Platform in column 0 (the plane starts over it); got " +
                                     std::string(start == nullptr ? "no cell" : "a gap"));
  int troops = 0, enemies = 0;
  for (int col = 0; col < level.columns; ++col) {
    const TerrainData* cell = ChosenCell(level, col);
    // Cells that are not the chosen one of their column are passed over. CheckLayout has already
    // refused content in them, so nothing written in the file is missed by the count.
    if (cell == nullptr || cell->PlatformType != PlatformType::Platform) continue;
    troops += cell->TroopCount;
    // A vehicle counts as one, each troop as one and a plane as one: a tank with 3 troops and a
    // plane adds 5 enemies and 3 troops. With at most 200 columns of 20 troops the sum stays at
    // 4000 or below, far from overflow.
    enemies += (cell->VehicleType != GroundVehicleType::None) + cell->TroopCount + (cell->Plane ? 1 : 0);
  }
  if (troops > kMaxTroopsPerLevel)
    return c.Fail("terrainGrid", "expected at most " + std::to_string(kMaxTroopsPerLevel) +
                                     " troops in a level; got " + std::to_string(troops));
  if (enemies == 0)
    return c.Fail("terrainGrid",
                  "expected at least one enemy (a vehicle, troops or a plane) on a platform; got none");
  return true;
}

// The limits the generator relies on, and nothing written where it never looks.
bool CheckLayout(Checker& c, const LevelData& level, bool shipLayout,
                 const std::vector<std::vector<bool>>& launchersWritten) {
  // This loop must come first. Once it has passed, ChosenCell finds a cell for each column, and
  // the code below dereferences that result without a null test.
  for (int col = 0; col < level.columns; ++col) {
    if (ChosenCell(level, col) != nullptr) continue;
    // No Platform was found and the bottom cell is not None, so its type is the one that has to
    // change.
    const TerrainData& bottom = level.terrainGrid.back()[static_cast<size_t>(col)];
    return c.Fail(CellPath(bottom) + ".PlatformType", "expected None: column " + std::to_string(col) +
                                                          " has no Platform, so its bottom cell must be a gap; got \"" +
                                                          ToString(bottom.PlatformType) + "\"");
  }
  // The ship takes its launchers from the chosen cell of column 0. In a terrain layout `armed`
  // stays null, and then no cell may carry a launcher.
  const TerrainData* armed = shipLayout ? ChosenCell(level, 0) : nullptr;
  if (armed != nullptr && !launchersWritten[static_cast<size_t>(armed->RowIndex)][0])
    return c.Fail(CellPath(*armed) + ".ShipLauncherTypes",
                  "expected five launcher entries (the ship of a ship layout is armed from this cell); got none");

  for (const auto& row : level.terrainGrid) {
    for (const TerrainData& cell : row) {
      // The stored column index leads back to the one cell that stands for this column; comparing
      // addresses with it tells whether the current cell is that one.
      const TerrainData* chosen = ChosenCell(level, cell.ColumnIndex);
      std::string why;  // why nothing is placed from this cell
      if (shipLayout)
        why = "a ship layout places nothing but its ship";
      else if (chosen->PlatformType == PlatformType::None)
        why = "column " + std::to_string(cell.ColumnIndex) + " is a gap";
      else if (chosen != &cell)
        why = "column " + std::to_string(cell.ColumnIndex) + " is built from " + CellPath(*chosen);
      // An empty reason means that this cell is the Platform its column is built from, and its
      // content is allowed.
      if (!why.empty()) {
        if (cell.VehicleType != GroundVehicleType::None)
          return c.Fail(CellPath(cell) + ".VehicleType",
                        "expected None (" + why + "); got \"" + ToString(cell.VehicleType) + "\"");
        if (cell.TroopCount != 0)
          return c.Fail(CellPath(cell) + ".TroopCount",
                        "expected 0 (" + why + "); got " + std::to_string(cell.TroopCount));
        if (cell.Plane) return c.Fail(CellPath(cell) + ".Plane", "expected false (" + why + "); got true");
        if (cell.Building != BuildingType::None)
          return c.Fail(CellPath(cell) + ".Building",
                        "expected None (" + why + "); got \"" + ToString(cell.Building) + "\"");
      }
      // Its launchers are the ones in use, so the test for stray launchers skips this cell.
      if (&cell == armed) continue;
      for (size_t i = 0; i < cell.ShipLauncherTypes.size(); ++i) {
        if (cell.ShipLauncherTypes[i].Type == ShipLauncherType::None) continue;
        const std::string where = armed != nullptr ? "the ship is armed from " + CellPath(*armed)
                                                   : "only a ship layout arms a ship, from its first column";
        return c.Fail(Index(CellPath(cell) + ".ShipLauncherTypes", i) + ".Type",
                      "expected None (" + where + "); got \"" + ToString(cell.ShipLauncherTypes[i].Type) + "\"");
      }
    }
  }
  // A ship layout has no enemies in its cells, so the demand for at least one on a platform
  // applies to terrain layouts alone.
  return shipLayout || CheckPlayable(c, level);
}

// ---- Plane and weapon records ----

bool ReadItem(ObjectReader& o, int expectedId, ItemData& item) {
  // Requiring ids to follow the table order lets other code find a record at index id - 1, as the
  // daily rewards do with planes. Inserting a record in the middle therefore means renumbering
  // those after it.
  if (!o.Int("id", Need::Required, item.id)) return false;
  if (item.id != expectedId)
    return o.Fail("id", "expected " + std::to_string(expectedId) + " (ids run 1, 2, 3… in table order); got " +
                            std::to_string(item.id));
  return o.Text("displayName", Need::Required, item.displayName) &&
         o.Int("unlockCost", Need::Required, item.unlockCost, 0, kMaxGemCost);
}

bool ReadArmoryUpgrades(ObjectReader& o, ArmoryData& armory) {
  // List refuses an empty array, so a weapon has at least one upgrade level. A cost may be 0, but
  // damage and fire rate must be greater than 0.
  return o.List("upgradeDatas", Need::Required, "upgrade levels", kMaxUpgradeLevels, armory.upgradeDatas,
                [](ObjectReader& e, ArmoryData::ArmoryUpgradeProperties& u) {
                  return e.Known({"NextUpgradeCost", "FireDamageValue", "FireRateValue"}, "an upgrade level object") &&
                         e.Int("NextUpgradeCost", Need::Required, u.NextUpgradeCost, 0, kMaxCoinCost) &&
                         e.Float("FireDamageValue", Need::Required, u.FireDamageValue, {true, kMaxDamage}) &&
                         e.Float("FireRateValue", Need::Required, u.FireRateValue, {true, kMaxFireRate});
                });
}

// Speed, pitch and health share this reader, and the key picks the array. The three lists are
// checked separately and may differ in length.
bool ReadPlaneUpgrades(ObjectReader& o, const char* key, std::vector<PlaneData::PlaneUpgradeProperties>& out) {
  return o.List(key, Need::Required, "upgrade levels", kMaxUpgradeLevels, out,
                [](ObjectReader& e, PlaneData::PlaneUpgradeProperties& u) {
    return e.Known({"UpgradeValue", "NextUpgradeCost"}, "an upgrade level object") &&
           e.Float("UpgradeValue", Need::Required, u.UpgradeValue, {true, kMaxStatistic}) &&
           e.Int("NextUpgradeCost", Need::Required, u.NextUpgradeCost, 0, kMaxCoinCost);
  });
}

bool ReadSlots(ObjectReader& o, std::vector<PlaneArmorySlotConfigData>& out) {
  // Lives for one call, so slot ids must be unique within a plane while two planes may both have a
  // slot 1. Unlike record ids they may skip numbers or come in any order from 1 to 100.
  std::set<int> ids;
  return o.List("slotConfigDatas", Need::Required, "weapon slots", kMaxSlots, out,
                [&](ObjectReader& e, PlaneArmorySlotConfigData& slot) {
                  if (!e.Known({"id", "armoryAttachPositionToPlane", "armorySlotType"}, "a weapon slot object") ||
                      !e.Int("id", Need::Required, slot.id, 1, kMaxSlotId))
                    return false;
                  // insert reports false for an id already present, so the second slot with that
                  // id is the one named in the error.
                  if (!ids.insert(slot.id).second)
                    return e.Fail("id", "expected a slot id not used by another slot of this plane; got " +
                                            std::to_string(slot.id));
                  return e.Vec3("armoryAttachPositionToPlane", Need::Required, slot.armoryAttachPositionToPlane,
                                kMaxAttachOffset) &&
                         e.Enum("armorySlotType", Need::Required, slot.armorySlotType);
                });
}

bool ReadPlane(ObjectReader& o, int expectedId, PlaneData& plane) {
  // The chain stops at the first false, which keeps the first error from being overwritten by a
  // later one. Known stands at the front so that a misspelled field is reported as unknown before
  // its proper name is reported as missing.
  return o.Known({"id", "displayName", "unlockCost", "unlockLevel", "speedUpgradeDatas", "pitchUpgradeDatas",
                  "healthUpgradeDatas", "slotConfigDatas"},
                 "a plane record object") &&
         ReadItem(o, expectedId, plane) && o.Int("unlockLevel", Need::Required, plane.unlockLevel, 0, kMaxUnlockLevel) &&
         ReadPlaneUpgrades(o, "speedUpgradeDatas", plane.speedUpgradeDatas) &&
         ReadPlaneUpgrades(o, "pitchUpgradeDatas", plane.pitchUpgradeDatas) &&
         ReadPlaneUpgrades(o, "healthUpgradeDatas", plane.healthUpgradeDatas) && ReadSlots(o, plane.slotConfigDatas);
}

bool ReadGun(ObjectReader& o, int expectedId, GunData& gun) {
  return o.Known({"id", "displayName", "unlockCost", "upgradeDatas"}, "a gun record object") &&
         ReadItem(o, expectedId, gun) && ReadArmoryUpgrades(o, gun);
}

bool ReadBomb(ObjectReader& o, int expectedId, BombData& bomb) {
  // A bomb is read like a gun with bombType added; a new field must be named in this list as well
  // as read, or files that use it are refused.
  return o.Known({"id", "displayName", "unlockCost", "upgradeDatas", "bombType"}, "a bomb record object") &&
         ReadItem(o, expectedId, bomb) && ReadArmoryUpgrades(o, bomb) &&
         o.Enum("bombType", Need::Required, bomb.bombType);
}

// A non-empty array of records with ids 1, 2, 3… in order.
template <class T, class Read>
bool ParseTable(std::string_view text, const std::string& fileName, const char* records, std::vector<T>& out,
                std::string& error, Read&& read) {
  Json root;
  if (!ParseDocument(text, fileName, root, error)) return false;
  Checker c(fileName, error);
  // The root has no field name, so the path is empty and the message starts right after the file
  // name.
  if (!root.is_array() || root.empty() || root.size() > kMaxRecords)
    return c.Expected("", "a non-empty array of at most " + std::to_string(kMaxRecords) + " " + records, root);
  std::vector<T> table;
  for (size_t i = 0; i < root.size(); ++i) {
    ObjectReader o(c, root[i], Index("", i));
    T record{};
    // The reader receives the id that belongs to this position: the record at index 0 must have id
    // 1, and the one at index 4 id 5.
    if (!read(o, static_cast<int>(i) + 1, record)) return false;
    table.push_back(std::move(record));
  }
  out = std::move(table);
  return true;
}

// ---- Files ----

bool ReadFile(const fs::path& file, const std::string& expected, std::string& text, std::string& error) {
  std::error_code ec;
  // The error_code form does not throw on a file system error; what it found is in the returned
  // status. Missing, not a regular file and unreadable then each get a message of their own.
  const auto status = fs::status(file, ec);
  if (!fs::exists(status)) {
    error = file.generic_string() + ": missing file; expected " + expected;
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = file.generic_string() + ": not a regular file; expected " + expected;
    return false;
  }
  // Binary mode hands the parser the bytes as they are, without newline translation.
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
  // The name must be longer than prefix and suffix together, 11 characters, so at least one
  // character is left for the number.
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // Six digits always fit an int, so std::stoi below cannot throw for being out of range.
  if (digits.size() > 6) return 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return 0;
  }
  const int n = std::stoi(digits);
  // Building the name again rules out other spellings of the same number: "level_7.json" yields 7,
  // but the proper name is "level_07.json", so the result is 0. Without this two files could claim
  // one level.
  return n >= 1 && LevelFileName(n) == name ? n : 0;
}

bool LoadLevels(const fs::path& dir, std::vector<LevelData>& out, std::string& error) {
  const std::string where = dir.generic_string();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    error = where + ": missing folder; expected the layouts level_01.json, level_02.json, …";
    return false;
  }
  // Directory order is unspecified; the map sorts by number, which the gap check and the final
  // order of the levels both rely on.
  std::map<int, fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Dot files, such as those a desktop leaves in folders, are passed over instead of being
    // refused.
    if (name.empty() || name[0] == '.') continue;
    const int n = LevelNumberOf(name);
    if (n == 0) {
      error = it->path().generic_string() + ": unexpected file in the levels folder; expected names like level_01.json";
      return false;
    }
    files[n] = it->path();
  }
  // A failed step ends the loop just as the end of the folder does, so the error code is looked at
  // afterwards to avoid taking a partial list for the full one.
  if (ec) {
    error = where + ": cannot list the folder (" + ec.message() + ")";
    return false;
  }
  // With files 1, 2 and 4 the counter stands at 3 when 4 comes up, and the error names
  // level_03.json as missing and level_04.json as the file that exists.
  int expected = 1;
  for (const auto& [n, path] : files) {
    if (n != expected) {
      error = (dir / LevelFileName(expected)).generic_string() + ": missing file; expected layouts " +
              LevelFileName(1) + ", " + LevelFileName(2) + ", … without gaps (" + LevelFileName(n) + " exists)";
      return false;
    }
    ++expected;
  }
  // There are no gaps at this point, so the number of files equals the highest level number.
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
    // File numbers start at 1 and layout indices at 0, so level_01.json is asked about as index 0.
    // The answer decides which rules CheckLayout applies.
    if (!ParseLevelData(text, path.generic_string(), IsShipLayoutIndex(static_cast<size_t>(n - 1)), level, error))
      return false;
    levels.push_back(std::move(level));
  }
  out = std::move(levels);
  return true;
}

// ---- Challenges ----

constexpr int kMaxGroundRows = 10;
// Upper end of the search for challenge files. LoadChallenges tries no higher number, and its
// folder check then refuses a file numbered 51.
constexpr int kMaxChallenges = 50;

bool ReadRoof(ObjectReader& o, ChallengeRoofData& roof) {
  // Role and offset may be left out and keep their defaults; the offset is limited to -5 to 5.
  return o.Known({"vehicle", "role", "offset"}, "a roof vehicle such as {\"vehicle\": \"GunnerTank\"}") &&
         o.Enum("vehicle", Need::Required, roof.vehicle) && o.Enum("role", Need::Optional, roof.role) &&
         o.Float("offset", Need::Optional, roof.offset, FloatRange{false, 5});
}

bool ReadChallengeObject(ObjectReader& o, ChallengeObjectData& obj) {
  using Kind = ChallengeObjectData::Kind;
  if (!o.Known({"kind", "variant", "count", "role", "column", "offset", "height", "dodge", "onTop"},
               "an object with kind and column"))
    return false;
  std::string kind;
  // Read as plain text because the field mixes three fixed words with the names of vehicles, which
  // no single enumeration covers.
  if (!o.Text("kind", Need::Required, kind)) return false;
  if (kind == "Building") {
    obj.kind = Kind::Building;
  } else if (kind == "Troops") {
    obj.kind = Kind::Troops;
  } else if (kind == "EnemyPlane") {
    obj.kind = Kind::EnemyPlane;
  } else if (TryParse(kind, obj.vehicle) && obj.vehicle != GroundVehicleType::None &&
             obj.vehicle != GroundVehicleType::BossShip) {
    obj.kind = Kind::Vehicle;
  } else {
    // Excludes None from the list of names. NameList can leave out one value, so BossShip is ruled
    // out in the message text instead.
    GroundVehicleType none = GroundVehicleType::None;
    return o.Fail("kind", "expected Building, Troops, EnemyPlane or a vehicle (" + NameList<GroundVehicleType>(&none) +
                              " but BossShip); got \"" + kind + "\"");
  }
  // Of these fields only `column` is required. Its limit here is the widest possible ground;
  // ParseChallengeData later holds it to the ground of the file at hand.
  if (!o.Int("variant", Need::Optional, obj.variant, 0, 2) || !o.Int("count", Need::Optional, obj.count, 1, 8) ||
      !o.Enum("role", Need::Optional, obj.role) || !o.Int("column", Need::Required, obj.column, 0, kMaxColumns - 1) ||
      !o.Float("offset", Need::Optional, obj.offset, FloatRange{false, 9}) ||
      !o.Float("height", Need::Optional, obj.height, FloatRange{true, 200}) ||
      !o.Bool("dodge", Need::Optional, obj.dodge) ||
      !o.List("onTop", Need::Optional, "roof vehicles", 4, obj.onTop, ReadRoof))
    return false;
  // These two rules compare fields with each other, so they wait until the object has been read.
  if (!obj.onTop.empty() && obj.kind != Kind::Building) return o.Fail("onTop", "expected only on a Building");
  if (obj.role != ChallengeRole::Enemy && (obj.kind == Kind::Troops || obj.kind == Kind::EnemyPlane))
    return o.Fail("role", "expected Enemy for troops and enemy planes");
  return true;
}

// Roles of everything in the file, roof vehicles included.
template <class F>
void ForEachRole(const ChallengeData& d, F&& f) {
  // Passes each role along with whether it belongs to a vehicle. A Building with one tank on top
  // gives two calls: false for the building and true for the tank, so an enemy tank on a roof
  // counts as an enemy vehicle while an enemy building does not.
  for (const auto& obj : d.objects) {
    f(obj.role, obj.kind == ChallengeObjectData::Kind::Vehicle);
    for (const auto& roof : obj.onTop) f(roof.role, true);
  }
}

}  // namespace

// Numbers are padded to two digits: 7 gives "challenge_07.json". LoadChallenges uses it both to
// find files and to judge the names it meets in the folder.
std::string ChallengeFileName(int challengeId) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "challenge_%02d.json", challengeId);
  return buffer;
}

// Reads the limits first, then the ground, then the objects, and compares them with each other
// once they are complete. `out` is replaced at the very end, after the role rules have passed.
bool ParseChallengeData(std::string_view text, const std::string& fileName, ChallengeData& out, std::string& error) {
  Json root;
  if (!ParseDocument(text, fileName, root, error)) return false;
  Checker c(fileName, error);
  ObjectReader o(c, root, "");
  ChallengeData d;
  if (!o.Known({"challengeGoalType", "maxDistanceToPassForWin", "maxHeightToPassForWin", "terrainTexture", "ground",
                "objects"},
               "a challenge object with challengeGoalType, the escape limits, ground and objects") ||
      !o.Enum("challengeGoalType", Need::Required, d.challengeGoalType) ||
      !o.Float("maxDistanceToPassForWin", Need::Required, d.maxDistanceToPassForWin, FloatRange{true, 5000}) ||
      !o.Float("maxHeightToPassForWin", Need::Required, d.maxHeightToPassForWin, FloatRange{true, 500}) ||
      !o.Int("terrainTexture", Need::Optional, d.terrainTexture, 0, 7))
    return false;
  if (!o.With("ground", Need::Required, "an array of ground heights in rows", [&](const Json& f, const std::string& p) {
        if (!f.is_array() || f.empty() || f.size() > static_cast<size_t>(kMaxColumns))
          return c.Expected(p, "an array of 1 to " + std::to_string(kMaxColumns) + " ground heights in rows", f);
        // Sized first so that each height can be read straight into its place; a height is a whole
        // number from 1 to 10.
        d.ground.resize(f.size());
        for (size_t i = 0; i < f.size(); ++i)
          if (!c.Int(f[i], Index(p, i), d.ground[i], 1, kMaxGroundRows)) return false;
        return true;
      }))
    return false;
  if (!o.List("objects", Need::Required, "challenge objects", kMaxRecords, d.objects, ReadChallengeObject)) return false;
  // The ground has at least one column by now, so the index of the last one is never negative.
  const float groundEnd = d.ColumnZ(static_cast<int>(d.ground.size()) - 1);
  if (groundEnd < d.maxDistanceToPassForWin)
    return c.Fail("ground", "expected ground up to the escape line at z " + std::to_string(static_cast<int>(d.maxDistanceToPassForWin)) +
                                " (" + std::to_string(d.ground.size()) + " columns end at z " +
                                std::to_string(static_cast<int>(groundEnd)) + ")");
  for (size_t i = 0; i < d.objects.size(); ++i) {
    const auto& obj = d.objects[i];
    // With 40 columns of ground the valid columns are 0 to 39. Without this test an object could
    // be placed where no ground exists.
    if (obj.column >= static_cast<int>(d.ground.size()))
      return c.Fail(Index("objects", i) + ".column", "expected a column of the ground, 0 to " +
                                                          std::to_string(d.ground.size() - 1) + "; got " +
                                                          std::to_string(obj.column));
    // The plane starts at z -100 at the escape height: nothing may stand in its way there.
    if (d.ColumnZ(obj.column) + obj.offset < -60.f)
      return c.Fail(Index("objects", i) + ".column", "expected a column at z -60 or later, clear of the start");
  }
  int targets = 0, protect = 0, enemyVehicles = 0;
  ForEachRole(d, [&](ChallengeRole role, bool vehicle) {
    // A comparison adds 1 when it holds and 0 otherwise. Roof vehicles are counted as well, so the
    // one Target a Destroy challenge needs may stand on a building.
    targets += role == ChallengeRole::Target;
    protect += role == ChallengeRole::Protect;
    enemyVehicles += role == ChallengeRole::Enemy && vehicle;
  });
  // Destroy and Save have opposite needs: the first wants a Target and no Protect, the second a
  // Protect, an enemy vehicle and no Target. A goal of another type has no role rule here.
  if (d.challengeGoalType == ChallengeGoalType::Destroy && (targets == 0 || protect > 0))
    return c.Fail("objects", "a Destroy challenge expects at least one object with role Target and none with role "
                             "Protect; got " + std::to_string(targets) + " Target, " + std::to_string(protect) + " Protect");
  if (d.challengeGoalType == ChallengeGoalType::Save && (protect == 0 || enemyVehicles == 0 || targets > 0))
    return c.Fail("objects", "a Save challenge expects at least one object with role Protect, at least one Enemy "
                             "vehicle and none with role Target; got " + std::to_string(protect) + " Protect, " +
                             std::to_string(enemyVehicles) + " Enemy vehicles, " + std::to_string(targets) + " Target");
  out = std::move(d);
  return true;
}

// Entry 0 is the unlock level of challenge 1, entry 1 that of challenge 2. The count must equal
// `challengeCount`, so adding a challenge file also means adding an entry here; the levels
// themselves need not rise.
bool ParseChallengeUnlockLevels(std::string_view text, const std::string& fileName, size_t challengeCount,
                                std::vector<int>& out, std::string& error) {
  Json root;
  if (!ParseDocument(text, fileName, root, error)) return false;
  Checker c(fileName, error);
  ObjectReader o(c, root, "");
  std::vector<int> levels;
  if (!o.Known({"challengesUnlockLevelInOrder"}, "an object with challengesUnlockLevelInOrder")) return false;
  const std::string expected = "an array of " + std::to_string(challengeCount) + " campaign levels, one per challenge";
  if (!o.With("challengesUnlockLevelInOrder", Need::Required, expected, [&](const Json& f, const std::string& p) {
        if (!f.is_array() || f.size() != challengeCount) return c.Expected(p, expected, f);
        levels.resize(f.size());
        for (size_t i = 0; i < f.size(); ++i)
          if (!c.Int(f[i], Index(p, i), levels[i], 1, 100000)) return false;
        return true;
      }))
    return false;
  out = std::move(levels);
  return true;
}

namespace {
// Works in three steps: load the files by number, check the folder for stray ones, then read the
// unlock levels, whose length depends on how many challenges were loaded.
bool LoadChallenges(const fs::path& dir, AuthoredData& data, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    error = dir.generic_string() + ": missing folder; expected challenge_01.json, … and unlock_levels.json";
    return false;
  }
  std::vector<ChallengeData> challenges;
  for (int id = 1; id <= kMaxChallenges; ++id) {
    const fs::path file = dir / ChallengeFileName(id);
    // The first missing number ends the search without an error. A file beyond the gap is caught
    // by the folder check below.
    if (!fs::exists(file, ec)) break;
    std::string text;
    ChallengeData d;
    if (!ReadFile(file, "a challenge", text, error) || !ParseChallengeData(text, file.generic_string(), d, error))
      return false;
    challenges.push_back(std::move(d));
  }
  if (challenges.empty()) {
    error = (dir / ChallengeFileName(1)).generic_string() + ": missing file; expected at least one challenge";
    return false;
  }
  // Every challenge file is a scene: one left out by a gap in the numbers would never be played.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Names without this prefix are passed over, which is what lets unlock_levels.json live in the
    // same folder.
    if (name.rfind("challenge_", 0) != 0) continue;
    bool listed = false;
    // Compares whole names, so "challenge_1.json" is refused although challenge_01.json was
    // loaded.
    for (int id = 1; id <= static_cast<int>(challenges.size()); ++id) listed = listed || name == ChallengeFileName(id);
    if (!listed) {
      error = it->path().generic_string() + ": unexpected file; expected challenges " + ChallengeFileName(1) +
              " to " + ChallengeFileName(static_cast<int>(challenges.size())) + " without gaps";
      return false;
    }
  }
  const fs::path unlock = dir / "unlock_levels.json";
  std::string text;
  // Unlock levels go straight into `data`, ahead of the challenges themselves; the caller passes a
  // local set that it discards on failure.
  if (!ReadFile(unlock, "the unlock level of each challenge", text, error) ||
      !ParseChallengeUnlockLevels(text, unlock.generic_string(), challenges.size(), data.challengesUnlockLevelInOrder,
                                  error))
    return false;
  data.challenges = std::move(challenges);
  return true;
}
}  // namespace

// Gives "level_07.json" for 7 and "level_120.json" for 120. LevelNumberOf compares against this
// result, so a change of format here changes which files are accepted.
std::string LevelFileName(int level) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "level_%02d.json", level);
  return buffer;
}

// Picks the cell that stands for a whole column: the first Platform from row 0 on, or else the
// last row's cell if it is None, which marks a gap. A column of None, Platform, Underground yields
// row 1. Null means that the column is outside the grid or ends in some other type without having
// a Platform. The pointer refers into level.terrainGrid and is lost when the grid changes.
const TerrainData* ChosenCell(const LevelData& level, int column) {
  if (column < 0 || level.terrainGrid.empty()) return nullptr;
  const auto c = static_cast<size_t>(column);
  for (const auto& row : level.terrainGrid) {
    // The size test keeps a row shorter than the others from being read past its end.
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
  ObjectReader o(c, root, "");
  LevelData level;
  // Rows and columns are read before the grid, wherever they stand in the file, because the flags
  // below and ReadGrid are sized by them. Left out, they keep the defaults of LevelData.
  if (!o.Known({"rows", "columns", "terrainGrid"}, "an object with rows, columns and terrainGrid") ||
      !o.Int("rows", Need::Optional, level.rows, 1, kMaxRows) ||
      !o.Int("columns", Need::Optional, level.columns, 1, kMaxColumns))
    return false;
  // One flag per cell, all false at first. If the file has no grid they stay false, so a ship
  // layout without a grid is refused for lack of launcher entries or a usable column.
  std::vector<std::vector<bool>> launchersWritten(static_cast<size_t>(level.rows),
                                                  std::vector<bool>(static_cast<size_t>(level.columns)));
  if (!o.With("terrainGrid", Need::Optional, "",
              [&](const Json& f, const std::string&) { return ReadGrid(c, f, level, launchersWritten); }))
    return false;
  level.InitializeGrid();  // as when an asset loads: a grid left out is built fresh
  // Needs the indices and the full grid from InitializeGrid, so the two calls cannot be swapped.
  if (!CheckLayout(c, level, shipLayout, launchersWritten)) return false;
  out = std::move(level);
  return true;
}

bool ParsePlaneTable(std::string_view text, const std::string& fileName, std::vector<PlaneData>& out,
                     std::string& error) {
  // ParseTable supplies the record count limits and the running ids, ReadPlane the fields.
  return ParseTable(text, fileName, "plane records", out, error, ReadPlane);
}

bool ParseGunTable(std::string_view text, const std::string& fileName, std::vector<GunData>& out, std::string& error) {
  return ParseTable(text, fileName, "gun records", out, error, ReadGun);
}

bool ParseBombTable(std::string_view text, const std::string& fileName, std::vector<BombData>& out,
                    std::string& error) {
  return ParseTable(text, fileName, "bomb records", out, error, ReadBomb);
}

// `tables` must already hold planes, guns and bombs, since a reward's id is checked against the
// size of the table it points into.
bool ParseDailyRewardTable(std::string_view text, const std::string& fileName, const AuthoredData& tables,
                           std::vector<RewardData>& out, std::string& error) {
  constexpr size_t kMaxDays = 31;
  constexpr int kMaxRewardCount = 100000;
  Json root;
  if (!ParseDocument(text, fileName, root, error)) return false;
  Checker c(fileName, error);
  const std::string expected = "a non-empty array of at most " + std::to_string(kMaxDays) + " daily reward records";
  if (!root.is_array() || root.empty() || root.size() > kMaxDays) return c.Expected("", expected, root);
  std::vector<RewardData> days;
  for (size_t i = 0; i < root.size(); ++i) {
    ObjectReader o(c, root[i], Index("", i));
    RewardData r;
    std::string type, armory;
    const int expectedDay = static_cast<int>(i) + 1;
    // Using the same number as minimum and maximum makes the range check enforce the order: the
    // third record must say day 3.
    if (!o.Known({"day", "rewardType", "count", "armoryType", "id", "itemName"}, "a daily reward record object") ||
        !o.Int("day", Need::Required, r.day, expectedDay, expectedDay) || !o.Text("rewardType", Need::Required, type) ||
        !o.Int("count", Need::Required, r.count, 1, kMaxRewardCount))
      return false;
    if (type == "Coin" || type == "Gem") {
      r.rewardType = type == "Coin" ? RewardType::Coin : RewardType::Gem;
    } else if (type == "Armory") {
      r.rewardType = RewardType::Armory;
      if (!o.Text("armoryType", Need::Required, armory)) return false;
      if (armory != "Bomb" && armory != "Gun") return o.Fail("armoryType", "expected one of Bomb, Gun; got \"" + armory + "\"");
      r.armoryType = armory == "Bomb" ? ArmoryType::Bomb : ArmoryType::Gun;
      // Weapon ids run from 1 to the table size, so with 4 bombs a bomb reward may use ids 1 to 4
      // and an id of 5 is refused.
      const int n = static_cast<int>(r.armoryType == ArmoryType::Bomb ? tables.bombs.size() : tables.guns.size());
      if (!o.Int("id", Need::Required, r.id, 1, n)) return false;
    } else if (type == "Plane") {
      r.rewardType = RewardType::Plane;
      if (!o.Int("id", Need::Required, r.id, 1, static_cast<int>(tables.planes.size()))) return false;
      // Follows the id check, which keeps id - 1 inside the table. The plane's own name is the
      // default, and the optional read below replaces it when the record has an itemName.
      r.itemName = tables.planes[static_cast<size_t>(r.id - 1)].displayName;
      if (!o.Text("itemName", Need::Optional, r.itemName)) return false;
    } else {
      // Unlike the enumerations this text comes from the file unchecked, so line breaks are
      // removed before it is quoted.
      return o.Fail("rewardType", "expected one of Coin, Gem, Armory, Plane; got \"" + OneLine(type) + "\"");
    }
    days.push_back(std::move(r));
  }
  out = std::move(days);
  return true;
}

bool LoadAuthoredData(const std::filesystem::path& assetsDir, AuthoredData& out, std::string& error) {
  // Everything gathers in this local set and is moved out at the end, so on failure the caller
  // keeps the data it had, with the reason in `error`.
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

  // Rules that tie one table to the rest of the game are tested here, after the table parsed,
  // since the parser judges its file alone.
  if (data.guns.size() < kMinGuns) {
    error = guns.generic_string() + ": expected at least " + std::to_string(kMinGuns) +
            " gun records (guns 1 and 2 are given as rewards); got " + std::to_string(data.guns.size());
    return false;
  }
  // The first campaign level fits bomb 1 into slot 1 of plane 1.
  const PlaneArmorySlotConfigData* first = data.planes[0].GetSlotConfigDataBySlotId(1);
  if (first == nullptr || !SlotTakes(first->armorySlotType, ArmoryType::Bomb)) {
    error = planes.generic_string() +
            ": [0].slotConfigDatas: expected a slot with id 1 of type Bomb or Common "
            "(the first level fits bomb 1 there); got " +
            (first == nullptr ? std::string("no slot 1")
                              : std::string("slot 1 of type ") + ToString(first->armorySlotType));
    return false;
  }
  const fs::path hangar = assetsDir / "hangar.json";
  // Comes after planes.json because the planes just loaded are handed to the hangar parser.
  if (!ReadFile(hangar, "a JSON object with the hangar's maximum statistic values", text, error) ||
      !ParseHangarData(text, hangar.generic_string(), data.planes, data.hangar, error))
    return false;
  if (!LoadLocalizationTable(assetsDir, data.localization, error)) return false;
  if (!LoadChallenges(assetsDir / "challenges", data, error)) return false;
  const fs::path daily = assetsDir / "daily_rewards.json";
  // Comes after the weapon and plane tables are complete, because `data` itself is passed in for
  // the id checks.
  if (!ReadFile(daily, "a JSON array of daily reward records", text, error) ||
      !ParseDailyRewardTable(text, daily.generic_string(), data, data.dailyRewards, error))
    return false;
  out = std::move(data);
  return true;
}
