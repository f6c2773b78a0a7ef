#pragma once
// Scene 0: shows the loading screen, then opens the campaign level at the stored level.
#include "engine/core/Component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class SceneLoader : public engine::Behaviour<SceneLoader> {
 public:
  engine::Ref<engine::ui::Image> loadBarFill;
  engine::Ref<engine::ui::Text> percentageText;
  bool isLevelGenerationCompleted = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  engine::Routine Load();
};
