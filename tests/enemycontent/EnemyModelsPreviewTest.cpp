// The enemy force in one lit scene, seen the way the game sees it (camera at +X looking toward
// -X), rendered offscreen: each model must show where it stands, and its wreck must replace it.
// The frames go to /tmp/propwash_enemies.png and /tmp/propwash_ship.png for a look.
#include <gtest/gtest.h>

#include <string>

#include "content/EnemyModels.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/support/PreviewScene.h"

namespace {
using namespace engine;

class EnemyModelsPreview : public fixture::PreviewScene {
 protected:
  void Look(const Vec3& from, float fov) { PreviewScene::Look(from, 8, fov); }

  // Pixels in a box around `centre` that differ between two frames.
  static int Changed(const Image& a, const Image& b, glm::ivec2 c, int half) {
    int n = 0;
    for (int y = std::max(0, c.y - half); y < std::min(kHeight, c.y + half); ++y)
      for (int x = std::max(0, c.x - half); x < std::min(kWidth, c.x + half); ++x)
        n += glm::length(Vec3(a.At(x, y)) - Vec3(b.At(x, y))) > 0.05f;
    return n;
  }
  static void Show(const std::vector<SceneObject*>& parts, bool on) {
    for (SceneObject* p : parts)
      if (auto* r = p->GetComponent<MeshRenderer>()) r->SetEnabled(on);
  }

};
}  // namespace

TEST_F(EnemyModelsPreview, EveryVehicleShowsAndItsWreckReplacesIt) {
  const content::VehicleKind kinds[] = {
      content::VehicleKind::CargoTruck,  content::VehicleKind::OpenTruck,   content::VehicleKind::ArmouredTruck,
      content::VehicleKind::FuelTruck,   content::VehicleKind::Jeep,        content::VehicleKind::Tank,
      content::VehicleKind::GunnerTank,  content::VehicleKind::MissileTank, content::VehicleKind::HomingTank,
      content::VehicleKind::SpecialMissileTank, content::VehicleKind::SpecialGunnerTank, content::VehicleKind::Bunker,
      content::VehicleKind::Tower,       content::VehicleKind::ShipMissile, content::VehicleKind::ShipHoming,
      content::VehicleKind::ShipGun};
  struct Placed {
    content::VehicleModel model;
    Vec3 at;
  };
  std::vector<Placed> placed;
  const int n = static_cast<int>(std::size(kinds));
  for (int i = 0; i < n; ++i) {
    SceneObject* root = scene_->CreateObject("vehicle");
    const Vec3 at{0, (i / 8) * -14.f, (i % 8) * 9.f - 31.5f};
    root->GetTransform().SetPosition(at);
    content::VehicleModel m = content::BuildVehicleModel(world_, root, kinds[i]);
    // Models are built into the template scene; move this one under its place in the preview.
    m.root->GetTransform().SetParent(&root->GetTransform(), false);
    ASSERT_FALSE(m.intact.empty());
    ASSERT_NE(m.wreck, nullptr);
    placed.push_back({m, at});
  }
  SceneObject* troopRoot = scene_->CreateObject("troop");
  troopRoot->GetTransform().SetPosition({0, -28, -31.5f});
  content::BuildTroopModel(world_, troopRoot)->GetTransform().SetParent(&troopRoot->GetTransform(), false);
  for (auto& p : placed) p.model.wreck->GetComponent<MeshRenderer>()->SetEnabled(false);
  Look({70, -2, 0}, 60);
  const Image empty = [&] {
    for (auto& p : placed) Show(p.model.intact, false);
    return Draw();
  }();
  for (auto& p : placed) Show(p.model.intact, true);
  const Image all = Draw();
  WritePng("/tmp/propwash_enemies.png", all);
  for (size_t i = 0; i < placed.size(); ++i) {
    const glm::ivec2 c = Pixel(placed[i].at + Vec3(0, 1.2f, 0));
    EXPECT_GT(Changed(empty, all, c, 14), 40) << "vehicle " << i << " does not show";
  }
  // Wrecked: the wreck shows where the intact model was.
  for (auto& p : placed) {
    Show(p.model.intact, false);
    p.model.wreck->GetComponent<MeshRenderer>()->SetEnabled(true);
  }
  const Image wrecks = Draw();
  for (size_t i = 0; i < placed.size(); ++i)
    EXPECT_GT(Changed(empty, wrecks, Pixel(placed[i].at + Vec3(0, 0.5f, 0)), 10), 20) << "wreck " << i;
}

TEST_F(EnemyModelsPreview, TheShipAndItsFiveMounts) {
  SceneObject* root = scene_->CreateObject("ship");
  content::ShipModel m = content::BuildShipModel(world_, root);
  m.root->GetTransform().SetParent(&root->GetTransform(), false);
  ASSERT_EQ(m.slots.size(), 5u);
  for (SceneObject* s : m.slots) {
    const Vec3 p = s->GetTransform().Position();
    EXPECT_NEAR(p.y, 4.25f, 0.01f);  // on the deck
    EXPECT_LT(std::abs(p.z), 45.f);
  }
  m.wreck->GetComponent<MeshRenderer>()->SetEnabled(false);
  Look({110, 6, 0}, 55);
  const Image ship = Draw();
  WritePng("/tmp/propwash_ship.png", ship);
  Show(m.intact, false);
  const Image empty = Draw();
  EXPECT_GT(Changed(empty, ship, Pixel({0, 2, 0}), 40), 1000);
}
