/*
 * Builds the scene's AudioManager and the feedback players that trigger sounds. AddAudio creates
 * the manager with three sources, fills its music and effect tables from stock clips, sets the
 * volumes and can schedule a track for the scene's start. SoundFeedback binds a loaded clip
 * straight to a feedback step, while GameSfxFeedback stores an effect name and lets PlayGameSfx
 * find the manager when the step runs, so those names refer to entries of AddAudio's effect table.
 */
#include "content/AudioContent.h"

#include <memory>
#include <string>

#include "engine/audio/StockSounds.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "foundation/ServiceLocator.h"
#include "foundation/SettingsDataHandler.h"
#include "play/GameManager.h"
#include "presentation/AudioManager.h"

namespace {
// Starts the scene's music once every object of the scene exists.
class MusicOnStart : public engine::Behaviour<MusicOnStart> {
 public:
  engine::Ref<AudioManager> audio;
  std::string music;
  void OnStart() override {
    if (AudioManager* a = audio.Get()) a->PlayMusic(music);
  }
};

engine::AudioClipPtr Stock(const char* name) {
  return engine::LoadStockSound(engine::Paths::Sounds().string(), name);
}

// A cap of 0 leaves limitCount false; Effect("Coin", "coin", 4, 0.08f) turns it on with countLimit
// 4 and waitingTime 0.08. A stock sound that does not load still gives a table entry, with an
// empty clip list.
SFX Effect(const char* name, const char* stock, int cap = 0, float window = 0) {
  SFX s;
  s.audioClipName = name;
  if (auto clip = Stock(stock)) s.audioClip.push_back(clip);
  s.limitCount = cap > 0;
  s.countLimit = cap;
  s.waitingTime = window;
  return s;
}

// Plays through the AudioManager of the target's scene, found when the step runs.
class PlayGameSfx final : public engine::FeedbackAction {
 public:
  PlayGameSfx(std::string effect, float volume) : effect_(std::move(effect)), volume_(volume) {}
  std::unique_ptr<engine::FeedbackAction> Instance() const override { return std::make_unique<PlayGameSfx>(*this); }
  void Begin(engine::SceneObject* target) override {
    AudioManager* audio = nullptr;
    // The scene is reached through the target's first component, so a null target or one without
    // components skips this lookup. If audio is still null afterwards the global instance is
    // tried, and with neither the step stays silent.
    if (target && !target->Components().empty())
      ServiceLocator::ForSceneOf(*target->Components().front())->TryGet<AudioManager>(audio);
    if (!audio) audio = AudioManager::Instance();
    if (audio) audio->PlayInGameSFX(effect_, volume_);
  }

 private:
  std::string effect_;
  float volume_;
};

engine::AudioSource* Source(engine::Scene& scene, engine::SceneObject* parent, const char* name, engine::AudioGroup g) {
  auto* s = scene.CreateObject(name, parent)->AddComponent<engine::AudioSource>();
  s->SetGroup(g);
  return s;
}
}  // namespace

AudioManager* AddAudio(engine::World&, engine::Scene& scene, const std::string& music) {
  engine::SceneObject* root = scene.CreateObject("AudioManager");
  // The object stays inactive while its sources, tables and volumes are filled in, and is switched
  // on as the last step before returning.
  root->SetActive(false);
  auto* audio = root->AddComponent<AudioManager>();
  audio->musicAudioSource = Source(scene, root, "Music", engine::AudioGroup::Music);
  audio->sfxAudioSource = Source(scene, root, "Sfx", engine::AudioGroup::Sfx);
  audio->gameSfxAudioSource = Source(scene, root, "GameSfx", engine::AudioGroup::Sfx);

  Music menu;
  menu.audioClipName = "Menu";
  menu.audioClips = Stock("music_menu");
  Music battle;
  battle.audioClipName = "Battle";
  battle.audioClips = Stock("music_battle");
  audio->musicSounds = {menu, battle};

  // Caps keep a burst of kills or hits in one frame from stacking into a roar.
  audio->sfxSounds = {
      Effect("Click", "click"),
      Effect("Coin", "coin", 4, 0.08f),
      Effect("Gun", "gun_burst", 3, 0.1f),
      Effect("Cannon", "cannon", 2, 0.15f),
      Effect("Hit", "hit", 3, 0.1f),
      Effect("Explosion", "explosion", 3, 0.25f),
      Effect("BombDrop", "bomb_whistle", 2, 0.3f),
      Effect("MissileLaunch", "missile_launch", 2, 0.2f),
      Effect("Win", "win_stinger"),
      Effect("Lose", "lose_stinger"),
  };
  // Stored volumes read 0.5 until first set; the sound manager plays them at twice that, so do we.
  audio->SetMusicVolume(2 * SettingsDataHandler::GetMusicVolume());
  // A stored 0.5 is passed on as 1.0 and a stored 1.0 as 2.0.
  audio->SetSoundVolume(2 * SettingsDataHandler::GetSfxVolume());
  audio->ToggleInGameAudioSourceVolume(true);
  // An empty name adds no starter, so this function starts no track.
  if (!music.empty()) {
    auto* starter = root->AddComponent<MusicOnStart>();
    starter->audio = audio;
    starter->music = music;
  }
  root->SetActive(true);
  return audio;
}

engine::FeedbackPlayer* SoundFeedback(engine::World& w, engine::SceneObject* parent, const char* name, const char* sound) {
  engine::SceneObject* o = w.CreateObject(name, parent);
  auto* f = o->AddComponent<engine::FeedbackPlayer>();
  // A sound that does not load adds no step: the caller still gets a player, but one with nothing
  // to play.
  if (auto clip = engine::LoadStockSound(engine::Paths::Sounds().string(), sound))
    f->AddStep(engine::FeedbackStep::PlaySound(clip));
  return f;
}

void AddGameStingers(engine::World& w, engine::SceneObject* managerObject, GameManager& manager) {
  manager.gameStartFeedback = SoundFeedback(w, managerObject, "StartFeedback", "click");
  manager.gameWinFeedback = SoundFeedback(w, managerObject, "WinFeedback", "win_stinger");
  manager.gameLoseFeedback = SoundFeedback(w, managerObject, "LoseFeedback", "lose_stinger");
}

engine::FeedbackPlayer* GameSfxFeedback(engine::World& w, engine::SceneObject* parent, const char* name,
                                        const char* effect, float volume) {
  // The player belongs to the template world, so its step carries just the effect name and volume
  // and leaves the manager lookup to Begin.
  auto* f = w.Templates().CreateObject(name, parent)->AddComponent<engine::FeedbackPlayer>();
  f->AddStep(engine::FeedbackStep::Run(std::make_shared<PlayGameSfx>(effect, volume)).Named(effect));
  return f;
}
