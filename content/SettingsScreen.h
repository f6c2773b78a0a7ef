#pragma once
// The settings screen (volumes, display, keys, reset progress), shown from the pause menu and the
// main menu; `back` closes it.
#include <functional>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

engine::SceneObject* AddSettingsPage(engine::World& w, engine::ui::RectTransform& parent, std::function<void()> back,
                                     std::function<void()> showControls);
