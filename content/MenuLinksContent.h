#pragma once
// The menu's rate-us, share, cross-promotion and social pages: their buttons down the right edge,
// their pop-up panels, the settings panel's privacy and support buttons, and the review and share
// services they call.
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/LinkSettings.h"

class MenuUIManager;

struct MenuLinksInputs {
  engine::ui::RectTransform* safe = nullptr;      // the menu's safe area
  engine::ui::RectTransform* settings = nullptr;  // the settings panel
  engine::SceneObject* screens = nullptr;         // where the services' components go
  MenuUIManager* menu = nullptr;
  LinkSettings links;
  std::string rewardGunName;  // the star reward's gun, as the reward row names it
};

// Fills the menu's fields; the texts the code writes (or that are names) are returned so the scene
// keeps them out of the language table.
void AddMenuLinks(engine::World& w, const MenuLinksInputs& in, std::vector<engine::ui::Text*>& keepAsWritten);
