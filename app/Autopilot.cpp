#include "app/Autopilot.h"

#include "menu/MenuTutorialManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/ServiceLocator.h"
#include "menu/ArmoryUIManager.h"
#include "menu/MenuUIManager.h"
#include "plane/FixedJoystick.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"
#include "play/GameUIManager.h"
#include "services/AdManager.h"
#include "weapons/BombSight.h"
#include "weapons/Bomber.h"
#include "weapons/Gunner.h"
#include "weapons/Missile.h"

using engine::Vec2;
using engine::Vec3;

namespace {
// A protected target wears the allied flag; that is how a player tells it from the enemy.
bool WearsFriendlyFlag(const engine::SceneObject& o) {
  for (const engine::SceneObject* at = &o; at; at = at->Parent())
    for (const auto& ch : at->Children())
      if (ch->Name() == "FriendlyFlag" && ch->ActiveInHierarchy()) return true;
  return false;
}

bool IsFuelTruck(const engine::SceneObject& o) {
  for (const engine::SceneObject* at = &o; at; at = at->Parent())
    if (at->Name().rfind("FuelTruck", 0) == 0) return true;
  return false;
}
}  // namespace

float Autopilot::GroundAheadHeight(float z) const {
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  if (!physics) return 0;
  // Standing enemies (towers, the warship) are as solid as the hills; flying ones are not.
  const engine::LayerMask ground = engine::Layers::GetMask({"Ground", "Enemy", "Friendly"});
  float highest = 0;
  // Looked at closer than the narrowest thing standing (a watchtower is 3.4 across), or one is
  // seen only on some frames and the plane skims it.
  for (float dz = -10; dz <= lookAhead; dz += 2.5f) {
    const auto hits = physics->RaycastAll({0, 300, z + dz * heading_}, {0, -1, 0}, 400, ground);
    for (size_t i = 0; i < hits.size(); ++i) {
      const auto& hit = hits[i];
      if (!hit.object || hit.object->GetComponentInParent<Plane>(true)) continue;
      if (hit.object->CompareTag("Ground")) {
        if (hit.object->Name() != "ValleyFloor") highest = std::max(highest, hit.point.y);
        break;
      }
      // An enemy counts when it stands on the ground right below it.
      for (size_t j = i + 1; j < hits.size(); ++j)
        if (hits[j].object && hits[j].object->CompareTag("Ground")) {
          // A fuel truck's blast reaches far: keep well above one.
          const float clearance = IsFuelTruck(*hit.object) ? 8.f : 0.f;
          if (hit.point.y - hits[j].point.y < 30.f) highest = std::max(highest, hit.point.y + clearance);
          break;
        }
      break;
    }
  }
  return highest;
}

// Leaves a decided level the way a player would, whatever a panel offers first: OK (or no thanks)
// on the win panel, the revive offer taken (an ad watched to the end), no thanks to keeping the
// coins, then OK on the lose panel; and takes an extra-weapon offer at the start of a level.
bool Autopilot::PressEndScreenButtons() {
  // Under a full-screen ad there is nothing to press but the ad, and it closes itself.
  AdManager* ads = nullptr;
  ServiceLocator::Global(GetWorld())->TryGet<AdManager>(ads);
  if (ads && ads->IsFullScreenAdOnScreen()) return true;
  GameUIManager* screens = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<GameUIManager>(screens);
  if (!screens) return false;
  std::vector<engine::ui::Button*> buttons = {screens->winOkButton.Get(), screens->noThanksButton.Get(),
                                              screens->reviveButton.Get(), screens->losePanelNoThanksButton.Get(),
                                              screens->loseOkButton.Get()};
  // An extra weapon offered at the start of the level is taken, as a player keen on it would.
  for (const auto& offer : screens->extraArmoryButtons) buttons.push_back(offer.Get());
  for (engine::ui::Button* b : buttons) {
    if (b && b->GetObject().ActiveInHierarchy() && b->IsInteractable()) {
      // A player reads the panel before pressing.
      if (b != waitingOn_) {
        waitingOn_ = b;
        waited_ = 0;
      }
      waited_ += GetWorld().GetTime().unscaledDeltaTime;
      // The revive offer is taken at once: the wreck is still falling.
      if (waited_ < (b == screens->reviveButton.Get() ? 0.3f : readTime)) return true;
      b->Press();
      waitingOn_ = nullptr;
      return true;
    }
  }
  waitingOn_ = nullptr;
  return false;
}

