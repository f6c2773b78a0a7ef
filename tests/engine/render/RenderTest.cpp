// Real frames through the offscreen video driver: the demo scene, batching, mirrored winding.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Demo.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// Draws real frames through SDL and OpenGL and judges them by the pixels read back and by the
// counters in Renderer::Stats(). Frames come about in two ways: RunWindowed opens a window and
// runs the whole loop, while the OneFrame tests and the OpenGL ES test open a Window themselves,
// copy its drawable size to Screen, build a scene and step the world once per picture. Colours are
// compared with wide margins rather than exactly. The remaining tests cover platform events, the
// frame cap, the choice of scene scale and a run without a display.
std::string TempPng(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("propwash_" + name + ".png")).string();
}

// The weights add up to 1, so white gives 1 and black gives 0; green counts most, as it does for
// the eye.
float Luma(const Vec4& c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; }

TEST(RenderDemo, ScreenshotShowsSkyAboveLitGeometry) {
  World world;
  const int index = world.AddScene("Demo", BuildRenderDemo);
  world.LoadSceneNow(index);
  RunOptions o;
  o.frames = 40;
  o.width = 640;
  o.height = 360;
  // With a fixed frame time the demo always reaches the same moment, 40 / 30 = 1.33 s, however
  // slowly the machine draws.
  o.useFixedFrameTime = true;
  o.fixedFrameTime = 1.f / 30.f;
  o.targetFrameRate = 0;
  o.screenshotPath = TempPng("demo");
  // Setting this variable sends the picture to a chosen path, where it can be looked at after the
  // run.
  if (const char* keep = std::getenv("PROPWASH_DEMO_PNG")) o.screenshotPath = keep;
  world.AddSubsystem<Renderer>().settings.debugOverlay = true;
  // The capture has to exist before the run starts, so that errors logged while the renderer sets
  // itself up are counted too.
  LogCapture log;
  const RunResult r = RunWindowed(world, o);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines()[0].text);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(r.screenshotWritten);
  EXPECT_EQ(r.frames, 40);

  const Image im = ReadImage(o.screenshotPath);
  ASSERT_EQ(im.width, 640);
  ASSERT_EQ(im.height, 360);
  // Top rows: sky, blue over red (right of the debug overlay's corner).
  for (int x = 400; x < 640; x += 40) {
    const Vec4 c = im.At(x, 4);
    EXPECT_GT(c.z, c.x + 0.1f) << "x=" << x;
    EXPECT_GT(Luma(c), 0.25f) << "x=" << x;
  }
  // Middle band: lit geometry that is neither sky-coloured nor black, with real variation.
  int geometry = 0, black = 0;
  float lo = 1, hi = 0;
  // Every third pixel in both directions gives 60 * 214 = 12840 samples. The limits below
  // therefore ask for about 8 percent of earth or grass colours and allow under 2 percent of
  // near-black.
  for (int y = 120; y < 300; y += 3)
    for (int x = 0; x < 640; x += 3) {
      const Vec4 c = im.At(x, y);
      const float l = Luma(c);
      lo = std::min(lo, l);
      hi = std::max(hi, l);
      if (l < 0.02f) ++black;
      if (c.z < c.x || c.y > c.z + 0.05f) ++geometry;  // earth and grass are not sky-blue
    }
  EXPECT_GT(geometry, 1000);
  EXPECT_LT(black, 200);
  EXPECT_GT(hi - lo, 0.3f);

  const Renderer* renderer = world.GetSubsystem<Renderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_GT(renderer->Stats().drawCalls, 3);
  // The upper bound would be passed if the objects of the scene were drawn one by one instead of
  // in batches.
  EXPECT_LT(renderer->Stats().drawCalls, 40);
  EXPECT_GT(renderer->Stats().particles, 0);
}

