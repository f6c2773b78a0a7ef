// Renders a sample menu screen through the GL backend in an offscreen window, checks a few pixels
// and writes the frame to a PNG for a person to look at.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/render/Texture.h"

#include <cmath>
#include <cstdlib>

#include "UiFixture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiRenderer.h"

using namespace uitest;

namespace {
using Image = engine::ui::Image;  // the widget, not the pixel buffer

constexpr int kW = 1280, kH = 720;

struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string error;
  GlWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    window = SDL_CreateWindow("ui", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) context = SDL_GL_CreateContext(window);
    if (!context) error = SDL_GetError();
  }
  ~GlWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

struct Frame {
  std::vector<uint8_t> rgba;  // bottom row first, like UI screen coordinates
  Vec4 At(Vec2 p) const {
    int x = int(p.x), y = int(p.y);
    const uint8_t* c = &rgba[(size_t(y) * kW + x) * 4];
    return {c[0], c[1], c[2], c[3]};
  }
};

void ExpectColorNear(Vec4 got, Vec3 want, float tol, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " channel " << k;
}

Text* Label(World& w, RectTransform& parent, const std::string& s, int size, Vec2 box, TextAnchor a, bool bold = false) {
  Text* t = CreateText(w, s, parent, box, s, size, colors::kWhite, a);
  t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  t->raycastTarget = false;
  return t;
}

// The sample screen: a hangar-like panel with a title, currency counters, a radial timer,
// a labelled slider, two buttons and a scrolling list of weapons.
struct SampleScreen {
  RectTransform* panel;
  Text* title;
  Image* radial;
  Button* play;
  Slider* slider;
  ScrollRect* list;
};

SampleScreen Build(World& world, RectTransform& canvas) {
  SampleScreen s{};
  Image* bg = CreateImage(world, "Sky", canvas, {0, 0}, Hex(0x1E3F66));
  bg->GetRectTransform()->Stretch();
  Image* ground = CreateImage(world, "Ground", canvas, {0, 0}, Hex(0x2E5A3A));
  ground->GetRectTransform()->Set({0, 0}, {1, 0.18f}, {0.5f, 0.5f}, {0, 0}, {0, 0});

  Image* panel = CreateImage(world, "Panel", canvas, {1240, 860}, Hex(0x3A6EA5), &icons::Get(icons::Icon::Panel));
  s.panel = panel->GetRectTransform();
  RectTransform& p = *s.panel;

  Text* shadow = Label(world, p, "HANGAR", 84, {800, 120}, TextAnchor::MiddleCenter, true);
  shadow->color = Hex(0x000000, 0.45f);
  shadow->GetRectTransform()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {4, -34}, {800, 120});
  s.title = Label(world, p, "HANGAR", 84, {800, 120}, TextAnchor::MiddleCenter, true);
  s.title->GetRectTransform()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {800, 120});

  // Currency counters, top corners of the panel.
  Image* coin = CreateImage(world, "Coin", p, {84, 84}, colors::kWhite, &icons::Get(icons::Icon::Coin));
  coin->GetRectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {50, -48}, {84, 84});
  Label(world, *coin->GetRectTransform(), "1 250", 44, {220, 84}, TextAnchor::MiddleLeft, true)
      ->GetRectTransform()->SetAnchoredPosition({160, 0});
  Image* gem = CreateImage(world, "Gem", p, {84, 84}, colors::kWhite, &icons::Get(icons::Icon::Gem));
  gem->GetRectTransform()->Set({1, 1}, {1, 1}, {1, 1}, {-170, -48}, {84, 84});
  Label(world, *gem->GetRectTransform(), "35", 44, {120, 84}, TextAnchor::MiddleLeft, true)
      ->GetRectTransform()->SetAnchoredPosition({110, 0});

  // Left column: the plane, a radial timer and a slider.
  Image* plane = CreateImage(world, "Plane", p, {300, 300}, colors::kWhite, &icons::Get(icons::Icon::Plane));
  plane->GetRectTransform()->Set({0, 1}, {0, 1}, {0.5f, 0.5f}, {230, -330}, {300, 300});
  Image* ring = CreateImage(world, "TimerBack", p, {220, 220}, Hex(0x000000, 0.35f), &icons::Get(icons::Icon::Knob));
  ring->GetRectTransform()->Set({0, 1}, {0, 1}, {0.5f, 0.5f}, {520, -330}, {220, 220});
  s.radial = CreateImage(world, "Timer", *ring->GetRectTransform(), {220, 220}, Hex(0xFF9800), &icons::Get(icons::Icon::Knob));
  s.radial->type = ImageType::Filled;
  s.radial->fillMethod = FillMethod::Radial360;
  s.radial->fillOrigin = 2;
  s.radial->SetFillAmount(0.7f);
  Label(world, *ring->GetRectTransform(), "70%", 48, {200, 80}, TextAnchor::MiddleCenter, true);

  Label(world, p, "Music", 40, {200, 60}, TextAnchor::MiddleLeft)->GetRectTransform()->Set({0, 1}, {0, 1}, {0, 0.5f}, {70, -540}, {200, 60});
  s.slider = CreateSlider(world, "Music", p, {430, 56}, Hex(0xFFC107));
  s.slider->GetObject().GetComponent<RectTransform>()->Set({0, 1}, {0, 1}, {0, 0.5f}, {230, -540}, {430, 56});
  s.slider->SetValueWithoutNotify(0.65f);

  // Two buttons at the bottom.
  s.play = CreateButton(world, "Play", p, {320, 110}, "PLAY", Hex(0x43A047));
  s.play->GetObject().GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0.5f, 0}, {220, 50}, {320, 110});
  Button* upgrade = CreateButton(world, "Upgrade", p, {320, 110}, "UPGRADE", Hex(0xFB8C00));
  upgrade->GetObject().GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0.5f, 0}, {570, 50}, {320, 110});

  // Right column: the weapons list.
  s.list = CreateScrollList(world, "Weapons", p, {470, 620}, 10);
  s.list->GetObject().GetComponent<RectTransform>()->Set({1, 0}, {1, 0}, {1, 0}, {-50, 50}, {470, 620});
  const icons::Icon kinds[] = {icons::Icon::Gun, icons::Icon::Bomb, icons::Icon::Plane, icons::Icon::Star};
  const char* names[] = {"Machine gun", "Bomb", "Fighter", "Badge"};
  for (int i = 0; i < 9; ++i) {
    Image* row = CreateImage(world, "Row", *s.list->content, {100, 86}, Hex(0xFFFFFF, i % 2 ? 0.10f : 0.18f),
                             &icons::Get(icons::Icon::RoundedFill));
    Image* icon = CreateImage(world, "Icon", *row->GetRectTransform(), {70, 70}, colors::kWhite, &icons::Get(kinds[i % 4]));
    icon->GetRectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {70, 70});
    Text* t = Label(world, *row->GetRectTransform(), std::string(names[i % 4]) + "  Lvl." + std::to_string(i + 1), 34,
                    {100, 86}, TextAnchor::MiddleLeft);
    t->GetRectTransform()->Stretch({96, 0, 10, 0});
  }
  UpdateLayout(world);
  s.list->SetVerticalNormalizedPosition(0.85f);
  s.list->Advance(0);
  return s;
}

}  // namespace

