/*
 * Builds a complete scene in code: light, camera, terrain strip, trees, sea, a flying plane with
 * effects, and a camera that follows it. BuildRenderDemo creates the objects and wires them
 * together, and BuildDemoPlaneMesh merges simple shapes into the plane's single mesh. After that
 * the only code here that runs per frame is DemoFlyer, which moves the plane and rewrites the
 * points of the drop path. The follow camera refers to the plane and the flyer to the path, so
 * those objects are created before they are linked.
 */
#include "engine/render/Demo.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

namespace {
// Flies the demo plane forward with a gentle climb and dive, and redraws its drop path.
struct DemoFlyer : Behaviour<DemoFlyer> {
  float speed = 12.f;
  float t = 0;
  Ref<SceneObject> path;
  void OnUpdate() override {
    const float dt = GetWorld().GetTime().deltaTime;
    t += dt;
    Transform& tr = GetTransform();
    // The pitch swings between -8 and 8 degrees about every 7.9 s, starting with a climb. Climb
    // and dive cancel out, so the plane stays within roughly 2 units of its starting height.
    const float pitch = -8.f * std::cos(t * 0.8f);
    tr.SetRotation(math::Euler(pitch, 0, 0));
    // Uses the forward axis after the new rotation is set, so the plane moves where its nose
    // points.
    tr.SetPosition(tr.Position() + tr.Forward() * speed * dt);
    if (SceneObject* p = path.Get()) {
      auto* line = p->GetComponent<LineRenderer>();
      std::vector<Vec3> pts;
      const Vec3 v = tr.Forward() * speed;
      // Samples a free fall from the plane's current velocity at 0.1 s steps, 1.5 s in all. At s =
      // 1 in level flight the point lies 12 units ahead and 4.905 + 0.8 = 5.705 units below the
      // plane; the 0.8 starts the path under the belly. Sideways velocity is left out because the
      // plane flies in the YZ plane.
      for (int i = 0; i < 16; ++i) {
        const float s = 0.1f * float(i);
        pts.push_back(tr.Position() + Vec3(0, v.y * s - 0.5f * 9.81f * s * s - 0.8f, v.z * s));
      }
      line->SetPositions(pts);
    }
  }
};

// Position, rotation and scale are local, so they are relative to the parent when one is given.
SceneObject* Add(Scene& s, const char* name, const MeshPtr& mesh, const MaterialPtr& mat, const Vec3& pos,
                 const Vec3& scale = Vec3(1), const Quat& rot = Quat(1, 0, 0, 0), SceneObject* parent = nullptr) {
  SceneObject* o = s.CreateObject(name, parent);
  o->GetTransform().SetLocalPosition(pos);
  o->GetTransform().SetLocalRotation(rot);
  o->GetTransform().SetLocalScale(scale);
  o->AddComponent<MeshRenderer>(mesh, mat);
  return o;
}
}  // namespace

Mesh BuildDemoPlaneMesh(const Vec4& body) {
  const Vec4 dark = body * Vec4(0.6f, 0.6f, 0.6f, 1), cream(0.9f, 0.85f, 0.7f, 1), black(0.1f, 0.1f, 0.1f, 1);
  MeshBuilder b;
  // The capsule is built along Y; the 90 degree pitch lays it along Z, from -3 to 3. The spinner
  // and propeller positions below depend on that nose at z = 3.
  b.Add(Primitives::Capsule(0.55f, 6.f, 10, 3), Vec3(0), math::Euler(90, 0, 0), Vec3(1, 1, 1), body);  // fuselage
  b.Box({0, -0.1f, 0.6f}, {7.5f, 0.18f, 1.5f}, body);                                                   // wing
  b.Box({0, 0.25f, -2.6f}, {2.6f, 0.12f, 0.8f}, dark);                                                  // tailplane
  b.Box({0, 0.8f, -2.6f}, {0.12f, 1.2f, 0.9f}, dark);                                                   // fin
  b.Box({0, 0.55f, 0.9f}, {0.7f, 0.45f, 1.2f}, Vec4(0.5f, 0.7f, 0.85f, 1));                            // canopy
  b.Cylinder({0, 0, 3.05f}, 0.35f, 0.3f, cream, math::Euler(90, 0, 0));                                  // spinner
  b.Box({0, 0, 3.2f}, {0.15f, 2.2f, 0.05f}, black);                                                      // propeller
  b.Box({1.1f, -0.9f, 1.0f}, {0.1f, 0.7f, 0.1f}, black);                                                 // gear legs
  b.Box({-1.1f, -0.9f, 1.0f}, {0.1f, 0.7f, 0.1f}, black);
  return b.Build();
}

