#pragma once
// The level's pause menu (on its own overlay canvas, so the whole HUD dims evenly) with its
// Controls page; the settings page joins it as one more page.
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

class PauseController;

// `host` carries the controller; the pause button (or null) toggles it.
PauseController* AddPauseMenu(engine::World& w, engine::SceneObject* host, engine::ui::Button* pauseButton);
// A page listing the desktop controls from the live bindings, with a BACK button calling `back`.
engine::SceneObject* AddControlsPage(engine::World& w, engine::ui::RectTransform& parent, std::function<void()> back);
