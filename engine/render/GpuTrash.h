#pragma once
// GL objects can only be deleted with the context current; meshes and textures dying elsewhere
// queue their names here and the renderer frees them at the start of its next frame.
#include <cstdint>

namespace engine::gpu {
void QueueDeleteBuffer(uint32_t name);
void QueueDeleteVertexArray(uint32_t name);
void QueueDeleteTexture(uint32_t name);
void FlushTrash();  // context must be current
// Bumped when the context that owned every GL name goes away: cached names from an older
// generation are stale and get recreated, never deleted.
uint32_t ContextGeneration();
void ContextLost();
}  // namespace engine::gpu
