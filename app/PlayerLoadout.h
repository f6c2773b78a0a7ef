#pragma once
// For long unattended runs (make soak): before each campaign level, the store is given what a
// player who reached that level could own and would fly with, so every weapon and plane gets played.
#include "content/AuthoredData.h"

// The best plane purchasable at `level`, bought and selected, with every slot filled: bombs and guns
// as they become available along the campaign, upgraded as a player earning coins would.
void GivePlayerLoadout(int level, const AuthoredData& data);
