#pragma once
// The game's sound tables: an AudioManager with the level and menu music and the effects by name.
#include <string>

#include "engine/core/World.h"

class AudioManager;
class GameManager;
namespace engine {
class FeedbackPlayer;
}

// Adds an AudioManager (with its three sources) to `scene`; when `music` names a track it starts
// on the scene's first frame. Volumes come from the stored settings.
AudioManager* AddAudio(engine::World& world, engine::Scene& scene, const std::string& music = {});

// A feedback player under `parent` that plays one of the game's sounds by name.
engine::FeedbackPlayer* SoundFeedback(engine::World& world, engine::SceneObject* parent, const char* name,
                                      const char* sound);

// The start click and the win and lose stingers of a level's game manager, under `managerObject`.
void AddGameStingers(engine::World& world, engine::SceneObject* managerObject, GameManager& manager);

// A feedback player under the template object `parent` that plays an effect of the level's
// AudioManager by name; its table caps a burst of one effect (a salvo of kills or shots).
engine::FeedbackPlayer* GameSfxFeedback(engine::World& world, engine::SceneObject* parent, const char* name,
                                        const char* effect, float volume = 1.f);
