/*
 * Covers UI scripts from text to taps, and the JSON quoting of event traces. ParseUiScript turns
 * the text into steps, and a UiScriptRunner added to the world plays them while the world is
 * stepped. The click test builds its canvas by hand and judges the outcome by what the buttons'
 * own callbacks counted, so a tap has to get through the event system to count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UiScript.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDump.h"
#include "engine/ui/Widgets.h"

// The good script mixes every form in one text, and the bad ones each break a single rule.
TEST(UiScriptTest, ParsesEveryStepAndNamesTheLineOfABadOne) {
  std::vector<UiStep> steps;
  std::string error;
  ASSERT_TRUE(ParseUiScript("# a comment\n\nwait 0.5\nclick Menu/Play Button\ndrag A/B 10 -20\ndrag A B\n"
                            "move 3 4\nmove A/B\nslider A/S 0.75\ntype A/F hello  world\nkey Enter\ndown A\nup\ndump\nquit\r\n",
                            steps, error))
      << error;
  ASSERT_EQ(steps.size(), 13u);
  EXPECT_EQ(steps[0].number, 0.5);
  EXPECT_EQ(steps[1].path, "Menu/Play Button") << "names may hold spaces";
  EXPECT_EQ(steps[2].path, "A/B");
  // drag and move take either an offset or a path: "drag A/B 10 -20" fills offset, while "drag A
  // B" fills path2.
  EXPECT_EQ(*steps[2].offset, engine::Vec2(10, -20));
  EXPECT_EQ(steps[3].path2, "B");
  EXPECT_EQ(*steps[4].offset, engine::Vec2(3, 4));
  EXPECT_EQ(steps[5].path, "A/B");
  EXPECT_FLOAT_EQ(static_cast<float>(steps[6].number), 0.75f);
  // The text runs to the end of the line with its double space kept, not split into words.
  EXPECT_EQ(steps[7].text, "hello  world");
  // The last line ends in \r\n, so this also checks that the \r does not stick to the verb.
  EXPECT_EQ(steps[12].verb, "quit");
  EXPECT_EQ(steps[1].line, 4);

  struct Case {
    const char* text;
    const char* mentions;
  } bad[] = {{"wait\n", "line 1"}, {"wait -1\n", "wait SECONDS"}, {"click\n", "click PATH"},
             {"up now\n", "up with nothing"}, {"slider A x\n", "slider PATH VALUE"}, {"key Hyper\n", "key NAME"},
             {"wait 1\nfly A\n", "line 2"}, {"prefs all\n", "prefs with nothing"}};
  for (const auto& c : bad) {
    std::vector<UiStep> out;
    EXPECT_FALSE(ParseUiScript(c.text, out, error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(UiScriptTest, StepsAreFingerEventsThatACoveringPanelStops) {
  engine::World world;
  world.CreateEmptyScene("screen");
  auto& events = world.AddSubsystem<engine::ui::UiEventSystem>(world);
  events.screen.width = 1920;
  events.screen.height = 1080;
  engine::ui::RectTransform* canvas = engine::ui::CreateCanvas(world, "Canvas");
  engine::ui::Button* a = engine::ui::CreateButton(world, "A", *canvas, {200, 100}, "A", engine::Vec4(1));
  engine::ui::Button* b = engine::ui::CreateButton(world, "B", *canvas, {200, 100}, "B", engine::Vec4(1));
  b->GetObject().GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({500, 0});
  int aClicks = 0, bClicks = 0;
  a->onClick.Add([&] { ++aClicks; });
  b->onClick.Add([&] { ++bClicks; });
  // A panel over B takes its taps, as it would a finger's.
  engine::ui::Image* cover = engine::ui::CreateImage(world, "Cover", *canvas, {300, 200}, engine::Vec4(0, 0, 0, 0.5f));
  cover->GetObject().GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({500, 0});
  // A is pinned by its corner, as corner buttons are; a badge over that corner must not take the tap.
  a->GetObject().GetComponent<engine::ui::RectTransform>()->SetPivot({1, 1});
  // With its pivot at {1, 1}, A has its corner where the 40 by 40 badge is centred. A tap at the
  // pivot would hit the badge; one at A's middle, 100 across and 50 down from there, clears it.
  engine::ui::Image* badge = engine::ui::CreateImage(world, "Badge", *canvas, {40, 40}, engine::Vec4(1, 0, 0, 1));
  (void)badge;

  std::vector<UiStep> steps;
  std::string error;
  ASSERT_TRUE(ParseUiScript("click Canvas/A\nclick Canvas/B\nwait 0.05\nclick Canvas/A\n", steps, error));
  std::vector<std::string> printed;
  auto& runner = world.AddSubsystem<UiScriptRunner>(steps, [&](const std::string& s) { printed.push_back(s); });
  // At 120 steps a second the 0.05 s wait takes about 6 steps; the limit of 30 keeps a stuck
  // script from looping for ever.
  for (int i = 0; i < 30 && !runner.Finished(); ++i) world.Step(1.f / 120);
  // The covered click on B is no error: the tap is made but B never gets it, which is why bClicks
  // stays 0.
  EXPECT_FALSE(runner.Failed()) << runner.Error();
  EXPECT_EQ(aClicks, 2);
  EXPECT_EQ(bClicks, 0);

  a->SetInteractable(false);
  ASSERT_TRUE(ParseUiScript("click Canvas/A\n", steps, error));
  auto& second = world.AddSubsystem<UiScriptRunner>(steps, [&](const std::string& s) { printed.push_back(s); });
  // One step is enough, as the only click fails at once. The failure also asks the world to quit,
  // and A's count stays at 2.
  world.Step(1.f / 120);
  EXPECT_TRUE(second.Failed());
  EXPECT_EQ(second.Error(), "line 1: click Canvas/A: Canvas/A is not interactable");
  EXPECT_TRUE(world.QuitRequested());
  EXPECT_EQ(aClicks, 2);
}

TEST(UiScriptTest, EventTraceTextsAreJsonStrings) {
  EXPECT_EQ(engine::EventTrace::Quote("a \"b\"\\\n\t\x01"), "\"a \\\"b\\\"\\\\\\n\\t\\u0001\"");
  EXPECT_EQ(engine::EventTrace::Format(std::string("Kestrel \"K\"")), "\"Kestrel \\\"K\\\"\"");
}
