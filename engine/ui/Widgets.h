#pragma once
// Interactive widgets: button, toggle, slider, scrollbar, scroll rect, input field.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fresh.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class RectTransform;
class Text;

// An Event that a cloned widget starts without: listeners capture the original's context.
template <class... A>
class UiEvent : public Event<A...> {
 public:
  UiEvent() = default;
  UiEvent(const UiEvent&) : Event<A...>() {}
  UiEvent& operator=(const UiEvent&) { return *this; }
};

struct ColorBlock {
  Color normal = colors::kWhite;
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.f;
};

enum class Transition { None, ColorTint };

// Base of the widgets: interactable state, tinting of the target graphic while hovered, pressed or
// not interactable. Being interactable and the component being enabled are separate: a disabled
// component stops reacting but keeps its normal look; a non-interactable one shows `disabled`.
class Selectable : public Component, public IPointerDown, public IPointerUp, public IPointerEnter, public IPointerExit {
 public:
  Ref<Graphic> targetGraphic;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // Own flag and every canvas group above.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  bool IsHovered() const { return hovered_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 protected:
  Selectable() = default;
  Selectable(const Selectable&) = default;
  void RefreshTint();
  void ApplyTint(const Color& c);

 private:
  bool interactable_ = true;
  Fresh<bool> pressed_;  // a copy is under no finger
  Fresh<bool> hovered_;
};

class Button : public Behaviour<Button, Selectable>, public IPointerClick {
 public:
  UiEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // Clicks as if tapped (tests, keyboard shortcuts); honours enabled and interactable.
  void Press();
};

class ToggleGroup;

class Toggle : public Behaviour<Toggle, Selectable>, public IPointerClick {
 public:
  Ref<Graphic> graphic;  // the check mark, shown while on
  Ref<ToggleGroup> group;
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool v);
  void SetIsOnWithoutNotify(bool v);
  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;

 private:
  void Set(bool v, bool notify);
  void UpdateGraphic();
  bool isOn_ = false;
};

// At most one toggle of the group is on; with allowSwitchOff false, exactly one.
class ToggleGroup : public Behaviour<ToggleGroup> {
 public:
  bool allowSwitchOff = false;
  void NotifyOn(Toggle& on);
  bool MaySwitchOff(const Toggle& t) const;
  void Register(Toggle& t);

 private:
  std::vector<Ref<Toggle>> toggles_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Behaviour<Slider, Selectable>, public IInitializePotentialDrag, public IDrag {
 public:
  Ref<RectTransform> fillRect;    // its anchors follow the value along the slider's axis
  Ref<RectTransform> handleRect;  // centred on the value; its parent is the drag area
  SliderDirection direction = SliderDirection::LeftToRight;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;  // raised once per actual change

  float Value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float n);
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  void FollowPointer(const PointerEventData& e);
  float min_ = 0, max_ = 1, value_ = 0;
};

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Behaviour<Scrollbar, Selectable>, public IInitializePotentialDrag, public IBeginDrag,
                  public IDrag {
 public:
  Ref<RectTransform> handleRect;  // its parent is the sliding area
  ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
  int numberOfSteps = 0;  // 0 or 1: continuous
  UiEvent<float> onValueChanged;

  float Value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float Size() const { return size_; }
  void SetSize(float s);
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  int Axis() const;
  bool Reversed() const;
  bool PointerOnHandle(Vec2 screen) const;
  float value_ = 0, size_ = 0.2f;
  float dragOffset_ = 0;  // pointer to handle centre along the axis, in sliding-area units
};

// A viewport over a larger content rect, dragged directly or through scrollbars, with inertia and
// elastic edges. `content` must be a direct child of `viewport` (or of this object).
class ScrollRect : public Behaviour<ScrollRect>, public IInitializePotentialDrag, public IBeginDrag, public IDrag,
                   public IEndDrag, public IScroll {
 public:
  enum class Movement { Unrestricted, Elastic, Clamped };
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: this object's rect
  bool horizontal = true;
  bool vertical = true;
  Movement movementType = Movement::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 40.f;   // canvas units per wheel step
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  UiEvent<Vec2> onValueChanged;  // normalised position
  Vec2 velocity{0};

  // 0 at the left/bottom end of the content, 1 at the right/top end.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 n);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);
  bool IsDragging() const { return dragging_; }
  void StopMovement() { velocity = Vec2(0); }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;
  // One step of inertia/elasticity and scrollbar sync; `dt` in unscaled seconds.
  void Advance(float dt);

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 Size() const { return max - min; }
  };
  RectTransform* View() const;
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  Vec2 Offset(Vec2 delta) const;
  void SetContentPosition(Vec2 p);
  void SetAxisNormalized(int axis, float v);
  void SyncScrollbars();
  // Follows changes of the scrollbar fields: listens to the ones set now.
  void HookScrollbars();

  bool dragging_ = false;
  Vec2 pointerStart_{0};
  Vec2 contentStart_{0};
  Vec2 prevPosition_{0};
  Vec2 lastNotified_{-1};
  Fresh<Ref<Scrollbar>> hookedH_, hookedV_;  // listener bookkeeping: a copy hooks its own
};

class InputField : public Behaviour<InputField, Selectable>, public IPointerClick, public ISelect, public ITextInput {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber };
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;  // shown while the text is empty
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // code points; 0: no limit
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& GetText() const { return text_; }
  void SetText(std::string t);
  void SetTextWithoutNotify(std::string t);
  bool IsFocused() const { return focused_; }

  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(std::string_view utf8) override;
  void OnKey(UiKey key) override;
  void OnEnable() override;
  void OnUpdate() override;

 private:
  void Set(std::string t, bool notify);
  void Refresh();
  bool Accepts(uint32_t cp) const;
  std::string text_;
  bool focused_ = false;
  float blink_ = 0;
};

}  // namespace engine::ui