TEST(UiScreenshot, SampleScreenRendersPanelTextAndWidgets) {
  GlWindow gl;
  if (!gl.context) GTEST_SKIP() << "no offscreen GL context: " << gl.error;
  {
    World world;
    world.CreateEmptyScene("shot");
    auto& events = world.AddSubsystem<UiEventSystem>(world);
    events.screen.width = kW;
    events.screen.height = kH;
    auto& scene3d = world.AddSubsystem<engine::Renderer>();  // where the frame's draw calls are counted
    auto& renderer = world.AddSubsystem<UiRenderer>();
    RectTransform* canvas = CreateCanvas(world, "Canvas");
    SampleScreen s = Build(world, *canvas);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.Render(world);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Every UI draw counts in the frame's figure.
    int commands = 0;
    for (const auto& c : renderer.LastDrawList().commands) commands += c.indexCount > 0 && c.texture && !(c.clipped && c.clip.Empty());
    EXPECT_GT(commands, 3);
    EXPECT_EQ(scene3d.Stats().uiDrawCalls, commands);
    EXPECT_EQ(scene3d.Stats().drawCalls, commands);
    EXPECT_GE(renderer.TextureCount(), 8u);  // icons, white, glyph atlases

    Frame f;
    f.rgba.resize(size_t(kW) * kH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());

    // Panel body: the tint times the sprite's inner grey (about 0.7 halfway down).
    ExpectColorNear(f.At(s.panel->ScreenPoint({0.02f, 0.5f})), Vec3(0x3A, 0x6E, 0xA5) * 0.70f, 14.f, "panel");
    // Title: plenty of white glyph pixels inside its rect, and the panel shows between letters.
    Rect tr = s.title->GetRectTransform()->ScreenRect();
    int white = 0, pixels = 0;
    for (int y = int(tr.y); y < int(tr.y + tr.height); ++y)
      for (int x = int(tr.x); x < int(tr.x + tr.width); ++x, ++pixels) {
        Vec4 c = f.At({float(x), float(y)});
        white += c.x > 230 && c.y > 230 && c.z > 230;
      }
    EXPECT_GT(white, 1500);
    EXPECT_LT(white, pixels / 2);
    // Radial fill from the top, clockwise, 70 %: the right side is orange, the upper left is not.
    RectTransform* rr = s.radial->GetRectTransform();
    Vec4 filled = f.At(rr->ScreenPoint({0.85f, 0.5f}));
    Vec4 empty = f.At(rr->ScreenPoint({0.25f, 0.75f}));
    EXPECT_GT(filled.x, 200);
    EXPECT_LT(filled.z, 90);
    EXPECT_LT(empty.x, 120);
    // The PLAY button is green beside its label.
    Vec4 play = f.At(s.play->GetObject().GetComponent<RectTransform>()->ScreenPoint({0.08f, 0.5f}));
    EXPECT_GT(play.y, play.x + 40);
    EXPECT_GT(play.y, play.z + 40);
    // List rows outside the viewport are clipped: nothing bright below the list frame.
    Rect lr = s.list->GetObject().GetComponent<RectTransform>()->ScreenRect();
    Vec4 below = f.At({lr.x + lr.width * 0.5f, lr.y - 6});
    EXPECT_LT(below.x + below.y + below.z, 3 * 200.f);

    // PNG rows go top to bottom.
    engine::Image flipped{kW, kH, std::vector<uint8_t>(f.rgba.size())};
    for (int y = 0; y < kH; ++y)
      std::copy_n(&f.rgba[size_t(kH - 1 - y) * kW * 4], kW * 4, &flipped.rgba[size_t(y) * kW * 4]);
    EXPECT_TRUE(engine::WritePng(PROPWASH_UI_SHOT, flipped));
    std::printf("sample screen written to %s\n", PROPWASH_UI_SHOT);
  }
}

