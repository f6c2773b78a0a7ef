#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "content/HudScene.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "play/BombTimerUIController.h"
#include "play/GameUIManager.h"
#include "weapons/ArmoryBuilder.h"

using namespace engine;

namespace {
// Two fitted bombs reloading in 0.5 s and 1 s, with the real HUD over them.
struct Hud : fixture::CombatScene {
  Hud() : fixture::CombatScene(5, 4) {
    world.AddSubsystem<ui::UiEventSystem>(world);
    Floor(0);
    MakeArmedPlane({0, 30, 0});
    ServiceLocator::ForSceneOf(*plane)->Register<Plane>(plane);
    ui::RectTransform* canvas = ui::CreateCanvas(world, "HUD");
    ScreenRefs refs;
    refs.gameManager = gm;
    screens = AddGameScreens(world, *canvas, refs);
    fast = AddBomber("NormalBomb", 2.f);
    slow = AddBomber("NormalBomb", 1.f);
    for (int id : {1, 2})
      ArmoryBuilder::OnBomberSet.Raise(ArmoryItemData::FromStorage(BasicArmoryProperties(ArmoryType::Bomb, id, 1)),
                                       id == 1 ? fast : slow);
    Frames(2);
    Start();
    Frames(2);
  }
  // The widgets in the order they were added, under the HUD's timer row.
  std::vector<BombTimerUIController*> Widgets() {
    std::vector<BombTimerUIController*> out;
    screens->bombUITimerPanelParentRectTransform->GetObject().GetComponentsInChildren<BombTimerUIController>(out, true);
    return out;
  }
  float Fill(int i) { return Widgets()[static_cast<size_t>(i)]->timerFillImage->fillAmount; }

  GameUIManager* screens = nullptr;
  Bomber* fast = nullptr;
  Bomber* slow = nullptr;
};
}  // namespace

TEST(BombTimerTest, EachWidgetFillsOverItsOwnBombsReload) {
  Hud h;
  ASSERT_EQ(h.Widgets().size(), 2u);
  h.screens->bombButton->Press();  // the fast bomb drops; its widget runs
  h.Seconds(0.25f);
  EXPECT_NEAR(h.Fill(0), 0.5f, 0.05f);
  h.Seconds(0.3f);
  EXPECT_NEAR(h.Fill(0), 1.f, 0.05f);
  h.screens->bombButton->Press();  // the slow one's turn
  h.Seconds(0.5f);
  EXPECT_NEAR(h.Fill(1), 0.5f, 0.05f);
  h.Seconds(0.6f);
  EXPECT_NEAR(h.Fill(1), 1.f, 0.05f);
}
