/*
 * Draws one world through its main camera with OpenGL and keeps the GPU objects this needs. Render
 * reads the registry lists, turns visible mesh renderers into sorted items, merges equal
 * neighbours into instanced batches, then draws the shadow map, opaque meshes, sky, transparent
 * meshes and finally sprites, lines and particles. The mesh passes share one instance array, so it
 * is uploaded once, after grouping and before the first DrawBatch. Shaders and buffers are built
 * by the first Render that finds a current context, and a failed build is not retried until
 * ReleaseGpu swaps in a fresh Gl. Mesh and texture uploads are cached on the assets, keyed by
 * context generation and version.
 */
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Frustum.h"
#include "engine/render/GpuTrash.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shaders.h"

#include <stb/stb_easy_font.h>

namespace engine {

namespace {

// A steady clock, so that setting the system time cannot make a frame interval jump or turn
// negative.
double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Per-instance vertex data, copied to the GPU byte for byte and read as vec4 attributes 4 to 12:
// four for the model matrix, one each for colour and params, three for normals. That makes 9 * 16
// = 144 bytes; a new field must fill whole vec4s and raise kInstanceAttribs, or the assert below
// fails.
struct Instance {
  Mat4 model;
  Vec4 color;
  Vec4 params;  // smoothness, receives shadows
  // Columns of the normal matrix, padded to four floats so that each fills one attribute slot.
  Vec4 normal[3];
};
constexpr GLuint kInstanceAttribs = 9;
static_assert(sizeof(Instance) == kInstanceAttribs * 16);

struct DynVertex {
  Vec3 pos;
  Vec2 uv;
  Vec4 color;
};

// Everything about a material that forces a separate draw; colour and smoothness do not.
struct MatKey {
  // The defaults describe an opaque draw: blend factors 1 and 0 become GL_ONE and GL_ZERO in
  // BlendFactor.
  int queue = 2000;
  int shader = 0;
  const Texture* texture = nullptr;
  bool cull = true, zwrite = true, alpha = false;
  int src = 1, dst = 0;
  Vec4 uvST{1, 1, 0, 0};
  Vec3 emission{0};
  // The field order is the sort order, so queue must stay first or materials would draw out of
  // queue order. Textures compare by address, which is enough to bring equal ones together. The
  // tuple holds references into this key and must not outlive it.
  auto Tie() const {
    return std::tie(queue, shader, texture, cull, zwrite, alpha, src, dst, uvST.x, uvST.y, uvST.z, uvST.w,
                    emission.x, emission.y, emission.z);
  }
  bool operator<(const MatKey& o) const { return Tie() < o.Tie(); }
  // Floats compare exactly, so two materials whose tiling differs by the smallest amount end up in
  // separate draws.
  bool operator==(const MatKey& o) const { return Tie() == o.Tie(); }
};

// One visible mesh renderer for this frame. The mesh and texture pointers are not owned; the lists
// holding items are cleared by the next Render before it reads them.
struct Item {
  const Mesh* mesh;
  MatKey key;
  Instance inst;
  // True when the model matrix has a negative determinant, such as a scale of (-1, 1, 1), which
  // reverses the winding on screen.
  bool mirrored;
  // Depth of the bounds centre along the camera's forward axis, not the straight-line distance;
  // negative behind the camera.
  float dist;
};

// A run of instances drawn by one call. The run starts at first and is contiguous, so batches may
// be reordered without touching the instance array.
struct Batch {
  const Mesh* mesh;
  MatKey key;
  bool mirrored;
  size_t first;  // into the instance array
  int count;
  float nearest = 0;  // of its instances, along the view
};

// A vertex range in dynVerts that shares a texture and blend mode. A null texture is drawn with
// the white one.
struct DynBatch {
  const Texture* texture;
  bool additive;
  size_t first;  // vertices
  size_t count;
};

// Maps a material's integer blend factor to GL. For example src 5 with dst 10 gives ordinary alpha
// blending; a number outside 0 to 10 falls back to GL_ONE.
GLenum BlendFactor(int f) {
  switch (f) {
    case 0: return GL_ZERO;
    case 1: return GL_ONE;
    case 2: return GL_DST_COLOR;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_DST_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_COLOR;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_SRC_ALPHA_SATURATE;
    case 10: return GL_ONE_MINUS_SRC_ALPHA;
    default: return GL_ONE;
  }
}

// Returns 0 on failure and appends the log to err, so messages from several stages and programs
// add up instead of replacing each other.
GLuint Compile(GLenum type, const std::string& src, std::string& err) {
  GLuint s = glCreateShader(type);
  const char* c = src.c_str();
  glShaderSource(s, 1, &c, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    err += log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// Picks the largest power of two that fits the longer side, starting at 512, then applies the cap.
// 1920x1080 gives 1024, since 2048 exceeds 1920; a 300 pixel window still gets 512 unless most is
// lower. The cap is used as it is, even if not a power of two, and the result is at least 16.
int ShadowMapSizeFor(int width, int height, int most) {
  const int side = std::max(width, height);
  int size = 512;
  while (size * 2 <= side) size *= 2;
  return std::max(16, std::min(size, most));
}

// A positive request wins and is clamped to 0.5..1. Otherwise only a software rasteriser is
// scaled, to about the pixel count of 1440x810: 2560x1440 gives sqrt(1166400 / 3686400) = 0.5625.
// 3840x2160 would give 0.375 and is held at 0.5.
float SceneScaleFor(int width, int height, bool software, float asked) {
  if (asked > 0) return std::clamp(asked, 0.5f, 1.f);
  if (!software || width <= 0 || height <= 0) return 1.f;
  constexpr double kPixels = 1440.0 * 810.0;
  // Multiplied as doubles, so that huge sizes cannot overflow an int.
  const double pixels = double(width) * double(height);
  if (pixels <= kPixels) return 1.f;
  return std::max(0.5f, float(std::sqrt(kPixels / pixels)));
}

// Goes in front of each shader source, because the version directive has to come first. The ES
// variant sets a precision for shadow samplers, which have no default there. Needs a current
// context, as it asks which kind of GL is running.
std::string GlslPrefix() {
  return epoxy_is_desktop_gl() ? "#version 330 core\n"
                               : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                 "precision highp sampler2DShadow;\n";
}

unsigned BuildShaderProgram(const char* vs, const char* fs, std::string& error) {
  const std::string prefix = GlslPrefix();
  // Both stages are compiled before either is checked, so one failed build reports the errors of
  // both.
  GLuint v = Compile(GL_VERTEX_SHADER, prefix + vs, error);
  GLuint f = Compile(GL_FRAGMENT_SHADER, prefix + fs, error);
  if (!v || !f) {
    glDeleteShader(v);  // deleting 0 is a no-op
    glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Shaders attached to a program are only marked for deletion here; GL frees them along with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint linked = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error += log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

struct Renderer::Gl {
  // Set even when Init fails, so Render does not recompile broken shaders every frame.
  bool tried = false;
  bool ok = false;
  bool reportedGlError = false;
  std::string error;
  GLuint lit = 0, shadow = 0, dyn = 0, sky = 0;
  GLuint instanceVbo = 0, dynVao = 0, dynVbo = 0, emptyVao = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;  // the scaled 3D pass's target
  int sceneW = 0, sceneH = 0;
  bool software = false;  // a rasteriser on the CPU (llvmpipe, softpipe, SwiftShader)
  // Working lists for one frame, kept as members so that clear() retains their capacity. The
  // pointers inside them are good only during the Render that filled them.
  std::vector<Item> opaque, transparent, casters;
  std::vector<Batch> batches;
  std::vector<Instance> instances;
  std::vector<DynVertex> dynVerts;
  std::vector<DynBatch> dynBatches;
  TexturePtr softCircle;
  // Points at the renderer's draw call counter. Render sets it before drawing, and DrawBatch
  // relies on that without a null check.
  int* drawCalls = nullptr;

  GLuint Program(const char* vs, const char* fs) { return BuildShaderProgram(vs, fs, error); }

  // Builds the programs and the buffers that do not depend on the screen size. Needs a current
  // context. On a shader failure ok stays false, Render returns early from then on, and the logs
  // remain readable through LastError.
  bool Init() {
    tried = true;
    lit = Program(shaders::kLitVertex, shaders::kLitFragment);
    shadow = Program(shaders::kShadowVertex, shaders::kShadowFragment);
    dyn = Program(shaders::kDynamicVertex, shaders::kDynamicFragment);
    sky = Program(shaders::kSkyVertex, shaders::kSkyFragment);
    if (!lit || !shadow || !dyn || !sky) {
      Log::Error("renderer: shader build failed: " + error);
      return false;
    }
    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &dynVao);
    glGenBuffers(1, &dynVbo);
    glBindVertexArray(dynVao);
    // glVertexAttribPointer records the array buffer bound at the time of the call, so dynVbo must
    // be bound before the pointers are set. Later uploads refill the same buffer and leave this
    // setup valid.
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), (void*)offsetof(DynVertex, pos));
    // Slot 1 is left out because the mesh layout in UploadMesh uses it for normals; position, uv
    // and colour keep the same slots in both layouts.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex), (void*)offsetof(DynVertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(DynVertex), (void*)offsetof(DynVertex, color));
    // A core profile refuses to draw without a bound vertex array, so the sky, which has no vertex
    // data, binds this empty one.
    glGenVertexArrays(1, &emptyVao);
    glBindVertexArray(0);
    // glUniform1i writes to the program in use, hence the switches. The sampler units stay with
    // the programs: 0 for colour textures, 1 for the shadow map.
    glUseProgram(lit);
    glUniform1i(glGetUniformLocation(lit, "uBaseMap"), 0);
    glUniform1i(glGetUniformLocation(lit, "uShadowMap"), 1);
    glUseProgram(dyn);
    glUniform1i(glGetUniformLocation(dyn, "uTex"), 0);
    glUseProgram(0);
    softCircle = Textures::SoftCircle(64);
    // Recognised by the driver's renderer name; the flag only matters to SceneScaleFor when no
    // scale is asked for. A null name leaves it false.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
      const std::string r = name;
      software = r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
                 r.find("SwiftShader") != std::string::npos;
    }
    ok = true;
    return true;
  }

  // Needs the owning context to be current. The handles, apart from the scene target's, are not
  // zeroed, so this object must be thrown away afterwards, as ReleaseGpu and the destructor do.
  void Release() {
    if (!ok) return;
    for (GLuint p : {lit, shadow, dyn, sky}) glDeleteProgram(p);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteBuffers(1, &dynVbo);
    glDeleteVertexArrays(1, &dynVao);
    glDeleteVertexArrays(1, &emptyVao);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    DropSceneTarget();
  }

  void DropSceneTarget() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    // EnsureSceneTarget and Render test sceneFbo to learn whether a target exists, so the names
    // must go back to 0.
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneW = sceneH = 0;
  }

