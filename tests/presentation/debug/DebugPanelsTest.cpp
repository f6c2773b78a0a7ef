// The developer panels as the menu and the level build them, driven through their own controls.
#include <gtest/gtest.h>

#include <string>

#include "content/DebugContent.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "foundation/CurrencyDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "menu/CurrencyManager.h"
#include "foundation/ServiceLocator.h"
#include "plane/Plane.h"
#include "play/GameManager.h"
#include "presentation/debug/DebugManager.h"
#include "presentation/debug/InGameDebugManager.h"
#include "services/AdManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/UiTap.h"

namespace {
using namespace engine;

// GoogleTest builds a new fixture, and with it a new GameWorld, for each test. OpenMenuPanel loads
// the menu scene and hands back its DebugManager; Tap and Type then send input to the controls
// that manager points at and run one frame before the test looks at the result.
class DebugPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.loaded) << game.loadError; }

  DebugManager* OpenMenuPanel() {
    game.Load(2);
    DebugManager* d = game.Find<DebugManager>();
    EXPECT_TRUE(d);
    EXPECT_FALSE(d->GetObject().ActiveSelf()) << "the menu's panel starts switched off";
    OpenDebugPanels(game.world);
    game.Frames(1);
    // The panels have only just been switched on, so their layout is worked out here, before a
    // caller taps anything on them.
    ui::UpdateLayout(game.world);
    return d;
  }
  void Tap(const Ref<ui::Button>& b) {
    // A failed ASSERT leaves only Tap itself; the calling test carries on with its next line.
    ASSERT_TRUE(b && b->GetObject().ActiveInHierarchy());
    fixture::TapButton(game.world, *game.events, *b.Get());
    game.Frames(1);
  }
  // Tap the field, type, press Enter: as a tester does.
  void Type(ui::InputField& f, const std::string& text) {
    fixture::TapButtonAt(game.world, *game.events, f.GetObject());
    while (!f.GetText().empty()) f.OnKey(ui::UiKey::Backspace);
    f.OnTextInput(text);
    f.OnKey(ui::UiKey::Enter);
    game.Frames(1);
  }

  fixture::GameWorld game;
};

TEST_F(DebugPanelsTest, CurrencyButtonsAddThroughTheMenusCurrencyAndStore) {
  // Five coins to begin with, so 1005 proves that the button adds 1000 to the balance instead of
  // overwriting it.
  CurrencyDataHandler::SetCoinCount(5);
  DebugManager* d = OpenMenuPanel();
  ASSERT_TRUE(d->currencyManager);
  int coinEvents = 0;
  // The event is static and the handler holds a reference to a local counter, so it must be
  // unhooked before this test returns; `this` is the key that RemoveAll uses below.
  CurrencyManager::OnCoinUpdated.Add(this, [&](int) { ++coinEvents; });
  Tap(d->addCoinButton);
  Tap(d->addGemButton);
  Tap(d->addGemButton);
  CurrencyManager::OnCoinUpdated.RemoveAll(this);
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 1005);
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 200);
  EXPECT_EQ(coinEvents, 1) << "the menu's counters hear of it";
}

TEST_F(DebugPanelsTest, LevelFieldStoresNumbersRefusesLevelsBelowOne) {
  DebugManager* d = OpenMenuPanel();
  struct Case {
    const char* typed;
    int stored;  // raw value under current_level afterwards
    size_t warnings;
  } cases[] = {
      {"7", 7, 0}, {"-3", 7, 1}, {"0", 7, 1}, {"99999999999", 7, 1}, {"abc", 0, 0}, {"12", 12, 0}, {"4x", 0, 0},
  };
  // The cases share one field and one store, so order matters: the 7 from the first entry is what
  // the three refused ones must leave alone. Text that is no number stores 0 without a warning,
  // and the last case leaves the 0 that the closing check reads.
  for (const auto& c : cases) {
    LogCapture log;
    Type(*d->levelInputField.Get(), c.typed);
    EXPECT_EQ(Prefs::Get().GetInt("current_level"), c.stored) << c.typed;
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings) << c.typed;
  }
  EXPECT_EQ(LevelDataHandler::GetCurrentLevel(), 1) << "a stored 0 reads as level 1";
}

