// The main menu's challenge list: the snapping carousel and each entry's state and countdown.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "foundation/LevelDataHandler.h"
#include "menu/ChallengeEntries.h"
#include "menu/ChallengesUIItemController.h"
#include "menu/SnappingSwipeController.h"
#include "tests/support/LevelFixture.h"

using namespace engine;
namespace wc = engine::WallClock;

namespace {
// Tests the challenge list on two levels: on small hand-built scenes, where one fixture wires a
// scrollbar, buttons and pictures to the swipe controller and the other gives entry controllers
// their panels and texts, and in the loaded menu scene. Level, played time and win status go into
// the stored progress first; the entries then derive their state from it, and stepping the world
// runs the snapping and the countdowns. Selections and ended timers arrive through static events
// that outlive a single world, so each subscriber removes itself by the key it subscribed with.
struct Carousel {
  explicit Carousel(int n) {
    world.CreateEmptyScene("menu");
    events = &world.AddSubsystem<ui::UiEventSystem>(world);
    ui::RectTransform* canvas = ui::CreateCanvas(world, "Canvas");
    SceneObject* barObject = world.CreateObject("Scrollbar", &canvas->GetObject());
    barObject->AddComponent<ui::RectTransform>()->SetSizeDelta({800, 20});
    bar = barObject->AddComponent<ui::Scrollbar>();
    ui::RectTransform* images = ui::CreateElement(world, "Images", *canvas, {800, 200});
    ui::RectTransform* content = ui::CreateElement(world, "Content", *canvas, {800, 200});
    for (int i = 0; i < n; ++i) {
      // Button and picture i are made in the same pass, so both parents hold their children in
      // entry order and buttons[i] stands for entry i in the tests.
      buttons.push_back(ui::CreateButton(world, "Entry" + std::to_string(i), *content, {150, 150}, "", Vec4(1)));
      ui::CreateElement(world, "Picture" + std::to_string(i), *images, {150, 150});
    }
    SceneObject* o = &content->GetObject();
    swipe = o->AddComponent<SnappingSwipeController>();
    swipe->scrollbar = barObject;
    swipe->imageContent = &images->GetObject();
    // The handler captures this and the event is static, so without the removal in the destructor
    // a later carousel would call into a dead fixture.
    SnappingSwipeController::OnIndexChanged.Add(this, [this](int i) { raised.push_back(i); });
  }
  ~Carousel() { SnappingSwipeController::OnIndexChanged.RemoveAll(this); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60);
  }
  // Members are built in this order and destroyed in reverse, so the progress is there before the
  // world and outlasts it.
  fixture::Progress progress;
  World world;
  ui::UiEventSystem* events = nullptr;
  ui::Scrollbar* bar = nullptr;
  std::vector<ui::Button*> buttons;
  SnappingSwipeController* swipe = nullptr;
  // Keeps repeats and order, so comparing the whole vector also proves that no extra event was
  // raised.
  std::vector<int> raised;
};

// Entry controllers without the carousel around them. The four panels are children of their entry,
// while the texts hang on the canvas, so hiding a panel does not hide a text.
struct Entries {
  explicit Entries(int n) {
    world.CreateEmptyScene("menu");
    ui::RectTransform* canvas = ui::CreateCanvas(world, "Canvas");
    for (int i = 0; i < n; ++i) {
      SceneObject* o = world.CreateObject("Challenge" + std::to_string(i + 1), &canvas->GetObject());
      auto* e = o->AddComponent<ChallengesUIItemController>();
      e->lockPanel = world.CreateObject("Lock", o);
      e->unlockPanel = world.CreateObject("Open", o);
      e->playedPanel = world.CreateObject("Played", o);
      e->timerPanel = world.CreateObject("Timer", o);
      e->unlockLevelText = ui::CreateText(world, "UnlockText", *canvas, {400, 60}, "");
      e->timerText = ui::CreateText(world, "TimerText", *canvas, {400, 60}, "");
      list.push_back(e);
    }
  }
  // Round-trip text of a moment the given seconds before now. A negative argument lies in the
  // future: Ago(-7200) is two hours ahead, which is how a clock moved back looks to the entry.
  static std::string Ago(double seconds) {
    wc::LocalDateTime t = wc::Now();
    t.instant -= std::chrono::duration_cast<wc::TimePoint::duration>(std::chrono::duration<double>(seconds));
    return wc::ToRoundTrip(t);
  }
  fixture::Progress progress;
  World world;
  // Counts from 0 while the stored challenge numbers count from 1: list[1] is challenge 2.
  std::vector<ChallengesUIItemController*> list;
};
}  // namespace

