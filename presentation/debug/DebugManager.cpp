/*
 * Connects the panel's widgets to handlers that change currency, the stored level, saved
 * preferences, the scene or the terrain texture. OnCreate binds whichever widgets are set and
 * OnDestroy unbinds them, while a routine begun in OnStart refreshes the frame-rate text.
 */
#include "presentation/debug/DebugManager.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/DataUtility.h"
#include "foundation/LevelDataHandler.h"
#include "menu/CurrencyManager.h"

void DebugManager::OnCreate() {
  // Skips a button that is not set, so a panel may leave some out.
  auto bind = [this](const engine::Ref<engine::ui::Button>& b, void (DebugManager::*fn)()) {
    if (engine::ui::Button* button = b.Get()) button->onClick.Add(this, [this, fn] { (this->*fn)(); });
  };
  bind(addCoinButton, &DebugManager::OnClickAddCoinButtonButton);
  bind(addGemButton, &DebugManager::OnClickAddGemButtonButton);
  bind(playLevelButton, &DebugManager::OnClickPlayLevelButton);
  bind(resetButton, &DebugManager::OnClickResetButton);
  bind(debugButton, &DebugManager::ToggleDebugPanel);
  bind(debugPanelCloseButton, &DebugManager::ToggleDebugPanel);
  bind(changeMaterialButton, &DebugManager::OnClickChangeMaterialButton);
  bind(notificationButton, &DebugManager::OnClickNotification);
  if (engine::ui::InputField* f = levelInputField.Get()) f->onEndEdit.Add(this, [this](const std::string&) { SetLevel(); });
  // Comes last, so the listeners are already in place when the object is switched on.
  GetObject().SetActive(false);
}

void DebugManager::OnStart() {
  // A second start would otherwise run another frame-rate loop beside the first.
  if (started_) return;
  started_ = true;
  StartRoutine(DisplayFps());
}

void DebugManager::OnDestroy() {
  // This list must match the buttons bound in OnCreate; one left out would keep a listener that
  // captures this.
  for (const auto* b : {&addCoinButton, &addGemButton, &playLevelButton, &resetButton, &debugButton,
                        &debugPanelCloseButton, &changeMaterialButton, &notificationButton})
    if (engine::ui::Button* button = b->Get()) button->onClick.RemoveAll(this);
  if (engine::ui::InputField* f = levelInputField.Get()) f->onEndEdit.RemoveAll(this);
}

void DebugManager::OnClickAddCoinButtonButton() {
  if (CurrencyManager* c = currencyManager.Get()) c->AddCoin(1000);
}

void DebugManager::OnClickAddGemButtonButton() {
  if (CurrencyManager* c = currencyManager.Get()) c->AddGem(100);
}

void DebugManager::SetLevel() {
  const engine::ui::InputField* f = levelInputField.Get();
  if (!f) return;
  const std::string& text = f->GetText();
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  const long v = std::strtol(begin, &end, 10);
  // Text that is not a number stores 0, which the level store reads back as level 1.
  if (end == begin || *end != '\0') {
    // Empty text and a partly numeric "12a" both end up here.
    LevelDataHandler::SetCurrentLevel(0);
    return;
  }
  // "0" and "-3" are refused and leave the stored level alone. The INT_MAX test matters where long
  // is wider than int, since the cast below would change the value.
  if (errno == ERANGE || v < 1 || v > INT_MAX) {
    engine::Log::Warning("Debug: level \"" + text + "\" refused; expected a level of 1 or more");
    return;
  }
  LevelDataHandler::SetCurrentLevel(static_cast<int>(v));
}

void DebugManager::OnClickPlayLevelButton() { GetWorld().LoadScene(1); }

void DebugManager::OnClickResetButton() {
  // Deleted before the restart, so the first scene starts from cleared preferences.
  DataUtility::DeleteAllPlayerPrefs();
  GetWorld().RestartFromScene(0);
}

void DebugManager::ToggleDebugPanel() {
  if (engine::SceneObject* p = debugPanel.Get()) p->SetActive(!p->ActiveSelf());
}

void DebugManager::OnClickChangeMaterialButton() {
  if (textures.empty()) {
    engine::Log::Warning("Debug: no terrain textures to switch between");
    return;
  }
  // Steps before applying, so with three textures and a start at 0 the presses give 1, 2, 0.
  textureIndex = (textureIndex + 1) % static_cast<int>(textures.size());
  if (terrainMaterial) terrainMaterial->SetTexture("_BaseMap", textures[static_cast<size_t>(textureIndex)]);
}

engine::Routine DebugManager::DisplayFps() {
  while (true) {
    // Real seconds and the unscaled delta keep the counter independent of the game's time scale.
    // It shows the rate of one sampled frame, not an average: 0.02 s gives 50.
    co_await engine::RealSeconds(1.f);
    const float dt = GetWorld().GetTime().unscaledDeltaTime;
    if (dt <= 0.f || !std::isfinite(dt)) continue;  // a frame of no length has no rate
    if (engine::ui::Text* t = fpsCounterText.Get()) t->SetText(std::to_string(std::lround(1.f / dt)));
  }
}
