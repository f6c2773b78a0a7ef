#pragma once
// The sight and sound of a player plane template: crash and damage feedback, the engine drone,
// the wreck that replaces the model on the ground, blackened materials.
#include "content/Models.h"
#include "engine/core/World.h"

void AddPlanePresentation(engine::World& world, engine::SceneObject* root, engine::SceneObject* rotate,
                          const content::PlaneModel& model);
