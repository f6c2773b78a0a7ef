/*
 * Keeps one list of animations per pointer event, together with the resting scale they are
 * measured against. OnStart fills in the button and that scale from the object itself, so values
 * assigned to them earlier are overwritten.
 */
#pragma once
// Scales a button when the pointer presses, releases, enters or leaves it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"

class ButtonAnimator : public engine::Behaviour<ButtonAnimator>,
                       public engine::ui::IPointerEnter,
                       public engine::ui::IPointerExit,
                       public engine::ui::IPointerDown,
                       public engine::ui::IPointerUp {
 public:
  // Both scales are factors of the resting scale, not absolute sizes, so the defaults of 1 and 1
  // leave the button at rest.
  class ButtonAnimation {
   public:
    float scaleFrom = 1;
    float scaleTo = 1;
    float duration = 0.1f;
    engine::Ease ease = engine::Ease::OutQuad;

    float ScaleFrom() const { return scaleFrom; }
    float ScaleTo() const { return scaleTo; }
    float Duration() const { return duration; }
    engine::Ease Ease() const { return ease; }
  };

  std::vector<ButtonAnimation> onMouseEnterAnimations, onMouseExitAnimations, onMouseDownAnimations,
      onMouseUpAnimations;
  engine::Ref<engine::ui::Button> button;
  // Read again from the x scale on pointer enter; exit, down and up reuse the value.
  float initScaleFactor = 1;

  bool CanPlay() const { return canPlay_; }
  // Switching this off blocks new animations but does not stop a tween that is already running.
  void SetCanPlay(bool v) { canPlay_ = v; }

  void OnStart() override;
  void OnDisable() override;
  void OnPointerEnter(engine::ui::PointerEventData&) override;
  void OnPointerExit(engine::ui::PointerEventData&) override;
  void OnPointerDown(engine::ui::PointerEventData&) override;
  void OnPointerUp(engine::ui::PointerEventData&) override;

 private:
  bool Silenced() const;
  void Play(const std::vector<ButtonAnimation>& list, bool takeScale);

  bool canPlay_ = true;
};
