/*
 * Holds GL names in one list per kind until FlushTrash deletes each list with a single call. The
 * lists and the generation counter are shared by the whole process.
 */
#include "engine/render/GpuTrash.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine::gpu {
namespace {
std::vector<GLuint> gBuffers, gArrays, gTextures;
uint32_t gGeneration = 1;
}
void QueueDeleteBuffer(uint32_t n) { gBuffers.push_back(n); }
void QueueDeleteVertexArray(uint32_t n) { gArrays.push_back(n); }
void QueueDeleteTexture(uint32_t n) { gTextures.push_back(n); }
void FlushTrash() {
  if (!gBuffers.empty()) glDeleteBuffers(GLsizei(gBuffers.size()), gBuffers.data());
  if (!gArrays.empty()) glDeleteVertexArrays(GLsizei(gArrays.size()), gArrays.data());
  if (!gTextures.empty()) glDeleteTextures(GLsizei(gTextures.size()), gTextures.data());
  gBuffers.clear();
  gArrays.clear();
  gTextures.clear();
}
uint32_t ContextGeneration() { return gGeneration; }
void ContextLost() {
  ++gGeneration;
  // The names died with their context; deleting them later could hit new objects that reuse the
  // same numbers.
  gBuffers.clear();
  gArrays.clear();
  gTextures.clear();
}
}  // namespace engine::gpu