// After a revive the stick is touched afresh.
void Autopilot::OnEnable() {
  PlaneReviveController::OnPlaneRevived.Add(this, [this] { lastDirection_ = Vec2(0); });
}
void Autopilot::OnDisable() { PlaneReviveController::OnPlaneRevived.RemoveAll(this); }

void Autopilot::OnUpdate() {
  if (PressEndScreenButtons()) return;
  ServiceLocator* reg = ServiceLocator::ForSceneOf(*this);
  Plane* plane = nullptr;
  FixedJoystick* stick = nullptr;
  reg->TryGet<Plane>(plane);
  reg->TryGet<FixedJoystick>(stick);
  if (!plane || !stick) return;
  const Vec3 p = plane->GetTransform().Position();
  if (mode == Mode::Dive) {
    Push(*stick, glm::normalize(Vec2(0.3f, -1)));
    return;
  }
  // What the player knows of the plane: which weapons hang under it.
  std::vector<Gunner*> guns;
  std::vector<Bomber*> bombs;
  plane->GetObject().GetComponentsInChildren<Gunner>(guns, false);
  plane->GetObject().GetComponentsInChildren<Bomber>(bombs, false);
  const bool armed = !guns.empty() || !bombs.empty();
  // The damage bar turns colour once the enemy is ready to give up: then it is time to fly out.
  GameUIManager* screens = nullptr;
  reg->TryGet<GameUIManager>(screens);
  const engine::ui::Image* bar = screens ? screens->enemyDamageFillImage.Get() : nullptr;
  const bool surrendered = bar && bar->color == screens->colorToChangeAfterDamageThreshold;
  if (armed && !surrendered) {
    ChooseHeading(p, plane->GetTransform().Forward());
  } else {
    heading_ = 1.f;  // nothing to fight with: fly the strip
  }
  // Aim for a height above what is coming, and keep heading along the strip.
  const float ground = GroundAheadHeight(p.z);
  const float target = ground + safeHeight;
  float climb = std::clamp((target - p.y) * 0.06f, -0.5f, 0.6f);
  // With a target ahead, point the nose at it so the guns fire, but never dive below a safe margin.
  // Breaking off close in, so a ground target the guns have not finished is flown over, not into.
  // An enemy plane is kept in the sights to the end: left alive it shoots the plane in the back,
  // and flying into one only knocks it about.
  if (auto aim = guns.empty() ? std::nullopt : TargetAhead(p); aim && (aim->flying || glm::length(aim->at - p) > 24.f)) {
    const Vec2 to = glm::normalize(Vec2((aim->at.z - p.z) * heading_, aim->at.y - p.y));
    const float wanted = to.y / std::max(to.x, 0.2f);
    climb = p.y < ground + safeHeight * 0.6f ? std::max(wanted, climb) : std::clamp(wanted, -0.7f, 0.7f);
  }
  // A missile closing in is dodged across its path; that comes before any aim.
  if (auto dodge = DodgeMissile(p, ground)) climb = *dodge;
  // Turning round goes over the top: the stick points up until the nose faces the new way.
  // High up near the ceiling there is no room above, so the turn goes under instead.
  if (plane->GetTransform().Forward().z * heading_ < 0.f) climb = p.y > target + 40.f ? -4.f : 4.f;
  Push(*stick, glm::normalize(Vec2(heading_, climb)));
  TryBomb(*plane);
}

