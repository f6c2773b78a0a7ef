#pragma once
// Reading the UI from outside (scripts, tests, tools): objects by their name path from a scene
// root, and one JSON object with the state of every named UI object of the loaded scenes.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine::ui {

// Marks a scene object whose world position the dump reports (a camera, a model carrier).
class DumpPosition : public Behaviour<DumpPosition> {};

// "Menu/TopBar/CoinText": the chain of names from a root of the active or the persistent scene.
// Inactive objects are found too; nullptr when a name is missing.
SceneObject* FindByPath(World& world, std::string_view path);
std::string PathOf(const SceneObject& object);

// {"PATH": {"active": …, "interactable": …, "raycast": …, "text": …, "font": …, "value": …,
// "min": …, "max": …, "fill": …, "position": [x, y, z], "localPosition": …, "rotation": [Euler degrees],
// and for a marked UI object "anchoredPosition": [x, y], "sizeDelta": [w, h]}, …} with the keys that apply.
std::string DumpUiJson(World& world);

}  // namespace engine::ui
