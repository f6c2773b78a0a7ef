#pragma once
// Low-poly models of the enemy force, built in code like the other models (see Models.h for the
// conventions). Vehicles stand on y = 0 and face -Z, toward the player coming along the strip.
#include <vector>

#include "content/Models.h"

namespace content {

enum class VehicleKind {
  CargoTruck,      // canvas-covered cargo truck
  OpenTruck,       // flatbed with crates
  ArmouredTruck,   // half-track with an armoured cab
  FuelTruck,       // tanker with a round tank
  Jeep,
  Tank,            // medium tank
  GunnerTank,      // tank with twin machine guns on the turret
  MissileTank,     // tank hull carrying a rocket rack
  HomingTank,      // tank hull with a guided-rocket rail
  SpecialMissileTank,
  SpecialGunnerTank,
  Bunker,          // concrete pillbox
  Tower,           // wooden watch tower
  ShipMissile,     // deck rocket rack
  ShipHoming,      // deck guided-rocket rail
  ShipGun,         // deck flak gun
};

struct VehicleModel {
  engine::SceneObject* root = nullptr;
  std::vector<engine::SceneObject*> intact;     // every visible part of the intact model
  engine::SceneObject* wreck = nullptr;         // a burnt hulk, hidden until destruction
  std::vector<engine::SceneObject*> looseParts; // flung off when destroyed (turret, crates, wheels)
  engine::SceneObject* turretBase = nullptr;    // turns toward the target's side (launchers)
  engine::SceneObject* holder = nullptr;        // pitches at the target (launchers)
  std::vector<engine::SceneObject*> rackSlots;  // where rack missiles sit, under holder
  engine::SceneObject* muzzle = nullptr;        // gun carriers
  engine::Vec3 bodySize{4, 2, 6};               // the collider box, centred at bodySize.y / 2
  float barHeight = 4;                          // where the health bar floats
};
VehicleModel BuildVehicleModel(engine::World& w, engine::SceneObject* parent, VehicleKind kind);

struct ShipModel {
  engine::SceneObject* root = nullptr;
  std::vector<engine::SceneObject*> intact;
  engine::SceneObject* wreck = nullptr;
  std::vector<engine::SceneObject*> slots;  // five launcher mounts on the deck, stern to bow
};
// A grey warship about 90 long on the water line y = 0, bow toward -Z; deck at y = 4.
ShipModel BuildShipModel(engine::World& w, engine::SceneObject* parent);

// A foot soldier about 1.8 tall in field grey with a helmet and rifle; parts named for the stock
// biped clips: "Body", "Body/Head", "Body/ArmL", "Body/ArmR", "LegL", "LegR".
engine::SceneObject* BuildTroopModel(engine::World& w, engine::SceneObject* parent);

// Buildings: 0 a farmhouse, 1 a brick factory with a chimney, 2 a storage hangar.
VehicleModel BuildBuildingModel(engine::World& w, engine::SceneObject* parent, int variant);
constexpr int kBuildingVariants = 3;

// A rocket about 2 long along +Z.
engine::SceneObject* BuildMissileModel(engine::World& w, engine::SceneObject* parent, bool homing);

}  // namespace content
