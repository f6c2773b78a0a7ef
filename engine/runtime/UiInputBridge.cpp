/*
 * Replays each frame's pointer state as UI down, move and up calls, remembering the mouse position
 * between frames to detect hovering.
 */
#include "engine/runtime/UiInputBridge.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void UiInputBridge::FrameBegin(World& world) {
  Input* input = world.GetSubsystem<Input>();
  auto* ui = world.GetSubsystem<ui::UiEventSystem>();
  if (!input || !ui) return;
  ui->screen.width = input->ScreenWidth();
  ui->screen.height = input->ScreenHeight();
  bool mouseHandled = false;
  for (const Pointer& p : input->Pointers()) {
    const int id = p.id == kMousePointerId ? ui::UiEventSystem::kMouse : p.id;
    mouseHandled |= p.id == kMousePointerId;
    // Down goes before up, so a tap with both flags set in one frame still presses first.
    if (p.down) ui->PointerDown(id, p.position.x, p.position.y);
    if (p.held && !p.down && (p.delta.x != 0 || p.delta.y != 0)) ui->PointerMove(id, p.position.x, p.position.y);
    if (p.up) ui->PointerUp(id, p.position.x, p.position.y);
  }
  // Hover for the mouse while no button is held.
  const Vec2 m = input->MousePosition();
  if (!mouseHandled && m != lastMouse_) ui->PointerMove(ui::UiEventSystem::kMouse, m.x, m.y);
  // Updated even when the loop handled the mouse, so a finished drag causes no extra hover move
  // next frame.
  lastMouse_ = m;
}

}  // namespace engine
