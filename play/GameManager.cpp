/*
 * Carries the part of a level that campaign and challenge share. OnEnable hooks the plane's
 * construction, its revival and the joystick. The first joystick move starts the level, and the
 * plane's explosion calls the virtual Lose, so the rules of the mode decide what follows. The
 * static flags and events outlive the scene, which is why they are reset on start and unsubscribed
 * on disable.
 */
#include "play/GameManager.h"

#include "engine/core/World.h"
#include "foundation/ServiceLocator.h"
#include "plane/Joystick.h"
#include "plane/Plane.h"
#include "plane/PlaneBuilder.h"
#include "plane/PlaneReviveController.h"

namespace {
// The last level's outcome lasts one run: a fresh start (or a progress reset) forgets it.
const bool kResetAtStart = (engine::World::AddStartupHook([] {
  GameManager::LastGameWin = false;
  GameManager::LastGameWasCampaign = false;
  GameManager::LastGameGotFullWin = false;
  GameManager::GameWasStarted = false;
}), true);

void Play(const engine::Ref<engine::FeedbackPlayer>& f) {
  if (engine::FeedbackPlayer* p = f.Get()) p->Play();
}
}  // namespace

void GameManager::OnCreate() { ServiceLocator::ForSceneOf(*this)->Register<GameManager>(this); }

void GameManager::OnEnable() {
  PlaneBuilder::OnBuiltPlane.Add(this, [this](Plane* p) { InitializePlane(p); });
  PlaneReviveController::OnPlaneRevived.Add(this, [this] { ResetGame(); });
  Joystick::OnJoystickMove.Add(this, [this](engine::Vec2 v) { StartGame(v); });
}

void GameManager::OnDisable() {
  if (Plane* p = plane.Get()) p->OnExplode().RemoveAll(this);
  PlaneBuilder::OnBuiltPlane.RemoveAll(this);
  PlaneReviveController::OnPlaneRevived.RemoveAll(this);
  Joystick::OnJoystickMove.RemoveAll(this);
}

void GameManager::OnStart() {
  LastGameWin = false;
  GameWasStarted = false;
}

void GameManager::InitializePlane(Plane* builtPlane) {
  plane = builtPlane;
  if (builtPlane) builtPlane->OnExplode().Add(this, [this] { Lose(); });
}

void GameManager::StartGame(engine::Vec2) {
  // The joystick keeps reporting moves; only the first may raise OnGameStarted.
  if (gameStarted) return;
  Play(gameStartFeedback);
  gameStarted = true;
  GameWasStarted = true;
  OnGameStarted.Raise();
}

// gameStarted stays true, so a revived plane flies on without a second start signal.
void GameManager::ResetGame() { gameOver = false; }

void GameManager::Win() {
  Play(gameWinFeedback);
  // Set before the event, so listeners read the new outcome.
  LastGameWin = true;
  OnGameWin.Raise();
}

void GameManager::Lose() {
  Play(gameLoseFeedback);
  LoseGame();
}

// Separate from Lose so that a mode can raise the loss without the feedback.
void GameManager::LoseGame() {
  LastGameWin = false;
  OnGameLose.Raise();
}
