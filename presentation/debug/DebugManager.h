#pragma once
// Developer panel of the main menu (debug builds only): currency, level jump, progress reset,
// terrain texture and a frame-rate counter. Its object switches itself off at creation; the panel
// stays hidden until something opens it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

class CurrencyManager;

class DebugManager : public engine::Behaviour<DebugManager> {
 public:
  engine::Ref<CurrencyManager> currencyManager;
  engine::Ref<engine::SceneObject> debugCanvas;
  engine::Ref<engine::ui::Button> debugButton;
  engine::Ref<engine::SceneObject> debugPanel;
  engine::Ref<engine::ui::Text> fpsCounterText;
  engine::Ref<engine::ui::Button> resetButton;
  engine::Ref<engine::ui::Button> debugPanelCloseButton;
  engine::Ref<engine::ui::InputField> levelInputField;
  engine::Ref<engine::ui::Button> playLevelButton;
  engine::MaterialPtr terrainMaterial;
  std::vector<engine::TexturePtr> textures;
  int textureIndex = 0;
  engine::Ref<engine::ui::Button> changeMaterialButton;
  engine::Ref<engine::ui::Button> addGemButton;
  engine::Ref<engine::ui::Button> addCoinButton;
  engine::Ref<engine::ui::Button> notificationButton;
  int notificationIndex = 0;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  void OnClickAddCoinButtonButton();
  void OnClickAddGemButtonButton();
  void SetLevel();
  void OnClickPlayLevelButton();
  void OnClickResetButton();
  void ToggleDebugPanel();
  void OnClickChangeMaterialButton();
  // Posts the next of the test notifications, due seconds later; without the permission, asks.
  void OnClickNotification();

 private:
  engine::Routine DisplayFps();
  bool started_ = false;
};
