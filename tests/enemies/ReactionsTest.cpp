/*
 * Checks what follows when something is damaged or destroyed: health bars, burnt wrecks and a
 * building that takes its vehicles down with it. The parts listen to the damage and explode events
 * of a target, so the tests deal damage and then look at what is shown, coloured or harmed.
 * Objects are assembled while inactive and switched on once their references are set.
 */
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "enemies/Building.h"
#include "enemies/DamageReactions.h"
#include "engine/ui/Builder.h"

using namespace engine;
using fixture::EnemyScene;

namespace {
// The bar object is a child of the target, the way the controller finds whose health to show. The
// pointers belong to the scene.
struct Bar {
  fixture::Target* target;
  HealthUIController* ui;
  ui::Canvas* canvas;
  ui::Image *fill, *delayed;
};

Bar MakeBar(EnemyScene& s, bool hiddenUntilHit) {
  Bar b{};
  SceneObject* o = s.world.CreateObject("target");
  b.target = o->AddComponent<fixture::Target>();
  b.target->max = b.target->current = 100;
  SceneObject* barObject = s.world.CreateObject("bar", o);
  // Off while the images and options are wired, so that the controller wakes with all its fields
  // set.
  barObject->SetActive(false);
  auto* rt = barObject->AddComponent<ui::RectTransform>();
  b.canvas = barObject->AddComponent<ui::Canvas>();
  b.canvas->renderMode = ui::RenderMode::WorldSpace;
  b.fill = ui::CreateImage(s.world, "fill", *rt, {100, 10}, ui::colors::kWhite);
  b.delayed = ui::CreateImage(s.world, "delayed", *rt, {100, 10}, ui::colors::kWhite);
  b.ui = barObject->AddComponent<HealthUIController>();
  b.ui->healthBarFill = b.fill;
  b.ui->delayedHealthBarFill = b.delayed;
  b.ui->showUIOnStartTakingDamage = hiddenUntilHit;
  barObject->SetActive(true);
  return b;
}
}  // namespace

TEST(HealthBarTest, HiddenUntilTheFirstHitGoneAtTheKill) {
  EnemyScene s;
  Bar b = MakeBar(s, true);
  s.Frames(1);
  EXPECT_FALSE(b.canvas->Enabled());
  b.target->TakeDamage(60);
  EXPECT_TRUE(b.canvas->Enabled());
  EXPECT_FLOAT_EQ(b.fill->fillAmount, 0.4f);
  EXPECT_FLOAT_EQ(b.delayed->fillAmount, 1.f);  // the trailing bar waits a second
  // One second of waiting, then 70 frames in which the trailing bar shrinks from 1 to the 0.4
  // already shown by the main fill.
  s.Frames(120 + 70);
  EXPECT_NEAR(b.delayed->fillAmount, 0.4f, 1e-4f);
  // 40 - 60 leaves -20, so the fill may be at or below zero; the bar must be hidden by then.
  b.target->TakeDamage(60);
  EXPECT_FALSE(b.canvas->Enabled());
  EXPECT_LE(b.fill->fillAmount, 0.f);
}

TEST(HealthBarTest, ShownFromTheStartWhenAskedAndWorksWithoutATrailingBar) {
  EnemyScene s;
  Bar b = MakeBar(s, false);
  // Cleared before the first frame. The image itself still exists, so its untouched value of 1
  // proves that nothing drives it any more.
  b.ui->delayedHealthBarFill = nullptr;
  s.Frames(1);
  EXPECT_TRUE(b.canvas->Enabled());
  b.target->TakeDamage(25);
  s.Frames(200);
  EXPECT_FLOAT_EQ(b.fill->fillAmount, 0.75f);
  EXPECT_FLOAT_EQ(b.delayed->fillAmount, 1.f);
}

