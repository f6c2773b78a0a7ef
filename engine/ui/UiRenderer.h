#pragma once
// Draws the UI after the 3D pass: builds the draw list from every root canvas and renders it with
// OpenGL (3.3 core or ES 3.0) into the current context. Add it after the 3D renderer so its
// Render() runs later in the frame. Screen size comes from the UiEventSystem's UiScreen, which the
// windowed runtime keeps equal to the drawable size in pixels.
#include <memory>

#include "engine/core/World.h"
#include "engine/ui/DrawList.h"

namespace engine::ui {

class UiRenderer : public Subsystem {
 public:
  UiRenderer();
  ~UiRenderer() override;

  void Render(World& world) override;
  // Draws a prepared list into the current GL context, for a target of width x height pixels;
  // returns the number of draw calls.
  int Draw(const UiDrawList& list, int width, int height);
  const UiDrawList& LastDrawList() const { return list_; }
  // GPU textures currently held (glyph atlases, icons, sprites).
  size_t TextureCount() const;

 private:
  struct Gl;
  std::unique_ptr<Gl> gl_;
  UiDrawList list_;
};

}  // namespace engine::ui
