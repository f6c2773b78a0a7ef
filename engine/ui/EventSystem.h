#pragma once
// Pointer events for the UI: raycasts against graphics, then down/up/click, enter/exit, drag and drop,
// delivered to handler interfaces found on the hit object or its ancestors.
//
// The input module feeds pointers through PointerDown/PointerMove/PointerUp with screen pixels,
// origin at the bottom-left (flip SDL's y: y = height - sdlY). Touches use their finger index as
// id (0, 1, ...) and leave hover when lifted; the mouse uses kMouse and keeps hovering.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

class Graphic;

struct RaycastResult {
  Ref<SceneObject> object;  // the object of the graphic hit
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  Vec2 screenPosition{0};
  explicit operator bool() const { return bool(object); }
};

struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0};       // screen pixels
  Vec2 delta{0};          // screen pixels since the previous event of this pointer
  Vec2 canvasDelta{0};    // delta divided by the scale factor of the receiving object's canvas
  Vec2 pressPosition{0};
  Vec2 scrollDelta{0};
  RaycastResult raycast;  // what is under the pointer now
  Ref<SceneObject> pointerEnter;
  Ref<SceneObject> pointerPress;     // object that took the press
  Ref<SceneObject> rawPointerPress;  // object hit by the press
  Ref<SceneObject> pointerDrag;
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;  // handlers may turn it off in OnInitializePotentialDrag
  SceneObject* ObjectUnderPointer() const { return raycast.object.Get(); }
};

struct IPointerDown {
  virtual ~IPointerDown() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUp {
  virtual ~IPointerUp() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClick {
  virtual ~IPointerClick() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnter {
  virtual ~IPointerEnter() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExit {
  virtual ~IPointerExit() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IInitializePotentialDrag {
  virtual ~IInitializePotentialDrag() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDrag {
  virtual ~IBeginDrag() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDrag {
  virtual ~IDrag() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDrag {
  virtual ~IEndDrag() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDrop {
  virtual ~IDrop() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScroll {
  virtual ~IScroll() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
// Keyboard focus: the pressed object's nearest ISelect handler becomes the selected object.
struct ISelect {
  virtual ~ISelect() = default;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};
enum class UiKey { Backspace, Delete, Enter, Escape, Left, Right, Home, End };
struct ITextInput {
  virtual ~ITextInput() = default;
  virtual void OnTextInput(std::string_view utf8) = 0;
  virtual void OnKey(UiKey key) = 0;
};

// Every graphic under a screen point, topmost first: overlay canvases above camera-space ones above
// world-space ones, higher sort order first, and within a canvas later siblings above earlier ones.
// Graphics with raycastTarget off, under a group that blocks no raycasts, or clipped away by a
// RectMask are skipped.
std::vector<RaycastResult> RaycastAll(World& world, Vec2 screen);

class UiEventSystem : public Subsystem {
 public:
  static constexpr int kMouse = -1;

  explicit UiEventSystem(World& world) : world_(&world) {}

  UiScreen screen;
  bool enabled = true;
  float dragThreshold = 10.f;  // pixels a pointer must travel before a drag begins

  void PointerDown(int id, float x, float y);
  void PointerMove(int id, float x, float y);
  void PointerUp(int id, float x, float y);
  void Scroll(int id, Vec2 delta);
  // Text and editing keys go to the selected object.
  void TextInput(std::string_view utf8);
  void KeyDown(UiKey key);

  SceneObject* ObjectUnderPointer(int id = kMouse) const;
  bool IsPointerOverUi(int id = kMouse) const { return ObjectUnderPointer(id) != nullptr; }
  bool IsPointerPressed(int id) const;
  bool AnyPointerPressed() const;
  // Pointer id of the drag in progress, or nullopt-like -2 when none.
  int DraggingPointer() const { return dragPointer_; }
  SceneObject* Selected() const { return selected_.Get(); }
  void SetSelected(SceneObject* object);

  void FrameBegin(World& world) override;
  void SceneUnloading(World& world, Scene& scene) override;

 private:
  struct Pointer {
    PointerEventData data;
    bool pressed = false;
    bool known = false;
    std::vector<Ref<SceneObject>> hovered;  // pointerEnter and its ancestors
  };
  Pointer& Get(int id, Vec2 pos);
  void Hover(Pointer& p, SceneObject* target);
  void ProcessDrag(Pointer& p);
  void Release(Pointer& p);

  World* world_;
  std::map<int, Pointer> pointers_;
  int dragPointer_ = -2;
  Ref<SceneObject> selected_;
};

}  // namespace engine::ui