// A small fixture that renders one frame of a hand-made scene and reads it back.
class OneFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window_ = Window::Open({.title = "test", .width = 160, .height = 120, .vsync = false}, &error);
    ASSERT_TRUE(window_) << error;
    // Screen takes the drawable size, which can differ from the requested window size on
    // high-density displays.
    Screen::SetSize(window_->DrawableWidth(), window_->DrawableHeight());
    scene_ = &world_.CreateEmptyScene();
    renderer_ = &world_.AddSubsystem<Renderer>();
    // Fog would tint the boxes with distance and spoil the colour thresholds.
    renderer_->settings.fog = false;
    SceneObject* camObj = scene_->CreateObject("Cam");
    camObj->SetTag("MainCamera");
    camera_ = camObj->AddComponent<Camera>();
    camera_->clearMode = ClearMode::SolidColor;
    // With a black background, a pixel that no object covers reads close to 0 in each colour
    // channel.
    camera_->backgroundColor = Vec4(0, 0, 0, 1);
    camObj->GetTransform().SetPosition({20, 0, 0});
    camObj->GetTransform().SetRotation(math::Euler(0, -90, 0));
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the window and its GL context still exist
    // when the GPU objects are freed. The pointer is null if SetUp gave up because no window
    // opened.
    if (renderer_) renderer_->ReleaseGpu();
  }
  Image Draw() {
    // Headless mode is turned off before the step, so that the step includes drawing; the pixels
    // are then read from that same frame.
    world_.SetHeadless(false);
    world_.Step(1.f / 60.f);
    return window_->ReadPixels();
  }
  MeshRenderer* AddBox(const Vec3& pos, const Vec3& scale, const MaterialPtr& m) {
    // The static mesh is shared by every box in all tests, which lets boxes be batched by mesh.
    static MeshPtr box = MakeShared(Primitives::Box());
    SceneObject* o = scene_->CreateObject("Box");
    o->GetTransform().SetPosition(pos);
    o->GetTransform().SetLocalScale(scale);
    return o->AddComponent<MeshRenderer>(box, m);
  }

  // Members are destroyed in reverse order, so declaring the window before the world keeps it
  // alive until the world is gone.
  std::unique_ptr<Window> window_;
  World world_;
  Scene* scene_ = nullptr;
  Renderer* renderer_ = nullptr;
  Camera* camera_ = nullptr;
};

TEST_F(OneFrame, MirroredObjectsKeepTheirFrontFaces) {
  // Each scale flips the winding an odd or even number of times; all must show their outside.
  // A blue box sits inside: culling the wrong faces would reveal it.
  AddBox({0, 0, 0}, Vec3(2), MakeMaterial(Vec4(0, 0, 1, 1), ShaderKind::Unlit));
  const Vec3 scales[] = {{1, 1, 1}, {-1, 1, 1}, {1, -1, -1}, {-1, -1, -1}, {1, 1, -1}};
  for (const Vec3& s : scales) {
    MeshRenderer* r = AddBox({0, 0, 0}, s * 6.f, MakeMaterial(Vec4(1), ShaderKind::Unlit));
    const Vec4 c = Draw().At(80, 60);
    // Red tells the boxes apart: the white outer box has red 1 and the blue inner one has red 0.
    EXPECT_GT(c.x, 0.9f) << "scale " << s.x << "," << s.y << "," << s.z;
    // The white box has to go before the next scale is tried, or it would cover the centre and
    // hide a failure of the next one.
    world_.DestroyImmediate(&r->GetObject());
  }
}

TEST_F(OneFrame, InstanceColoursStayApartInOneBatch) {
  auto shared = MakeMaterial(Vec4(1), ShaderKind::Unlit);
  MeshRenderer* left = AddBox({0, 0, -4}, Vec3(3), shared);
  MeshRenderer* right = AddBox({0, 0, 4}, Vec3(3), shared);
  // GetMaterial gives each box a private copy, so from here on the two renderers hold different
  // materials.
  left->GetMaterial()->SetColor(Vec4(1, 0, 0, 1));
  right->GetMaterial()->SetColor(Vec4(0, 0, 1, 1));
  const Image im = Draw();
  // +Z is screen-right in the side view.
  const Vec4 l = im.At(80 - 25, 60), r = im.At(80 + 25, 60);
  // The front faces are 18.5 units from the camera, where one unit covers about 5.6 pixels. The
  // boxes span z 2.5 to 5.5 on either side, about 14 to 31 pixels from the middle, so an offset of
  // 25 lands inside them.
  EXPECT_GT(l.x, 0.9f);
  EXPECT_LT(l.z, 0.1f);
  EXPECT_GT(r.z, 0.9f);
  EXPECT_LT(r.x, 0.1f);
  // Two materials that differ only in colour must still share one batch, with the colour supplied
  // per instance.
  EXPECT_EQ(renderer_->Stats().batches, 1);
}

