/*
 * Carries pose switches that TerrainDecorator::SpawnFoliages reads from a foliage template before
 * it places a copy.
 */
#pragma once
// Decoration scattered on the terrain; the flags say which parts of its pose may be jittered.
#include "engine/core/Component.h"

class Foliage : public engine::Behaviour<Foliage> {
 public:
  // Gates the three axis flags below: when false they are ignored and the copy keeps the
  // template's own position instead of taking the spot's.
  bool randomizePosition = true;
  bool randomizeXPosition = false;
  bool randomizeYPosition = false;
  bool randomizeZPosition = true;
  // Gates the rotation axes in the same way.
  bool randomizeRotation = true;
  bool randomizeXrotation = false;
  bool randomizeYrotation = true;
  bool randomizeZrotation = false;

  bool RandomizePosition() const { return randomizePosition; }
  bool RandomizeXPosition() const { return randomizeXPosition; }
  bool RandomizeYPosition() const { return randomizeYPosition; }
  bool RandomizeZPosition() const { return randomizeZPosition; }
  bool RandomizeRotation() const { return randomizeRotation; }
  bool RandomizeXrotation() const { return randomizeXrotation; }
  bool RandomizeYrotation() const { return randomizeYrotation; }
  bool RandomizeZrotation() const { return randomizeZrotation; }
};
