/*
 * Turns raw pointer, scroll and key input into handler calls on scene objects. Each pointer call
 * goes through Get, which updates the pointer's position and raycasts for the frontmost graphic;
 * the event then goes to the nearest ancestor that handles it. A press records its press and drag
 * targets, moves may turn it into a drag, and the release ends in a click or a drop before Release
 * resets the pointer. Targets are held as Ref handles, since handlers can destroy objects between
 * events. One pointer can drag at a time, and dragPointer_ is -2 when none does.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Visits objects in drawing order, parents first, so the last hit added is the topmost one in this
// canvas. An object adds at most one hit, however many graphics it has.
void CollectHits(SceneObject& o, const Rect* parentRect, Canvas& canvas, Vec2 p, bool blocks,
                 std::vector<RaycastResult>& out, std::vector<Graphic*>& scratch) {
  if (!o.ActiveInHierarchy()) return;
  RectTransform* rt = o.GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = parentRect ? rt->SyncWith(*parentRect) : rt->Sync();
  if (auto* cg = o.GetComponent<CanvasGroup>(); cg && cg->Enabled())
    blocks = cg->ignoreParentGroups ? cg->blocksRaycasts : blocks && cg->blocksRaycasts;
  Vec2 local;
  bool mapped = false, haveLocal = false;
  // Mapping the point into local space is put off until a mask or graphic needs it, and is then
  // done once per object. If it fails, the object can't be hit.
  auto map = [&] {
    if (!mapped) haveLocal = rt->MapScreenToLocal(p, local);
    mapped = true;
    return haveLocal;
  };
  const RectMask* mask = o.GetComponent<RectMask>();
  if (mask && !mask->Enabled()) mask = nullptr;
  // A point outside the mask rules out the whole subtree, just as drawing clips it.
  if (mask && !(map() && r.Contains(local))) return;
  // With blocking off the walk still goes on to the children, because a group below may ignore its
  // parents and turn raycasts back on.
  if (blocks) {
    scratch.clear();
    o.GetComponents<Graphic>(scratch);
    for (Graphic* g : scratch) {
      if (!g->IsActiveAndEnabled() || !g->raycastTarget) continue;
      if (map() && g->HitTest(local, r)) {
        RaycastResult r;
        r.object = &o;
        r.graphic = g;
        r.canvas = &canvas;
        r.screenPosition = p;
        out.push_back(r);
        break;
      }
    }
  }
  // Checked after the object's own graphics, as the padding applies to children alone.
  if (mask && mask->padding != Vec4(0) && !mask->Inset(r).Contains(local)) return;
  for (const auto& ch : o.Children()) CollectHits(*ch, &r, canvas, p, blocks, out, scratch);
}

// Handlers are found by their interface through dynamic_cast, so a component takes part simply by
// deriving from I.
template <class I>
bool HasHandler(const SceneObject& o) {
  for (const auto& c : o.Components())
    if (!c->IsDestroyed() && c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
  return false;
}

// The object itself or its nearest ancestor with an enabled handler of I.
template <class I>
SceneObject* HandlerOf(SceneObject* o) {
  for (; o; o = o->Parent())
    if (o->ActiveInHierarchy() && HasHandler<I>(*o)) return o;
  return nullptr;
}

// Calls every enabled handler of I on the object. Handlers may destroy or disable things while
// running, so targets are collected first and checked again before each call.
template <class I, class F>
bool Execute(SceneObject* o, F&& f) {
  if (!o) return false;
  std::vector<Ref<Component>> targets;
  for (const auto& c : o->Components())
    if (!c->IsDestroyed() && c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) f(*dynamic_cast<I*>(c));
  // Tells whether there were handlers to begin with, even if some were gone by the time their turn
  // came.
  return !targets.empty();
}

// The event goes to the nearest handling object and stops there. Returns that object, or null if
// no ancestor handles I.
template <class I, class F>
SceneObject* ExecuteHierarchy(SceneObject* start, F&& f) {
  SceneObject* h = HandlerOf<I>(start);
  Execute<I>(h, f);
  return h;
}

void SetCanvasDelta(PointerEventData& d, SceneObject* target) {
  Canvas* c = target ? target->GetComponentInParent<Canvas>(true) : nullptr;
  float k = c ? c->ScaleFactor() : 1.f;
  // Converts pixels to canvas units: 20 pixels at scale 2 are 10 units. A scale of zero or less
  // counts as 1.
  d.canvasDelta = d.delta / (k > 0 ? k : 1.f);
}

bool Contains(const std::vector<Ref<SceneObject>>& v, const SceneObject* o) {
  return std::any_of(v.begin(), v.end(), [o](const Ref<SceneObject>& r) { return r.Get() == o; });
}

}  // namespace

std::vector<RaycastResult> RaycastAll(World& world, Vec2 screen) {
  UpdateLayout(world);
  std::vector<RaycastResult> all, one;
  std::vector<Graphic*> scratch;
  auto roots = Canvas::Roots(world);
  // Roots come back to front, so both the canvases and the hits within each are reversed, putting
  // the topmost hit first.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    one.clear();
    CollectHits((*it)->GetObject(), nullptr, **it, screen, true, one, scratch);
    all.insert(all.end(), one.rbegin(), one.rend());
  }
  return all;
}

UiEventSystem::Pointer& UiEventSystem::Get(int id, Vec2 pos) {
  Pointer& p = pointers_[id];
  p.data.pointerId = id;
  // A pointer seen for the first time has no earlier position, so it starts with no movement.
  p.data.delta = p.known ? pos - p.data.position : Vec2(0);
  p.data.position = pos;
  p.known = true;
  auto hits = RaycastAll(*world_, pos);
  p.data.raycast = hits.empty() ? RaycastResult{} : hits.front();
  return p;
}

// Compares the old and new chains from target to root, so shared ancestors are told nothing.
// Moving from one button to its sibling sends an exit to the first and an enter to the second, but
// neither to their panel. Exits run before enters, innermost object first.
void UiEventSystem::Hover(Pointer& p, SceneObject* target) {
  std::vector<Ref<SceneObject>> chain;
  for (SceneObject* o = target; o; o = o->Parent()) chain.emplace_back(o);
  std::vector<Ref<SceneObject>> old = std::move(p.hovered);
  // Stored before any handler runs, so the pointer already holds its new state if a handler leads
  // back here.
  p.hovered = chain;
  p.data.pointerEnter = target;
  for (auto& r : old)
    if (SceneObject* o = r.Get(); o && !Contains(chain, o))
      Execute<IPointerExit>(o, [&](IPointerExit& h) { h.OnPointerExit(p.data); });
  for (auto& r : chain)
    if (SceneObject* o = r.Get(); o && !Contains(old, o))
      Execute<IPointerEnter>(o, [&](IPointerEnter& h) { h.OnPointerEnter(p.data); });
}

void UiEventSystem::PointerDown(int id, float x, float y) {
  if (!enabled) return;
  Pointer& p = Get(id, {x, y});
  PointerEventData& d = p.data;
  SceneObject* hit = d.raycast.object.Get();
  Hover(p, hit);
  p.pressed = true;
  // A touch may land far from where it last lifted, and that jump is not a movement.
  d.delta = Vec2(0);
  d.pressPosition = d.position;
  d.eligibleForClick = true;
  d.dragging = false;
  d.useDragThreshold = true;
  // Pressing where nothing is selectable passes null and so clears the selection. This runs before
  // the pointer-down handlers, which therefore see the new selection.
  SetSelected(HandlerOf<ISelect>(hit));
  SceneObject* press = ExecuteHierarchy<IPointerDown>(hit, [&](IPointerDown& h) { h.OnPointerDown(d); });
  // An object that handles clicks but not pointer-down must still be remembered, or the release
  // could not match it.
  if (!press) press = HandlerOf<IPointerClick>(hit);
  d.pointerPress = press;
  d.rawPointerPress = hit;
  // The drag target is looked up on its own and may differ from the press target, as with a button
  // inside a draggable list.
  SceneObject* drag = HandlerOf<IDrag>(hit);
  d.pointerDrag = drag;
  if (drag) Execute<IInitializePotentialDrag>(drag, [&](IInitializePotentialDrag& h) { h.OnInitializePotentialDrag(d); });
}

void UiEventSystem::PointerMove(int id, float x, float y) {
  if (!enabled) return;
  Pointer& p = Get(id, {x, y});
  // The mouse hovers at all times, other pointers just while pressed.
  if (id == kMouse || p.pressed) Hover(p, p.data.raycast.object.Get());
  if (p.pressed) ProcessDrag(p);
}

void UiEventSystem::ProcessDrag(Pointer& p) {
  PointerEventData& d = p.data;
  SceneObject* drag = d.pointerDrag.Get();
  // The dragged object is gone, so the drag slot is freed for other pointers.
  if (!drag) {
    if (d.dragging && dragPointer_ == d.pointerId) dragPointer_ = -2;
    d.dragging = false;
    return;
  }
  if (!d.dragging) {
    if (dragPointer_ != -2 && dragPointer_ != d.pointerId) return;  // one drag at a time
    Vec2 moved = d.position - d.pressPosition;
    // Squared lengths avoid a root. With a threshold of 10, a move of (6, 8) gives 100, which is
    // not below 100, so the drag starts.
    if (d.useDragThreshold && glm::dot(moved, moved) < dragThreshold * dragThreshold) return;
    dragPointer_ = d.pointerId;
    d.dragging = true;
    SetCanvasDelta(d, drag);
    Execute<IBeginDrag>(drag, [&](IBeginDrag& h) { h.OnBeginDrag(d); });
  }
  // Once another object takes over the drag, the pressed one gets its pointer-up early and loses
  // the click. If both are the same object, it stays eligible for a click.
  if (SceneObject* press = d.pointerPress.Get(); press && press != drag) {
    Execute<IPointerUp>(press, [&](IPointerUp& h) { h.OnPointerUp(d); });
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
  }
  // Read again because the handlers above may have destroyed the object. The first OnDrag follows
  // OnBeginDrag in the same move.
  if ((drag = d.pointerDrag.Get())) {
    SetCanvasDelta(d, drag);
    Execute<IDrag>(drag, [&](IDrag& h) { h.OnDrag(d); });
  }
}

void UiEventSystem::PointerUp(int id, float x, float y) {
  auto it = pointers_.find(id);
  // A release without a matching press is ignored. If input was disabled during the press, the
  // handlers below are skipped but the pointer is still released.
  if (it == pointers_.end() || !it->second.pressed) return;
  Pointer& p = Get(id, {x, y});
  if (enabled) {
    PointerEventData& d = p.data;
    SceneObject* hit = d.raycast.object.Get();
    SceneObject* press = d.pointerPress.Get();
    Execute<IPointerUp>(press, [&](IPointerUp& h) { h.OnPointerUp(d); });
    SceneObject* click = HandlerOf<IPointerClick>(hit);
    // A click needs press and release to resolve to the same object; sliding off a button before
    // letting go cancels it.
    if (press && press == click && d.eligibleForClick) {
      Execute<IPointerClick>(press, [&](IPointerClick& h) { h.OnPointerClick(d); });
    } else if (d.dragging && d.pointerDrag) {
      // Drop goes first so the dragged object's end-drag already sees where it landed.
      ExecuteHierarchy<IDrop>(hit, [&](IDrop& h) { h.OnDrop(d); });
    }
    if (d.dragging) {
      if (SceneObject* drag = d.pointerDrag.Get()) {
        SetCanvasDelta(d, drag);
        Execute<IEndDrag>(drag, [&](IEndDrag& h) { h.OnEndDrag(d); });
      }
    }
  }
  Release(p);
}

void UiEventSystem::Release(Pointer& p) {
  PointerEventData& d = p.data;
  if (dragPointer_ == d.pointerId) dragPointer_ = -2;
  p.pressed = false;
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  d.pointerDrag = nullptr;
  // A lifted finger no longer points at anything, so its hovered objects get their exit. The mouse
  // stays where it is.
  if (d.pointerId != kMouse) Hover(p, nullptr);
}

void UiEventSystem::Scroll(int id, Vec2 delta) {
  if (!enabled) return;
  auto it = pointers_.find(id);
  // Scrolling happens at the pointer's last known position, or at the origin for a pointer not
  // seen before.
  Vec2 pos = it != pointers_.end() ? it->second.data.position : Vec2(0);
  Pointer& p = Get(id, pos);
  p.data.scrollDelta = delta;
  ExecuteHierarchy<IScroll>(p.data.raycast.object.Get(), [&](IScroll& h) { h.OnScroll(p.data); });
  // Cleared so that later events of this pointer don't carry an old scroll amount.
  p.data.scrollDelta = Vec2(0);
}

void UiEventSystem::TextInput(std::string_view utf8) {
  // Text goes to the selected object itself, with no search through its ancestors, and is dropped
  // when nothing is selected.
  if (enabled) Execute<ITextInput>(selected_.Get(), [&](ITextInput& h) { h.OnTextInput(utf8); });
}

void UiEventSystem::KeyDown(UiKey key) {
  if (enabled) Execute<ITextInput>(selected_.Get(), [&](ITextInput& h) { h.OnKey(key); });
}

// Answers from the raycast of the pointer's last event, so it doesn't notice objects that have
// moved since.
SceneObject* UiEventSystem::ObjectUnderPointer(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : it->second.data.raycast.object.Get();
}

bool UiEventSystem::IsPointerPressed(int id) const {
  auto it = pointers_.find(id);
  return it != pointers_.end() && it->second.pressed;
}

bool UiEventSystem::AnyPointerPressed() const {
  return std::any_of(pointers_.begin(), pointers_.end(), [](const auto& kv) { return kv.second.pressed; });
}

void UiEventSystem::SetSelected(SceneObject* object) {
  SceneObject* old = selected_.Get();
  if (old == object) return;
  // Changed before the callbacks, so a handler that asks for the selection, or changes it, works
  // from the new value.
  selected_ = object;
  Execute<ISelect>(old, [](ISelect& h) { h.OnDeselect(); });
  Execute<ISelect>(object, [](ISelect& h) { h.OnSelect(); });
}

void UiEventSystem::FrameBegin(World& world) { UpdateLayout(world); }

// State is dropped without sending exit, end-drag or deselect events.
void UiEventSystem::SceneUnloading(World&, Scene&) {
  // Presses and drags never survive a scene change; handles to the old objects would read empty anyway.
  pointers_.clear();
  dragPointer_ = -2;
  selected_ = nullptr;
}

}  // namespace engine::ui
