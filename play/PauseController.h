#pragma once
// The pause menu of every level: the pause button, Escape or a gamepad's Start stop the level's
// scaled time and bring up the menu (resume, restart, settings, controls, quit to the menu).
// Escape on an open page (settings, controls) goes back to the menu; on the menu it resumes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class PauseController : public engine::Behaviour<PauseController> {
 public:
  engine::Ref<engine::SceneObject> pausedPanel;  // the whole overlay, shown while paused
  engine::Ref<engine::SceneObject> menuBox;      // the menu's own buttons, hidden while a page is open
  std::vector<engine::Ref<engine::SceneObject>> pages;  // settings, controls: one open at a time

  bool Paused() const { return paused_; }
  void Toggle();
  void Pause();
  void Resume();
  void Restart();     // the same level from its start
  void QuitToMenu();  // the main menu
  void OpenPage(engine::SceneObject* page);
  void ClosePages();  // back to the menu
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  bool PageOpen() const;
  bool paused_ = false;
  float resumeScale_ = 1;
};
