/*
 * Writes the controls as text and shows it in two places. KeysOf turns the live bindings of an
 * action into one string, from which ControlsLines builds the full table and ControlsHintLine a
 * single line. The page controller refills its columns each time it is enabled. The hint
 * controller decides on start whether its panel shows, then hides it some time after the game
 * starts, or at once when it ends.
 */
#include "play/ControlsGuide.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "foundation/LevelDataHandler.h"
#include "play/GameManager.h"
#include "presentation/Localization.h"

namespace {
// Two keys give "Up / W" with the default joiner and "Up/W" with a bare slash; an action without
// keys gives "-", so its row never has a blank key column.
std::string KeysOf(const engine::Input& input, engine::Action a, const char* joiner = " / ") {
  std::string s;
  for (engine::Key k : input.KeysOf(a)) {
    if (!s.empty()) s += joiner;
    s += engine::KeyName(k);
  }
  return s.empty() ? "-" : s;
}
}  // namespace

std::vector<ControlsLine> ControlsLines(const engine::Input& input) {
  using engine::Action;
  return {
      {KeysOf(input, Action::SteerUp), Localize("climb (hold)")},
      {KeysOf(input, Action::SteerDown), Localize("dive (hold)")},
      {KeysOf(input, Action::SteerLeft), Localize("fly left")},
      {KeysOf(input, Action::SteerRight), Localize("fly right")},
      {KeysOf(input, Action::Bomb), Localize("drop a bomb")},
      {KeysOf(input, Action::Pause), Localize("pause")},
      {"Mouse", Localize("drag the stick")},
      {"F11", Localize("fullscreen")},
  };
}

std::string ControlsHintLine(const engine::Input& input) {
  using engine::Action;
  return KeysOf(input, Action::SteerUp, "/") + " " + KeysOf(input, Action::SteerDown, "/") + " " + Localize("climb, dive") +
         "    " + KeysOf(input, Action::SteerLeft, "/") + " " + KeysOf(input, Action::SteerRight, "/") + " " +
         Localize("turn") + "    " + KeysOf(input, Action::Bomb, "/") + " " + Localize("bomb") + "    " +
         KeysOf(input, Action::Pause, "/") + " " + Localize("pause") + "    " + Localize("or drag the stick");
}

void ControlsPageController::OnEnable() {
  const auto* input = GetWorld().GetSubsystem<engine::Input>();
  if (!input) return;
  std::string keys, what;
  for (const ControlsLine& l : ControlsLines(*input)) {
    // Both columns get one line break per entry, which keeps each action level with its keys.
    keys += l.keys + "\n";
    what += l.what + "\n";
  }
  if (engine::ui::Text* t = keysText.Get()) t->SetText(keys);
  if (engine::ui::Text* t = actionsText.Get()) t->SetText(what);
}

void ControlsHintController::OnEnable() {
  GameManager::OnGameStarted.Add(this, [this] {
    // The callback runs later, when the panel may be gone, so it holds a Ref and checks it again.
    engine::Ref<engine::SceneObject> p = panel;
    GetWorld().Tweens().DelayedCall(secondsAfterStart, [p] {
      if (engine::SceneObject* o = p.Get()) o->SetActive(false);
    }, true).SetTarget(this);
  });
  GameManager::OnGameWin.Add(this, [this] {
    if (engine::SceneObject* o = panel.Get()) o->SetActive(false);
  });
  GameManager::OnGameLose.Add(this, [this] {
    if (engine::SceneObject* o = panel.Get()) o->SetActive(false);
  });
}

void ControlsHintController::OnDisable() {
  // These events are static and outlive the component; a handler left behind would run with a
  // dangling this.
  GameManager::OnGameStarted.RemoveAll(this);
  GameManager::OnGameWin.RemoveAll(this);
  GameManager::OnGameLose.RemoveAll(this);
}

void ControlsHintController::OnStart() {
  engine::SceneObject* p = panel.Get();
  if (!p) return;
  const auto* input = GetWorld().GetSubsystem<engine::Input>();
  // The input test also guards the dereference below.
  const bool show = LevelDataHandler::GetCurrentLevel() == 1 && input;
  p->SetActive(show);
  if (show)
    if (engine::ui::Text* t = text.Get()) t->SetText(ControlsHintLine(*input));
}
