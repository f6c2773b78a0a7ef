#pragma once
// The developer panels, in debug builds only (PROPWASH_DEBUG_PANELS); a release build has none and
// these do nothing.
namespace engine {
class Scene;
class World;
}  // namespace engine
struct GameContent;

#if PROPWASH_DEBUG_PANELS
inline constexpr bool kDebugPanelsBuilt = true;
// The template the menu's panel is copied from: the terrain look it switches between.
void BuildDebugTemplates(engine::World& world, const GameContent& content);
// The menu's DebugManager with its canvas and panel (switched off until opened).
void AddDebugPanel(engine::Scene& scene);
// The level's speed and pitch fields (hidden until opened).
void AddInGameDebugPanel(engine::Scene& scene);
// Opens the panels of the scene just loaded (--debug-panel).
void OpenDebugPanels(engine::World& world);
#else
inline constexpr bool kDebugPanelsBuilt = false;
inline void BuildDebugTemplates(engine::World&, const GameContent&) {}
inline void AddDebugPanel(engine::Scene&) {}
inline void AddInGameDebugPanel(engine::Scene&) {}
inline void OpenDebugPanels(engine::World&) {}
#endif