// Heads for the targets still standing, as a player would loop back for the ones passed by;
// with none left it flies out forward.
void Autopilot::ChooseHeading(const Vec3& p, const Vec3& forward) {
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  if (!physics) return;
  const engine::LayerMask targets = engine::Layers::GetMask({"Enemy", "Troops"});
  bool any = false;
  float farthest = -1e9f;  // along the heading, of the targets still standing
  for (engine::Collider* c : physics->OverlapSphere({0, p.y, p.z}, 600.f, targets)) {
    const auto* e = c->GetObject().GetComponentInParent<IExplodable>(true);
    if (!e || e->IsExploded() || WearsFriendlyFlag(c->GetObject())) continue;
    any = true;
    farthest = std::max(farthest, (c->GetObject().GetTransform().Position().z - p.z) * heading_);
  }
  // Turn back once every standing target is well behind: turning sooner leaves no room to line
  // the nose up on the way back, and the plane only loops over them.
  const bool turned = forward.z * heading_ > 0.5f;  // a turn is finished before the next is chosen
  if (any && farthest < -turnBackDistance && turned) heading_ = -heading_;
  // Nothing left standing: fly out forward.
  if (!any) heading_ = 1.f;
}

// A missile seen flying at the plane: pull away across its path, up when it comes from below,
// down when from above while there is room under the plane.
std::optional<float> Autopilot::DodgeMissile(const Vec3& p, float ground) const {
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  if (!physics) return std::nullopt;
  std::optional<float> dodge;
  float nearest = dodgeDistance;
  const engine::LayerMask projectiles = engine::Layers::GetMask({"EnemyProjectile"});
  for (engine::Collider* c : physics->OverlapSphere(p, dodgeDistance, projectiles)) {
    const Missile* m = c->GetObject().GetComponent<Missile>();
    if (!m || !m->isLaunched || m->IsExploded()) continue;
    const Vec3 at = m->GetTransform().Position();
    const Vec3 to = p - at;
    const float d = glm::length(to);
    if (d > nearest || d < 1e-3f || glm::dot(m->GetTransform().Forward(), to / d) < 0.85f) continue;
    nearest = d;
    const bool fromBelow = at.y < p.y;
    dodge = fromBelow || p.y < ground + safeHeight * 0.8f ? 1.f : -1.f;
  }
  return dodge;
}

// Presses the bomb button when the dotted drop path on screen meets the ground on a standing target,
// or the bomb sight turns gold.
void Autopilot::TryBomb(Plane& plane) {
  GameUIManager* screens = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<GameUIManager>(screens);
  engine::ui::Button* button = screens ? screens->bombButton.Get() : nullptr;
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  if (!button || !physics || !button->GetObject().ActiveInHierarchy() || !button->IsInteractable()) return;
  std::vector<engine::LineRenderer*> paths;
  plane.GetObject().GetComponentsInChildren<engine::LineRenderer>(paths, false);
  const engine::LayerMask ground = engine::Layers::GetMask({"Ground"});
  const engine::LayerMask targets = engine::Layers::GetMask({"Enemy", "Troops"});
  auto standing = [](const engine::SceneObject& o) {
    const auto* e = o.GetComponentInParent<IExplodable>(true);
    return e && !e->IsExploded();
  };
  const engine::LayerMask seen = ground | targets | engine::Layers::GetMask({"Friendly"});
  auto besideFriend = [&](const Vec3& at, float radius) {
    for (engine::Collider* c : physics->OverlapSphere(at, radius, seen))
      if (WearsFriendlyFlag(c->GetObject())) return true;
    return false;
  };
  // From higher up the path ends in mid-air; the bomb sight, gold over a vehicle, shows where it lands.
  std::vector<BombSight*> sights;
  plane.GetObject().GetComponentsInChildren<BombSight>(sights, false);
  for (const BombSight* sight : sights) {
    const engine::SpriteRenderer* mark = sight->sight.Get();
    if (!sight->OnTarget() || !mark || !mark->Enabled()) continue;
    // The mark is drawn a little toward the camera from where the bomb lands.
    if (!besideFriend(mark->GetTransform().Position(), 8.f + sight->towardCamera)) button->Press();
    return;
  }
  for (const engine::LineRenderer* path : paths) {
    for (int i = 1; i < path->PositionCount(); ++i) {
      const Vec3 a = path->GetPosition(i - 1), b = path->GetPosition(i);
      auto hit = physics->Raycast(a, b - a, glm::length(b - a), seen);
      if (!hit || !hit->object) continue;
      // A bomb landing on or beside a flagged target is never dropped.
      if (WearsFriendlyFlag(*hit->object) || besideFriend(hit->point, 8.f)) break;
      bool worth = !hit->object->CompareTag("Ground") && standing(*hit->object);
      if (!worth)
        for (engine::Collider* c : physics->OverlapSphere(hit->point, 3.f, engine::Layers::GetMask({"Troops"})))
          worth |= standing(c->GetObject());
      if (worth) button->Press();
      break;  // the path ends where it meets something
    }
  }
}

