// Draws the desktop ad overlay at a laptop and a wide phone size, checks that it covers the game
// and keeps its close button on screen at the top right, and writes each frame to a PNG.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/render/Texture.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiRenderer.h"
#include "engine/render/Window.h"
#include "services/DesktopAdService.h"

namespace {
using namespace engine;
using namespace engine::ui;


TEST(AdOverlayScreenshot, CoversTheGameWithTheCloseButtonTopRight) {
  struct Size {
    int w, h;
  };
  // One size is 16:9 and the other 20:9, so an overlay that fits only one shape fails. Each pass
  // opens its own hidden window and builds its own world.
  for (Size s : {Size{1280, 720}, Size{2400, 1080}}) {
    std::string error;
    auto window = engine::Window::Open({.title = "ad", .width = s.w, .height = s.h, .vsync = false, .hidden = true}, &error);
    ASSERT_TRUE(window) << error;
    World world;
    world.CreateEmptyScene("level");
    auto& events = world.AddSubsystem<UiEventSystem>(world);
    events.screen.width = s.w;
    events.screen.height = s.h;
    auto& renderer = world.AddSubsystem<UiRenderer>();
    // The game underneath: a bright green HUD panel over the whole screen.
    RectTransform* hud = CreateCanvas(world, "HUD");
    CreateImage(world, "Game", *hud, {100, 100}, Vec4(0.2f, 0.9f, 0.3f, 1))->GetRectTransform()->Stretch();

    StandInSettings standIn;
    standIn.countdownSeconds = 5;
    auto service = std::make_shared<DesktopAdService>(world, standIn);
    // Opened directly, without callbacks, because the test only looks at the picture and never
    // ends the ad.
    ASSERT_TRUE(service->OpenOverlay(DesktopAdService::Kind::Rewarded, nullptr, nullptr, nullptr));
    // The step and the layout pass come before drawing, so that the picture and the rectangles
    // read later agree.
    world.Step(0.02f);
    UpdateLayout(world);

    glViewport(0, 0, s.w, s.h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.Render(world);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::vector<uint8_t> rgba(size_t(s.w) * s.h * 4);
    // Rows must follow each other without padding, since `at` computes its index from the width
    // alone.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.w, s.h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // glReadPixels returns the bottom row first and screen rectangles also count y upwards, so a
    // point can be used as an index directly. Channels come back as 0 to 255.
    auto at = [&](Vec2 p) {
      const uint8_t* c = &rgba[(size_t(int(p.y)) * s.w + size_t(int(p.x))) * 4];
      return Vec4(c[0], c[1], c[2], c[3]);
    };

    const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
    const Vec4 corner = at({5, 5});
    // The uncovered panel would have a green value of about 230 (0.9 of 255), far above this
    // limit.
    EXPECT_LT(corner.y, 60) << size << ": the game shows through the shade";
    Transform* close = service->Overlay()->GetTransform().Find("CloseButton");
    ASSERT_TRUE(close);
    const Rect r = close->Object().GetComponent<RectTransform>()->ScreenRect();
    EXPECT_GE(r.x, 0) << size;
    EXPECT_LE(r.x + r.width, float(s.w)) << size;
    EXPECT_LE(r.y + r.height, float(s.h)) << size;
    EXPECT_GT(r.Center().x, s.w * 0.75f) << size;
    // With y counting upwards, the top quarter lies above 0.75 of the height.
    EXPECT_GT(r.Center().y, s.h * 0.75f) << size;
    EXPECT_GT(r.height, s.h * 0.05f) << size << ": big enough to hit";
    // Six pixels in from the left edge, to hit the button's background and not its label.
    const Vec4 button = at({r.x + 6, r.Center().y});
    EXPECT_GT(button.x, button.y + 40) << size << ": the close button is red";
    // The offset follows the height, not the width: the point is x 388 at 1280x720 and x 822 at
    // 2400x1080, left of the middle in both.
    const Vec4 card = at({s.w * 0.5f - s.h * 0.35f, s.h * 0.5f});
    EXPECT_GT(card.x, 150) << size << ": the card is light";

    // Rows top first for the PNG.
    engine::Image flipped{s.w, s.h, std::vector<uint8_t>(rgba.size())};
    // Row 0 of the PNG is taken from the last row read, 719 at a height of 720.
    for (int y = 0; y < s.h; ++y)
      std::copy_n(&rgba[size_t(s.h - 1 - y) * s.w * 4], size_t(s.w) * 4, &flipped.rgba[size_t(y) * s.w * 4]);
    const std::string path = std::string(PROPWASH_AD_SHOT_DIR) + "/ad_overlay_" + size + ".png";
    EXPECT_TRUE(engine::WritePng(path, flipped)) << path;
  }
}
}  // namespace
