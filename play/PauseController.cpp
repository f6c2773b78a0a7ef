/*
 * Stops a level by setting the world's time scale to 0 and later puts back the scale it found. The
 * pause action toggles this state, except that with a page open it only closes that page. Both
 * ways out of the level resume first, then load a scene.
 */
#include "play/PauseController.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "foundation/ServiceLocator.h"
#include "play/GameManager.h"
#include "services/AdManager.h"

namespace {
constexpr int kMainMenuScene = 2;
}

void PauseController::Toggle() {
  if (paused_) {
    Resume();
  } else {
    Pause();
  }
}

void PauseController::Pause() {
  // A second pause would read the scale of 0 and save 1, losing a slow motion of, say, 0.5.
  if (paused_) return;
  // The end panels and a full-screen ad have their own ways out; a pause on top would only hide them.
  GameManager* gm = nullptr;
  if (ServiceLocator::ForSceneOf(*this)->TryGet<GameManager>(gm) && gm && gm->GameOver()) return;
  AdManager* ads = nullptr;
  if (ServiceLocator::Global(GetWorld())->TryGet<AdManager>(ads) && ads && ads->IsFullScreenAdOnScreen()) return;
  engine::Time& time = GetWorld().GetTime();
  paused_ = true;
  // A level that already stood at 0 resumes at 1, so resuming cannot leave it frozen.
  resumeScale_ = time.timeScale > 0 ? time.timeScale : 1.f;
  time.timeScale = 0;
  ClosePages();
  if (engine::SceneObject* p = pausedPanel.Get()) p->SetActive(true);
}

void PauseController::Resume() {
  if (!paused_) return;
  paused_ = false;
  GetWorld().GetTime().timeScale = resumeScale_;
  ClosePages();
  if (engine::SceneObject* p = pausedPanel.Get()) p->SetActive(false);
}

void PauseController::Restart() {
  // Resuming comes first so that the reloaded scene does not start with a time scale of 0.
  Resume();
  engine::World& w = GetWorld();
  w.LoadScene(w.ActiveSceneIndex());
}

void PauseController::QuitToMenu() {
  Resume();
  GetWorld().LoadScene(kMainMenuScene);
}

void PauseController::OpenPage(engine::SceneObject* page) {
  // Null matches no page, so it hides them all and brings the menu box back.
  for (auto& p : pages)
    if (engine::SceneObject* o = p.Get()) o->SetActive(o == page);
  if (engine::SceneObject* box = menuBox.Get()) box->SetActive(page == nullptr);
}

void PauseController::ClosePages() { OpenPage(nullptr); }

bool PauseController::PageOpen() const {
  for (const auto& p : pages)
    if (const engine::SceneObject* o = p.Get(); o && o->ActiveSelf()) return true;
  return false;
}

void PauseController::OnUpdate() {
  const auto* input = GetWorld().GetSubsystem<engine::Input>();
  if (!input || !input->ActionDown(engine::Action::Pause)) return;
  if (paused_ && PageOpen()) {
    ClosePages();
  } else {
    Toggle();
  }
}

void PauseController::OnDestroy() {
  // Leaving a paused level must not leave the next scene frozen.
  if (paused_) GetWorld().GetTime().timeScale = resumeScale_;
}