TEST(SnappingSwipeControllerTest, FiveEntriesSnapToTheWindowTheReleaseLandsIn) {
  Carousel c(5);
  c.Frames(1);
  // Positions are spread evenly over 0 to 1, so the gap is 1 / (5 - 1) = 0.25.
  EXPECT_EQ(c.swipe->Positions(), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(c.swipe->ButtonIndex(), 0);
  EXPECT_TRUE(c.raised.empty()) << "entry 0 is selected from the start without an event";
  // The player drags the bar to 0.6 and lets go.
  c.events->PointerDown(0, 5, 5);
  // The window of an entry reaches half a gap to each side. 0.6 lies below 0.625, the middle
  // between 0.5 and 0.75, so the release belongs to entry 2.
  c.bar->SetValue(0.6f);
  c.Frames(1);
  c.events->PointerUp(0, 5, 5);
  // Two seconds at 60 frames each, enough for the bar to glide from 0.6 back to 0.5 and for the
  // scales to settle. Both are approached gradually, hence the tolerances below.
  c.Frames(120);
  EXPECT_EQ(c.swipe->ButtonIndex(), 2);
  EXPECT_EQ(c.raised, std::vector<int>{2});
  EXPECT_NEAR(c.bar->Value(), 0.5f, 0.01f);
  EXPECT_NEAR(c.buttons[2]->GetTransform().LocalScale().x, 1.f, 0.01f);
  EXPECT_NEAR(c.buttons[0]->GetTransform().LocalScale().x, 0.8f, 0.01f);
}

TEST(SnappingSwipeControllerTest, ATapSelectsAtOnceAndPullsTheListWithoutRaisingAgain) {
  Carousel c(5);
  c.Frames(1);
  c.swipe->WhichBtnClicked(c.buttons[3]);
  // Checked before another frame runs: the tap raises the event inside the call and does not wait
  // for the bar.
  EXPECT_EQ(c.raised, std::vector<int>{3});
  c.Frames(240);
  // On its way from 0 to 0.75 the bar crosses the windows of entries 1 and 2. The unchanged vector
  // shows that neither they nor the arrival at 3 raise an event.
  EXPECT_EQ(c.raised, std::vector<int>{3});
  EXPECT_EQ(c.swipe->ButtonIndex(), 3);
  EXPECT_NEAR(c.bar->Value(), 0.75f, 0.01f);
  EXPECT_EQ(c.buttons[3]->GetObject().Name(), "Entry3") << "names stay as authored, scripts reach them";
}

// With one entry the gap 1 / (n - 1) would divide by zero, so this guards the special case:
// position 0, no NaN in the bar, and a tap that leaves it there.
TEST(SnappingSwipeControllerTest, ASingleEntrySitsAtZeroAndIsSelected) {
  Carousel c(1);
  c.Frames(30);
  ASSERT_EQ(c.swipe->Positions().size(), 1u);
  EXPECT_EQ(c.swipe->Positions()[0], 0.f);
  EXPECT_FALSE(std::isnan(c.bar->Value()));
  EXPECT_EQ(c.swipe->ButtonIndex(), 0);
  EXPECT_NEAR(c.buttons[0]->GetTransform().LocalScale().x, 1.f, 0.01f);
  c.swipe->WhichBtnClicked(c.buttons[0]);
  c.Frames(30);
  EXPECT_EQ(c.bar->Value(), 0.f);
}

TEST(ChallengeEntriesTest, EachEntryShowsItsStateFromTheStoreAndTheClock) {
  // The unlock level must be completed, so level 5 still locks and 6 opens. A loss closes the
  // entry for 3600 seconds: 1200 seconds ago leaves 2400, 3660 seconds ago leaves nothing. A time
  // two hours ahead is held at 3600 instead of growing to 10800. A win outranks both the countdown
  // and the level lock.
  struct Case {
    const char* what;
    int level;
    std::string played;  // "" none
    bool won;
    const char* shown;   // Lock, Open, Played, Timer
    double remaining;    // timer seconds
    bool playable;
  } cases[] = {
      {"level 5, unlock 5", 5, "", false, "Lock", 0, false},
      {"level 6", 6, "", false, "Open", 0, true},
      {"lost 20 minutes ago", 6, Entries::Ago(1200), false, "Timer", 2400, false},
      {"lost 61 minutes ago", 6, Entries::Ago(3660), false, "Open", 0, true},
      {"clock moved back two hours", 6, Entries::Ago(-7200), false, "Timer", 3600, false},
      {"won", 6, Entries::Ago(100), true, "Played", 0, false},
      {"won, still locked by level", 3, "", true, "Played", 0, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Entries e(1);
    // The store is written before SetChallengesLevelTexts, the call that turns stored progress
    // into panels.
    if (!k.played.empty()) LevelDataHandler::SetChallengePlayedTime(1, k.played);
    if (k.won) LevelDataHandler::SetChallengesWinStatus(1);
    // The return value counts the playable entries, so with a single entry it is 0 or 1.
    EXPECT_EQ(SetChallengesLevelTexts(e.list, {5}, k.level), k.playable ? 1 : 0);
    ChallengesUIItemController* c = e.list[0];
    for (const char* panel : {"Lock", "Open", "Played", "Timer"}) {
      const SceneObject* p = std::string(panel) == "Lock"     ? c->lockPanel.Get()
                             : std::string(panel) == "Open"   ? c->unlockPanel.Get()
                             : std::string(panel) == "Played" ? c->playedPanel.Get()
                                                              : c->timerPanel.Get();
      // Checked for all four panels, so exactly the expected one may be active.
      EXPECT_EQ(p->ActiveSelf(), std::string(panel) == k.shown) << panel;
    }
    // A won entry is not locked, although it cannot be played again either.
    EXPECT_EQ(c->IsLocked(), std::string(k.shown) == "Lock" || std::string(k.shown) == "Timer");
    // The played times were formatted when the table was built, so the slack covers the time spent
    // since then.
    EXPECT_NEAR(c->RemainingSeconds(), k.remaining, 1.5);
    if (std::string(k.shown) == "Lock") {
      EXPECT_EQ(c->unlockLevelText->text, "Complete level 5 to unlock this challenge");
    }
  }
}

TEST(ChallengeEntriesTest, AnUnreadablePlayedTimeOpensTheEntryWithOneWarning) {
  Entries e(2);
  LevelDataHandler::SetChallengePlayedTime(2, "yesterday-ish");
  LogCapture log;
  // Both unlock levels, 5 and 7, lie below 8, and a time that cannot be parsed counts as no wait,
  // so both entries are playable.
  EXPECT_EQ(SetChallengesLevelTexts(e.list, {5, 7}, 8), 2);
  EXPECT_FALSE(e.list[1]->IsLocked());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST(ChallengeEntriesTest, TheCountdownShowsTheRestAndOpensTheEntryWhenItEnds) {
  Entries e(1);
  // Leaves about one second of the hour's wait.
  LevelDataHandler::SetChallengePlayedTime(1, Entries::Ago(3599));
  int ended = 0;
  ChallengesUIItemController::OnTimerEnded.Add(&ended, [&ended](ChallengesUIItemController*) { ++ended; });
  SetChallengesLevelTexts(e.list, {5}, 6);
  ASSERT_TRUE(e.list[0]->IsLocked());
  EXPECT_FALSE(StartChallengeButtonInteractable(e.list, 0));
  e.world.Step(0.1f);
  // One step of 0.1 takes the rest below one second, and the text drops fractions, so it shows
  // zero while the entry is still locked.
  EXPECT_EQ(e.list[0]->timerText->text, "Resets in 00:00:00");
  for (int i = 0; i < 30; ++i) e.world.Step(0.1f);
  EXPECT_FALSE(e.list[0]->IsLocked());
  EXPECT_TRUE(e.list[0]->unlockPanel->ActiveSelf());
  // The 30 steps cover three seconds, well past the end, so this also proves that the event is not
  // raised again on later frames.
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(StartChallengeButtonInteractable(e.list, 0)) << "the start button follows the opened entry";
  // The handler refers to a local variable, so it has to go before the test returns.
  ChallengesUIItemController::OnTimerEnded.RemoveAll(&ended);
  EXPECT_EQ(ChallengesUIItemController::TimerText(2400), "Resets in 00:40:00");
  EXPECT_EQ(ChallengesUIItemController::TimerText(3600), "Resets in 01:00:00");
  EXPECT_EQ(ChallengesUIItemController::TimerText(59.9), "Resets in 00:00:59");
}

TEST(ChallengeEntriesTest, TheStartButtonLoadsOnlyChallengesThatExist) {
  LogCapture log;
  // The scene index is the entry index plus 3, so six challenges fill scenes 3 to 8. An index
  // outside 0 to 5 gives -1 and one warning.
  EXPECT_EQ(ChallengeSceneForEntry(0, 6), 3);
  EXPECT_EQ(ChallengeSceneForEntry(5, 6), 8);
  EXPECT_EQ(ChallengeSceneForEntry(6, 6), -1);
  EXPECT_EQ(ChallengeSceneForEntry(-1, 6), -1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  Entries e(2);
  EXPECT_FALSE(StartChallengeButtonInteractable(e.list, 2));
}

// ---------------------------------------------------------------- in the game's menu scene

#include "menu/MenuChallengeList.h"
#include "play/GameManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/UiTap.h"

namespace {
class MenuChallengesTest : public ::testing::Test, protected fixture::GameWorld {
 protected:
  MenuChallengesTest() {
    // An ASSERT cannot fail a test from a constructor, so a failed load only skips the
    // subscription here and SetUp reports it.
    if (!loaded) return;
    SnappingSwipeController::OnIndexChanged.Add(this, [this](int i) { raised.push_back(i); });
  }
  ~MenuChallengesTest() override { SnappingSwipeController::OnIndexChanged.RemoveAll(this); }
  void SetUp() override { ASSERT_TRUE(loaded) << loadError; }
  // The level has to be stored before the scene loads, since the menu works out its entries while
  // starting. Each call replaces list, because the load discards the previous scene's objects.
  void OpenMenu(int level) {
    LevelDataHandler::SetCurrentLevel(level);
    world.LoadSceneNow(2);
    Frames(2);
    list = world.FindFirst<MenuChallengeList>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->challengesUIItemControllers.size(), 6u);
  }
  // The first button with exactly this name, in root order, or null.
  ui::Button* Find(const char* name) {
    for (SceneObject* r : world.ActiveScene()->RootObjects())
      for (ui::Button* b : r->GetComponentsInChildren<ui::Button>(true))
        if (b->GetObject().Name() == name) return b;
    return nullptr;
  }
  void OpenList() {
    fixture::TapButton(world, *events, *Find("ChallengesButton"));
    Frames(2);
  }

  MenuChallengeList* list = nullptr;
  std::vector<int> raised;
};
}  // namespace

TEST_F(MenuChallengesTest, TheFirstEntryOpensOnceLevelFiveIsCompletedAndStartFollowsIt) {
  // The two sides of the border. The second pass loads the menu again, so the entry pointer is
  // fetched anew inside the loop.
  for (int level : {5, 6}) {
    SCOPED_TRACE(level);
    OpenMenu(level);
    ChallengesUIItemController* first = list->challengesUIItemControllers[0].Get();
    EXPECT_EQ(first->IsLocked(), level == 5);
    if (level == 5) {
      EXPECT_EQ(first->unlockLevelText->text, "Complete level 5 to unlock this challenge");
    }
    EXPECT_EQ(list->startChallengeButton->IsInteractable(), level == 6);
    EXPECT_EQ(list->PlayableChallengesCount(), level == 6 ? 1 : 0);
  }
}

TEST_F(MenuChallengesTest, TappingAnEntrySelectsItOnceAndStartLoadsItsScene) {
  OpenMenu(10);
  OpenList();
  ui::Button* entry = Find("Challenge3");
  ASSERT_TRUE(entry);
  fixture::TapButton(world, *events, *entry);
  Frames(90);
  EXPECT_EQ(raised, std::vector<int>{2});
  EXPECT_TRUE(list->startChallengeButton->IsInteractable()) << "challenge 3 opens after level 9";
  fixture::TapButton(world, *events, *list->startChallengeButton);
  Frames(2);
  // Entry index 2 plus 3 gives scene 5.
  EXPECT_EQ(world.ActiveSceneIndex(), 5);
}

TEST_F(MenuChallengesTest, AfterAPlayedChallengeTheMenuOpensWithTheListShown) {
  // These flags are static and survive a scene load, so they must be set before OpenMenu and the
  // first one cleared again for later tests.
  GameManager::GameWasStarted = true;
  GameManager::LastGameWasCampaign = false;
  OpenMenu(6);
  SceneObject* panel = nullptr;
  for (SceneObject* r : world.ActiveScene()->RootObjects())
    for (auto* img : r->GetComponentsInChildren<ui::Image>(true))
      if (img->GetObject().Name() == "ChallengesPanel") panel = &img->GetObject();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->ActiveInHierarchy());
  GameManager::GameWasStarted = false;
}

// A developer capture of the open list (run with --gtest_also_run_disabled_tests and
// PROPWASH_CAPTURE=out.png); it checks only that the frame was written.
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiRenderer.h"

TEST_F(MenuChallengesTest, DISABLED_CaptureTheOpenList) {
  const char* out = std::getenv("PROPWASH_CAPTURE");
  ASSERT_TRUE(out);
  world.AddSubsystem<Renderer>();
  world.AddSubsystem<ui::UiRenderer>();
  // Gives the picture a mix of states: entry 1 won, entry 2 with 40 minutes left on its countdown.
  LevelDataHandler::SetChallengesWinStatus(1);
  LevelDataHandler::SetChallengePlayedTime(2, Entries::Ago(1200));
  GameManager::GameWasStarted = true;
  GameManager::LastGameWasCampaign = false;
  LevelDataHandler::SetCurrentLevel(10);
  world.LoadSceneNow(2);
  RunOptions opt;
  opt.headless = false;
  opt.frames = 40;
  opt.useFixedFrameTime = true;
  opt.screenshotPath = out;
  RunResult r = RunWindowed(world, opt);
  // Reset ahead of the ASSERT, which would leave the function on failure and carry the flag into
  // the next test.
  GameManager::GameWasStarted = false;
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.screenshotWritten);
}
