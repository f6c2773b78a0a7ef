#pragma once
// The forward renderer, a Render-phase subsystem. Each frame it draws, with the main camera:
//   sky gradient (or solid clear), shadow map from the first directional light,
//   opaque meshes (queue < 2500) batched by mesh and material state into instanced draws,
//   transparent meshes back to front, world sprites and lines, particles, then the debug overlay.
// Materials that differ only in base colour or smoothness share a batch (per-instance data).
//
// Hooking drawing after the 3D pass: add your subsystem after the Renderer; its Render(World&)
// runs with the same GL context current, the default framebuffer bound, the viewport covering
// Screen::Width() x Screen::Height(), depth test and culling off, alpha blending on, and no
// program or vertex array bound. LastFrame() has the camera matrices used for the frame.
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {

struct RenderSettings {
  Vec3 ambientSky{0.42f, 0.48f, 0.58f};
  Vec3 ambientGround{0.3f, 0.27f, 0.22f};
  bool fog = true;
  Vec4 fogColor{0.78f, 0.87f, 0.95f, 1};  // usually the sky's horizon colour
  float fogStart = 80.f;
  float fogEnd = 400.f;
  bool shadows = true;
  int shadowMapSize = 2048;      // the most; the map gets about one texel per pixel of the longer screen side
  float shadowDistance = 140.f;  // from the camera, covered by the shadow map
  bool debugOverlay = false;
  // Waits for the previous frame to be drawn before queueing the next. Off by default: on llvmpipe the
  // wait kept the main thread and the rasteriser threads from overlapping (100 against 127 fps in the
  // busiest level at 1280x720) and no longer saves memory since the shadow map is sized to the screen.
  bool oneFrameInFlight = false;
  // The 3D pass draws into a target this fraction of the screen's size, scaled up onto the screen;
  // what draws after it (the UI) stays at full size. 0 is automatic: SceneScaleFor below.
  float sceneScale = 0.f;
};

// The automatic 3D scale: 1 on a GPU; on a software rasteriser, which pays for every shaded pixel,
// the scale that brings a larger screen down to about 1440x810 pixels' worth (0.75 at 1920x1080,
// 1 at 1280x720 and below), never under 0.5. `asked` in (0, 1] is taken as it is (clamped to 0.5).
float SceneScaleFor(int width, int height, bool softwareRasteriser, float asked);

// Shadow map size for a target: the largest power of two within the longer side, from 512 up to
// `most`. More texels than pixels cost the software rasteriser time and memory and show nothing.
int ShadowMapSizeFor(int width, int height, int most);

struct RenderStats {
  int drawCalls = 0;      // every draw of the frame, the UI's included once it has drawn
  int uiDrawCalls = 0;    // the UI's share
  int batches = 0;        // instanced mesh draws (both passes)
  int instances = 0;      // mesh renderers drawn in the main pass
  int triangles = 0;
  int particles = 0;
  float frameMs = 0;      // wall time between the last two Render calls
  float renderMs = 0;     // CPU time spent in Render
  int sceneWidth = 0;     // the 3D pass's target, in pixels (the screen's size unless scaled)
  int sceneHeight = 0;
};

struct RenderFrame {
  bool valid = false;     // false until a frame was drawn with a camera
  int width = 0;
  int height = 0;
  Mat4 view{1};
  Mat4 projection{1};
  Mat4 viewProjection{1};
  Vec3 cameraPosition{0};
  const Camera* camera = nullptr;
};

// "#version 330 core" or "#version 300 es" plus default precisions, for the current context:
// prepend it to shader sources so one text serves desktop GL and OpenGL ES (needs a current context).
std::string GlslPrefix();

// Compiles and links a vertex/fragment pair, each with GlslPrefix() prepended. Returns 0 and
// appends the compiler or linker log to `error` when it fails (needs a current context).
unsigned BuildShaderProgram(const char* vertex, const char* fragment, std::string& error);

class Renderer : public Subsystem {
 public:
  Renderer();
  ~Renderer() override;

  RenderSettings settings;

  // Drives the camera rig (virtual cameras and brains). Add the Renderer in headless runs too:
  // it never draws there, but cameras still follow.
  void LateFrame(World& world) override;
  void Render(World& world) override;

  const RenderStats& Stats() const { return stats_; }
  // Passes drawn after the 3D one (the UI) add their draws here, so one figure covers the frame.
  void CountUiDraws(int n) {
    stats_.drawCalls += n;
    stats_.uiDrawCalls += n;
  }
  const RenderFrame& LastFrame() const { return frame_; }
  // Frees GL objects while the context is still current; the next Render starts afresh (on a new
  // context). Meshes and textures re-upload themselves.
  void ReleaseGpu();
  // True once GL resources were created (a context was current at the first Render).
  bool Ready() const;
  // Compiler and linker log of the built-in shaders when they failed to build (then Ready() is false).
  const std::string& LastError() const;

 private:
  struct Gl;
  std::unique_ptr<Gl> gl_;
  RenderStats stats_;
  RenderFrame frame_;
  double lastRenderTime_ = -1;
};

}  // namespace engine