TEST_F(OneFrame, ManyObjectsOfOneMeshAreFewDrawCalls) {
  auto a = MakeMaterial(Vec4(0.8f, 0.3f, 0.3f, 1));
  auto b = MakeMaterial(Vec4(0.3f, 0.8f, 0.3f, 1));
  // The grid covers y from -10 to 9 and z from -15 to 14. At distance 20 the camera sees about
  // 11.5 units up and down and 15.4 to each side, so all 600 boxes are in view and count as
  // instances.
  for (int i = 0; i < 600; ++i) AddBox({0, float(i % 20) - 10, float(i / 20) - 15}, Vec3(0.4f), i % 2 ? a : b);
  Draw();
  EXPECT_EQ(renderer_->Stats().instances, 600);
  // Sky-less clear, one batch for both colours; shadows add one more pass of the same batch.
  EXPECT_LE(renderer_->Stats().drawCalls, 3);
}

// On a software rasteriser the automatic scale aims at about 1440x810 pixels: 1440 / 1920 = 0.75.
// A 3840x2160 screen would need 0.375, but the scale stops at 0.5. A screen of 0x0 must give 1 and
// not a division by zero.
TEST(SceneScale, SoftwareRasterisersDrawLargeScreensSmallerAndAskedScalesAreBounded) {
  struct Case {
    int w, h;
    bool software;
    // An asked scale of 0 leaves the choice to the function. Other values win over the automatic
    // one but are held between 0.5 and 1, so 0.2 becomes 0.5 and 7 becomes 1.
    float asked, want;
  } cases[] = {
      {1920, 1080, true, 0, 0.75f},  // about 1440x810 of 3D
      {1280, 720, true, 0, 1},       {1440, 810, true, 0, 1},    {3840, 2160, true, 0, 0.5f},
      {1920, 1080, false, 0, 1},     // a GPU draws every pixel
      {1920, 1080, false, 0.6f, 0.6f}, {1920, 1080, true, 1, 1}, {1280, 720, true, 0.2f, 0.5f},
      {1280, 720, true, 7, 1},       {0, 0, true, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SceneScaleFor(c.w, c.h, c.software, c.asked), c.want) << c.w << "x" << c.h << " asked " << c.asked;
}

// A 3D pass drawn at half size and scaled up covers the whole screen with the same picture; what
// draws after it (the UI) finds the screen bound at full size.
TEST_F(OneFrame, AHalfSizeSceneFillsTheScreenWithTheSamePicture) {
  AddBox({0, 0, -4}, Vec3(3), MakeMaterial(Vec4(1, 0, 0, 1), ShaderKind::Unlit));
  AddBox({0, 0, 4}, Vec3(3), MakeMaterial(Vec4(0, 0, 1, 1), ShaderKind::Unlit));
  // The scale is set to 1 explicitly, so the reference picture does not depend on the automatic
  // choice.
  renderer_->settings.sceneScale = 1;
  const Image full = Draw();
  EXPECT_EQ(renderer_->Stats().sceneHeight, 120);
  renderer_->settings.sceneScale = 0.5f;
  const Image half = Draw();
  EXPECT_EQ(renderer_->Stats().sceneWidth, 80);
  EXPECT_EQ(renderer_->Stats().sceneHeight, 60);
  ASSERT_EQ(half.width, full.width);
  int differ = 0;
  for (int y = 0; y < full.height; ++y)
    for (int x = 0; x < full.width; ++x) differ += glm::length(full.At(x, y) - half.At(x, y)) > 0.1f;
  // One twentieth of 160x120 is 960 pixels, enough for the softened outlines but not for a shifted
  // or partly filled picture.
  EXPECT_LT(differ, full.width * full.height / 20);  // edges only
  EXPECT_GT(half.At(80 - 25, 60).x, 0.9f);
  EXPECT_GT(half.At(80 + 25, 60).z, 0.9f);
  // Starting at -1 means that a query which writes nothing cannot pass for framebuffer 0, the
  // window's own.
  GLint bound = -1, viewport[4] = {};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(bound, 0);
  EXPECT_EQ(viewport[2], 160);
  EXPECT_EQ(viewport[3], 120);
}

TEST_F(OneFrame, HiddenRenderersAreNotDrawn) {
  auto mat = MakeMaterial(Vec4(1), ShaderKind::Unlit);
  MeshRenderer* r = AddBox({0, 0, 0}, Vec3(6), mat);
  r->SetEnabled(false);
  EXPECT_LT(Draw().At(80, 60).x, 0.1f);
  r->SetEnabled(true);
  EXPECT_GT(Draw().At(80, 60).x, 0.9f);
  // Deactivating the object must hide the box just as well, even though its renderer component is
  // still enabled.
  r->GetObject().SetActive(false);
  EXPECT_LT(Draw().At(80, 60).x, 0.1f);
}

TEST_F(OneFrame, TransparentMaterialBlendsOverWhatIsBehind) {
  auto back = MakeMaterial(Vec4(0, 0, 1, 1), ShaderKind::Unlit);
  auto front = MakeMaterial(Vec4(1, 0, 0, 1), ShaderKind::Unlit);
  AddBox({-5, 0, 0}, Vec3(6), back);
  // The red box spans x 0 to 4 and the blue one ends at x = -2, so red is nearer to the camera at
  // x = 20 and blends over blue.
  MeshRenderer* f = AddBox({2, 0, 0}, Vec3(4), front);
  SetSurfaceTransparent(*f->GetMaterial(), true);
  Vec4 c = f->GetMaterial()->GetColor();
  c.w = 0.25f;
  f->GetMaterial()->SetColor(c);
  const Vec4 px = Draw().At(80, 60);
  // With alpha 0.25, red is 0.25 * 1 + 0.75 * 0 and blue is 0.25 * 0 + 0.75 * 1.
  EXPECT_NEAR(px.x, 0.25f, 0.05f);
  EXPECT_NEAR(px.z, 0.75f, 0.05f);
}

// Lit runs along the middle row of the image.
int Runs(const Image& im, int y) {
  int runs = 0;
  bool on = false;
  for (int x = 0; x < im.width; ++x) {
    const bool lit = im.At(x, y).x > 0.5f;
    // A run is counted only where a dark pixel, or the left edge of the image, is followed by a
    // lit one; its length does not matter.
    if (lit && !on) ++runs;
    on = lit;
  }
  return runs;
}

TEST_F(OneFrame, LinesAreSolidOrDashedAlongTheirLength) {
  auto* line = scene_->CreateObject("Line")->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, -6}, {0, 0, 0}, {0, 0, 6}});  // a bend point in the middle
  line->startWidth = line->endWidth = 0.5f;
  EXPECT_EQ(Runs(Draw(), 60), 1);
  line->dashLength = 1;
  line->gapLength = 1;
  // One dash and one gap take 2 units, so 12 units hold 6 dashes. At about 5 pixels per unit, each
  // gap is wide enough to show up as dark.
  EXPECT_EQ(Runs(Draw(), 60), 6);  // dashes start at 0, 2, ... 10 along 12 units
  // A single point has no segment, so nothing may be drawn.
  line->SetPositionCount(1);
  EXPECT_EQ(Runs(Draw(), 60), 0);
}