// The nearest standing target in a cone ahead of the nose, as a player would pick it out. An enemy
// plane comes before anything on the ground: its guns sweep round as it loops and hit whatever is
// near, while the ground waits. It is followed closer in and higher up, since it loops about.
std::optional<Autopilot::Aim> Autopilot::TargetAhead(const Vec3& nose) const {
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  if (!physics) return std::nullopt;
  const engine::LayerMask targets = engine::Layers::GetMask({"Enemy", "Troops"});
  if (!targets) return std::nullopt;
  std::optional<Aim> best;
  float bestDistance = 0;
  for (engine::Collider* c : physics->OverlapSphere(nose + Vec3(0, 0, aimRange * 0.5f * heading_), aimRange * 0.5f, targets)) {
    const engine::SceneObject& o = c->GetObject();
    const auto* e = o.GetComponentInParent<IExplodable>(true);
    if (!e || e->IsExploded() || WearsFriendlyFlag(o)) continue;  // wrecks and allies are no targets
    const Vec3 at = o.GetTransform().TransformPoint(c->Center());  // the middle of what is seen
    const float dz = (at.z - nose.z) * heading_, dy = at.y - nose.y;
    const bool flying = o.GetComponentInParent<Plane>(true) != nullptr;
    if (dz < (flying ? 3.f : 8.f) || std::abs(dy) > dz * (flying ? 1.f : 0.7f)) continue;
    const float d = dz * dz + dy * dy;
    if (!best || flying > best->flying || (flying == best->flying && d < bestDistance)) {
      best = Aim{at, flying};
      bestDistance = d;
    }
  }
  return best;
}

// A finger held still sends nothing; only a move of the stick does.
void Autopilot::Push(FixedJoystick& stick, Vec2 direction) {
  if (glm::length(lastDirection_) > 0 && glm::dot(direction, lastDirection_) > 0.9998f) return;
  lastDirection_ = direction;
  stick.Steer(direction);
}

void MenuAutopilot::OnUpdate() {
  waited_ += GetWorld().GetTime().unscaledDeltaTime;
  if (waited_ < readTime) return;
  const MenuUIManager* menu = GetWorld().FindFirst<MenuUIManager>();
  engine::ui::Button* play = menu ? menu->playButton.Get() : nullptr;
  auto* events = GetWorld().GetSubsystem<engine::ui::UiEventSystem>();
  if (!play || !events || !play->GetObject().ActiveInHierarchy() || !play->IsInteractable()) return;
  // An unattended player is not guided: the menu tutorial steps aside (and frees what it dimmed).
  if (MenuTutorialManager* tutorial = GetWorld().FindFirst<MenuTutorialManager>();
      tutorial && tutorial->RunningChain() != 0 && tutorial->GetObject().ActiveSelf())
    tutorial->GetObject().SetActive(false);
  // The free weapon's announcement and the armory it may open stand over Play: read, then closed.
  if (const ArmoryUIManager* armory = GetWorld().FindFirst<ArmoryUIManager>()) {
    const std::pair<engine::SceneObject*, engine::ui::Button*> covers[] = {
        {armory->gunUnlockPanel.Get(), armory->gunUnlockEquipButton.Get()},
        {armory->bombUnlockPanel.Get(), armory->bombUnlockEquipButton.Get()},
        {armory->armoryPanel.Get(), armory->armoryPanelBackButton.Get()}};
    for (const auto& [panel, button] : covers)
      if (panel && button && panel->ActiveInHierarchy()) {
        play = button;
        break;
      }
  }
  // A tap on the button's middle, through the UI's pointer events.
  engine::ui::UpdateLayout(GetWorld());
  const Vec2 at = play->GetObject().GetComponent<engine::ui::RectTransform>()->ScreenPoint({0.5f, 0.5f});
  events->PointerDown(0, at.x, at.y);
  events->PointerUp(0, at.x, at.y);
  waited_ = 0;  // a tap that did not take is tried again after another look
}
