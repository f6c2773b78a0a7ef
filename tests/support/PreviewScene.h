#pragma once
// A lit scene rendered offscreen at 1280x720 and seen the way the game sees it (camera on the +X
// side looking toward -X), for tests that check models by their pixels. Only for tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace fixture {

class PreviewScene : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1280, kHeight = 720;

  void SetUp() override {
    using namespace engine;
    std::string error;
    window_ = Window::Open({.title = "preview", .width = kWidth, .height = kHeight, .vsync = false}, &error);
    ASSERT_TRUE(window_) << error;
    Screen::SetSize(window_->DrawableWidth(), window_->DrawableHeight());
    renderer_ = &world_.AddSubsystem<Renderer>();
    scene_ = &world_.CreateEmptyScene("Preview");
    SceneObject* sun = scene_->CreateObject("Sun");
    sun->GetTransform().SetForward(glm::normalize(Vec3(-0.5f, -0.75f, 0.45f)));  // as in the level scene
    sun->AddComponent<DirectionalLight>()->intensity = 1.05f;
    SceneObject* camObj = scene_->CreateObject("Camera");
    camObj->SetTag("MainCamera");
    camera_ = camObj->AddComponent<Camera>();
    camera_->farClip = 2000;
  }
  void TearDown() override {
    if (renderer_) renderer_->ReleaseGpu();
  }

  void Look(const engine::Vec3& from, float pitch, float fov) {
    camera_->GetTransform().SetPosition(from);
    camera_->GetTransform().SetRotation(engine::math::Euler(pitch, -90, 0));
    camera_->fieldOfView = fov;
  }
  engine::Image Draw() {
    world_.SetHeadless(false);
    world_.Step(1.f / 60.f);
    return window_->ReadPixels();
  }
  // Screen pixel (top row first) of a world point.
  glm::ivec2 Pixel(const engine::Vec3& p) const {
    const engine::Vec3 s = camera_->WorldToScreenPoint(p);
    return {int(s.x), kHeight - 1 - int(s.y)};
  }

  std::unique_ptr<engine::Window> window_;
  engine::World world_;
  engine::Scene* scene_ = nullptr;
  engine::Renderer* renderer_ = nullptr;
  engine::Camera* camera_ = nullptr;
};

}  // namespace fixture
