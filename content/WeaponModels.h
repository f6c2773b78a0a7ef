#pragma once
// Low-poly models of the weapons and what they throw, readable from the side (the camera sits on
// +X looking back along -X; +Z is the flight direction, so every model points its nose along +Z).
#include "engine/core/World.h"
#include "menu/ArmoryEnums.h"

namespace content {
enum class BombModel { Normal, Cluster, Heavy, Mine };

// The gun's model under `parent`; returns the muzzle point at the barrel's end.
engine::SceneObject* BuildGunModel(engine::World& w, engine::SceneObject* parent, GunType kind);
void BuildBombModel(engine::World& w, engine::SceneObject* parent, BombModel kind);
void BuildRoundShotModel(engine::World& w, engine::SceneObject* parent);
// A thin glowing streak along Z, long enough to read as a tracer at speed.
void BuildTracerModel(engine::World& w, engine::SceneObject* parent);
void BuildCoinModel(engine::World& w, engine::SceneObject* parent);
}  // namespace content
