#pragma once
// Perspective (or orthographic) camera component, and the size of the screen it draws to.
// Screen coordinates are pixels with the origin at the bottom-left corner (pointer input uses the
// same convention); viewport coordinates run 0..1 over the screen.
#include "engine/core/Layers.h"
#include "engine/core/Fresh.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

// Size of the drawable area in pixels. The windowed runtime keeps it current; headless runs keep
// the default so screen-space logic behaves the same.
namespace Screen {
int Width();
int Height();
void SetSize(int width, int height);
// What the game asks of the window (a settings screen); the windowed runtime applies a change
// and writes back what the player toggles by key (F11), so both stay in step.
struct Display {
  bool fullscreen = false;
  bool vsync = true;
};
Display& Requested();
}  // namespace Screen

struct ViewRay {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class ClearMode { Sky, SolidColor, DepthOnly };

class Camera : public Behaviour<Camera> {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.f;
  bool orthographic = false;
  float orthographicSize = 10.f;  // half the view height
  ClearMode clearMode = ClearMode::Sky;
  Vec4 backgroundColor{0.35f, 0.55f, 0.8f, 1};
  Vec4 skyTop{0.24f, 0.47f, 0.85f, 1};
  Vec4 skyHorizon{0.78f, 0.87f, 0.95f, 1};
  LayerMask cullingMask = kAllLayers;

  // The camera tagged "MainCamera" that is active and enabled, else the first such camera.
  static Camera* Main(const World& world);

  int PixelWidth() const { return Screen::Width(); }
  int PixelHeight() const { return Screen::Height(); }
  float Aspect() const;

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  // x, y in pixels; z = distance in front of the camera along its forward axis (negative behind).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // x, y in pixels; z = distance in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  // Whether a sphere reaches into the view. The planes are kept until the camera or the screen changes.
  bool SeesSphere(const Vec3& center, float radius) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  ViewRay ScreenPointToRay(const Vec2& screen) const;
  ViewRay ViewportPointToRay(const Vec2& viewport) const;

  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct RenderRegistry;
  RegistrySlot registryIndex_;
  struct ViewKey {
    uint64_t version = ~uint64_t(0);
    int width = 0, height = 0;
    float fieldOfView = 0, nearClip = 0, farClip = 0, orthographicSize = 0;
    bool orthographic = false;
    bool operator==(const ViewKey&) const = default;
  };
  struct ViewCache {
    ViewKey key;
    Frustum planes;
  };
  mutable Fresh<ViewCache> view_;  // a copied camera's transform may carry the same version
};

}  // namespace engine
