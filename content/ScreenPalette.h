#pragma once
// The colours every screen shares, so the menu, its pop-ups, the HUD and the pause and settings
// screens stay one look when one of them is retuned.
#include "engine/core/Math.h"

namespace content::palette {
inline const engine::Vec4 kGold{1, 0.82f, 0.25f, 1};
inline const engine::Vec4 kMenuGreen{0.3f, 0.72f, 0.3f, 1};
inline const engine::Vec4 kMenuBlue{0.25f, 0.5f, 0.85f, 1};
inline const engine::Vec4 kMenuPanel{0.1f, 0.15f, 0.25f, 1};  // its alpha is each screen's own
}  // namespace content::palette