void BuildRenderDemo(Scene& s) {
  // A fixed seed makes the tree draws below come out the same on each build. Adding or reordering
  // Random calls changes where the trees stand.
  Random::Seed(7);
  // Light and camera.
  SceneObject* sun = s.CreateObject("Sun");
  sun->GetTransform().SetForward(-glm::normalize(Vec3(0.5f, 0.8f, -0.35f)));
  sun->AddComponent<DirectionalLight>();

  SceneObject* camObj = s.CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->farClip = 600.f;
  // The brain overwrites this object's position, rotation and field of view, so the view is set on
  // the follow camera further down.
  camObj->AddComponent<CameraBrain>();

  // Terrain: a strip of textured blocks at varying heights, every other one mirrored.
  auto terrainMat = MakeMaterial(Vec4(1), ShaderKind::Lit,
                                 Textures::Terrain(128, Vec4(0.55f, 0.4f, 0.25f, 1), Vec4(0.35f, 0.6f, 0.2f, 1), 0.22f));
  auto block = MakeShared(Primitives::Box());
  auto wedge = MakeShared(Primitives::Wedge());
  const float heights[] = {6, 8, 8, 5, 5, 9, 11, 11, 7, 7, 6, 10, 10, 8, 6, 6};
  float z = -20;
  for (int i = 0; i < 16; ++i) {
    const float h = heights[i];
    // A negative Z scale mirrors odd blocks, which gives the scene transforms with a negative
    // determinant.
    const float mirror = (i % 2) ? -1.f : 1.f;
    // Each block covers z to z + 10 and is raised by half its height, so its bottom rests at y = 0
    // and its top at h.
    Add(s, "Block", block, terrainMat, {0, h * 0.5f, z + 5}, {30, h, 10 * mirror});
    // The wedge is tall on its -Z side, so it continues the higher block's top down to the lower
    // one. For i = 2 the heights are 8 and 5: the slope is 3 high, centred at y = 6.5, and covers
    // z = 10 to 12.
    if (i + 1 < 16 && heights[i + 1] < h)  // a slope down to the next block
      Add(s, "Slope", wedge, terrainMat, {0, heights[i + 1] + (h - heights[i + 1]) * 0.5f, z + 11},
          {30, h - heights[i + 1], 2});
    z += 10;
  }
  // Trees along the strip: one trunk mesh and one crown mesh, drawn instanced.
  auto trunk = MakeShared(Primitives::Cylinder(0.25f, 1.6f, 6, false));
  auto crown = MakeShared(Primitives::Cone(1.1f, 3.f, 7));
  auto bark = MakeMaterial(Vec4(0.4f, 0.28f, 0.18f, 1));
  auto leaves = MakeMaterial(Vec4(0.2f, 0.45f, 0.18f, 1));
  for (int i = 0; i < 40; ++i) {
    // The column indexes heights, so it must stay within 0 to 15.
    const int col = Random::Range(0, 16);
    // The 1 to 9 range keeps trunks at least one unit from the block's ends. Column 3 gives z from
    // 11 to 19.
    const float tz = -20.f + float(col) * 10.f + Random::Range(1.f, 9.f);
    const float tx = Random::Range(-10.f, 8.f);
    const float ground = heights[col];
    // The trunk is 1.6 high, so a centre 0.8 above the ground stands it on the block. The crown's
    // base lands at ground + 1.3, overlapping the trunk top by 0.3 so that no gap shows.
    Add(s, "Trunk", trunk, bark, {tx, ground + 0.8f, tz});
    SceneObject* c = Add(s, "Crown", crown, leaves, {tx, ground + 2.8f, tz});
    // Colouring through the renderer tints this crown alone; writing to leaves would reach the
    // material the crowns start from.
    c->GetComponent<MeshRenderer>()->GetMaterial()->SetColor(
        Vec4(0.15f + Random::Range(0.f, 0.1f), 0.4f + Random::Range(0.f, 0.15f), 0.15f, 1));
  }
  // Sea far behind, unlit so it reads as a backdrop.
  auto sea = MakeMaterial(Vec4(0.25f, 0.45f, 0.6f, 1), ShaderKind::Unlit);
  // Spans x from -195 to -45, beyond the strip's edge at -15 and on the far side from the follow
  // camera.
  Add(s, "Sea", block, sea, {-120, 0, 60}, {150, 1, 600});

  // The plane, its smoke trail and its drop path.
  SceneObject* plane = Add(s, "Plane", MakeShared(BuildDemoPlaneMesh()), MakeMaterial(Vec4(1)), {0, 18, 10});
  plane->GetComponent<MeshRenderer>()->GetMaterial()->SetFloat("_Smoothness", 0.6f);
  SceneObject* smoke = s.CreateObject("Smoke", plane);
  smoke->GetTransform().SetLocalPosition({0, 0.2f, -3.2f});
  // Turns the child's forward axis towards the plane's tail.
  smoke->GetTransform().SetLocalRotation(math::Euler(0, 180, 0));
  auto* trail = smoke->AddComponent<ParticleSystem>();
  // World space leaves the puffs behind in the air instead of carrying them along with the plane.
  trail->simulationSpace = SimulationSpace::World;
  trail->startSpeed = {0.5f, 1.5f};
  trail->startLifetime = {1.2f, 2.f};
  trail->startSize = {0.6f, 1.0f};
  trail->startColorA = Vec4(0.55f, 0.55f, 0.55f, 0.7f);
  trail->startColorB = Vec4(0.8f, 0.8f, 0.8f, 0.6f);
  trail->emission.rateOverTime = 40;
  trail->overLifetime.sizeEnabled = true;
  trail->overLifetime.sizeEnd = 3.f;
  trail->overLifetime.colorEnabled = true;
  SceneObject* path = s.CreateObject("DropPath");
  // DemoFlyer fetches this component from the path object and uses it without a null test, so it
  // must stay on the object while the flyer refers to it.
  auto* line = path->AddComponent<LineRenderer>();
  line->startWidth = line->endWidth = 0.35f;
  line->dashLength = 0.35f;
  line->gapLength = 0.5f;
  line->startColor = Vec4(1, 1, 1, 0.9f);
  line->endColor = Vec4(1, 1, 1, 0.3f);
  auto* flyer = plane->AddComponent<DemoFlyer>();
  flyer->path = path;

  // Fire and smoke on the ground ahead.
  SceneObject* fire = s.CreateObject("Fire");
  fire->GetTransform().SetPosition({2, 9.2f, 45});
  // Points the emitter's forward axis straight up.
  fire->GetTransform().SetForward({0, 1, 0});
  auto* fx = fire->AddComponent<ParticleSystem>();
  fx->blend = ParticleBlend::Additive;
  fx->startSpeed = {2.f, 5.f};
  fx->startLifetime = {0.5f, 1.0f};
  fx->startSize = {0.8f, 1.6f};
  fx->startColorA = Vec4(1, 0.8f, 0.2f, 1);
  fx->startColorB = Vec4(1, 0.3f, 0.05f, 1);
  fx->emission.rateOverTime = 60;
  fx->emission.bursts.push_back({0.f, 40, 1, 0.1f});
  fx->shape.angle = 20;
  fx->overLifetime.colorEnabled = true;

  // A world sprite: an arrow facing the camera above the target.
  SceneObject* arrow = s.CreateObject("Arrow");
  arrow->GetTransform().SetPosition({2, 14, 45});
  auto* spr = arrow->AddComponent<SpriteRenderer>();
  spr->sprite = Textures::Arrow(64);
  spr->size = {3, 3};
  spr->billboard = true;
  spr->color = Vec4(1, 0.9f, 0.2f, 0.9f);

  // Follow camera from the side: it sits at +X and looks towards -X, so +Z runs to the right.
  SceneObject* vcamObj = s.CreateObject("Follow Camera");
  // The follow update changes only the position, so this rotation holds for good. At 42 units away
  // a pitch of 6 degrees drops the line of sight by about 4.4, close to the offset's height of 4,
  // so the view is aimed near the plane's level.
  vcamObj->GetTransform().SetRotation(math::Euler(6, -90, 0));
  auto* vcam = vcamObj->AddComponent<VirtualCamera>();
  // Setting the target after the component is added still gives a clean start, because the pending
  // snap is not used up while there is no target.
  vcam->follow = plane;
  // The 8 units along +Z put the camera ahead of the plane, leaving more of the view for what it
  // is flying towards.
  vcam->followOffset = {42, 4, 8};
  vcam->fieldOfView = 50;
}

}  // namespace engine
