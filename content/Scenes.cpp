/*
 * Fills the world with object templates, then registers the scenes under their names. The template
 * step writes its results into the shared content, which the level, menu and challenge builders
 * receive by reference when their scene is built. That content object must therefore outlive the
 * registered builders.
 */
#include "content/Scenes.h"

#include "content/ChallengeListContent.h"
#include "menu/MenuChallengeList.h"
#include "menu/MenuUIManager.h"
#include "content/EnemyTemplates.h"
#include "content/DebugContent.h"
#include "content/GameContent.h"
#include "content/LocalizationContent.h"
#include "content/Models.h"

#include <string>

void BuildGameTemplates(engine::World& world, GameContent& content) {
  BuildTerrainTemplates(world, content);
  BuildPlaneTemplates(world, content);
  BuildWeaponTemplates(world, content);
  BuildMenuTemplates(world, content);
  content.enemies = BuildEnemyTemplates(world);
  AddEnemyPools(content);
  content.backdrop = content::BuildBackdrop(world, world.CreateTemplate("Backdrop"));
  BuildLocalizationTemplate(world, content.data.localization);
  BuildDebugTemplates(world, content);
}

void RegisterScenes(engine::World& world, const GameContent& content) {
  world.AddScene("Loader", [](engine::Scene& s) { BuildLoaderScene(s); });
  world.AddScene("Campaign", [&content](engine::Scene& s) { BuildLevelScene(s, content); });
  world.AddScene("MainMenu", [&content](engine::Scene& s) {
    BuildMenuScene(s, content);
    MenuChallengeList* list = AddMenuChallenges(s, content);
    // Closing the list may ask for a rating after a won challenge.
    if (auto* menu = s.GetWorld().FindFirst<MenuUIManager>(); menu && list) menu->challengeBackButton = list->challengeBackButton;
  });
  // The id is captured by value because the loop variable is gone by the time the builder runs.
  // With 4 challenges the names go from Challenge1 to Challenge4, at build indexes 3 to 6.
  for (int id = 1; id <= static_cast<int>(content.data.challenges.size()); ++id)
    world.AddScene("Challenge" + std::to_string(id), [&content, id](engine::Scene& s) { BuildChallengeScene(s, content, id); });
}
