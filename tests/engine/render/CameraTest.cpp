// Projection both ways, in the side-view setup the game uses.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// Checks that one Camera's world, screen, viewport and ray conversions agree with each other and
// with values worked out by hand. SetUp fixes the screen at 1280x720 and puts a camera tagged
// MainCamera at (30, 5, 0), turned to look along -X. Each test gets a fresh World, but Screen is
// global, so a test that resizes it has to set the size back.
class SideCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1280, 720);
    Scene& s = world_.CreateEmptyScene();
    SceneObject* o = s.CreateObject("Cam");
    o->SetTag("MainCamera");
    cam_ = o->AddComponent<Camera>();
    // At +X, looking towards -X.
    o->GetTransform().SetPosition({30, 5, 0});
    o->GetTransform().SetRotation(math::Euler(0, -90, 0));
  }
  World world_;
  Camera* cam_ = nullptr;
};

TEST_F(SideCamera, PointsInFrontLandInsideTheViewportAndRoundTrip) {
  const Vec3 points[] = {{0, 5, 0}, {0, 12, 10}, {-20, -3, -25}, {10, 5.5f, 3}, {25, 5, 0.5f}};
  for (const Vec3& p : points) {
    const Vec3 s = cam_->WorldToScreenPoint(p);
    EXPECT_GT(s.x, 0);
    EXPECT_LT(s.x, 1280);
    EXPECT_GT(s.y, 0);
    EXPECT_LT(s.y, 720);
    // Depth runs along the view axis and is not the distance to the point: (-20, -3, -25) must
    // report 30 + 20 = 50.
    EXPECT_NEAR(s.z, 30 - p.x, 1e-3f);
    const Vec3 back = cam_->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::distance(back, p), 0.f, 1e-3f) << p.x << "," << p.y << "," << p.z;
  }
}

TEST_F(SideCamera, PlusZIsScreenRightAndPlusYIsScreenUp) {
  const Vec3 c = cam_->WorldToScreenPoint({0, 5, 0});
  EXPECT_NEAR(c.x, 640, 1e-2f);
  EXPECT_NEAR(c.y, 360, 1e-2f);
  EXPECT_GT(cam_->WorldToScreenPoint({0, 5, 5}).x, c.x + 10);
  EXPECT_GT(cam_->WorldToScreenPoint({0, 10, 0}).y, c.y + 10);
  // A point behind the camera reports negative depth.
  EXPECT_LT(cam_->WorldToScreenPoint({40, 5, 0}).z, 0);
}

TEST_F(SideCamera, ViewportEdgesMatchTheFieldOfView) {
  // The top edge at distance d is d * tan(fov / 2) above the axis.
  const Vec3 top = cam_->ViewportToWorldPoint({0.5f, 1.f, 30.f});
  // A half angle of 30 degrees means a vertical field of view of 60: 30 * 0.577 = 17.3 above the
  // axis.
  EXPECT_NEAR(top.y - 5.f, 30.f * std::tan(30.f * math::kDeg2Rad), 1e-3f);
  const Vec3 right = cam_->ViewportToWorldPoint({1.f, 0.5f, 30.f});
  EXPECT_NEAR(right.z, 30.f * std::tan(30.f * math::kDeg2Rad) * 1280.f / 720.f, 1e-3f);
}

TEST_F(SideCamera, RaysPassThroughTheProjectedPoint) {
  const Vec3 p(-4, 9, 7);
  const Vec3 s = cam_->WorldToScreenPoint(p);
  for (const ViewRay& r : {cam_->ScreenPointToRay({s.x, s.y}),
                           cam_->ViewportPointToRay({s.x / 1280.f, s.y / 720.f})}) {
    EXPECT_NEAR(glm::length(r.direction), 1.f, 1e-5f);
    // The direction has unit length, so t picks the point of the ray nearest to p, and the
    // distance below is the ray's miss.
    const float t = glm::dot(p - r.origin, r.direction);
    EXPECT_NEAR(glm::distance(r.GetPoint(t), p), 0.f, 1e-3f);
  }
}

TEST_F(SideCamera, OrthographicRoundTripAndScreenSizeChanges) {
  cam_->orthographic = true;
  cam_->orthographicSize = 8;
  Screen::SetSize(800, 600);
  const Vec3 p(0, 9, -4);
  const Vec3 s = cam_->WorldToScreenPoint(p);
  // orthographicSize is half the visible height: y = 9 is 4 above the camera, half of 8, so it
  // lands at 300 + 150 = 450.
  EXPECT_NEAR(s.y, 300 + 4.f / 8.f * 300, 1e-2f);
  EXPECT_NEAR(glm::distance(cam_->ScreenToWorldPoint(s), p), 0.f, 1e-3f);
  EXPECT_EQ(cam_->PixelWidth(), 800);
  Screen::SetSize(1280, 720);
}

TEST_F(SideCamera, MainPrefersTheTaggedEnabledCamera) {
  Camera* other = world_.CreateObject("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world_), cam_);
  cam_->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world_), other);
  World elsewhere;
  EXPECT_EQ(Camera::Main(elsewhere), nullptr);
}

}  // namespace
}  // namespace engine
