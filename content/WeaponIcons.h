#pragma once
// HUD and menu icons of the weapons, one look per kind so the player tells them apart at a glance.
#include "engine/ui/Graphic.h"

namespace content {
// Index = bomb id - 1: bomb, cluster bomb, heavy bomb, mine. An unknown id gets the plain bomb.
engine::ui::Sprite BombIcon(int bombId);
// Index = gun id - 1: machine gun, cannon. An unknown id gets the machine gun.
engine::ui::Sprite GunIcon(int gunId);
}  // namespace content