  // Rebuilds the target only when its size changes. Renderbuffers are enough because the result is
  // blitted and not sampled. A rebuild leaves framebuffer 0 bound, so the caller binds the target
  // itself afterwards.
  void EnsureSceneTarget(int w, int h) {
    if (sceneFbo && sceneW == w && sceneH == h) return;
    DropSceneTarget();
    sceneW = w;
    sceneH = h;
    glGenRenderbuffers(1, &sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  GLint U(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

  // Keeps the current map while the size matches; otherwise texture and framebuffer are both
  // replaced.
  void EnsureShadowMap(int size) {
    if (shadowFbo && shadowSize == size) return;
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    shadowSize = size;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    // 16 bits cover the light's box (a few hundred units) finely enough for the polygon offset below,
    // at half the memory and bandwidth of 24 (stored as 32) for a software rasteriser.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of comparing depths, as a shadow sampler requires, instead
    // of the raw depth. With GL_LEQUAL a point passes when it is no farther from the light than
    // the stored surface.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are turned off; desktop GL may
    // otherwise treat the framebuffer as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Brings the mesh's GPU copy up to date and returns at once if generation and version both
  // match. Whoever changes a mesh must therefore change its version, or the old geometry keeps
  // being drawn.
  static void UploadMesh(const Mesh& m) {
    Mesh::Gpu& g = m.GpuData();
    // Names made in an earlier context mean nothing in this one, so they are forgotten and not
    // deleted; deleting them could hit unrelated objects that reuse the numbers.
    if (g.generation != gpu::ContextGeneration()) g = Mesh::Gpu{};
    if (g.vao && g.version == m.Version()) return;
    g.generation = gpu::ContextGeneration();
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
    }
    const size_t n = m.positions.size();
    std::vector<float> v;
    v.reserve(n * 12);
    for (size_t i = 0; i < n; ++i) {
      const Vec3 p = m.positions[i];
      // Normals, uvs and colours may be shorter than positions or empty. Missing entries become an
      // up normal, uv 0 and white, so the layout stays at 12 floats per vertex.
      const Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
      const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
      const Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1);
      v.insert(v.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.x, c.y, c.z, c.w});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array, so this has to happen while g.vao
    // is bound. Indices are 32 bits wide, matching GL_UNSIGNED_INT in DrawBatch.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    size_t off = 0;
    for (int a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(GLuint(a));
      glVertexAttribPointer(GLuint(a), sizes[a], GL_FLOAT, GL_FALSE, stride, (void*)(off * sizeof(float)));
      off += size_t(sizes[a]);
    }
    // Only switches the instance attributes on and makes them advance once per instance. Their
    // pointers differ from batch to batch, so DrawBatch sets them.
    for (GLuint a = 4; a < 4 + kInstanceAttribs; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.version = m.Version();
    g.indexCount = uint32_t(m.indices.size());
  }

  // Returns the texture's GL name and uploads the image first when its version has changed. An
  // upload binds the texture to whichever unit is active, so BindTexture selects unit 0
  // beforehand.
  static GLuint TextureName(const Texture& t) {
    if (t.GpuGeneration() != gpu::ContextGeneration()) {
      // As with meshes, a name from an earlier context is dropped without being deleted.
      t.GpuName() = 0;
      t.GpuGeneration() = gpu::ContextGeneration();
    }
    if (t.GpuName() && t.GpuVersion() == t.Version()) return t.GpuName();
    if (!t.GpuName()) glGenTextures(1, &t.GpuName());
    glBindTexture(GL_TEXTURE_2D, t.GpuName());
    const Image& im = t.GetImage();
    // Image rows run top to bottom; texture v runs bottom to top.
    std::vector<uint8_t> flipped(im.rgba.size());
    // Row y lands in row height - 1 - y; with four rows, row 0 goes to row 3.
    const size_t row = size_t(im.width) * 4;
    for (int y = 0; y < im.height; ++y)
      std::copy_n(&im.rgba[size_t(y) * row], row, &flipped[size_t(im.height - 1 - y) * row]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, im.width, im.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    const bool bilinear = t.Filter() == FilterMode::Bilinear;
    // The upload replaces only level 0, so the smaller levels are rebuilt each time. Without them
    // the mipmapped filter below would find the texture incomplete. Nearest filtering reads no
    // mipmaps and skips this.
    if (bilinear) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, bilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, bilinear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t.Wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.GpuVersion() = t.Version();
    return t.GpuName();
  }

  // A null texture becomes the shared white one, so the shaders have a texture to sample. The bind
  // is repeated here because TextureName returns without binding when the upload is current.
  void BindTexture(const Texture* t) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureName(t ? *t : *Textures::White()));
  }

  // Draws one batch with a single instanced call. The instance buffer must already hold this
  // frame's data. UploadMesh comes first because it creates the vertex array and changes the
  // bindings set after it.
  void DrawBatch(const Batch& b) {
    UploadMesh(*b.mesh);
    const Mesh::Gpu& g = b.mesh->GpuData();
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // GL 3.3 and ES 3.0 have no base instance argument, so the attribute pointers are moved to the
    // batch's start instead. With first = 10 the base is 1440 bytes, and attribute 5 reads from
    // 1456.
    const size_t base = b.first * sizeof(Instance);
    for (GLuint i = 0; i < kInstanceAttribs; ++i)
      glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + i * 16));
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(g.indexCount), GL_UNSIGNED_INT, nullptr, b.count);
    ++*drawCalls;
  }
};

