/*
 * Drives UiEventSystem with pointer calls and checks which objects hear about them, in what order,
 * and whether buttons click. Coordinates are screen pixels, with the canvas centre at (960, 540)
 * unless a test changes the screen. Recorder components append "name:event" strings to one shared
 * log, so the order across several objects can be compared in a single list. A press is a
 * PointerDown, some PointerMove calls and a PointerUp with the same pointer id; Tap stands in for
 * this where the movement does not matter.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace uitest;

namespace {

class PointerTest : public UiFixture {
 protected:
  // Log without hover noise, for checking press and drag order.
  std::vector<std::string> Presses() const {
    // Order is kept and only the enter and exit entries are dropped, so tests can compare the
    // whole remaining sequence.
    std::vector<std::string> out;
    for (const auto& s : log)
      if (s.find(":enter") == std::string::npos && s.find(":exit") == std::string::npos) out.push_back(s);
    return out;
  }
  // The position counts from the parent's centre, in canvas units.
  Image* Block(const std::string& name, RectTransform& parent, Vec2 size, Vec2 pos) {
    Image* img = CreateImage(world, name, parent, size, colors::kWhite);
    img->GetRectTransform()->SetAnchoredPosition(pos);
    return img;
  }
  // Recorders hold a pointer to this list and write to it as events arrive.
  std::vector<std::string> log;
};

struct ClickCase {
  const char* name;
  std::vector<Vec2> moves;  // offsets from the button centre while pressed
  Vec2 release;
  bool insideScrollRect;
  int clicks;
};

}  // namespace

TEST_F(PointerTest, PressDragReleaseOverAButton) {
  // The button is 240x90, so 300 sideways leaves it, while 40 up is still inside its half height
  // of 45. The last case therefore loses its click to the list's drag and not to leaving the
  // button; the 6 pixel move is too short to start one.
  const ClickCase cases[] = {
      {"tap", {}, {0, 0}, false, 1},
      {"wobble inside", {{30, 0}, {-40, 10}}, {20, 5}, false, 1},
      {"released outside", {{300, 0}}, {300, 0}, false, 0},
      {"left and came back", {{300, 0}, {0, 0}}, {0, 0}, false, 1},
      {"small move in a list", {{0, 6}}, {0, 6}, true, 1},
      {"drag in a list scrolls instead", {{0, 40}}, {0, 40}, true, 0},
  };
  for (const ClickCase& c : cases) {
    RectTransform* parent = canvas;
    // Stays null when the button sits directly on the canvas, which decides what is destroyed at
    // the end of the case.
    SceneObject* list = nullptr;
    if (c.insideScrollRect) {
      ScrollRect* sr = CreateScrollList(world, "list", *canvas, {600, 800});
      list = &sr->GetObject();
      parent = sr->content.Get();
    }
    Button* b = CreateButton(world, "button", *parent, {240, 90}, "OK", Hex(0x4CAF50));
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    // Inside a list the button's place comes from the layout, so it has to run before the position
    // is read.
    UpdateLayout(world);
    Vec2 at = b->GetObject().GetComponent<RectTransform>()->ScreenPosition();
    events->PointerDown(0, at.x, at.y);
    EXPECT_TRUE(b->IsPressed()) << c.name;
    for (Vec2 m : c.moves) events->PointerMove(0, at.x + m.x, at.y + m.y);
    events->PointerUp(0, at.x + c.release.x, at.y + c.release.y);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_FALSE(b->IsPressed()) << c.name;
    // Destroying the list takes the button inside it along. Clearing up each time keeps an old
    // button from covering the next one, and ends the listener that refers to this iteration's
    // clicks.
    world.DestroyImmediate(list ? list : &b->GetObject());
  }
}

TEST_F(PointerTest, DragSourceGetsBeginDragEndAndTargetGetsDrop) {
  // With this scale src is centred at x = 480 - 250 = 230 and dst at 730, 500 pixels apart. The
  // drag sum leaves out the first 4 pixels, so it is 496 * 2 = 992 canvas units.
  SetScreen(960, 540);  // scale factor 0.5: canvas deltas are twice the pixel deltas
  Image* src = Block("src", *canvas, {200, 200}, {-500, 0});
  Image* dst = Block("dst", *canvas, {200, 200}, {500, 0});
  Image* other = Block("other", *canvas, {200, 200}, {0, 300});
  auto* s = src->GetObject().AddComponent<Recorder>("src", &log);
  dst->GetObject().AddComponent<Recorder>("dst", &log);
  other->GetObject().AddComponent<Recorder>("other", &log);

  Vec2 a = src->GetRectTransform()->ScreenPosition(), b = dst->GetRectTransform()->ScreenPosition();
  events->PointerDown(0, a.x, a.y);
  events->PointerMove(0, a.x + 4, a.y);  // below the drag threshold
  EXPECT_EQ(Presses(), (std::vector<std::string>{"src:down"}));
  // Crossing the threshold sends begin and the first drag from the same move, which is why two
  // moves give one begin and two drags.
  events->PointerMove(0, a.x + 50, a.y);
  events->PointerMove(0, b.x, b.y);
  // This follows the pointer and not the drag source, which still receives the drag events.
  EXPECT_EQ(events->ObjectUnderPointer(0), &dst->GetObject());
  events->PointerUp(0, b.x, b.y);

  // The source took the press too, so it hears pointer-up first; drop reaches the target before
  // the source's end-drag, which can then see where it landed.
  std::vector<std::string> want = {"src:down", "src:begin", "src:drag", "src:drag", "src:up", "dst:drop", "src:end"};
  EXPECT_EQ(Presses(), want);
  // Movement under the threshold is not part of the drag.
  EXPECT_NEAR(s->canvasDragSum.x, (b.x - a.x - 4) * 2.f, 1e-3f);
  // -2 is the answer when no pointer is dragging.
  EXPECT_EQ(events->DraggingPointer(), -2);
}

TEST_F(PointerTest, OnlyOneDragAtATime) {
  Image* a = Block("a", *canvas, {200, 200}, {-400, 0});
  Image* b = Block("b", *canvas, {200, 200}, {400, 0});
  a->GetObject().AddComponent<Recorder>("a", &log);
  b->GetObject().AddComponent<Recorder>("b", &log);
  Vec2 pa = a->GetRectTransform()->ScreenPosition(), pb = b->GetRectTransform()->ScreenPosition();
  events->PointerDown(0, pa.x, pa.y);
  // Pointer 0 holds the drag from here until its release at the end, so pointer 1 moves just as
  // far but gets no begin or drag. Both are released within their 200 wide blocks, so both still
  // click, and for a the click comes before the end of the drag.
  events->PointerMove(0, pa.x + 40, pa.y);
  events->PointerDown(1, pb.x, pb.y);
  events->PointerMove(1, pb.x + 40, pb.y);
  events->PointerUp(1, pb.x + 40, pb.y);
  events->PointerUp(0, pa.x + 40, pa.y);
  // The second finger's press still taps b; only its drag is refused.
  std::vector<std::string> want = {"a:down", "a:begin", "a:drag", "b:down", "b:up", "b:click", "a:up", "a:click", "a:end"};
  EXPECT_EQ(Presses(), want);
}

TEST_F(PointerTest, RaycastsHonourTargetsGroupsAndOrder) {
  struct Case {
    const char* name;
    bool coverRaycastTarget;
    bool groupBlocks;
    bool groupInteractable;  // a group above the button itself
    const char* expectedUnder;
    int clicks;
  };
  // The first three cases differ in whether the cover stops the ray. In the last one the button is
  // still found under the pointer, but its group keeps it from clicking.
  const Case cases[] = {
      {"cover swallows", true, true, true, "cover", 0},
      {"cover not a raycast target", false, true, true, "button", 1},
      {"cover's group blocks no raycasts", true, false, true, "button", 1},
      {"button's group not interactable", false, true, false, "button", 0},
  };
  for (const Case& c : cases) {
    RectTransform* holder = CreateElement(world, "holder", *canvas, {400, 400});
    auto* buttonGroup = holder->GetObject().AddComponent<CanvasGroup>();
    buttonGroup->interactable = c.groupInteractable;
    Button* button = CreateButton(world, "button", *holder, {200, 80}, "Go", colors::kWhite);
    RectTransform* coverHolder = CreateElement(world, "coverHolder", *canvas, {400, 400});  // later sibling: on top
    auto* coverGroup = coverHolder->GetObject().AddComponent<CanvasGroup>();
    coverGroup->blocksRaycasts = c.groupBlocks;
    Image* cover = Block("cover", *coverHolder, {400, 400}, {0, 0});
    cover->raycastTarget = c.coverRaycastTarget;
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Tap({960, 540});
    // Stops here on a miss, since the next line dereferences the result. The object can still be
    // asked for after the finger has lifted.
    ASSERT_NE(events->ObjectUnderPointer(0), nullptr) << c.name;
    EXPECT_EQ(events->ObjectUnderPointer(0)->Name(), c.expectedUnder) << c.name;
    EXPECT_EQ(clicks, c.clicks) << c.name;
    // Both holders go, so a cover from one case cannot sit above the next case's button.
    world.DestroyImmediate(&holder->GetObject());
    world.DestroyImmediate(&coverHolder->GetObject());
  }
}

TEST_F(PointerTest, TopmostFirstBySiblingOrderAndCanvasSortOrder) {
  Image* first = Block("first", *canvas, {300, 300}, {0, 0});
  Image* second = Block("second", *canvas, {300, 300}, {50, 0});
  // The point is inside both blocks: the second spans x from 860 to 1160. The later sibling comes
  // first in the hits.
  auto hits = RaycastAll(world, {960, 540});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].object.Get(), &second->GetObject());
  first->GetObject().GetTransform().SetAsLastSibling();
  EXPECT_EQ(RaycastAll(world, {960, 540})[0].object.Get(), &first->GetObject());

  // Canvas order outranks sibling order: at 5 the popup's dialog is on top, and at -1 it falls
  // behind both blocks.
  RectTransform* popup = CreateCanvas(world, "Popup", RenderMode::ScreenSpaceOverlay, 5);
  Image* dialog = Block("dialog", *popup, {100, 100}, {0, 0});
  EXPECT_EQ(RaycastAll(world, {960, 540})[0].object.Get(), &dialog->GetObject());
  popup->GetObject().GetComponent<Canvas>()->sortOrder = -1;
  EXPECT_EQ(RaycastAll(world, {960, 540})[0].object.Get(), &first->GetObject());
  dialog->GetObject().SetActive(false);
  // Only the two blocks are left, because an inactive object is not hit.
  EXPECT_EQ(RaycastAll(world, {960, 540}).size(), 2u);
}

TEST_F(PointerTest, HandlersAreFoundUpTheParentChain) {
  Button* button = CreateButton(world, "button", *canvas, {300, 100}, "Label hit", colors::kWhite);
  // Makes the label, which lies over the button, take the hit. It has no click handler, so the
  // click must travel up to its parent.
  button->GetObject().FindChild("Label")->GetComponent<Text>()->raycastTarget = true;
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  Tap({960, 540});
  EXPECT_EQ(events->ObjectUnderPointer(0)->Name(), "Label");
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, RemovingAClickListenerInsideItsOwnCallbackIsSafe) {
  Button* b = CreateButton(world, "button", *canvas, {200, 80}, "x", colors::kWhite);
  std::vector<std::string> calls;
  // The token is known only once Add returns, so the callback captures it by reference and reads
  // the final value when the tap comes.
  EventToken self = 0;
  self = b->onClick.Add([&] {
    calls.push_back("once");
    b->onClick.Remove(self);
    b->onClick.Add([&] { calls.push_back("added"); });  // waits for the next click
  });
  b->onClick.Add([&] { calls.push_back("always"); });
  Tap({960, 540});
  Tap({960, 540});
  // The first tap calls "once" and "always": removing the running listener must not skip the one
  // after it, and the new one is not called yet. The second tap calls the two that remain, in the
  // order they were added.
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "always", "always", "added"}));
}

TEST_F(PointerTest, InteractableAndEnabledAreSeparate) {
  Button* b = CreateButton(world, "button", *canvas, {200, 80}, "x", colors::kWhite);
  Image* img = b->GetObject().GetComponent<Image>();
  int clicks = 0;
  b->onClick.Add([&] { ++clicks; });

  // Not interactable means no clicks and the disabled tint. Disabling the component further down
  // also stops clicks but leaves the normal tint.
  b->SetInteractable(false);
  Tap({960, 540});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(img->tint, b->colors.disabled);

  b->SetInteractable(true);
  b->SetEnabled(false);  // stops reacting, keeps its normal look
  Tap({960, 540});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(img->tint, b->colors.normal);

  b->SetEnabled(true);
  events->PointerDown(0, 960, 540);
  EXPECT_EQ(img->tint, b->colors.pressed);
  events->PointerUp(0, 960, 540);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, TouchEntersOnPressAndExitsOnReleaseMouseKeepsHovering) {
  Image* img = Block("pad", *canvas, {200, 200}, {0, 0});
  img->GetObject().AddComponent<Recorder>("pad", &log);
  events->PointerMove(0, 960, 540);  // a finger that is not down does not hover
  EXPECT_TRUE(log.empty());
  Tap({960, 540});
  // A touch has no hover of its own, so enter comes just before the press and exit after the
  // click.
  EXPECT_EQ(log, (std::vector<std::string>{"pad:enter", "pad:down", "pad:up", "pad:click", "pad:exit"}));
  log.clear();
  events->PointerMove(UiEventSystem::kMouse, 960, 540);
  // Moving within the same object must not repeat the enter.
  events->PointerMove(UiEventSystem::kMouse, 965, 540);
  events->PointerMove(UiEventSystem::kMouse, 10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"pad:enter", "pad:exit"}));
}

TEST_F(PointerTest, DestroyingTheDragSourceMidDragEndsTheDrag) {
  Image* src = Block("src", *canvas, {200, 200}, {0, 0});
  src->GetObject().AddComponent<Recorder>("src", &log);
  events->PointerDown(0, 960, 540);
  events->PointerMove(0, 1000, 540);
  // The 40 pixel move has already begun the drag. The pointer calls that follow must cope with a
  // source that no longer exists, and the drag slot must be free afterwards.
  world.DestroyImmediate(&src->GetObject());
  events->PointerMove(0, 1100, 540);
  events->PointerUp(0, 1100, 540);
  EXPECT_EQ(events->DraggingPointer(), -2);
  // A new drag can start elsewhere.
  Image* next = Block("next", *canvas, {200, 200}, {0, 0});
  next->GetObject().AddComponent<Recorder>("next", &log);
  events->PointerDown(1, 960, 540);
  events->PointerMove(1, 1000, 540);
  // The new drag uses another pointer id, and its source must get drag events, which a drag still
  // held by pointer 0 would prevent.
  EXPECT_EQ(Presses().back(), "next:drag");
}
