#pragma once
// The challenge list's carousel: a horizontal list that snaps to one entry at a time, enlarges
// the centred entry and shrinks the others, and announces which entry is selected. Attached to
// the list's content, whose children are the entries' buttons.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"

namespace engine::ui {
class Button;
}

class SnappingSwipeController : public engine::Behaviour<SnappingSwipeController> {
 public:
  engine::Ref<engine::SceneObject> scrollbar;     // carries the list's Scrollbar: 0 first entry, 1 last
  engine::Ref<engine::SceneObject> imageContent;  // children: the entries' pictures, in button order

  int ButtonIndex() const { return btnNumber; }
  const std::vector<float>& Positions() const { return pos; }

  static inline engine::Event<int> OnIndexChanged{"SnappingSwipeController.OnIndexChanged"};

  // Bound to every entry's button: selects it and pulls the list to it.
  void WhichBtnClicked(engine::ui::Button* button);

  void OnUpdate() override;

 private:
  void RebuildPositions(int n);
  bool InWindow(int i, float at) const;
  float Spacing() const;

  float scroll_pos = 0;
  std::vector<float> pos;
  bool runIt = false;
  float time_ = 0;
  engine::Ref<engine::ui::Button> takeTheBtn;
  int btnNumber = 0;
};
