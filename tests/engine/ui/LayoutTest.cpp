/*
 * Checks where UI elements end up on screen: anchors and pivots under different canvas scalings,
 * links between Transform and anchored position, layout groups, and a canvas seen through a
 * camera. Most expected rectangles are in screen pixels from the bottom-left corner, while element
 * sizes and positions are set in canvas units. Tests that use layout components call UpdateLayout
 * before reading rectangles, because those components move and size elements during that pass. The
 * LayoutOnChange tests build their own world in FittedRow and count layout passes, to show that an
 * unchanged tree costs none and an edit costs at least one.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Layout.h"

#include <functional>

using namespace uitest;

namespace {

// match picks the axis that sets the scale: 0 uses the width and 1 the height. At 2400x1080
// against a 1920x1080 reference, that gives 2400 / 1920 = 1.25 or 1080 / 1080 = 1.
struct ScreenCase {
  const char* name;
  int width, height;
  float match;
  float scale;
};
const ScreenCase kScreens[] = {
    {"reference", 1920, 1080, 0.f, 1.f},
    {"half", 960, 540, 0.f, 0.5f},
    {"wide-by-height", 2400, 1080, 1.f, 1.f},
    {"wide-by-width", 2400, 1080, 0.f, 1.25f},
};

struct RectCase {
  const char* name;
  // In canvas units. Along an axis where the anchors differ, size is added to the span between
  // them, so a negative size insets the element.
  Vec2 anchorMin, anchorMax, pivot, position, size;
  bool nestedInFirst;  // child of the first case's element
  Rect expected[4];    // screen rect for each screen above
};
// Worked example for the first case on the reference screen: the pivot sits at (1920 - 20, 1080 -
// 20) = (1900, 1060), and the pivot (1, 1) puts the size to its left and below, giving (1700,
// 960). At scale 1.25, offset and size grow too: 2400 - 25 - 250 = 2125. The stretched case is
// 1920 - 40 = 1880 wide.
const RectCase kRects[] = {
    {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100}, false,
     {{1700, 960, 200, 100}, {850, 480, 100, 50}, {2180, 960, 200, 100}, {2125, 930, 250, 125}}},
    {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-40, -60}, false,
     {{10, 20, 1880, 1020}, {5, 10, 940, 510}, {10, 20, 2360, 1020}, {12.5f, 25, 2350, 1005}}},
    {"centre with corner pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {300, 200}, false,
     {{1060, 590, 300, 200}, {530, 295, 150, 100}, {1300, 590, 300, 200}, {1325, 602.5f, 375, 250}}},
    {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-100, 80}, false,
     {{50, 30, 1820, 80}, {25, 15, 910, 40}, {50, 30, 2300, 80}, {62.5f, 37.5f, 2275, 100}}},
    {"child at parent's bottom-left", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {20, 20}, true,
     {{1690, 950, 20, 20}, {845, 475, 10, 10}, {2170, 950, 20, 20}, {2112.5f, 917.5f, 25, 25}}},
};

void ExpectRectNear(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

class LayoutTest : public UiFixture {};

}  // namespace

TEST_F(LayoutTest, AnchorsAndPivotsPlaceRectsAtEveryScreenSize) {
  std::vector<RectTransform*> rts;
  for (const RectCase& c : kRects) {
    // The nested case reads rts.front(), so the first entry of kRects must be a plain child of the
    // canvas. rts keeps the order of kRects, which lets one index serve both below.
    RectTransform* parent = c.nestedInFirst ? rts.front() : canvas;
    RectTransform* rt = CreateElement(world, c.name, *parent);
    rt->Set(c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    rts.push_back(rt);
  }
  Canvas* cv = canvas->GetObject().GetComponent<Canvas>();
  // The same elements follow each screen change without being touched.
  for (int s = 0; s < 4; ++s) {
    SetScreen(kScreens[s].width, kScreens[s].height);
    cv->matchWidthOrHeight = kScreens[s].match;
    EXPECT_FLOAT_EQ(cv->ScaleFactor(), kScreens[s].scale) << kScreens[s].name;
    for (size_t i = 0; i < rts.size(); ++i) {
      std::string what = std::string(kRects[i].name) + " @ " + kScreens[s].name;
      ExpectRectNear(rts[i]->ScreenRect(), kRects[i].expected[s], what);
      // The anchored position is in canvas units and must not pick up the screen's scale.
      EXPECT_EQ(rts[i]->AnchoredPosition(), kRects[i].position) << what;
    }
  }
}

TEST_F(LayoutTest, ScreenPositionOfPivotAndRotatedScaledRect) {
  RectTransform* rt = CreateElement(world, "coins", *canvas, {100, 40}, {300, -200});
  EXPECT_EQ(rt->ScreenPosition(), Vec2(960 + 300, 540 - 200));
  // Local scale and rotation come from the Transform as they are.
  rt->GetTransform().SetLocalScale({2, 2, 1});
  rt->GetTransform().SetLocalEulerAngles({0, 0, 90});
  // The 100x40 rectangle doubles to 200x80, and the quarter turn swaps its sides. The result is
  // the box around the rotated shape.
  Rect r = rt->ScreenRect();
  EXPECT_NEAR(r.width, 80, 1e-3f);
  EXPECT_NEAR(r.height, 200, 1e-3f);
  // 90 above the pivot is inside only because the tall side is now vertical (half of 200). 60 to
  // the right would be inside without the turn, but half the width is now 40.
  EXPECT_TRUE(rt->ContainsScreenPoint({1260, 540 - 200 + 90}));
  EXPECT_FALSE(rt->ContainsScreenPoint({1260 + 60, 540 - 200}));
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
  RectTransform* rt = CreateElement(world, "coin", *canvas, {50, 50});
  rt->SetAnchors({1, 0}, {1, 0});
  rt->SetAnchoredPosition({-100, 100});
  // A world-position tween (the collect animation) writes the Transform directly.
  rt->GetTransform().SetPosition({1000, 700, 0});
  // The anchor is the canvas's bottom-right corner, (1920, 0), so world x 1000 reads as -920.
  EXPECT_EQ(rt->AnchoredPosition(), Vec2(1000 - 1920, 700));
  // Re-parented without keeping the world position, the anchored position is kept instead.
  RectTransform* other = CreateElement(world, "other", *canvas, {400, 400}, {-500, 0});
  rt->GetTransform().SetParent(&other->GetTransform(), false);
  EXPECT_EQ(rt->AnchoredPosition(), Vec2(1000 - 1920, 700));
  // The anchor is now the bottom-right corner of other: x = 960 - 500 + 200 = 660 and y = 540 -
  // 200 = 340. Adding the kept (-920, 700) gives (-260, 1040).
  EXPECT_EQ(rt->ScreenPosition(), Vec2(960 - 500 + 200 + 1000 - 1920, 540 - 200 + 700));
  // Keeping the world position keeps the screen spot.
  rt->GetTransform().SetParent(&canvas->GetTransform(), true);
  EXPECT_EQ(rt->ScreenPosition(), Vec2(960 - 500 + 200 + 1000 - 1920, 540 - 200 + 700));
}

TEST_F(LayoutTest, SafeAreaKeepsContentInsideTheNotch) {
  SetScreen(2400, 1080);
  canvas->GetObject().GetComponent<Canvas>()->matchWidthOrHeight = 1;  // scale 1: canvas units are pixels
  events->screen.safeArea = {120, 0, 2160, 1080};
  RectTransform* safe = CreateElement(world, "SafeArea", *canvas);
  safe->GetObject().AddComponent<SafeArea>();
  RectTransform* pause = CreateElement(world, "Pause", *safe, {80, 80});
  // Pinned to the top-left corner of the safe area, which starts at x = 120: 120 + 10 = 130, and
  // 1080 - 10 - 80 = 990 for the bottom edge.
  pause->Set({0, 1}, {0, 1}, {0, 1}, {10, -10}, {80, 80});
  UpdateLayout(world);
  ExpectRectNear(pause->ScreenRect(), {130, 990, 80, 80}, "pause button");
}

TEST_F(LayoutTest, VerticalGroupWithFitterStacksChildrenAndGrowsContent) {
  RectTransform* content = CreateElement(world, "Content", *canvas);
  // With the pivot on the top edge, content that grows extends downwards and its top stays at
  // 1080.
  content->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {400, 0});
  auto* group = content->GetObject().AddComponent<VerticalLayoutGroup>();
  group->padding = {10, 10, 20, 20};
  group->spacing = 5;
  group->childControlWidth = true;
  group->childForceExpandWidth = true;
  content->GetObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 3; ++i) rows.push_back(CreateElement(world, "row", *content, {50, 60}));
  // This preferred height has no effect until the group controls child heights further down.
  rows[1]->GetObject().AddComponent<LayoutElement>()->preferredHeight = 100;
  RectTransform* hidden = CreateElement(world, "hidden", *content, {50, 500});
  // An inactive child must add neither its 500 of height nor another gap.
  hidden->GetObject().SetActive(false);
  UpdateLayout(world);

  EXPECT_FLOAT_EQ(content->Size().y, 20 + 60 + 5 + 60 + 5 + 60 + 20);  // rows keep their own height
  float top = 1080;
  // Content is 400 wide around x = 960, so it starts at 760; 10 of padding on each side leaves 380
  // from x = 770. The second row starts 20 + 60 + 5 = 85 below the top.
  ExpectRectNear(rows[0]->ScreenRect(), {770, top - 20 - 60, 380, 60}, "row 0");
  ExpectRectNear(rows[1]->ScreenRect(), {770, top - 85 - 60, 380, 60}, "row 1");

  group->childControlHeight = true;  // now the layout element's preferred height counts
  UpdateLayout(world);
  EXPECT_FLOAT_EQ(content->Size().y, 20 + 60 + 5 + 100 + 5 + 60 + 20);
  // The third row moves down by the 40 that the second one gained: 20 + 60 + 5 + 100 + 5 = 190.
  ExpectRectNear(rows[2]->ScreenRect(), {770, top - 190 - 60, 380, 60}, "row 2");
}

TEST_F(LayoutTest, GridFillsRowsFromTheTopLeft) {
  RectTransform* box = CreateElement(world, "Grid", *canvas, {330, 400});
  auto* grid = box->GetObject().AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 10};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(CreateElement(world, "cell", *box, {1, 1}));
  UpdateLayout(world);
  // Three columns need 3 * 100 + 2 * 10 = 320, which fits in 330; a fourth would need 430.
  EXPECT_EQ(grid->Columns(330, 5), 3);
  Vec2 topLeft(960 - 165, 540 + 200);
  ExpectRectNear(cells[2]->ScreenRect(), {topLeft.x + 220, topLeft.y - 50, 100, 50}, "cell 2");
  // Cell 4 is second in the second row: 100 + 10 = 110 to the right, and its bottom edge is 50 +
  // 10 + 50 = 110 down. The group replaces the children's own 1x1 size.
  ExpectRectNear(cells[4]->ScreenRect(), {topLeft.x + 110, topLeft.y - 110, 100, 50}, "cell 4");
}

TEST_F(LayoutTest, WorldSpaceCanvasProjectsThroughTheCamera) {
  RectTransform* root = CreateCanvas(world, "HealthBar", RenderMode::WorldSpace);
  root->SetSizeDelta({200, 20});
  root->GetTransform().SetPosition({0, 0, 10});
  root->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
  // A camera at the origin looking along +Z; the canvas faces it 10 units away.
  Mat4 proj = glm::perspectiveLH(glm::radians(60.f), 1920.f / 1080.f, 0.1f, 100.f);
  Mat4 view = glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
  // The matrices are captured by value, so the callback does not depend on these locals.
  events->screen.viewProjection = [=] { return proj * view; };
  Vec2 centre = root->ScreenPosition();
  EXPECT_NEAR(centre.x, 960, 0.01f);
  EXPECT_NEAR(centre.y, 540, 0.01f);
  Vec2 local;
  // The way back from screen to canvas plane: at this distance and field of view a world unit
  // spans about 93.5 pixels, so 5 pixels are a small step to the right with no vertical change.
  ASSERT_TRUE(root->ScreenToLocal(centre + Vec2(5, 0), local));
  EXPECT_GT(local.x, 0);
  EXPECT_NEAR(local.y, 0, 1e-2f);
  EXPECT_TRUE(root->ContainsScreenPoint(centre));
}

TEST_F(LayoutTest, ExpandKeepsTheWholeReferenceOnScreenAtEveryAspect) {
  Canvas* cv = canvas->GetObject().GetComponent<Canvas>();
  cv->scaleMode = ScaleMode::Expand;
  struct Case {
    int w, h;
    Vec2 canvasSize;  // what the 1920x1080 layout gets to work with
  } cases[] = {{1920, 1080, {1920, 1080}}, {2400, 1080, {2400, 1080}}, {1024, 768, {1920, 1440}}, {3840, 1600, {2592, 1080}}};
  // Expand takes the smaller of the two axis ratios, so the reference always fits. For 1024x768
  // they are 0.533 and 0.711; dividing by 0.533 gives 1920x1440, with the spare room in height.
  for (const Case& c : cases) {
    SetScreen(c.w, c.h);
    const Rect r = canvas->ScreenRect();
    EXPECT_NEAR(r.width / cv->ScaleFactor(), c.canvasSize.x, 0.5f) << c.w << "x" << c.h;
    EXPECT_NEAR(r.height / cv->ScaleFactor(), c.canvasSize.y, 0.5f) << c.w << "x" << c.h;
  }
}

// The layout runs only when something it reads changed; each edit below must still re-lay out.
// A row fitted to its children: a text and an icon with a preferred width.
struct FittedRow {
  // The world owns the objects; the pointers below only refer into it. One edit destroys the icon,
  // after which icon and iconSize must not be used. Settle and RowRect need only the canvas and
  // the row.
  World world;
  UiEventSystem* events;
  RectTransform* canvas;
  RectTransform* row;
  HorizontalLayoutGroup* group;
  Text* label;
  RectTransform* icon;
  LayoutElement* iconSize;

  FittedRow() {
    world.CreateEmptyScene("ui");
    events = &world.AddSubsystem<UiEventSystem>(world);
    events->screen.width = 1920;
    events->screen.height = 1080;
    canvas = CreateCanvas(world, "Canvas");
    row = CreateElement(world, "Row", *canvas, {10, 80});
    // With the pivot at the top-left corner, a change of width moves only the right edge.
    row->Set({0, 1}, {0, 1}, {0, 1}, {20, -20}, {10, 80});
    group = row->GetObject().AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    group->childControlWidth = true;
    row->GetObject().AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
    label = CreateText(world, "Label", *row, {10, 80}, "OK", 40);
    icon = CreateElement(world, "Icon", *row, {10, 80});
    iconSize = icon->GetObject().AddComponent<LayoutElement>();
    iconSize->preferredWidth = 50;
  }
  Canvas& TheCanvas() { return *canvas->GetObject().GetComponent<Canvas>(); }
  // Lays out a few frames' worth; returns the full passes that took.
  int Settle() {
    // The counter keeps running, so the difference gives the passes made by these four updates
    // alone. Zero means each of them found nothing to do.
    const int before = TheCanvas().LayoutPasses();
    for (int i = 0; i < 4; ++i) UpdateLayout(world);
    return TheCanvas().LayoutPasses() - before;
  }
  Rect RowRect() const { return row->ScreenRect(); }
};

TEST(LayoutOnChange, AnUnchangedTreeIsNotLaidOutAgain) {
  FittedRow ui;
  EXPECT_GE(ui.Settle(), 1);
  const Rect settled = ui.RowRect();
  EXPECT_EQ(ui.Settle(), 0);
  EXPECT_EQ(ui.RowRect(), settled);
  // The fitted width is the label, one gap of 10 and the icon's 50.
  EXPECT_FLOAT_EQ(settled.width, ui.label->PreferredWidth() + 10 + 50);
}

TEST(LayoutOnChange, EveryKindOfEditLaysOutAgain) {
  struct Edit {
    const char* name;
    std::function<void(FittedRow&)> apply;
  };
  // Each edit has to change the row's rectangle as well as trigger a pass, because the loop checks
  // both. The last two halve both axes of the screen or the reference, so the scale changes
  // whichever axis is matched.
  const Edit edits[] = {
      {"text", [](FittedRow& u) { u.label->text = "A much longer label"; }},
      {"font size", [](FittedRow& u) { u.label->fontSize = 60; }},
      {"element size", [](FittedRow& u) { u.iconSize->preferredWidth = 120; }},
      {"group spacing", [](FittedRow& u) { u.group->spacing = 40; }},
      {"anchor", [](FittedRow& u) { u.row->SetAnchors({0.5f, 1}, {0.5f, 1}); }},
      {"position", [](FittedRow& u) { u.row->SetAnchoredPosition({300, -20}); }},
      {"child hidden", [](FittedRow& u) { u.icon->GetObject().SetActive(false); }},
      {"element added", [](FittedRow& u) { u.label->GetObject().AddComponent<LayoutElement>()->preferredWidth = 300; }},
      {"child added", [](FittedRow& u) { CreateElement(u.world, "Extra", *u.row, {10, 80}); }},
      {"child moved out", [](FittedRow& u) { u.icon->GetTransform().SetParent(&u.canvas->GetTransform(), true); }},
      {"child destroyed", [](FittedRow& u) { u.world.DestroyImmediate(&u.icon->GetObject()); }},
      {"screen size", [](FittedRow& u) { u.events->screen.width = 960; u.events->screen.height = 540; }},
      {"canvas scaling", [](FittedRow& u) { u.TheCanvas().referenceResolution = {960, 540}; }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    // A new world for each edit keeps one edit from hiding the effect of another. Settling first
    // uses up the initial layout, so passes counted later come from the edit.
    FittedRow ui;
    ui.Settle();
    const Rect before = ui.RowRect();
    e.apply(ui);
    EXPECT_GE(ui.Settle(), 1);
    EXPECT_NE(ui.RowRect(), before);
  }
}
