/*
 * Builds ready-made UI elements as small trees of scene objects, with their components added and
 * wired together. CreateElement makes the object and its RectTransform, CreateImage and CreateText
 * add a graphic on top of that, and the widget builders combine these pieces and then hand the
 * widget pointers to its parts. A widget's references are filled in before the call that refreshes
 * its look. The returned pointers refer to components owned by their scene objects, so callers
 * don't delete them.
 */
#include "engine/ui/Builder.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine::ui {

RectTransform* CreateCanvas(World& world, const std::string& name, RenderMode mode, int sortOrder) {
  SceneObject* o = world.CreateObject(name);
  auto* rt = o->AddComponent<RectTransform>();
  auto* c = o->AddComponent<Canvas>();
  // No size is set here: for screen-space modes Canvas::ApplyScreen writes the root's size,
  // position and scale. It leaves a world-space root alone, so the caller has to size and place
  // that one.
  c->renderMode = mode;
  c->sortOrder = sortOrder;
  return rt;
}

RectTransform* CreateElement(World& world, const std::string& name, RectTransform& parent, Vec2 size,
                             Vec2 anchoredPosition) {
  SceneObject* o = world.CreateObject(name, &parent.GetObject());
  auto* rt = o->AddComponent<RectTransform>();
  // Both anchors and the pivot sit at the centre, so size is the element's real size and
  // anchoredPosition is the offset of its centre from the parent's centre.
  rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, anchoredPosition, size);
  return rt;
}

Image* CreateImage(World& world, const std::string& name, RectTransform& parent, Vec2 size, const Color& color,
                   const Sprite* sprite) {
  RectTransform* rt = CreateElement(world, name, parent, size);
  auto* img = rt->GetObject().AddComponent<Image>();
  img->color = color;
  if (sprite) {
    img->sprite = *sprite;
    // A sprite with any non-zero border is drawn sliced, so its corners keep their shape when the
    // element is resized. Without a sprite the image keeps its default type and shows just the
    // colour.
    if (sprite->border != Vec4(0)) img->type = ImageType::Sliced;
  }
  return img;
}

Text* CreateText(World& world, const std::string& name, RectTransform& parent, Vec2 size, const std::string& text,
                 int fontSize, const Color& color, TextAnchor align) {
  RectTransform* rt = CreateElement(world, name, parent, size);
  auto* t = rt->GetObject().AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  return t;
}

Button* CreateButton(World& world, const std::string& name, RectTransform& parent, Vec2 size, const std::string& label,
                     const Color& color) {
  Image* img = CreateImage(world, name, parent, size, color, &icons::Get(icons::Icon::Button));
  auto* b = img->GetObject().AddComponent<Button>();
  b->targetGraphic = img;
  // The font size follows the button height and is truncated: a height of 80 gives 30.4, so 30.
  Text* t = CreateText(world, "Label", *img->GetRectTransform(), size, label, int(size.y * 0.38f), colors::kWhite);
  t->fontStyle = FontStyle::Bold;
  // With the label out of raycasts, the pointer hits the image on the button's own object.
  t->raycastTarget = false;
  t->GetRectTransform()->Stretch({8, 10, 8, 4});
  return b;
}

Slider* CreateSlider(World& world, const std::string& name, RectTransform& parent, Vec2 size, const Color& fillColor) {
  RectTransform* root = CreateElement(world, name, parent, size);
  auto* slider = root->GetObject().AddComponent<Slider>();
  const Sprite& bar = icons::Get(icons::Icon::RoundedFill);
  // Insets scale with the height. For a height of 40, track is 12, so the background bar is 16
  // high, and the fill area, inset by 15 on both edges, is 10 high.
  float track = size.y * 0.3f;
  Image* bg = CreateImage(world, "Background", *root, size, Hex(0x000000, 0.45f), &bar);
  bg->GetRectTransform()->Stretch({0, track, 0, track});
  RectTransform* fillArea = CreateElement(world, "Fill Area", *root);
  fillArea->Stretch({4, track + 3, 4, track + 3});
  Image* fill = CreateImage(world, "Fill", *fillArea, {0, 0}, fillColor, &bar);
  fill->GetRectTransform()->Stretch();
  fill->raycastTarget = false;
  RectTransform* slide = CreateElement(world, "Handle Slide Area", *root);
  // Half a handle width is kept free at both ends, because the handle is size.y wide and would
  // otherwise stick out of the slider by half its width at the extremes.
  slide->Stretch({size.y * 0.5f, 0, size.y * 0.5f, 0});
  Image* handle = CreateImage(world, "Handle", *slide, {size.y, 0}, colors::kWhite, &icons::Get(icons::Icon::Knob));
  handle->preserveAspect = true;
  // Anchored over the full height of the slide area, the zero height in its size means "as tall as
  // the area", while the width stays size.y.
  handle->GetRectTransform()->SetAnchors({0, 0}, {0, 1});
  slider->targetGraphic = handle;
  slider->fillRect = fill->GetRectTransform();
  slider->handleRect = handle->GetRectTransform();
  // Must come after the rects are assigned, since it is what positions the fill and handle for the
  // starting value.
  slider->UpdateVisuals();
  return slider;
}

