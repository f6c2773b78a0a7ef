/*
 * Creates the single shared registry on the first Get() call.
 */
#include "engine/render/RenderRegistry.h"

namespace engine {
RenderRegistry& RenderRegistry::Get() {
  static RenderRegistry r;
  return r;
}
}  // namespace engine