Renderer::Renderer() : gl_(std::make_unique<Gl>()) {}

Renderer::~Renderer() {
  // Only touch GL if this renderer drew and a context is still current.
  if (gl_->ok && SDL_GL_GetCurrentContext()) gl_->Release();
}

// Call while the context is still current; unlike the destructor this does not check. The new Gl
// has tried = false, so the next Render builds everything again.
void Renderer::ReleaseGpu() {
  if (gl_->ok) gl_->Release();
  gl_ = std::make_unique<Gl>();
  gpu::ContextLost();
}


// False until a Render has built the shaders successfully, so it says nothing before the first
// frame.
bool Renderer::Ready() const { return gl_->ok; }
const std::string& Renderer::LastError() const { return gl_->error; }

void Renderer::LateFrame(World& world) { UpdateCameraRig(world); }

namespace {

// Reduces a material to the state that decides whether two renderers can share a draw. Blend
// factors are copied only for transparent materials and emission only with its keyword on, so
// opaque materials differing just in unused settings still batch together.
MatKey KeyFor(const Material& m) {
  MatKey k;
  k.queue = m.renderQueue;
  k.shader = int(m.Shader());
  k.texture = m.GetTexture().get();
  k.cull = m.CullBack();
  k.zwrite = m.ZWrite();
  k.alpha = m.IsTransparent() && m.OutputsAlpha();
  if (m.IsTransparent()) {
    k.src = m.SrcBlend();
    k.dst = m.DstBlend();
  }
  k.uvST = Vec4(m.textureScale, m.textureOffset);
  if (m.IsKeywordEnabled("_EMISSION")) k.emission = Vec3(m.GetColor("_EmissionColor"));
  return k;
}

// Stands in for renderers without a material. It is static, so the returned reference stays valid.
const Material& DefaultMaterial() {
  static Material m;
  return m;
}


// Corners go round the quad in order and become triangles 0-1-2 and 0-2-3. The direction does not
// matter, because drawDynamic turns culling off.
void Quad(std::vector<DynVertex>& out, const Vec3 c[4], const Vec2 uv[4], const Vec4& col) {
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({c[i], uv[i], col});
}

// Builds a ribbon that turns towards the camera, one quad per segment or per dash. Width and
// colour are blended by distance along the whole line, not per segment. Fewer than two points or a
// zero total length adds nothing, which also keeps the divisions by total valid.
void LineGeometry(const LineRenderer& l, const Vec3& camPos, std::vector<DynVertex>& out) {
  // A copy, because local points are moved to world space in place below.
  std::vector<Vec3> pts = l.Positions();
  if (pts.size() < 2) return;
  if (!l.useWorldSpace) {
    const Mat4& m = l.GetTransform().LocalToWorld();
    for (Vec3& p : pts) p = Vec3(m * Vec4(p, 1));
  }
  float total = 0;
  for (size_t i = 1; i < pts.size(); ++i) total += glm::length(pts[i] - pts[i - 1]);
  if (total <= 0) return;
  const bool dashed = l.dashLength > 0;
  float along = 0;  // distance from the first point
  // Adds the stretch from a to b, where ta and tb are the distances of its ends from the start of
  // the line.
  auto piece = [&](const Vec3& a, const Vec3& b, float ta, float tb) {
    const Vec3 d = b - a;
    // Normalising a vector this short would give NaN corners.
    if (glm::length(d) < 1e-6f) return;
    Vec3 side = glm::cross(glm::normalize(d), camPos - (a + b) * 0.5f);
    // A segment aimed straight at the camera has no sideways direction, so it is skipped.
    if (glm::length(side) < 1e-6f) return;
    side = glm::normalize(side);
    const float wa = math::Lerp(l.startWidth, l.endWidth, ta / total) * 0.5f;
    const float wb = math::Lerp(l.startWidth, l.endWidth, tb / total) * 0.5f;
    const Vec4 ca = glm::mix(l.startColor, l.endColor, ta / total);
    const Vec4 cb = glm::mix(l.startColor, l.endColor, tb / total);
    const Vec3 c[4] = {a - side * wa, b - side * wb, b + side * wb, a + side * wa};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Corners 1 and 2 lie at b and take its colour. Quad is not used here because it gives all
    // corners one colour.
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({c[i], uv[i], (i == 1 || i == 2) ? cb : ca});
  };
  // A negative gap counts as 0. With a positive dash length the period is then positive, so the
  // dash loop moves forward.
  const float period = l.dashLength + std::max(0.f, l.gapLength);
  for (size_t i = 1; i < pts.size(); ++i) {
    const Vec3 a = pts[i - 1], b = pts[i];
    const float len = glm::length(b - a);
    if (!dashed) {
      piece(a, b, along, along + len);
    } else {
      // Dashes start at every multiple of the period along the whole line.
      float s = std::ceil(along / period) * period;
      // If the segment begins inside a dash, step back to that dash's start so that its remainder
      // is drawn. With dash 2 and gap 1, a segment starting at 4 has fmod(4, 3) = 1 < 2, so s
      // becomes 3 and not 6, and the piece runs from 4 to 5.
      if (std::fmod(along, period) < l.dashLength && std::fmod(along, period) > 0) s = along - std::fmod(along, period);
      for (; s < along + len; s += period) {
        const float d0 = std::max(s, along), d1 = std::min(s + l.dashLength, along + len);
        // Dashes are clipped to the segment. For a repeated point len is 0, d1 cannot exceed d0,
        // and the division by len is not reached.
        if (d1 > d0) piece(a + (b - a) * ((d0 - along) / len), a + (b - a) * ((d1 - along) / len), d0, d1);
      }
    }
    // Carried over to the next segment, so the dash pattern continues round corners.
    along += len;
  }
}

}  // namespace

