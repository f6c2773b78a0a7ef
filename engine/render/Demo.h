#pragma once
// A small showcase scene: terrain-like boxes (some mirrored), a low-poly plane flying along +Z with
// a smoke trail, a burst of fire on the ground, a dotted drop path, trees, a world sprite, a
// directional light with shadows and a virtual camera following the plane from the side.
// Used by the render tests, the benchmark and the app's demo mode.
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"

namespace engine {

// A propeller plane facing +Z, about 6 units long, tinted per part through vertex colours.
Mesh BuildDemoPlaneMesh(const Vec4& body = Vec4(0.35f, 0.45f, 0.25f, 1));

// Fills `scene`; the plane is the root object named "Plane".
void BuildRenderDemo(Scene& scene);

}  // namespace engine
