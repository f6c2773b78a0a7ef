#pragma once
// Shortcuts that assemble common UI elements out of scene objects and components.
// Each returns the new element's RectTransform (centre anchors unless stated).
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace engine {
class Component;
class World;
class SceneObject;
}  // namespace engine

namespace engine::ui {

RectTransform* CreateCanvas(World& world, const std::string& name, RenderMode mode = RenderMode::ScreenSpaceOverlay,
                            int sortOrder = 0);
RectTransform* CreateElement(World& world, const std::string& name, RectTransform& parent, Vec2 size = {100, 100},
                             Vec2 anchoredPosition = {0, 0});
Image* CreateImage(World& world, const std::string& name, RectTransform& parent, Vec2 size, const Color& color,
                   const Sprite* sprite = nullptr);
Text* CreateText(World& world, const std::string& name, RectTransform& parent, Vec2 size, const std::string& text,
                 int fontSize = 36, const Color& color = colors::kWhite, TextAnchor align = TextAnchor::MiddleCenter);
// Nine-sliced button sprite with a centred bold label as its child "Label".
Button* CreateButton(World& world, const std::string& name, RectTransform& parent, Vec2 size, const std::string& label,
                     const Color& color);
// Track "Background", "Fill Area/Fill" and "Handle Slide Area/Handle".
Slider* CreateSlider(World& world, const std::string& name, RectTransform& parent, Vec2 size, const Color& fillColor);
// "Viewport" (masked) holding "Content" with a vertical layout that fits its children, and a
// vertical scrollbar on the right.
ScrollRect* CreateScrollList(World& world, const std::string& name, RectTransform& parent, Vec2 size, float spacing = 8);
Toggle* CreateToggle(World& world, const std::string& name, RectTransform& parent, Vec2 size, const std::string& label);
InputField* CreateInputField(World& world, const std::string& name, RectTransform& parent, Vec2 size,
                             const std::string& placeholder);

// The rect of a UI component's object (every UI object has one).
RectTransform& RectOf(Component* c);
// Anchored at a point of the parent (a corner, an edge's middle), with the pivot at the same point.
void Place(Component* c, Vec2 anchor, Vec2 position);

}  // namespace engine::ui
