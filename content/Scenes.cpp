#include "content/Scenes.h"

#include "content/GameContent.h"

void RegisterScenes(engine::World& world, const GameContent& content) {
  world.AddScene("Loader", [](engine::Scene& s) { BuildLoaderScene(s); });
  world.AddScene("Campaign", [&content](engine::Scene& s) { BuildLevelScene(s, content); });
  world.AddScene("MainMenu", [](engine::Scene& s) { BuildMenuScene(s); });
}