// Draws one frame. It must run on the thread that owns the GL context, and leaves the 2D state set
// at the end for the UI.
void Renderer::Render(World& world) {
  const double t0 = NowSeconds();
  // The time from the start of one Render to the start of the next; a negative lastRenderTime_
  // means there is no earlier frame to measure from.
  if (lastRenderTime_ >= 0) stats_.frameMs = float((t0 - lastRenderTime_) * 1000.0);
  lastRenderTime_ = t0;
  const float lastFrameMs = stats_.frameMs;
  const int lastUiDraws = stats_.uiDrawCalls;  // the UI draws after this pass
  stats_ = {};  // a new frame, drawn or not
  stats_.frameMs = lastFrameMs;
  Gl& g = *gl_;
  if (!SDL_GL_GetCurrentContext()) return;  // nothing to draw into
  if (!g.tried) g.Init();
  if (!g.ok) return;
  g.drawCalls = &stats_.drawCalls;
  if (settings.oneFrameInFlight) {
    // Everything queued so far is the previous frame, its UI and its swap.
    if (GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
      // The flush bit makes sure the fence reaches the GPU, since waiting on an unsent one could
      // not succeed. The wait ends after one second at most, and the frame then goes on
      // regardless.
      glClientWaitSync(done, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1'000'000'000));
      glDeleteSync(done);
    }
  }
  gpu::FlushTrash();

  const int W = Screen::Width(), H = Screen::Height();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, W, H);
  // glClear respects the depth mask, so with writes left off the depth buffer would keep its old
  // contents.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);

  Camera* cam = Camera::Main(world);
  frame_ = {};
  frame_.width = W;
  frame_.height = H;
  // Without a camera the screen gets a plain dark fill, and frame_ keeps its defaults apart from
  // the size.
  if (!cam) {
    glClearColor(0.05f, 0.05f, 0.07f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stats_.renderMs = float((NowSeconds() - t0) * 1000.0);
    return;
  }
  // The 3D pass at a lower resolution where asked (or a software rasteriser meets a large screen).
  const float sceneScale = SceneScaleFor(W, H, g.software, settings.sceneScale);
  // Rounded to whole pixels, and at least 1 so that a tiny window still gives a valid target.
  const int SW = std::max(1, int(std::lround(float(W) * sceneScale))), SH = std::max(1, int(std::lround(float(H) * sceneScale)));
  const bool scaled = SW < W || SH < H;
  if (scaled) {
    g.EnsureSceneTarget(SW, SH);
    glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFbo);
    glViewport(0, 0, SW, SH);
  } else if (g.sceneFbo) {
    g.DropSceneTarget();
  }
  // The framebuffer to return to once the shadow pass has finished with its own.
  const GLuint target = scaled ? g.sceneFbo : 0;
  stats_.sceneWidth = scaled ? SW : W;
  stats_.sceneHeight = scaled ? SH : H;
  const Mat4 V = cam->ViewMatrix(), P = cam->ProjectionMatrix(), VP = P * V;
  const Vec3 camPos = cam->GetTransform().Position();
  const Vec3 camFwd = cam->GetTransform().Forward();
  const Vec3 camRight = cam->GetTransform().Right(), camUp = cam->GetTransform().Up();
  frame_ = {true, W, H, V, P, VP, camPos, cam};

  auto& reg = RenderRegistry::Get();
  DirectionalLight* light = nullptr;
  // The first registered light of this world is used; further ones have no effect.
  for (DirectionalLight* l : reg.lights)
    if (&l->GetWorld() == &world) { light = l; break; }
  // Points from the scene towards the light, so against the light's forward. With no light, a
  // fixed direction and white light are used and shadows stay off.
  const Vec3 toLight = light ? -light->GetTransform().Forward() : glm::normalize(Vec3(0.4f, 0.8f, -0.45f));
  const Vec3 lightColor = light ? light->color * light->intensity : Vec3(1);
  const bool shadows = settings.shadows && light && light->shadows;

  // --- Clear (the sky is drawn after the opaque meshes, only where they left the far plane) ---
  const Vec4 clear = cam->clearMode == ClearMode::SolidColor ? cam->backgroundColor : cam->skyHorizon;
  glClearColor(clear.x, clear.y, clear.z, 1);
  // DepthOnly keeps the colours already in the framebuffer and clears just the depth.
  glClear((cam->clearMode == ClearMode::DepthOnly ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT);
  // The light's view: a box around the part of the camera's view that gets shadows.
  Mat4 lightVP(1);
  if (shadows) {
    // The shorter the distance covered, the more shadow map texels fall on each unit of the scene.
    const float far = std::min(cam->farClip, settings.shadowDistance);
    Vec3 corners[8];
    int k = 0;
    for (float d : {cam->nearClip, far})
      for (float x : {0.f, 1.f})
        for (float y : {0.f, 1.f}) corners[k++] = cam->ViewportToWorldPoint({x, y, d});
    Vec3 center(0);
    for (const Vec3& c : corners) center += c / 8.f;
    // A sphere round the corners keeps its size while the camera turns, so the shadow box does not
    // grow and shrink. Rounding up absorbs small floating point differences.
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - center));
    radius = std::ceil(radius);
    // For a nearly vertical light the usual up vector is parallel to the view direction, and
    // lookAt could not form its axes.
    const Vec3 up = std::abs(toLight.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const float back = radius + 150.f;  // casters above and behind the view still throw shadows
    const Mat4 lv = glm::lookAtLH(center + toLight * back, center, up);
    // The light's eye is back units from the centre, so back + radius reaches the far side of the
    // sphere. With radius 40 the eye is at 190 and the depth range ends at 230.
    const Mat4 lp = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, back + radius);
    lightVP = lp * lv;
  }
  // Without shadows this comes from an identity matrix, but the caster test checks shadows first
  // and does not use it then.
  const Frustum lightVolume(lightVP);

  // --- Collect mesh renderers ---
  const Frustum frustum(VP);
  g.opaque.clear();
  g.transparent.clear();
  g.casters.clear();
  for (MeshRenderer* r : reg.meshes) {
    if (&r->GetWorld() != &world || !r->mesh || r->mesh->indices.empty()) continue;
    if (!(cam->cullingMask & Layers::Bit(r->GetObject().Layer()))) continue;
    const Material& mat = r->DrawMaterial() ? *r->DrawMaterial() : DefaultMaterial();
    const Mat4& model = r->GetTransform().LocalToWorld();
    const Bounds b = r->mesh->GetBounds();
    const Vec3 center = Vec3(model * Vec4(b.Center(), 1));
    // The largest axis scale keeps the sphere around an unevenly scaled mesh. Extents of (1, 1, 1)
    // have length 1.73, so a scale of (1, 3, 1) gives a radius of about 5.2.
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float radius = glm::length(b.Extents()) * scale;
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scaling;
    // the model matrix itself would tilt them.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    Item it{r->mesh.get(), KeyFor(mat),
            {model, mat.GetColor(), Vec4(mat.GetFloat("_Smoothness"), r->receiveShadows ? 1.f : 0.f, 0, 0),
             {Vec4(nm[0], 0), Vec4(nm[1], 0), Vec4(nm[2], 0)}},
            glm::determinant(glm::mat3(model)) < 0, glm::dot(center - camPos, camFwd)};
    // Only casters inside the light's box can reach the shadow map.
    if (!mat.IsTransparent() && r->castShadows && shadows && lightVolume.Sphere(center, radius)) g.casters.push_back(it);
    // Comes after the caster test, because a mesh outside the view can still throw a shadow into
    // it.
    if (!frustum.Sphere(center, radius)) continue;
    (mat.IsTransparent() ? g.transparent : g.opaque).push_back(it);
  }
  // Puts items with equal state, mesh and winding next to each other, as group merges neighbours
  // only.
  std::sort(g.opaque.begin(), g.opaque.end(), [](const Item& a, const Item& b) {
    if (!(a.key == b.key)) return a.key < b.key;
    if (a.mesh != b.mesh) return a.mesh->Id() < b.mesh->Id();
    return a.mirrored < b.mirrored;
  });
  // The shadow pass ignores materials, so ordering by mesh alone gives the longest runs.
  std::sort(g.casters.begin(), g.casters.end(), [](const Item& a, const Item& b) { return a.mesh->Id() < b.mesh->Id(); });
  // Far to near within a queue, so that nearer surfaces blend over farther ones. Equal depths keep
  // their registry order, and items are merged only where this order happens to put equal ones
  // side by side.
  std::stable_sort(g.transparent.begin(), g.transparent.end(), [](const Item& a, const Item& b) {
    if (a.key.queue != b.key.queue) return a.key.queue < b.key.queue;
    return a.dist > b.dist;
  });

  // Instance array: opaque, casters, transparent; each run of equal items becomes one draw.
  g.instances.clear();
  g.batches.clear();
  // Appends the items to the instance array and returns the half-open range of batches they
  // formed. Items A A B A give three batches with counts 2, 1 and 1. The check against start keeps
  // a pass from extending the last batch of the pass before it.
  auto group = [&](const std::vector<Item>& items, bool shadowPass) {
    const size_t start = g.batches.size();
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      const bool same = !g.batches.empty() && g.batches.size() > start && g.batches.back().mesh == it.mesh &&
                        (shadowPass || (g.batches.back().mirrored == it.mirrored && g.batches.back().key == it.key));
      if (same) {
        ++g.batches.back().count;
        g.batches.back().nearest = std::min(g.batches.back().nearest, it.dist);
      } else {
        g.batches.push_back({it.mesh, it.key, it.mirrored, g.instances.size(), 1, it.dist});
      }
      g.instances.push_back(it.inst);
    }
    return std::pair<size_t, size_t>(start, g.batches.size());
  };
  const auto opaqueRange = group(g.opaque, false);
  // Near to far, so the depth test spares the shading of what nearer meshes hide (a software
  // rasteriser pays per shaded pixel). Within a queue only: queues order on purpose.
  std::stable_sort(g.batches.begin() + long(opaqueRange.first), g.batches.begin() + long(opaqueRange.second),
                   [](const Batch& a, const Batch& b) {
                     // Only the batches move. Each one carries its own offset, so the instance
                     // array built by group remains correct.
                     return a.key.queue != b.key.queue ? a.key.queue < b.key.queue : a.nearest < b.nearest;
                   });
  const auto casterRange = group(g.casters, true);
  const auto transRange = group(g.transparent, false);
  // Uploaded after all three groups are in the array, because the batch offsets of every mesh pass
  // refer to this one buffer.
  glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.instances.size() * sizeof(Instance)), g.instances.data(), GL_STREAM_DRAW);

  // --- Shadow map ---
  if (shadows) {
    // Based on the scene size after scaling, so a reduced 3D pass can also get a smaller shadow
    // map.
    g.EnsureShadowMap(ShadowMapSizeFor(stats_.sceneWidth, stats_.sceneHeight, settings.shadowMapSize));
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glViewport(0, 0, g.shadowSize, g.shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces cast shadows. This is also why group may merge mirrored and unmirrored casters:
    // winding has no effect here.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so that surfaces do not shadow
    // themselves through rounding.
    glPolygonOffset(1.5f, 3.f);
    glUseProgram(g.shadow);
    glUniformMatrix4fv(g.U(g.shadow, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightVP));
    for (size_t i = casterRange.first; i < casterRange.second; ++i) {
      g.DrawBatch(g.batches[i]);
      ++stats_.batches;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, stats_.sceneWidth, stats_.sceneHeight);
  }

  // --- Lit meshes ---
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glUseProgram(g.lit);
  glUniformMatrix4fv(g.U(g.lit, "uViewProj"), 1, GL_FALSE, glm::value_ptr(VP));
  glUniformMatrix4fv(g.U(g.lit, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightVP));
  glUniform3fv(g.U(g.lit, "uToLight"), 1, glm::value_ptr(toLight));
  glUniform3fv(g.U(g.lit, "uLightColor"), 1, glm::value_ptr(lightColor));
  glUniform3fv(g.U(g.lit, "uAmbientSky"), 1, glm::value_ptr(settings.ambientSky));
  glUniform3fv(g.U(g.lit, "uAmbientGround"), 1, glm::value_ptr(settings.ambientGround));
  glUniform3fv(g.U(g.lit, "uCameraPos"), 1, glm::value_ptr(camPos));
  const Vec4 fog(settings.fogStart, settings.fogEnd, settings.fog ? 1.f : 0.f, 0);
  glUniform4fv(g.U(g.lit, "uFog"), 1, glm::value_ptr(fog));
  glUniform3fv(g.U(g.lit, "uFogColor"), 1, glm::value_ptr(Vec3(settings.fogColor)));
  glUniform1f(g.U(g.lit, "uShadowStrength"), light ? light->shadowStrength : 0.f);
  glUniform1f(g.U(g.lit, "uShadowTexel"), g.shadowSize ? 1.f / float(g.shadowSize) : 0.f);
  glUniform1i(g.U(g.lit, "uShadows"), shadows ? 1 : 0);
  if (!g.shadowTex) g.EnsureShadowMap(16);  // the shadow sampler always gets a depth texture
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, g.shadowTex);
  // Looked up once, before the loops. Uniform writes go to the program in use, so lit must be
  // current whenever drawMeshes runs.
  const GLint uUvST = g.U(g.lit, "uUvST"), uAlpha = g.U(g.lit, "uAlpha"), uLit = g.U(g.lit, "uLit"),
              uEmission = g.U(g.lit, "uEmission");
  // Sets the full per-batch state, as neighbouring batches may differ in any of it. Blending is
  // switched on only in the transparent pass; the opaque pass relies on it having been disabled at
  // the start of Render.
  auto drawMeshes = [&](std::pair<size_t, size_t> range, bool transparent) {
    for (size_t i = range.first; i < range.second; ++i) {
      const Batch& b = g.batches[i];
      g.BindTexture(b.key.texture);
      glUniform4fv(uUvST, 1, glm::value_ptr(b.key.uvST));
      glUniform1i(uAlpha, b.key.alpha ? 1 : 0);
      glUniform1i(uLit, b.key.shader == int(ShaderKind::Lit) ? 1 : 0);
      glUniform3fv(uEmission, 1, glm::value_ptr(b.key.emission));
      if (b.key.cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Meshes wind clockwise on screen in this left-handed view; a mirroring matrix reverses that.
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
      } else {
        glDisable(GL_CULL_FACE);
      }
      glDepthMask(b.key.zwrite ? GL_TRUE : GL_FALSE);
      if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(b.key.src), BlendFactor(b.key.dst));
      }
      g.DrawBatch(b);
      ++stats_.batches;
      stats_.instances += b.count;
      stats_.triangles += int(b.mesh->TriangleCount()) * b.count;
    }
  };
  drawMeshes(opaqueRange, false);
  if (cam->clearMode == ClearMode::Sky) {
    glEnable(GL_DEPTH_TEST);
    // Lets a depth equal to the cleared 1.0 pass; with GL_LESS a sky lying on the far plane would
    // be rejected everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(g.sky);
    const Mat4 inv = glm::inverse(VP);
    glUniformMatrix4fv(g.U(g.sky, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(g.U(g.sky, "uTop"), 1, glm::value_ptr(Vec3(cam->skyTop)));
    glUniform3fv(g.U(g.sky, "uHorizon"), 1, glm::value_ptr(Vec3(cam->skyHorizon)));
    glUniform3fv(g.U(g.sky, "uToLight"), 1, glm::value_ptr(toLight));
    glUniform3fv(g.U(g.sky, "uLightColor"), 1, glm::value_ptr(lightColor));
    glBindVertexArray(g.emptyVao);
    // No vertex attributes are supplied, so the sky's vertex shader has to work out its three
    // corners by itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    // The transparent pass follows and writes uniforms of the lit program.
    glUseProgram(g.lit);
  }
  // After the sky, so that transparent surfaces blend over it and are not painted out by it.
  drawMeshes(transRange, true);

  // --- Sprites, lines and particles ---
  g.dynVerts.clear();
  g.dynBatches.clear();
  // Records the vertices added since first. They join the previous batch if texture and blend mode
  // match and the ranges touch, so consecutive sprites with one texture cost one draw. An object
  // that added nothing makes no batch.
  auto addBatch = [&](const Texture* tex, bool additive, size_t first) {
    const size_t count = g.dynVerts.size() - first;
    if (!count) return;
    if (!g.dynBatches.empty() && g.dynBatches.back().texture == tex && g.dynBatches.back().additive == additive &&
        g.dynBatches.back().first + g.dynBatches.back().count == first) {
      g.dynBatches.back().count += count;
    } else {
      g.dynBatches.push_back({tex, additive, first, count});
    }
  };
  // A sprite, line or particle system waiting to be sorted. The kind decides which type c is cast
  // back to, so the two must agree.
  struct Dyn {
    int order;
    float dist;
    const Component* c;
    int kind;  // 0 sprite, 1 line, 2 particles
  };
  std::vector<Dyn> dyns;
  for (SpriteRenderer* s : reg.sprites)
    if (&s->GetWorld() == &world && (cam->cullingMask & Layers::Bit(s->GetObject().Layer())))
      dyns.push_back({s->sortingOrder, glm::dot(s->GetTransform().Position() - camPos, camFwd), s, 0});
  for (LineRenderer* l : reg.lines)
    if (&l->GetWorld() == &world && l->PositionCount() > 1 && (cam->cullingMask & Layers::Bit(l->GetObject().Layer())))
      dyns.push_back({0, glm::dot(l->GetTransform().Position() - camPos, camFwd), l, 1});
  for (ParticleSystem* p : reg.particles)
    if (&p->GetWorld() == &world && p->ParticleCount() > 0 && (cam->cullingMask & Layers::Bit(p->GetObject().Layer())))
      dyns.push_back({0, glm::dot(p->GetTransform().Position() - camPos, camFwd), p, 2});
  // Order first, then far to near. Lines and particles have order 0, so a sprite with a negative
  // order is drawn before them and one with a positive order after them, whatever the distance.
  std::stable_sort(dyns.begin(), dyns.end(), [](const Dyn& a, const Dyn& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.dist > b.dist;
  });
  for (const Dyn& d : dyns) {
    const size_t first = g.dynVerts.size();
    if (d.kind == 0) {
      const auto* s = static_cast<const SpriteRenderer*>(d.c);
      // The pivot is a fraction of the size. Pivot (0.5, 0.5) with size (2, 1) gives corners from
      // (-1, -0.5) to (1, 0.5).
      const Vec2 lo = -s->pivot * s->size, hi = (Vec2(1) - s->pivot) * s->size;
      Vec3 c[4];
      const Vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
      const Transform& t = s->GetTransform();
      const Vec3 scale = t.LossyScale();
      for (int i = 0; i < 4; ++i) {
        // A billboard takes its axes from the camera, so only the object's position and scale
        // count and its rotation is ignored.
        if (s->billboard) c[i] = t.Position() + camRight * (local[i].x * scale.x) + camUp * (local[i].y * scale.y);
        else c[i] = t.TransformPoint(Vec3(local[i], 0));
      }
      Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (Vec2& u : uv) {
        // Flipping mirrors the texture coordinates and leaves the corners alone, so the sprite
        // stays in place around its pivot.
        if (s->flipX) u.x = 1 - u.x;
        if (s->flipY) u.y = 1 - u.y;
      }
      Quad(g.dynVerts, c, uv, s->color);
      addBatch(s->sprite ? s->sprite.get() : nullptr, s->additive, first);
    } else if (d.kind == 1) {
      const auto* l = static_cast<const LineRenderer*>(d.c);
      LineGeometry(*l, camPos, g.dynVerts);
      addBatch(l->texture ? l->texture.get() : nullptr, l->additive, first);
    } else {
      const auto* ps = static_cast<const ParticleSystem*>(d.c);
      const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (const Particle& p : ps->Particles()) {
        const Vec3 pos = ps->WorldPosition(p);
        const float h = ps->CurrentSize(p) * 0.5f;
        const float a = p.rotation * math::kDeg2Rad;
        // The camera's axes turned by the particle's rotation and scaled to half its size. At 90
        // degrees r points along the camera's up and u along its left.
        const Vec3 r = (camRight * std::cos(a) + camUp * std::sin(a)) * h;
        const Vec3 u = (camUp * std::cos(a) - camRight * std::sin(a)) * h;
        const Vec3 c[4] = {pos - r - u, pos + r - u, pos + r + u, pos - r + u};
        Quad(g.dynVerts, c, uv, ps->CurrentColor(p));
      }
      stats_.particles += ps->ParticleCount();
      addBatch(ps->texture ? ps->texture.get() : g.softCircle.get(), ps->blend == ParticleBlend::Additive, first);
    }
  }
  // Uploads and draws whatever dynVerts and dynBatches hold, first for the scene and then for the
  // overlay. The depth test is left to the caller: on for the scene, off for the overlay. Depth
  // writes are off, so the sorted quads do not cut into each other.
  auto drawDynamic = [&](const Mat4& viewProj, bool withFog) {
    if (g.dynBatches.empty()) return;
    glUseProgram(g.dyn);
    glUniformMatrix4fv(g.U(g.dyn, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(g.U(g.dyn, "uCameraPos"), 1, glm::value_ptr(camPos));
    // The third component is the fog switch, so a zero vector turns fog off.
    const Vec4 f = withFog ? fog : Vec4(0);
    glUniform4fv(g.U(g.dyn, "uFog"), 1, glm::value_ptr(f));
    glUniform3fv(g.U(g.dyn, "uFogColor"), 1, glm::value_ptr(Vec3(settings.fogColor)));
    glBindVertexArray(g.dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.dynVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.dynVerts.size() * sizeof(DynVertex)), g.dynVerts.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    const GLint uAdd = g.U(g.dyn, "uAdditive");
    for (const DynBatch& b : g.dynBatches) {
      g.BindTexture(b.texture);
      glUniform1i(uAdd, b.additive ? 1 : 0);
      if (b.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
      ++stats_.drawCalls;
    }
  };
  drawDynamic(VP, settings.fog);

  if (scaled) {
    // Up to the screen, filtered; the overlay and the UI then draw at full size.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Copies colour only. Linear filtering is not allowed when depth is included, and nothing
    // drawn afterwards tests against the scene's depth.
    glBlitFramebuffer(0, 0, SW, SH, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, W, H);
    ++stats_.drawCalls;
  }

  // --- Debug overlay ---
  if (settings.debugOverlay) {
    char text[160];
    // The overlay itself is one more draw; the UI's are last frame's.
    std::snprintf(text, sizeof text, "%.2f ms  %d draws (%d UI)  %d batches  %d objects  %d tris  %d particles",
                  lastFrameMs, stats_.drawCalls + 1 + lastUiDraws, lastUiDraws, stats_.batches, stats_.instances,
                  stats_.triangles, stats_.particles);
    // Each character quad takes 64 bytes, four vertices of 16, so there is room for 1000 quads.
    static char quads[64000];
    const int nq = stb_easy_font_print(0, 0, text, nullptr, quads, sizeof quads);
    // One font unit is one pixel up to a height of 360, and grows from there: 1080 gives a scale
    // of 3.
    const float scale = std::max(1.f, float(H) / 360.f);
    g.dynVerts.clear();
    g.dynBatches.clear();
    const float tw = float(stb_easy_font_width(text)) * scale, th = 12.f * scale;
    const Vec3 bg[4] = {{4, 4, 0}, {12 + tw, 4, 0}, {12 + tw, 8 + th, 0}, {4, 8 + th, 0}};
    const Vec2 uv0[4] = {};
    Quad(g.dynVerts, bg, uv0, Vec4(0, 0, 0, 0.55f));
    for (int q = 0; q < nq; ++q) {
      // A vertex is x, y, z and a packed colour, four bytes each, hence the step of 4 floats. Only
      // x and y are used.
      const float* v = reinterpret_cast<const float*>(quads + q * 64);
      Vec3 c[4];
      for (int i = 0; i < 4; ++i) c[i] = Vec3(8 + v[i * 4] * scale, 7 + v[i * 4 + 1] * scale, 0);
      Quad(g.dynVerts, c, uv0, Vec4(1, 1, 0.6f, 1));
    }
    // Background and text form one untextured batch. The background was added first, so the text
    // blends on top of it.
    g.dynBatches.push_back({nullptr, false, 0, g.dynVerts.size()});
    glDisable(GL_DEPTH_TEST);
    // Top is 0 and bottom is H, so y runs downwards in pixels, as the font's coordinates do.
    drawDynamic(glm::ortho(0.f, float(W), float(H), 0.f, -1.f, 1.f), false);
  }

  // Leave a plain 2D state for whatever draws next (UI).
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Unbinds the shadow map and leaves unit 0 active for the code that draws next.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glUseProgram(0);
  // The error is fetched every frame even after one has been reported, which also clears it from
  // GL.
  if (const GLenum err = glGetError(); err != GL_NO_ERROR && !g.reportedGlError) {
    g.reportedGlError = true;  // once: a broken state would repeat every frame
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04x", err);
    Log::Error(std::string("renderer: GL error ") + hex);
  }
  // CPU time spent in this call, including any wait on the fence, and not the time the GPU needs
  // for the frame.
  stats_.renderMs = float((NowSeconds() - t0) * 1000.0);
}

}  // namespace engine
