#include "content/Scenes.h"

void RegisterScenes(engine::World&) {
  // The loader, campaign, menu and challenge scenes are added here as they are built.
}
