// Frame cost of the renderer through the offscreen video driver (llvmpipe when there is no GPU).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Demo.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {
using namespace engine;

// Measures frames drawn into a 1280x720 window, for a grid of 2,000 objects or for the engine's
// demo scene. Each benchmark opens a Target, skips when it has no window, fills a World that has a
// Renderer, and passes it to Frames for warm-up, timing and counters. The Target is declared
// before the World, so the window outlives everything drawn into it.
struct Target {
  std::unique_ptr<Window> window;
  Target() {
    std::string error;
    window = Window::Open({.title = "bench", .width = 1280, .height = 720, .vsync = false}, &error);
    if (window) Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
  }
};

// Expects the Renderer to be added and the scene to be in place already, as both callers arrange.
void Frames(benchmark::State& state, World& world) {
  Renderer* r = world.GetSubsystem<Renderer>();
  world.SetHeadless(false);
  for (int i = 0; i < 3; ++i) world.Step(1.f / 120.f);  // uploads and first-use costs
  for (auto _ : state) {
    world.Step(1.f / 120.f);
    glFinish();  // count the GPU's share, not just command submission
  }
  state.counters["draw_calls"] = r->Stats().drawCalls;
  state.counters["batches"] = r->Stats().batches;
  state.counters["objects"] = r->Stats().instances;
  state.counters["triangles"] = r->Stats().triangles;
  state.counters["render_cpu_ms"] = r->Stats().renderMs;
  // kIsRate divides by the elapsed time, so 300 frames in 2 seconds show as 150.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // Comes last, once the stats are read and while the caller's window is still open.
  r->ReleaseGpu();
}

// 2,000 objects of three meshes with per-object colours, lit, shadowed and fogged.
void BM_Instanced2000(benchmark::State& state) {
  Target t;
  if (!t.window) {
    state.SkipWithError("no display");
    return;
  }
  World world;
  Renderer& r = world.AddSubsystem<Renderer>();
  r.settings.shadows = state.range(0) != 0;
  Scene& s = world.CreateEmptyScene();
  SceneObject* camObj = s.CreateObject("Cam");
  camObj->SetTag("MainCamera");
  camObj->AddComponent<Camera>();
  camObj->GetTransform().SetPosition({70, 10, 0});
  camObj->GetTransform().SetRotation(math::Euler(5, -90, 0));
  s.CreateObject("Sun")->AddComponent<DirectionalLight>()->GetTransform().SetForward(-glm::normalize(Vec3(0.5f, 0.8f, -0.3f)));
  const MeshPtr meshes[] = {MakeShared(Primitives::Box()), MakeShared(Primitives::Sphere(0.5f, 12, 8)),
                            MakeShared(Primitives::Cone(0.5f, 1, 8))};
  auto mat = MakeMaterial(Vec4(1));
  for (int i = 0; i < 2000; ++i) {
    SceneObject* o = s.CreateObject("Obj");
    // Ten across, twenty high and ten slices deep, each slice nudged by i % 3. Object 257 lands at
    // x 7*3-15 = 6, y 5*2-10 = 0, z 1*6-30+2 = -22.
    o->GetTransform().SetPosition({float(i % 10) * 3.f - 15.f, float((i / 10) % 20) * 2.f - 10.f, float(i / 200) * 6.f - 30.f + float(i % 3)});
    // Every fourth object is mirrored in z, which reverses its triangle winding.
    o->GetTransform().SetLocalScale(Vec3(1.2f, 1.2f, i % 4 == 0 ? -1.2f : 1.2f));
    auto* mr = o->AddComponent<MeshRenderer>(meshes[i % 3], mat);
    // Red has seven steps and blue five, so the colours repeat every 35 objects.
    mr->GetMaterial()->SetColor(Vec4(0.3f + 0.7f * float(i % 7) / 7.f, 0.5f, 0.3f + 0.7f * float(i % 5) / 5.f, 1));
  }
  Frames(state, world);
}
BENCHMARK(BM_Instanced2000)->Arg(1)->Arg(0)->ArgName("shadows")->Unit(benchmark::kMillisecond)->UseRealTime();

// The showcase scene: terrain, trees, plane, particles, line and sprite.
void BM_DemoScene(benchmark::State& state) {
  Target t;
  if (!t.window) {
    state.SkipWithError("no display");
    return;
  }
  World world;
  world.AddSubsystem<Renderer>();
  const int index = world.AddScene("Demo", BuildRenderDemo);
  world.LoadSceneNow(index);
  Frames(state, world);
}
// Wall time, because glFinish waits for drawing that this thread's CPU time would not fully show.
BENCHMARK(BM_DemoScene)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
