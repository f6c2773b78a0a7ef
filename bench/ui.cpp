// Per-frame cost of the UI: layout plus draw-list building, and pointer raycasts, for a menu-sized
// screen (a panel, buttons and a list of N rows with an icon and a label each).
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"

using namespace engine;
using namespace engine::ui;

namespace {
// A ready-made world for one benchmark run. The events pointer refers to the subsystem added to
// world, so it is good only while this Screen lives.
struct Screen {
  World world;
  UiEventSystem* events;
  explicit Screen(int rows) {
    world.CreateEmptyScene("bench");
    events = &world.AddSubsystem<UiEventSystem>(world);
    events->screen.width = 1280;
    events->screen.height = 720;
    RectTransform* canvas = CreateCanvas(world, "Canvas");
    Image* panel = CreateImage(world, "Panel", *canvas, {1200, 900}, Hex(0x3A6EA5), &icons::Get(icons::Icon::Panel));
    CreateText(world, "Title", *panel->GetRectTransform(), {800, 120}, "HANGAR", 84);
    // The four buttons land at x = -400, -140, 120 and 380, all on the line y = -350.
    for (int i = 0; i < 4; ++i)
      CreateButton(world, "Button", *panel->GetRectTransform(), {300, 100}, "BUTTON", Hex(0x43A047))
          ->GetObject().GetComponent<RectTransform>()->SetAnchoredPosition({-400.f + 260.f * float(i), -350});
    ScrollRect* list = CreateScrollList(world, "List", *panel->GetRectTransform(), {500, 600});
    // A row is three widgets, so 200 rows add 600 to the screen. The row number in the label makes
    // the texts differ.
    for (int i = 0; i < rows; ++i) {
      Image* row = CreateImage(world, "Row", *list->content, {100, 80}, Hex(0xFFFFFF, 0.15f));
      CreateImage(world, "Icon", *row->GetRectTransform(), {64, 64}, colors::kWhite, &icons::Get(icons::Icon::Gun));
      CreateText(world, "Label", *row->GetRectTransform(), {300, 60}, "Machine gun Lvl." + std::to_string(i), 32);
    }
  }
};

// One list serves every pass, so its storage can be reused between frames. The row count comes
// from Arg.
void BM_BuildDrawList(benchmark::State& state) {
  Screen s(int(state.range(0)));
  UiDrawList list;
  for (auto _ : state) {
    BuildDrawList(s.world, list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  // Read after the timed loop, so they describe the list as the last pass left it.
  state.counters["vertices"] = double(list.vertices.size());
  state.counters["commands"] = double(list.commands.size());
}
BENCHMARK(BM_BuildDrawList)->Arg(10)->Arg(50)->Arg(200);

// The point is 260 right of the centre of the 1280 by 720 screen.
void BM_Raycast(benchmark::State& state) {
  Screen s(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(RaycastAll(s.world, {900, 400}));
}
BENCHMARK(BM_Raycast)->Arg(10)->Arg(50)->Arg(200);
}  // namespace
