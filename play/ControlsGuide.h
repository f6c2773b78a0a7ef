#pragma once
// What the desktop controls are, written from the live key bindings (so a rebinding shows at once):
// the Controls page of the pause menu and settings, and the first level's hint line.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace engine {
class Input;
}

struct ControlsLine {
  std::string keys;  // "Up / W"
  std::string what;  // "climb (hold)"
};

std::vector<ControlsLine> ControlsLines(const engine::Input& input);
// One short line for the first level: "Up/W Down/S climb and dive · Left/A Right/D turn · Space bomb · Escape pause".
std::string ControlsHintLine(const engine::Input& input);

// Fills two text columns (keys, actions) from the bindings whenever the page is shown.
class ControlsPageController : public engine::Behaviour<ControlsPageController> {
 public:
  engine::Ref<engine::ui::Text> keysText, actionsText;
  void OnEnable() override;
};

// The first level's controls hint: shown until a little after the start, on level 1 only.
class ControlsHintController : public engine::Behaviour<ControlsHintController> {
 public:
  engine::Ref<engine::ui::Text> text;
  engine::Ref<engine::SceneObject> panel;  // hidden on other levels and once the hint has been read
  float secondsAfterStart = 8;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
};