TEST(WreckTest, SwapsToABlackWreckAndBlackensOnlyItsOwnMaterials) {
  EnemyScene s;
  // Four renderers share this one material, so recolouring it directly would also blacken the
  // bystander. The last two checks guard against that.
  MaterialPtr shared = MakeMaterial(Vec4(0.2f, 0.6f, 0.2f, 1));
  MeshPtr mesh = MakeShared(Primitives::Box(Vec3(1)));
  SceneObject* o = s.world.CreateObject("target");
  o->SetActive(false);
  auto* t = o->AddComponent<fixture::Target>();
  auto* body = s.world.CreateObject("body", o)->AddComponent<MeshRenderer>(mesh, shared);
  auto* turret = s.world.CreateObject("turret", o)->AddComponent<MeshRenderer>(mesh, shared);
  auto* wreck = s.world.CreateObject("wreck", o)->AddComponent<MeshRenderer>(mesh, shared);
  auto* swap = wreck->GetObject().AddComponent<DestroyedMeshController>();
  // The body is hidden when the wreck appears, whereas the turret stays visible and only turns
  // black: the two controllers react to the same explosion separately.
  swap->meshRenderesToDisable = {body};
  auto* black = o->AddComponent<DestroyedMeshMaterialController>();
  black->meshRenderersToChangeColor = {turret};
  o->SetActive(true);
  auto* bystander = s.world.CreateObject("bystander")->AddComponent<MeshRenderer>(mesh, shared);
  s.Frames(1);
  EXPECT_FALSE(wreck->Enabled());
  t->Explode();
  EXPECT_TRUE(wreck->Enabled());
  EXPECT_FALSE(body->Enabled());
  EXPECT_TRUE(turret->Enabled());
  const Vec4 blackColour = kWreckColor;
  // DrawMaterial gives what the renderer really draws with, which after the explosion must be its
  // own black copy and not the shared material.
  EXPECT_EQ(wreck->DrawMaterial()->GetColor(), blackColour);
  EXPECT_EQ(turret->DrawMaterial()->GetColor(), blackColour);
  EXPECT_EQ(bystander->DrawMaterial()->GetColor(), Vec4(0.2f, 0.6f, 0.2f, 1));
  EXPECT_EQ(shared->GetColor(), Vec4(0.2f, 0.6f, 0.2f, 1));
}

TEST(BuildingTest, DiesOnceAndWrecksOnlyTheVehiclesStillStanding) {
  EnemyScene s;
  Vehicle* standing = s.MakeVehicle({0, 10, 0});
  Vehicle* wrecked = s.MakeVehicle({0, 10, 8});
  SceneObject* o = s.world.CreateObject("building");
  o->SetActive(false);
  auto* b = o->AddComponent<Building>();
  b->maxHealth = 100;
  b->hasVehiclesOnTop = true;
  b->vehiclesOnTop = {standing, wrecked};
  o->SetActive(true);
  s.Frames(1);
  // One vehicle is hurt but alive and the other already destroyed before the building falls, so
  // the two paths can be told apart.
  standing->TakeDamage(30);
  wrecked->TakeDamage(200);
  int wreckedHits = 0;
  // Added after the fatal hit on this vehicle, so the counter sees only damage dealt by the
  // building's collapse.
  wrecked->OnDamageTaken().Add([&] { ++wreckedHits; });
  std::vector<float> seen;
  int explosions = 0;
  b->OnDamageTaken().Add([&] { seen.push_back(b->CurrentHealth()); });
  b->OnExplode().Add([&] { ++explosions; });
  // 100 falls to 40, then to -20, which kills. The third hit must raise neither event, so just two
  // values are seen and one explosion.
  for (float hit : {60.f, 60.f, 60.f}) b->TakeDamage(hit);
  EXPECT_EQ(seen, (std::vector<float>{40, -20}));
  EXPECT_EQ(explosions, 1);
  EXPECT_TRUE(standing->IsExploded());
  // A flat, oversized blast would leave this below zero.
  EXPECT_FLOAT_EQ(standing->CurrentHealth(), 0);  // damaged by exactly what it had left
  EXPECT_EQ(wreckedHits, 0);
  EXPECT_TRUE(s.Shaken());
}