// A drawn icon never changes: once uploaded its pixels live only in the driver, and they come back
// before the GPU copy goes (idle, or the renderer closing), so a later renderer draws it again.
TEST(UiScreenshot, FrozenTexturesLiveOnTheGpuAndComeBackBeforeItLetsThemGo) {
  GlWindow gl;
  if (!gl.context) GTEST_SKIP() << "no offscreen GL context: " << gl.error;
  World world;
  world.CreateEmptyScene("icons");
  auto& events = world.AddSubsystem<UiEventSystem>(world);
  events.screen.width = kW;
  events.screen.height = kH;
  RectTransform* canvas = CreateCanvas(world, "Canvas");
  icons::Bitmap b(8, 4);
  b.Shade([](Vec2) { return -1.f; }, [](Vec2 p) { return p.y < 2 ? Hex(0xFF8000) : Hex(0x0040FF); });  // orange over blue
  const Sprite sprite = Sprite::Whole(b.ToTexture());
  const std::vector<uint8_t> original = sprite.texture->pixels;
  auto* image = CreateImage(world, "Icon", *canvas, {400, 200}, colors::kWhite, &sprite);
  UpdateLayout(world);
  const Rect r = image->GetRectTransform()->ScreenRect();
  auto draw = [&](UiRenderer& renderer) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.Render(world);
    Frame f;
    f.rgba.resize(size_t(kW) * kH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    return f;
  };
  const Vec2 top = r.PointAt({0.5f, 0.8f}), bottom = r.PointAt({0.5f, 0.2f});  // screen y grows upwards
  {
    auto renderer = std::make_unique<UiRenderer>();
    const Frame f = draw(*renderer);
    ExpectColorNear(f.At(top), Vec3(0xFF, 0x80, 0x00), 6.f, "top half");
    ExpectColorNear(f.At(bottom), Vec3(0x00, 0x40, 0xFF), 6.f, "bottom half");
    EXPECT_TRUE(sprite.texture->pixels.empty());
    draw(*renderer);  // drawn again from the GPU copy alone
    EXPECT_TRUE(sprite.texture->pixels.empty());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
  EXPECT_EQ(sprite.texture->pixels, original);
  UiRenderer next;
  const Frame f = draw(next);
  ExpectColorNear(f.At(top), Vec3(0xFF, 0x80, 0x00), 6.f, "top half, second renderer");
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
