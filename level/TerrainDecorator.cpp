/*
 * Varies decoration at random in two independent ways: OnStart nudges pieces that already exist,
 * while SpawnFoliages, called by the level generator, copies foliage templates onto spawn spots.
 */
#include "level/TerrainDecorator.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "level/Foliage.h"

using engine::Random::Range;
using engine::Vec3;

// Offsets are added to the current pose, so running this again would move the pieces further.
void TerrainDecorator::OnStart() {
  for (auto& r : piecesToRandomize) {
    engine::SceneObject* o = r.Get();
    if (!o) continue;
    engine::Transform& t = o->GetTransform();
    Vec3 p = t.Position();
    p.x += Range(minXpositionLimit, maxXpositionLimit);
    p.z += Range(minZpositionLimit, maxZpositionLimit);
    t.SetPosition(p);
    t.Rotate({0, Range(minYrotationLimit, maxYrotationLimit), 0}, engine::Space::World);
  }
}

std::vector<engine::SceneObject*> TerrainDecorator::SpawnFoliages() {
  std::vector<engine::SceneObject*> placed;
  if (foliageTemplates.empty()) return placed;
  for (auto& spotRef : foliageSpawnPositions) {
    engine::SceneObject* spot = spotRef.Get();
    if (!spot) continue;
    // Drawn anew for each spot: a density of 0.5 fills about half of them, and 1 skips none.
    if (engine::Random::Range(0.f, 1.f) > foliageDensity) continue;
    engine::SceneObject* tpl = foliageTemplates[engine::Random::Range(0, static_cast<int>(foliageTemplates.size()))].Get();
    if (!tpl) continue;
    const Foliage* f = tpl->GetComponent<Foliage>();
    // The template's own pose is the fallback. Position and rotation are replaced separately, so a
    // copy can stand at the spot yet keep the template's rotation.
    Vec3 pos = tpl->GetTransform().Position();
    engine::Quat rot = tpl->GetTransform().Rotation();
    if (f && f->RandomizePosition()) {
      pos = spot->GetTransform().Position();
      if (f->RandomizeXPosition()) pos.x += Range(-1.f, 1.f);
      if (f->RandomizeYPosition()) pos.y += Range(-0.5f, 0.5f);
      if (f->RandomizeZPosition()) pos.z += Range(-2.f, 2.f);
    }
    if (f && f->RandomizeRotation()) {
      Vec3 e = spot->GetTransform().EulerAngles();
      // Whole degrees from 0 to 179, added to the spot's own angle.
      if (f->RandomizeXrotation()) e.x += static_cast<float>(engine::Random::Range(0, 180));
      if (f->RandomizeYrotation()) e.y += static_cast<float>(engine::Random::Range(0, 180));
      if (f->RandomizeZrotation()) e.z += static_cast<float>(engine::Random::Range(0, 180));
      rot = engine::math::Euler(e);
    }
    placed.push_back(GetWorld().Instantiate(*tpl, pos, rot));
  }
  return placed;
}
