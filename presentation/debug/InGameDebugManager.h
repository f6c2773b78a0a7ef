#pragma once
// Developer panel of the level scene (debug builds only): live plane speed and turn rate.
#include "engine/core/Component.h"
#include "engine/ui/Widgets.h"

class InGameDebugManager : public engine::Behaviour<InGameDebugManager> {
 public:
  engine::Ref<engine::ui::InputField> speedInputField;
  engine::Ref<engine::ui::InputField> pitchInputField;

  void OnCreate() override;
  void OnDestroy() override;
  void OnSpeedChanged(const std::string& text);
  void OnPitchChanged(const std::string& text);

  // The field as a real number, 0 when it is not one; false (with a warning) for a value no plane
  // can fly with: not finite or below 0.
  static bool ParseRate(const std::string& text, const char* what, float& out);
};
