/*
 * Drives sliders, scroll lists, toggles, a text field, a joystick and a cloned button, mostly
 * through the fixture's event system, and checks the values, events and positions that result.
 * Coordinates are screen pixels with y growing upwards on a 1920 by 1080 screen, so a widget
 * created without a position is centred at (960, 540). The expected numbers follow from that
 * centre and the widget's size, so another screen size in the fixture would shift them.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace uitest;

namespace {
class WidgetTest : public UiFixture {};
}  // namespace

TEST_F(WidgetTest, SliderRaisesValueChangedOncePerChange) {
  Slider* s = CreateSlider(world, "volume", *canvas, {600, 60}, Hex(0xFFB300));
  std::vector<float> seen;
  s->onValueChanged.Add([&](float v) { seen.push_back(v); });
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<float> raised;
  };
  // The steps share one slider and build on each other, so their order matters. The silent 0.7
  // leaves no event behind, 3 is cut to the maximum of 1, and lowering the maximum to 0.8 then
  // drags the value down and raises an event. Raising the maximum to 10 changes no value, so only
  // the rounded 3 is reported.
  const Step steps[] = {
      {"set", [&] { s->SetValue(0.5f); }, {0.5f}},
      {"same value", [&] { s->SetValue(0.5f); }, {}},
      {"without notify", [&] { s->SetValueWithoutNotify(0.7f); }, {}},
      {"clamped above max", [&] { s->SetValue(3.f); }, {1.f}},
      {"still clamped", [&] { s->SetValue(5.f); }, {}},
      {"max lowered below value", [&] { s->SetMaxValue(0.8f); }, {0.8f}},
      {"whole numbers round", [&] { s->SetMaxValue(10.f); s->wholeNumbers = true; s->SetValue(3.2f); }, {3.f}},
      {"rounds to the same", [&] { s->SetValue(3.4f); }, {}},
  };
  for (const Step& st : steps) {
    // Emptied before each step, so the comparison also catches an extra event and not just a
    // missing one.
    seen.clear();
    st.act();
    EXPECT_EQ(seen, st.raised) << st.what;
  }
}

TEST_F(WidgetTest, SliderFollowsThePointerAndMovesFillAndHandle) {
  Slider* s = CreateSlider(world, "s", *canvas, {600, 60}, Hex(0xFFB300));
  // Hides the fixture's member of the same name, which is why the pointer calls below go through
  // this->events.
  int events = 0;
  s->onValueChanged.Add([&](float) { ++events; });
  // The handle slides over the track minus half a handle at each end: 540 units from x = 690.
  this->events->PointerDown(0, 690 + 135, 540);
  // The slider spans x = 660 to 1260 and the handle is 60 wide, so its centre runs from 690 to
  // 1230. Pressing 135 units along gives 135 / 540 = 0.25, and 405 units gives 0.75.
  EXPECT_NEAR(s->Value(), 0.25f, 1e-4f);
  this->events->PointerMove(0, 690 + 135, 545);  // no drag threshold on sliders, same value: no event
  this->events->PointerMove(0, 690 + 405, 540);
  this->events->PointerUp(0, 690 + 405, 540);
  EXPECT_NEAR(s->Value(), 0.75f, 1e-4f);
  // One event for the press and one for the move to 0.75; the vertical move and the release add
  // none.
  EXPECT_EQ(events, 2);
  EXPECT_FLOAT_EQ(s->fillRect->AnchorMax().x, 0.75f);
  EXPECT_NEAR(s->handleRect->ScreenPosition().x, 690 + 405, 1e-3f);
  s->SetInteractable(false);
  // An interactable slider would jump to about 10 / 540 = 0.02 here.
  this->events->PointerDown(0, 700, 540);
  EXPECT_NEAR(s->Value(), 0.75f, 1e-4f);
}

TEST_F(WidgetTest, ScrollListPositionScrollbarAndDrag) {
  ScrollRect* sr = CreateScrollList(world, "list", *canvas, {500, 416}, 0);
  for (int i = 0; i < 10; ++i) CreateElement(world, "row", *sr->content, {100, 100});
  // Content gets its height from its rows only when layout runs, so this has to come before sizes
  // or scroll positions are read.
  UpdateLayout(world);
  // Viewport is 416 - 16 = 400 high; content 1000: 600 hidden.
  ASSERT_FLOAT_EQ(sr->content->Size().y, 1000);
  EXPECT_FLOAT_EQ(sr->VerticalNormalizedPosition(), 1.f);  // starts at the top
  sr->SetVerticalNormalizedPosition(0.f);
  // Position 1 is the top and 0 the end, where the content has moved up by the full hidden 600.
  EXPECT_NEAR(sr->content->AnchoredPosition().y, 600, 1e-3f);
  sr->Advance(0.016f);
  Scrollbar* bar = sr->verticalScrollbar.Get();
  EXPECT_NEAR(bar->Value(), 0.f, 1e-4f);
  // Handle size is the visible share of the content: 400 / 1000.
  EXPECT_NEAR(bar->Size(), 0.4f, 1e-4f);

  bar->SetValue(0.5f);  // the scrollbar drives the list
  // Half of the hidden 600, and already in place without another Advance.
  EXPECT_NEAR(sr->content->AnchoredPosition().y, 300, 1e-3f);

  // Dragging the content up by 100 pixels scrolls towards the end.
  events->PointerDown(0, 940, 540);
  events->PointerMove(0, 940, 560);
  events->PointerMove(0, 940, 640);
  EXPECT_TRUE(sr->IsDragging());
  // The first move, 20 pixels, only gets the drag past its threshold; the content follows from
  // there, so 640 - 560 = 80 pixels count.
  EXPECT_NEAR(sr->content->AnchoredPosition().y, 300 + 80, 1e-3f);
  events->PointerUp(0, 940, 640);
  EXPECT_FALSE(sr->IsDragging());
}

TEST_F(WidgetTest, ScrollRectInertiaSlowsDownAndElasticEdgesPullBack) {
  ScrollRect* sr = CreateScrollList(world, "list", *canvas, {500, 416}, 0);
  for (int i = 0; i < 10; ++i) CreateElement(world, "row", *sr->content, {100, 100});
  UpdateLayout(world);
  // Starts at 300 of 600, so two steps at 500 units a second or less stay clear of both ends and
  // only the slowing down is measured.
  sr->SetVerticalNormalizedPosition(0.5f);
  sr->velocity = {0, 500};
  float y0 = sr->content->AnchoredPosition().y;
  sr->Advance(0.1f);
  float y1 = sr->content->AnchoredPosition().y;
  sr->Advance(0.1f);
  float y2 = sr->content->AnchoredPosition().y;
  EXPECT_GT(y1, y0);
  EXPECT_LT(y2 - y1, y1 - y0);  // slowing down

  // Clears the speed left from the first half, so that what follows is the pull of the edge alone.
  sr->StopMovement();
  Vec2 p = sr->content->AnchoredPosition();
  sr->content->SetAnchoredPosition({p.x, 700});  // 100 past the end
  // Two seconds in steps of 1/60, enough for the overshoot of 100 to shrink to less than half a
  // unit.
  for (int i = 0; i < 120; ++i) sr->Advance(1.f / 60.f);
  EXPECT_NEAR(sr->content->AnchoredPosition().y, 600, 0.5f);
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
  auto* group = CreateElement(world, "group", *canvas)->GetObject().AddComponent<ToggleGroup>();
  Toggle* a = CreateToggle(world, "a", *canvas, {300, 50}, "Music");
  Toggle* b = CreateToggle(world, "b", *canvas, {300, 50}, "Sound");
  // Both toggles are created at the canvas centre; moving this one down to y = 440 keeps the taps
  // apart.
  b->GetObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, -100});
  a->group = group;
  b->group = group;
  std::vector<std::string> log;
  a->onValueChanged.Add([&](bool v) { log.push_back(std::string("a=") + (v ? "on" : "off")); });
  b->onValueChanged.Add([&](bool v) { log.push_back(std::string("b=") + (v ? "on" : "off")); });
  // The check boxes sit at the left end of each 300-wide toggle.
  Tap({835, 540});
  Tap({835, 440});
  Tap({835, 440});  // already on and switching off is not allowed
  // The toggle that loses its place reports off before the new one reports on, and the third tap
  // adds nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"a=on", "a=off", "b=on"}));
  EXPECT_FALSE(a->graphic->Enabled());
  EXPECT_TRUE(b->graphic->Enabled());
}

TEST_F(WidgetTest, InputFieldTakesTextWhileFocused) {
  InputField* f = CreateInputField(world, "level", *canvas, {400, 60}, "Level");
  f->contentType = InputField::ContentType::IntegerNumber;
  f->characterLimit = 3;
  std::vector<std::string> ended;
  f->onEndEdit.Add([&](const std::string& s) { ended.push_back(s); });
  events->TextInput("5");  // not focused yet
  EXPECT_EQ(f->GetText(), "");
  Tap({960, 540});
  EXPECT_TRUE(f->IsFocused());
  EXPECT_EQ(events->Selected(), &f->GetObject());
  events->TextInput("1x2-");
  events->TextInput("34");
  // The letter and the minus after a digit are dropped, leaving 12; of the next two digits only
  // the 3 fits the limit of three characters.
  EXPECT_EQ(f->GetText(), "123");
  EXPECT_FALSE(f->placeholder->Enabled());
  events->KeyDown(UiKey::Backspace);
  events->KeyDown(UiKey::Enter);
  // Backspace acts on the text before Enter commits it, so the listener gets 12 and not 123.
  EXPECT_EQ(ended, (std::vector<std::string>{"12"}));
  EXPECT_FALSE(f->IsFocused());
  Tap({100, 100});  // tapping elsewhere deselects without a second end-edit
  EXPECT_EQ(events->Selected(), nullptr);
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(WidgetTest, JoystickArrowsPointAlongTheStick) {
  JoystickWidget j = CreateJoystickWidget(world, *canvas, 300, {0.5f, 0.5f});
  PointArrow(*j.inputArrow, {1, 0});
  // The arrow's chevron sits at the top of its rect; pointing right moves that spot to the right.
  Vec2 tip = j.inputArrow->ScreenPoint({0.5f, 1.f});
  // The rect is 300 wide and centred at 960, so its top middle lies 150 from the centre, and a
  // turn to the right carries it to x = 1110.
  EXPECT_NEAR(tip.x, 960 + 150, 1e-3f);
  EXPECT_NEAR(tip.y, 540, 1e-3f);
  // A zero vector has no direction to turn to.
  PointArrow(*j.inputArrow, {0, 0});  // zero keeps the last direction
  EXPECT_NEAR(j.inputArrow->ScreenPoint({0.5f, 1.f}).x, 960 + 150, 1e-3f);
  PlaceHandle(*j.handle, {150, 0});
  EXPECT_EQ(j.handle->ScreenPosition(), Vec2(1110, 540));
  // Moving the arrow and handle directly sends no pointer input, so nothing has been hit yet.
  EXPECT_EQ(events->ObjectUnderPointer(0), nullptr);
  Tap({960 + 100, 540});
  // The press is credited to the joystick's root, and the answer still stands after the release.
  EXPECT_EQ(events->ObjectUnderPointer(0), &j.root->GetObject());
}

TEST_F(WidgetTest, ClonedTemplateKeepsLayoutAndStartsWithoutListeners) {
  // Shop entries and item icons are cloned from templates.
  SceneObject* tpl = world.CreateTemplate("ShopEntry");
  auto* root = tpl->AddComponent<RectTransform>();
  root->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {200, 0}, {300, 120});
  Button* b = CreateButton(world, "Buy", *root, {200, 80}, "BUY", Hex(0x43A047));
  int templateClicks = 0;
  b->onClick.Add([&] { ++templateClicks; });

  // Parented to the canvas, the clone gets real screen coordinates to tap.
  SceneObject* clone = world.Instantiate(*tpl, &canvas->GetObject());
  EXPECT_EQ(clone->GetComponent<RectTransform>()->AnchoredPosition(), Vec2(200, 0));
  SceneObject* buy = clone->FindChild("Buy");
  Button* cb = buy->GetComponent<Button>();
  EXPECT_EQ(cb->onClick.Count(), 0u);
  EXPECT_EQ(cb->targetGraphic.Get(), buy->GetComponent<Image>());  // points into the clone
  int clicks = 0;
  cb->onClick.Add([&] { ++clicks; });
  Vec2 at = buy->GetComponent<RectTransform>()->ScreenPosition();
  // The root's left edge is at x = 200 and it is 300 wide, so the button centred in it sits at 200
  // + 150 = 350.
  EXPECT_EQ(at, Vec2(350, 540));
  Tap(at);
  EXPECT_EQ(clicks, 1);
  // The listener added to the template must stay silent when the clone is tapped.
  EXPECT_EQ(templateClicks, 0);
}
