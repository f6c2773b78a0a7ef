#pragma once
// The level manager both modes share: waits for the first joystick drag to start the level,
// raises start, win and lose, and leaves flags behind for the next scene.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/feedback/FeedbackPlayer.h"

class Plane;

class GameManager : public engine::Component {
 public:
  bool gameOver = false;
  bool gameStarted = false;
  engine::Ref<Plane> plane;
  engine::Ref<engine::FeedbackPlayer> gameStartFeedback, gameWinFeedback, gameLoseFeedback;

  bool GameStarted() const { return gameStarted; }
  bool GameOver() const { return gameOver; }

  static inline bool LastGameWin = false;
  static inline bool LastGameWasCampaign = false;
  static inline bool LastGameGotFullWin = false;
  static inline bool GameWasStarted = false;

  static inline engine::Event<> OnGameStarted{"GameManager.OnGameStarted"};
  static inline engine::Event<> OnGameWin{"GameManager.OnGameWin"};
  static inline engine::Event<> OnGameLose{"GameManager.OnGameLose"};

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  virtual void Win();
  virtual void Lose();

  void InitializePlane(Plane* builtPlane);
  void StartGame(engine::Vec2 vector);
  void ResetGame();
  void LoseGame();
};
