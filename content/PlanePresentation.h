#pragma once
// The sight and sound of a plane template, the player's or an enemy's: crash and damage feedback,
// the wreck that replaces the model on the ground, blackened materials, crash particles; the
// player's plane also gets its engine drone here (enemy planes have their own engine component).
#include "content/Models.h"
#include "engine/core/World.h"

enum class PlaneSide { Player, Enemy };
void AddPlanePresentation(engine::World& world, engine::SceneObject* root, engine::SceneObject* rotate,
                          const content::PlaneModel& model, PlaneSide side = PlaneSide::Player);
