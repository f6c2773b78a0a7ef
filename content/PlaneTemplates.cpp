// The player plane templates, one per plane record: the model inside a roll node, the body,
// a trigger that sweeps troops away, and the controllers of a player plane.
#include <string>

#include "content/EffectTemplates.h"
#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Models.h"
#include "content/PlanePresentation.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "plane/Plane.h"
#include "plane/PlaneBoundaryController.h"
#include "plane/PlaneCameraController.h"
#include "plane/PlaneInitializer.h"
#include "plane/PlaneInputController.h"
#include "plane/PlaneParticleSystemController.h"
#include "plane/PlaneReviveController.h"

using engine::SceneObject;

void BuildPlaneTemplates(engine::World& w, GameContent& content) {
  for (size_t i = 0; i < content.data.planes.size(); ++i) {
    const int id = static_cast<int>(i) + 1;
    SceneObject* root = w.CreateTemplate("PlayerPlane" + std::to_string(id));
    root->SetTag("Player");
    root->SetLayer(layers::kPlayer);
    SceneObject* rotate = w.Templates().CreateObject("Rotate", root);
    SceneObject* mesh = w.Templates().CreateObject("Mesh", rotate);
    content::PlaneModel model = content::BuildPlayerPlaneModel(w, mesh, id);

    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(1);
    rb->SetUseGravity(false);
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    auto* body = root->AddComponent<engine::BoxCollider>();
    body->SetSize({6, 1.6f, 6.5f});
    SceneObject* sweep = w.Templates().CreateObject("TroopSweep", root);
    sweep->SetLayer(layers::kPlayer);
    auto* trigger = sweep->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(2.5f);
    trigger->SetTrigger(true);

    auto* plane = root->AddComponent<Plane>();
    plane->rigidBody = rb;
    plane->rotateObject = rotate;
    plane->meshParent = mesh;
    plane->jiggleAngle = 12;
    plane->timeToCompleteOneRotation = 0.09f;  // reads as a spinning blur at 120 frames a second
    for (SceneObject* p : model.propellers) plane->propellorObjects.push_back(p);

    root->AddComponent<PlaneInputController>();
    root->AddComponent<PlaneBoundaryController>();
    auto* revive = root->AddComponent<PlaneReviveController>();
    revive->material = model.bodyMaterial;
    root->AddComponent<PlaneInitializer>();
    root->AddComponent<PlaneCameraController>();
    AddWeaponGroups(w, root);
    AddPlanePresentation(w, root, rotate, model);
    content.playerPlanes.push_back(root);
  }
}
