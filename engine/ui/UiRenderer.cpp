/*
 * Draws the UI draw list with OpenGL and keeps GPU copies of the textures it uses. Render builds
 * the list and hands it to Draw, which creates the GL objects on first use, uploads all vertices
 * and indices once and then issues one call per visible command. Binding a texture uploads it if
 * its version changed and stamps it with the frame count; a periodic sweep deletes those left
 * unused. Frozen RGBA textures give up their CPU pixels after upload and get them back before
 * their GPU copy is deleted.
 */
#include "engine/ui/UiRenderer.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {
// Positions are pixels from the bottom-left, as in GL clip space, so no flip is needed: x 400 on
// an 800-wide screen maps to 0. Texture coordinates arrive in texels, and the straight vertex
// colour is premultiplied here to suit the blend function.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform vec2 uTexSize;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv / uTexSize;
  vColor = vec4(aColor.rgb * aColor.a, aColor.a);
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Counted in calls to Draw, not in seconds.
constexpr uint64_t kTextureIdleFrames = 600;
}  // namespace

struct UiRenderer::Gl {
  struct Tex {
    GLuint id = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    int width = 0, height = 0;  // of the storage
    std::weak_ptr<Texture> held;  // a frozen texture whose pixels live only here
  };
  GLuint program = 0, vao = 0, vbo = 0, ebo = 0;
  GLint uScreen = -1, uTexSize = -1, uTex = -1;
  // Keyed by texture id, not by address, so a new texture allocated where an old one lay cannot
  // pick up its GPU copy.
  std::unordered_map<uint64_t, Tex> textures;
  uint64_t frame = 0;

  Gl() {
    std::string error;
    program = BuildShaderProgram(kVertex, kFragment, error);
    if (!program) Log::Error("UI shader: " + error);
    uScreen = glGetUniformLocation(program, "uScreen");
    uTexSize = glGetUniformLocation(program, "uTexSize");
    uTex = glGetUniformLocation(program, "uTex");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    // The vertex array records the attribute layout and the index buffer binding, so both are set
    // up while it is bound.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    // Normalised: bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
  }

  ~Gl() {
    // Only with the context still current; at shutdown the window may already be gone.
    if (!SDL_GL_GetCurrentContext()) return;
    for (auto& [id, t] : textures) {
      GiveBack(t);
      glDeleteTextures(1, &t.id);
    }
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
  }

  // Reads a frozen texture's pixels back from its GPU copy, which is about to go.
  void GiveBack(Tex& e) {
    const std::shared_ptr<Texture> t = e.held.lock();
    e.held.reset();
    // Nothing to restore when the owner has dropped the texture, and pixels that are already
    // present must not be overwritten by the GPU copy.
    if (!t || !t->pixels.empty()) return;
    GLint bound = 0;
    // The caller's framebuffer binding is saved here and put back after the read.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.id, 0);
    // Four bytes a pixel is right because Bind sets held only for Rgba8 textures.
    t->pixels.resize(size_t(t->width) * size_t(t->height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());  // row 0 first, as uploaded
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    glDeleteFramebuffers(1, &fbo);
  }

  // Leaves the texture bound on the active unit. A new entry has version 0 while textures start at
  // 1, so the first bind uploads.
  GLuint Bind(const std::shared_ptr<Texture>& shared) {
    const Texture& t = *shared;
    Tex& e = textures[t.id];
    if (!e.id) {
      glGenTextures(1, &e.id);
      glBindTexture(GL_TEXTURE_2D, e.id);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      if (t.format == PixelFormat::Coverage8) {
        // White at the stored coverage, premultiplied: every channel reads the one byte.
        for (GLenum c : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A})
          glTexParameteri(GL_TEXTURE_2D, c, GL_RED);
      }
    } else {
      glBindTexture(GL_TEXTURE_2D, e.id);
    }
    const size_t bytes = size_t(t.width) * size_t(t.height) * BytesPerPixel(t.format);
    // The size test also covers frozen textures whose pixels were released: their empty buffer
    // does not match, so the GPU copy stays as it is.
    if (e.version != t.version && t.pixels.size() == bytes) {
      const bool coverage = t.format == PixelFormat::Coverage8;
      const GLenum format = coverage ? GL_RED : GL_RGBA;
      // Coverage rows are tightly packed at one byte a pixel, so a width such as 5 would be
      // misread under four-byte row alignment.
      glPixelStorei(GL_UNPACK_ALIGNMENT, coverage ? 1 : 4);
      if (e.width == t.width && e.height == t.height) {
        // Same storage: a growing glyph atlas only adds glyphs, and the driver keeps one copy.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, format, GL_UNSIGNED_BYTE, t.pixels.data());
      } else {
        glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, t.width, t.height, 0, format, GL_UNSIGNED_BYTE,
                     t.pixels.data());
        e.width = t.width;
        e.height = t.height;
      }
      e.version = t.version;
      if (t.frozen && t.format == PixelFormat::Rgba8) {
        // A weak reference, so this cache does not keep the texture alive after its owners let go.
        e.held = shared;
        // Swapping with an empty vector releases the memory; clear() would keep the capacity.
        std::vector<uint8_t>().swap(shared->pixels);
      }
    }
    e.lastUsed = frame;
    return e.id;
  }

  // Also the way copies of destroyed textures go: nothing binds them any more, so they age out.
  void DropIdle() {
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastUsed > kTextureIdleFrames) {
        GiveBack(it->second);
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }
};