ScrollRect* CreateScrollList(World& world, const std::string& name, RectTransform& parent, Vec2 size, float spacing) {
  Image* frame = CreateImage(world, name, parent, size, Hex(0x000000, 0.3f), &icons::Get(icons::Icon::RoundedFill));
  RectTransform* root = frame->GetRectTransform();
  auto* sr = root->GetObject().AddComponent<ScrollRect>();
  sr->horizontal = false;

  const float barWidth = 18.f;
  Image* view = CreateImage(world, "Viewport", *root, {0, 0}, colors::kClear);
  // The right inset of 34 makes room for the scrollbar, which occupies the strip from 6 to 24
  // units off the right edge and so leaves a gap of 10.
  view->GetRectTransform()->Stretch({8, 8, barWidth + 16, 8});
  view->GetObject().AddComponent<RectMask>();

  RectTransform* content = CreateElement(world, "Content", *view->GetRectTransform());
  // Pinned to the viewport's top edge and as wide as the viewport. With the pivot at the top, the
  // height set by the fitter grows downwards and the first row stays in place.
  content->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  auto* layout = content->GetObject().AddComponent<VerticalLayoutGroup>();
  layout->spacing = spacing;
  layout->childControlWidth = true;
  layout->childForceExpandWidth = true;
  auto* fit = content->GetObject().AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;

  Image* track = CreateImage(world, "Scrollbar", *root, {barWidth, 0}, Hex(0x000000, 0.35f), &icons::Get(icons::Icon::RoundedFill));
  RectTransform* trt = track->GetRectTransform();
  // The pivot is on the right edge, so -6 moves the bar inwards, and the height of -12 makes it 12
  // shorter than the frame, 6 at either end.
  trt->Set({1, 0}, {1, 1}, {1, 0.5f}, {-6, 0}, {barWidth, -12});
  auto* bar = trt->GetObject().AddComponent<Scrollbar>();
  bar->direction = ScrollbarDirection::BottomToTop;
  RectTransform* area = CreateElement(world, "Sliding Area", *trt);
  area->Stretch();
  Image* handle = CreateImage(world, "Handle", *area, {0, 0}, Hex(0xFFFFFF, 0.85f), &icons::Get(icons::Icon::RoundedFill));
  handle->GetRectTransform()->Stretch();
  bar->handleRect = handle->GetRectTransform();
  bar->targetGraphic = handle;
  bar->UpdateVisuals();

  sr->content = content;
  sr->viewport = view->GetRectTransform();
  sr->verticalScrollbar = bar;
  return sr;
}

Toggle* CreateToggle(World& world, const std::string& name, RectTransform& parent, Vec2 size, const std::string& label) {
  RectTransform* root = CreateElement(world, name, parent, size);
  auto* toggle = root->GetObject().AddComponent<Toggle>();
  Image* box = CreateImage(world, "Background", *root, {size.y, size.y}, colors::kWhite, &icons::Get(icons::Icon::RoundedFill));
  // Replaces the centred placement with one at the middle of the left edge, as a square with the
  // row's height as its side.
  box->GetRectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {size.y, size.y});
  Image* check = CreateImage(world, "Checkmark", *box->GetRectTransform(), {size.y * 0.8f, size.y * 0.8f}, Hex(0x2E7D32),
                             &icons::Get(icons::Icon::Check));
  check->raycastTarget = false;
  Text* t = CreateText(world, "Label", *root, size, label, int(size.y * 0.6f), colors::kWhite, TextAnchor::MiddleLeft);
  // The text starts 12 units after the box: with a height of 50 the box ends at 50 and the label
  // begins at 62.
  t->GetRectTransform()->Stretch({size.y + 12, 0, 0, 0});
  t->raycastTarget = false;
  toggle->targetGraphic = box;
  toggle->graphic = check;
  // Runs once graphic is set, so the checkmark matches the off state from the start and no change
  // callback fires.
  toggle->SetIsOnWithoutNotify(false);
  return toggle;
}

InputField* CreateInputField(World& world, const std::string& name, RectTransform& parent, Vec2 size,
                             const std::string& placeholder) {
  Image* bg = CreateImage(world, name, parent, size, colors::kWhite, &icons::Get(icons::Icon::RoundedFill));
  auto* field = bg->GetObject().AddComponent<InputField>();
  int fs = int(size.y * 0.5f);
  Text* ph = CreateText(world, "Placeholder", *bg->GetRectTransform(), size, placeholder, fs, Hex(0x808080), TextAnchor::MiddleLeft);
  ph->GetRectTransform()->Stretch({14, 4, 14, 4});
  ph->raycastTarget = false;
  Text* t = CreateText(world, "Text", *bg->GetRectTransform(), size, "", fs, Hex(0x202020), TextAnchor::MiddleLeft);
  // Same insets, font size and alignment as the placeholder, so typed text appears exactly where
  // the hint stood.
  t->GetRectTransform()->Stretch({14, 4, 14, 4});
  t->raycastTarget = false;
  t->wrap = false;
  field->targetGraphic = bg;
  field->textComponent = t;
  field->placeholder = ph;
  field->SetTextWithoutNotify("");
  return field;
}

// Dereferences without a check: c must not be null and its object must have a RectTransform.
RectTransform& RectOf(Component* c) { return *c->GetObject().GetComponent<RectTransform>(); }

// The position is measured from the chosen point to the same point of the element: anchor {1, 1}
// with position {-10, -10} puts the top right corner 10 units inside the parent's.
void Place(Component* c, Vec2 anchor, Vec2 position) {
  RectTransform& r = RectOf(c);
  r.SetAnchors(anchor, anchor);
  r.SetPivot(anchor);
  r.SetAnchoredPosition(position);
}

}  // namespace engine::ui
