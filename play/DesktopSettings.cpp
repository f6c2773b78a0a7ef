/*
 * Moves the desktop settings between their JSON file, this struct and the engine. Load reads the
 * text and Parse checks it value by value, so one bad entry costs only its own default. Apply
 * pushes the result into the input, the screen requests and the frame rate. On the way back,
 * TakeKeys copies the live bindings in and Save writes what ToJson produces. An empty key list
 * means "not set" throughout: Parse leaves it, ToJson omits it and Apply skips it.
 */
#include "play/DesktopSettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/SafeFile.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace {
// Bind takes keys and pad buttons together, so Apply needs the buttons of each rebindable action
// at hand.
std::vector<engine::GamepadButton> PadButtonsOf(engine::Action a) {
  using engine::GamepadButton;
  switch (a) {
    case engine::Action::SteerUp: return {GamepadButton::DpadUp};
    case engine::Action::SteerDown: return {GamepadButton::DpadDown};
    case engine::Action::SteerLeft: return {GamepadButton::DpadLeft};
    case engine::Action::SteerRight: return {GamepadButton::DpadRight};
    case engine::Action::Bomb: return {GamepadButton::A};
    case engine::Action::Pause: return {GamepadButton::Start};
    default: return {};
  }
}
}  // namespace

std::filesystem::path DesktopSettings::Path() { return engine::Paths::Data() / kFileName; }

DesktopSettings DesktopSettings::Load(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  std::string text;
  char buf[4096];
  // Reading stops at 1 MiB, which is 256 full chunks; the text of a longer file is cut there.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 20);) text.append(buf, n);
  std::fclose(f);
  return Parse(text);
}

DesktopSettings DesktopSettings::Parse(const std::string& text) {
  DesktopSettings s;
  // With exceptions turned off, broken JSON comes back as a discarded value, which the object test
  // below also catches.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    engine::Log::Warning(std::string(kFileName) + ": not a JSON object; using the default settings");
    return s;
  }
  auto flag = [&](const char* name, bool& out) {
    if (!j.contains(name)) return;
    if (j[name].is_boolean()) {
      out = j[name].get<bool>();
    } else {
      engine::Log::Warning(std::string(kFileName) + ": " + name + ": expected true or false; using the default");
    }
  };
  flag("fullscreen", s.fullscreen);
  flag("vsync", s.vsync);
  if (j.contains("frame_cap")) {
    const auto& v = j["frame_cap"];
    // -1 is not among kFrameCaps, so text or a fraction ends in the same warning as an unlisted
    // number such as 45.
    const int cap = v.is_number_integer() ? v.get<int>() : -1;
    if (std::find(kFrameCaps.begin(), kFrameCaps.end(), cap) != kFrameCaps.end()) {
      s.frameCap = cap;
    } else {
      engine::Log::Warning(std::string(kFileName) + ": frame_cap: expected 30, 60, 120 or 0; using 60");
    }
  }
  if (j.contains("keys") && j["keys"].is_object()) {
    for (size_t i = 0; i < kRebindable.size(); ++i) {
      const char* name = engine::ActionName(kRebindable[i]);
      if (!j["keys"].contains(name)) continue;
      const auto& list = j["keys"][name];
      std::vector<engine::Key> keys;
      if (list.is_array())
        for (const auto& k : list)
          if (k.is_string() && engine::KeyFromName(k.get<std::string>()) != engine::Key::Unknown)
            keys.push_back(engine::KeyFromName(k.get<std::string>()));
      // Unknown names were dropped before this count: one good and one unknown name keep the good
      // one, while five good names are refused.
      if (keys.empty() || keys.size() > 4) {
        engine::Log::Warning(std::string(kFileName) + ": keys." + name + ": expected 1 to 4 key names; using the default keys");
        continue;
      }
      s.keys[i] = keys;
    }
  }
  return s;
}

std::string DesktopSettings::ToJson() const {
  nlohmann::json j;
  j["fullscreen"] = fullscreen;
  j["vsync"] = vsync;
  j["frame_cap"] = frameCap;
  nlohmann::json k = nlohmann::json::object();
  for (size_t i = 0; i < kRebindable.size(); ++i) {
    // Left out rather than written as an empty list, which Parse would answer with a warning.
    if (keys[i].empty()) continue;
    nlohmann::json list = nlohmann::json::array();
    for (engine::Key key : keys[i]) list.push_back(engine::KeyName(key));
    k[engine::ActionName(kRebindable[i])] = list;
  }
  j["keys"] = k;
  return j.dump(2) + "\n";
}

bool DesktopSettings::Save(const std::filesystem::path& path, std::string& error) const {
  // The error code is not looked at; the result rests on the write alone.
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  return engine::WriteFileAtomically(path, ToJson(), error);
}

void DesktopSettings::Apply(engine::World& world) const {
  if (auto* input = world.GetSubsystem<engine::Input>())
    for (size_t i = 0; i < kRebindable.size(); ++i)
      if (!keys[i].empty()) input->Bind(kRebindable[i], keys[i], PadButtonsOf(kRebindable[i]));
  engine::Screen::Requested().fullscreen = fullscreen;
  engine::Screen::Requested().vsync = vsync;
  world.GetTime().targetFrameRate = frameCap;
}

void DesktopSettings::TakeKeys(const engine::Input& input) {
  // Overwrites all the lists, so a later ToJson writes every action that has a key.
  for (size_t i = 0; i < kRebindable.size(); ++i) keys[i] = input.KeysOf(kRebindable[i]);
}