TEST(RunWindowed, WithoutADisplayItSaysSoOnceAndTheWorldCanRunHeadless) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  World world;
  world.CreateEmptyScene();
  RunResult r;
  {
    LogCapture log;
    RunOptions o;
    o.frames = 3;
    r = RunWindowed(world, o);
    EXPECT_EQ(log.Lines().size(), 0u);  // the caller reports it
  }
  // The driver is put back for the tests that open windows later. A variable that was not set is
  // removed again, since an empty value is not the same as none.
  if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.frames, 0);
  EXPECT_NE(r.error.find("no display"), std::string::npos) << r.error;
  RunOptions h;
  h.frames = 3;
  // The same world is used again, so the failed attempt to open a window must not have left it
  // stopped or half started.
  EXPECT_EQ(RunHeadless(world, h).frames, 3);
}

TEST(RunWindowed, PumpsPlatformEventsIntoInputAndStopsOnQuit) {
  World world;
  world.CreateEmptyScene();
  Input& input = world.AddSubsystem<Input>();
  RunOptions o;
  o.width = 200;
  o.height = 100;
  o.targetFrameRate = 0;
  bool bombSeen = false, tapSeen = false;
  Vec2 tapAt(0);
  const RunResult r = RunWindowed(world, o, [&](World& w) {
    const uint64_t f = w.GetTime().frameCount;
    // Events pushed during frame 2 are pumped before the callback of frame 3, which is where the
    // input is checked.
    if (f == 2) {
      SDL_Event key{};
      key.type = SDL_KEYDOWN;
      key.key.keysym.sym = SDLK_SPACE;
      SDL_PushEvent(&key);
      SDL_Event finger{};
      finger.type = SDL_FINGERDOWN;
      // SDL gives finger positions as fractions of the window measured from the top left.
      finger.tfinger.x = 0.5f;
      finger.tfinger.y = 0.25f;
      SDL_PushEvent(&finger);
    }
    if (f == 3) {
      bombSeen = input.ActionDown(Action::Bomb);
      tapSeen = input.PrimaryDown();
      tapAt = input.PrimaryPosition();
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
    return f > 100;  // the quit event must end the run long before this
  });
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(bombSeen);
  EXPECT_TRUE(tapSeen);
  // Half of 200 is 100, and a quarter down from the top of 100 pixels is 75 up from the bottom.
  EXPECT_EQ(tapAt, Vec2(100, 75));  // bottom-left origin in drawable pixels
  EXPECT_EQ(r.frames, 4);
  EXPECT_TRUE(world.QuitRequested());
}

TEST(RenderGles, SameShadersBuildAndDrawOnOpenGlEs3) {
  std::string error;
  auto window = Window::Open({.title = "es", .width = 96, .height = 64, .vsync = false, .preferGles = true}, &error);
  ASSERT_TRUE(window) << error;
  ASSERT_TRUE(window->IsGles()) << window->GlVersion();
  Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
  World world;
  Renderer& renderer = world.AddSubsystem<Renderer>();
  Scene& s = world.CreateEmptyScene();
  SceneObject* camObj = s.CreateObject("Cam");
  camObj->AddComponent<Camera>();
  camObj->GetTransform().SetPosition({0, 0, -10});
  // The light points towards +Z and down, the way the camera looks, so it falls on the face of the
  // box that the camera sees.
  s.CreateObject("Sun")->AddComponent<DirectionalLight>()->GetTransform().SetForward({0, -0.5f, 1});
  s.CreateObject("Box")->AddComponent<MeshRenderer>(MakeShared(Primitives::Box(Vec3(4))), MakeMaterial(Vec4(1, 0.2f, 0.2f, 1)));
  world.SetHeadless(false);
  world.Step(0.016f);
  // Checked before the pixels, so that a shader that fails to build is reported with the
  // renderer's own message and not as a wrong colour.
  ASSERT_TRUE(renderer.Ready()) << renderer.LastError();
  const Image im = window->ReadPixels();
  const Vec4 centre = im.At(48, 32), corner = im.At(2, 2);
  EXPECT_GT(centre.x, centre.z + 0.2f);  // the lit red box
  EXPECT_GT(corner.z, corner.x);         // sky
  // There is no fixture here to do this, so the GPU objects are freed by hand while the window
  // still exists.
  renderer.ReleaseGpu();
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {
// The frame cap as a settings screen sets it (the world's Time) and as the command line forces it.
TEST(RenderPacing, WorldFrameRateCapsWindowedFramesAndTheCommandLineCapWins) {
  World world;
  world.CreateEmptyScene("pacing");
  RunOptions o;
  o.frames = 9;
  o.width = 320;
  o.height = 240;
  o.targetFrameRate = 0;
  world.GetTime().targetFrameRate = 30;  // eight waits of a thirtieth
  world.GetTime().vSyncCount = 0;        // the offscreen driver has none; asking must not hurt
  auto t0 = std::chrono::steady_clock::now();
  RunResult r = RunWindowed(world, o);
  ASSERT_TRUE(r.ok) << r.error;
  // Nine frames have eight waits between them, 8 / 30 = 0.267 s; 10 ms are allowed for timer
  // error.
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 8.0 / 30 - 0.01);

  world.GetTime().targetFrameRate = 2;  // would take four seconds
  // An override of 0 means no cap at all, and it has to win over the 2 frames per second set in
  // the world.
  o.frameRateOverride = 0;              // --fps-cap 0
  o.frames = 9;
  t0 = std::chrono::steady_clock::now();
  r = RunWindowed(world, o);
  ASSERT_TRUE(r.ok) << r.error;
  // The limit of 2 s is half of what the world's cap would take, which leaves room for opening the
  // window on a slow machine.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.0);
}
}  // namespace
}  // namespace engine
