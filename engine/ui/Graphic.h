#pragma once
// Things that draw: the Graphic base and Image.
#include "engine/core/Component.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Types.h"

namespace engine::ui {

class RectTransform;

// Plain white 1x1 texture shared by untextured graphics.
const std::shared_ptr<Texture>& WhiteTexture();

class Graphic : public Component {
 public:
  Color color = colors::kWhite;
  // Off: pointer raycasts go through this graphic.
  bool raycastTarget = true;
  // Multiplier set by selectables for their press/hover/disabled looks.
  Color tint = colors::kWhite;

  RectTransform* GetRectTransform() const;
  Color DrawColor() const { return color * tint; }
  virtual void Populate(MeshBuilder& mb) const = 0;
  // `local` is in this element's rect space (pivot at the origin); `rect` is the element's rect.
  virtual bool HitTest(Vec2 local, const Rect& rect) const;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.

class Image : public Behaviour<Image, Graphic> {
 public:
  Sprite sprite;  // empty: a plain colour block
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1.f;
  bool fillClockwise = true;
  bool fillCenter = true;           // sliced: draw the middle part
  bool preserveAspect = false;      // simple: fit the sprite's aspect inside the rect
  float pixelsPerUnitMultiplier = 1.f;  // sliced: larger values make the borders thinner

  void SetFillAmount(float f);
  // Size delta = the sprite's size.
  void SetNativeSize();
  void Populate(MeshBuilder& mb) const override;

 private:
  void Simple(MeshBuilder& mb, const Rect& r, const Color& c) const;
  void Sliced(MeshBuilder& mb, const Rect& r, const Color& c) const;
  void Filled(MeshBuilder& mb, const Rect& r, const Color& c) const;
};

}  // namespace engine::ui