TEST_F(DebugPanelsTest, ResetEmptiesTheStoreForgetsTheLastLevelAndRestartsAtTheLoader) {
  DebugManager* d = OpenMenuPanel();
  CurrencyDataHandler::SetCoinCount(900);
  LevelDataHandler::SetCurrentLevel(12);
  // Both flags are raised first, so finding them false afterwards shows that the reset cleared
  // them.
  GameManager::LastGameWin = true;
  GameManager::GameWasStarted = true;
  Tap(d->resetButton);
  EXPECT_TRUE(Prefs::Get().All().empty());
  EXPECT_EQ(game.world.ActiveSceneIndex(), 0);
  EXPECT_FALSE(GameManager::LastGameWin);
  EXPECT_FALSE(GameManager::GameWasStarted);
  ServiceLocator* global = ServiceLocator::Global(game.world);
  AdManager* ads = nullptr;
  EXPECT_TRUE(global && global->TryGet<AdManager>(ads) && ads) << "the persistent ads are still found";
}

TEST_F(DebugPanelsTest, MaterialButtonCyclesTheTexturesAndCopesWithNone) {
  DebugManager* d = OpenMenuPanel();
  ASSERT_TRUE(d->terrainMaterial);
  ASSERT_GE(d->textures.size(), 2u);
  const size_t n = d->textures.size();
  // The material starts on texture 0, so press p lands on p % n. With three textures the presses
  // give 1, 2, 0, 1; going one past n covers the wrap and the step after it.
  for (size_t press = 1; press <= n + 1; ++press) {
    Tap(d->changeMaterialButton);
    EXPECT_EQ(d->terrainMaterial->GetTexture("_BaseMap"), d->textures[press % n]) << "press " << press;
  }
  d->textures.clear();
  LogCapture log;
  Tap(d->changeMaterialButton);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(DebugPanelsTest, CloseAndDebugButtonsToggleThePanelAndTheCounterShowsTheFrameRate) {
  DebugManager* d = OpenMenuPanel();
  ASSERT_TRUE(d->debugPanel->ActiveSelf());
  Tap(d->debugPanelCloseButton);
  EXPECT_FALSE(d->debugPanel->ActiveSelf());
  Tap(d->debugButton);
  EXPECT_TRUE(d->debugPanel->ActiveSelf());
  // Seventy frames are a little over one second at the expected 60 a second.
  game.Frames(70);
  EXPECT_EQ(d->fpsCounterText->text, "60");
}

TEST_F(DebugPanelsTest, LevelFieldsSetThePlanesSpeedAndPitchRefusingWhatCannotFly) {
  LevelDataHandler::SetCurrentLevel(3);
  game.Load(1);
  game.Frames(30);
  OpenDebugPanels(game.world);
  game.Frames(1);
  InGameDebugManager* m = game.Find<InGameDebugManager>();
  ASSERT_TRUE(m);
  Plane* plane = nullptr;
  ASSERT_TRUE(ServiceLocator::ForSceneOf(*m)->TryGet<Plane>(plane) && plane);
  ASSERT_TRUE(m->speedInputField->GetObject().ActiveInHierarchy());
  struct Case {
    const char* typed;
    float speed;
    size_t warnings;
  } cases[] = {{"40", 40, 0}, {"nan", 40, 1}, {"-5", 40, 1}, {"inf", 40, 1}, {"abc", 0, 0}, {"12.5", 12.5f, 0}};
  // SetText alone applies the value here, with no Enter. Refused entries leave the 40 from the
  // first case in force, while "abc" counts as 0, which is accepted.
  for (const auto& c : cases) {
    LogCapture log;
    m->speedInputField->SetText(c.typed);
    EXPECT_FLOAT_EQ(plane->MoveSpeed(), c.speed) << c.typed;
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings) << c.typed;
  }
  m->pitchInputField->SetText("120");
  EXPECT_FLOAT_EQ(plane->RotateSpeed(), 120);
  m->pitchInputField->SetText("-1");
  EXPECT_FLOAT_EQ(plane->RotateSpeed(), 120);
}

}  // namespace
