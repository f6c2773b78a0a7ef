#pragma once
// Desktop-only settings: the window (fullscreen, vsync), the frame-rate cap and the key bindings
// of steering, bomb and pause. Kept in desktop_settings.json in the data folder (replaced
// atomically), never in the preference store's key table. Bad values read as their defaults, each
// with one warning line.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {
class World;
}

struct DesktopSettings {
  static constexpr const char* kFileName = "desktop_settings.json";
  static constexpr std::array<int, 4> kFrameCaps = {30, 60, 120, 0};  // 0: uncapped
  static constexpr std::array<engine::Action, 6> kRebindable = {
      engine::Action::SteerUp, engine::Action::SteerDown, engine::Action::SteerLeft,
      engine::Action::SteerRight, engine::Action::Bomb, engine::Action::Pause};

  bool fullscreen = false;
  bool vsync = true;
  int frameCap = 60;
  // Keys per rebindable action, in kRebindable order; empty: the game's defaults.
  std::array<std::vector<engine::Key>, kRebindable.size()> keys;

  static std::filesystem::path Path();  // in the data folder
  // Reads the file (absent: defaults, silently).
  static DesktopSettings Load(const std::filesystem::path& path);
  static DesktopSettings Parse(const std::string& text);
  std::string ToJson() const;
  bool Save(const std::filesystem::path& path, std::string& error) const;
  // Pushes the settings into the engine: bindings, the window's requests, the frame cap.
  void Apply(engine::World& world) const;
  // The keys as the input now has them (so a save keeps defaults as they are).
  void TakeKeys(const engine::Input& input);
};
