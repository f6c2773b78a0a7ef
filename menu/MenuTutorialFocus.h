#pragma once
// The menu tutorial's spotlight: the screen dimmed around one control, a frame and a bobbing arrow
// on it and a line of advice. While it blocks, the dark panes catch every tap outside the hole, so
// only the control in the light can be pressed. The feedback steps below aim it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class TutorialFocusOverlay : public engine::Behaviour<TutorialFocusOverlay> {
 public:
  static constexpr float kPadding = 14;
  static constexpr float kArrowBob = 18;  // canvas units up and down
  static constexpr float kArrowBobSeconds = 0.45f;
  static constexpr float kFrameWidth = 6;
  static constexpr float kHintMargin = 40;  // from the screen's edges
  static constexpr float kHintWindowMargin = 24;  // from the edges of a window the control sits on
  static constexpr float kHintTextPad = 40;  // the bar's width beyond its text's
  static constexpr int kHintMinFontSize = 26;

  // Top, bottom, left and right of the hole, in the overlay root's space.
  std::vector<engine::Ref<engine::ui::Image>> panes;
  // Drawn round the hole, rounded like the lit control; its corners outside the curve are dimmed
  // like the panes, so the light follows the control's shape.
  engine::Ref<engine::ui::Image> frame;
  engine::Vec4 frameColor{1, 0.82f, 0.25f, 1};
  engine::Vec4 dimColor{0.01f, 0.02f, 0.05f, 0.72f};
  engine::Ref<engine::ui::RectTransform> arrow;   // points down at the hole (turned when there is no room)
  engine::Ref<engine::ui::Text> hintText;
  engine::Ref<engine::ui::RectTransform> hintPanel;

  // Lights `target` (a UI object); `block`: taps outside the hole are caught. The hint is an
  // English table text, shown in the current language. Shows the overlay.
  void Focus(engine::SceneObject* target, bool block, const std::string& hint);
  // A second object the next focus that asks for it lights with the first (the hole spans both):
  // an icon and the slot it should be dragged to.
  engine::Ref<engine::SceneObject> companion;
  // Hides everything and blocks nothing.
  void Release();
  engine::SceneObject* Target() const { return target_.Get(); }
  bool Blocking() const { return block_ && IsShowingHole(); }
  // The hole is drawn (the target is alive and shown).
  bool IsShowingHole() const;
  const std::string& Hint() const { return hint_; }

  void OnUpdate() override;
  void OnDisable() override;

 private:
  void Layout();
  void ShowParts(bool shown);
  // Radius of the lit control's corners in the overlay's units.
  float TargetCornerRadius(const engine::ui::RectTransform& root) const;
  const engine::ui::Sprite& FrameSprite(int radius);
  // The hint bar where it hides the least of the screen's other controls and texts, never over
  // the hole or the arrow.
  void PlaceHint(const engine::ui::Rect& area, const engine::ui::Rect& keepClear);
  float HintCost(const engine::ui::Rect& bar, const engine::ui::Rect& keepClear,
                 const std::vector<engine::ui::Rect>& content) const;
  void CollectContent(const engine::ui::RectTransform& root, const engine::ui::Rect& area,
                      const engine::SceneObject* window, std::vector<engine::ui::Rect>& out) const;
  const engine::SceneObject* TargetWindow(const engine::ui::RectTransform& root, const engine::ui::Rect& area,
                                          engine::ui::Rect& out) const;
  // The shapes the bar may take: its line on one row or wrapped to two, at its own text size or a
  // little smaller, each with what it costs to step away from one full-size row.
  struct HintShape {
    engine::Vec2 size;
    int fontSize;
    float penalty;
  };
  // Measured again only when the text or the room for it changes: measuring resizes the text.
  const std::vector<HintShape>& HintShapes(float widest, float height, bool& remeasured);
  std::map<int, engine::ui::Sprite> frameSprites_;
  std::vector<HintShape> hintShapes_;
  std::string hintShapesText_;
  engine::Vec2 hintShapesRoom_{-1};
  // What the last placement saw: an unchanged screen keeps the bar where it is, without a search.
  std::vector<engine::ui::Rect> hintContent_;
  engine::ui::Rect hintBounds_, hintKeepClear_;
  engine::Vec2 hintAt_{0};
  size_t hintShape_ = 0;
  int hintFontSize_ = 0;  // the text's own size, before any shrinking to fit
  bool hintPlaced_ = false;
  engine::Ref<engine::SceneObject> target_, litCompanion_;
  bool block_ = false;
  std::string hint_;
  double clock_ = 0;
  friend class FocusOnTargetAction;
};

// A feedback step that points the overlay at the step's target and pulses the target's scale once
// (the "animation with a target" of a focus sequence).
class FocusOnTargetAction : public engine::FeedbackAction {
 public:
  FocusOnTargetAction(engine::Ref<TutorialFocusOverlay> overlay, std::string hint, bool block = true,
                      float pulse = 0.12f, float seconds = 0.5f, bool withCompanion = false)
      : overlay_(overlay), hint_(std::move(hint)), block_(block), pulse_(pulse), seconds_(seconds),
        withCompanion_(withCompanion) {}
  std::unique_ptr<engine::FeedbackAction> Instance() const override {
    return std::make_unique<FocusOnTargetAction>(overlay_, hint_, block_, pulse_, seconds_, withCompanion_);
  }
  void Begin(engine::SceneObject* target) override;
  bool Tick(float dt) override;
  void Halt() override;
  const std::string& HintText() const { return hint_; }

 private:
  engine::Ref<TutorialFocusOverlay> overlay_;
  std::string hint_;
  bool block_;
  float pulse_, seconds_;
  bool withCompanion_;
  engine::Ref<engine::SceneObject> target_;
  engine::Vec3 rest_{1};
  float t_ = 0;
};

// A feedback step that slides a scroll list's content to its far end (so the last entry shows).
class ScrollToEndAction : public engine::FeedbackAction {
 public:
  explicit ScrollToEndAction(float seconds) : seconds_(seconds) {}
  std::unique_ptr<engine::FeedbackAction> Instance() const override {
    return std::make_unique<ScrollToEndAction>(seconds_);
  }
  void Begin(engine::SceneObject* target) override;
  bool Tick(float dt) override;

 private:
  float seconds_;
  engine::Ref<engine::SceneObject> target_;
  float from_ = 0, t_ = 0;
};
