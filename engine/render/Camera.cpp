/*
 * Holds the shared screen size and turns points between world, viewport and screen for a camera.
 * Enabled cameras sit in RenderRegistry, where Main looks them up. Screen functions convert pixels
 * to viewport units or back and leave the rest to the viewport ones; those and the matrices read
 * the transform and lens fields on each call, while SeesSphere keeps its frustum planes between
 * calls.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

namespace {
int gScreenW = 1920;
int gScreenH = 1080;
}  // namespace

namespace Screen {
int Width() { return gScreenW; }
int Height() { return gScreenH; }
void SetSize(int w, int h) {
  // At least one pixel, as the aspect ratio and the pixel conversions divide by these.
  gScreenW = w > 0 ? w : 1;
  gScreenH = h > 0 ? h : 1;
}
Display& Requested() {
  static Display d;
  return d;
}
}  // namespace Screen

Camera* Camera::Main(const World& world) {
  Camera* first = nullptr;
  for (Camera* c : RenderRegistry::Get().cameras) {
    // The registry can hold cameras of several worlds. Without a tagged one the first registered
    // in this world is used, or null if there is none.
    if (&c->GetWorld() != &world) continue;
    if (c->GetObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

Camera::~Camera() { RenderRegistry::Get().Remove(this); }
void Camera::OnEnable() { RenderRegistry::Get().Add(this); }
void Camera::OnDisable() { RenderRegistry::Get().Remove(this); }

float Camera::Aspect() const { return float(PixelWidth()) / float(std::max(1, PixelHeight())); }

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const Vec3 eye = t.Position();
  return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

Mat4 Camera::ProjectionMatrix() const {
  if (orthographic) {
    const float h = orthographicSize, w = h * Aspect();
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(fieldOfView * math::kDeg2Rad, Aspect(), nearClip, farClip);
}

bool Camera::SeesSphere(const Vec3& center, float radius) const {
  // Lists what the view and projection matrices depend on; a new lens setting must join it, or
  // stale planes would be used.
  const ViewKey key{GetTransform().Version(), PixelWidth(), PixelHeight(), fieldOfView, nearClip, farClip,
                    orthographicSize, orthographic};
  ViewCache& cache = *view_;
  if (!(key == cache.key)) {
    cache.key = key;
    cache.planes = Frustum(ViewProjectionMatrix());
  }
  return cache.planes.Sphere(center, radius);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& p) const {
  const Vec4 clip = ViewProjectionMatrix() * Vec4(p, 1);
  const Transform& t = GetTransform();
  // Measured along the forward axis, since clip depth is not a distance. Behind a perspective
  // camera clip.w is negative and x and y come out mirrored, so callers must check this sign.
  const float depth = glm::dot(p - t.Position(), t.Forward());
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depth};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& p) const {
  const Vec3 v = WorldToViewportPoint(p);
  return {v.x * float(PixelWidth()), v.y * float(PixelHeight()), v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
  const Transform& t = GetTransform();
  const float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
  if (orthographic) {
    return t.Position() + t.Right() * (nx * orthographicSize * Aspect()) + t.Up() * (ny * orthographicSize) +
           t.Forward() * v.z;
  }
  // Half the view's height at distance 1. With a 60 degree field at 1920x1080, viewport (1, 0.5,
  // 10) lies 10 ahead and 10 * 0.577 * 1.778 = 10.26 to the right; z = 0 gives the camera's own
  // position.
  const float th = std::tan(fieldOfView * math::kDeg2Rad * 0.5f);
  return t.Position() + (t.Right() * (nx * th * Aspect()) + t.Up() * (ny * th) + t.Forward()) * v.z;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
  return ViewportToWorldPoint({s.x / float(PixelWidth()), s.y / float(PixelHeight()), s.z});
}

ViewRay Camera::ViewportPointToRay(const Vec2& v) const {
  ViewRay r;
  if (orthographic) {
    r.origin = ViewportToWorldPoint({v.x, v.y, nearClip});
    r.direction = GetTransform().Forward();
  } else {
    r.origin = GetTransform().Position();
    // Any positive depth gives the same direction. This ray starts at the eye, the orthographic
    // one on the near plane.
    r.direction = glm::normalize(ViewportToWorldPoint({v.x, v.y, 1.f}) - r.origin);
  }
  return r;
}

ViewRay Camera::ScreenPointToRay(const Vec2& s) const {
  return ViewportPointToRay({s.x / float(PixelWidth()), s.y / float(PixelHeight())});
}

}  // namespace engine