// Defined here, where Gl is a complete type, as the unique_ptr needs it to delete the object.
UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

size_t UiRenderer::TextureCount() const { return gl_ ? gl_->textures.size() : 0; }

void UiRenderer::Render(World& world) {
  if (!SDL_GL_GetCurrentContext()) {
    static bool warned = false;
    if (!warned) Log::Warning("UI: no GL context, nothing drawn");
    warned = true;
    return;
  }
  BuildDrawList(world, list_);
  const UiScreen& s = ScreenOf(world);
  const int draws = Draw(list_, s.width, s.height);
  if (auto* r = world.GetSubsystem<Renderer>()) r->CountUiDraws(draws);
}

int UiRenderer::Draw(const UiDrawList& list, int width, int height) {
  if (!gl_) gl_ = std::make_unique<Gl>();
  Gl& g = *gl_;
  // Counted before the early return, so idle textures are still dropped while there is nothing to
  // draw.
  ++g.frame;
  // A texture last used at frame 100 goes at the sweep of frame 720, since 620 exceeds 600. One
  // last used at 120 is exactly 600 old then and stays until 840.
  if (g.frame % 120 == 0) g.DropIdle();
  if (list.indices.empty() || width <= 0 || height <= 0) return 0;
  int draws = 0;

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // textures and vertex colours end up premultiplied
  glUseProgram(g.program);
  glUniform2f(g.uScreen, float(width), float(height));
  glUniform1i(g.uTex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // All commands share one vertex and one index buffer; each command only names its range of
  // indices.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(UiVertex)), list.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)), list.indices.data(), GL_STREAM_DRAW);

  for (const UiDrawCmd& c : list.commands) {
    if (c.indexCount == 0 || !c.texture) continue;
    if (c.clipped) {
      if (c.clip.Empty()) continue;
      glEnable(GL_SCISSOR_TEST);
      // Scissor coordinates start at the bottom-left like the UI's, so Y needs no flip. The origin
      // is truncated and the size rounded: a width of 10.6 becomes 11.
      glScissor(GLint(c.clip.x), GLint(c.clip.y), GLsizei(c.clip.width + 0.5f), GLsizei(c.clip.height + 0.5f));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    g.Bind(c.texture);
    // Set for each command, because the shader divides texel coordinates by the size of the
    // texture in use.
    glUniform2f(g.uTexSize, float(c.texture->width), float(c.texture->height));
    // With a bound index buffer the pointer is a byte offset: firstIndex 6 becomes 24.
    glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(uintptr_t(c.firstIndex) * sizeof(uint32_t)));
    ++draws;
  }
  // A scissor left on would also clip later drawing and clears in this context.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  return draws;
}

}  // namespace engine::ui
