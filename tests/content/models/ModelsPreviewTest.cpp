// Every model in one lit scene, seen the way the game sees it (camera at +X looking toward -X),
// rendered offscreen: checks that the models show up where they stand, and writes the frames to
// /tmp/propwash_models.png and /tmp/propwash_plane_<id>.png for a look.
#include <gtest/gtest.h>

#include <string>

#include "content/Models.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/support/PreviewScene.h"

namespace {

using namespace engine;

float Luma(const Vec4& c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; }

class ModelsPreview : public fixture::PreviewScene {
 protected:
  void SetUp() override {
    PreviewScene::SetUp();
    Random::Seed(5);
  }

  SceneObject* Place(const SceneObject& tpl, const Vec3& at, const Vec3& scale = Vec3(1), float yaw = 0) {
    SceneObject* o = world_.Instantiate(tpl, at, math::Euler(0, yaw, 0));
    o->GetTransform().SetLocalScale(scale);
    return o;
  }

  // The valley floor, a chain of steps and platforms as the level generator lays them, with props.
  struct Column {
    float z, top;
  };
  std::vector<Column> BuildTerrain() {
    SceneObject* floor = scene_->CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -1, 300});
    floor->AddComponent<MeshRenderer>(MakeShared(Primitives::Box({200, 2, 1400})),
                                      MakeMaterial(Vec4(0.36f, 0.5f, 0.3f, 1)));
    terrain_ = content::TerrainMaterial();
    const MaterialPtr& terrain = terrain_;
    SceneObject* platform = world_.CreateTemplate("Platform");
    content::BuildPlatformVisual(world_, platform, terrain);
    SceneObject* front = world_.CreateTemplate("Front");
    content::BuildFrontVisual(world_, front, terrain);
    SceneObject* side = world_.CreateTemplate("Side");
    content::BuildSideVisual(world_, side, terrain);
    std::vector<SceneObject*> props;
    for (int v = 0; v < content::kTreeVariants; ++v) props.push_back(content::BuildTree(world_, nullptr, v));
    std::vector<SceneObject*> low;
    for (int v = 0; v < content::kBushVariants; ++v) low.push_back(content::BuildBush(world_, nullptr, v));
    for (int v = 0; v < content::kRockVariants; ++v) low.push_back(content::BuildRock(world_, nullptr, v));

    const int rows[] = {1, 2, 2, 1, 3};
    Vec3 socket(0, 0, -58);
    auto step = [&](int h) {  // up for h > 0, down for h < 0; level neighbours just touch
      if (h == 0) return;
      if (h > 0) {
        Place(*side, socket, {1, float(h), 1});
      } else {
        Place(*side, socket + Vec3(0, 5.f * float(h), 4), {1, float(-h), -1});
      }
      socket += Vec3(0, 5.f * float(h), 4);
    };
    std::vector<Column> columns;
    int prev = 0;
    int i = 0;
    for (int r : rows) {
      step(r - prev);
      prev = r;
      const Vec3 at = socket + Vec3(0, 0, 10);
      Place(*platform, at);
      Place(*front, at + Vec3(0, -0.2f * float(r), 0), {-1, float(r), 1 + 0.005f * float(r)});
      columns.push_back({at.z, at.y});
      for (int k = 0; k < 3; ++k)
        Place(*props[size_t(i * 3 + k) % props.size()], at + Vec3(-5.f - 3.f * float(k), 0, -6.f + 6.f * float(k)),
              Vec3(1), Random::Range(0.f, 360.f));
      Place(*low[size_t(i) % low.size()], at + Vec3(9, 0, 3), Vec3(1), Random::Range(0.f, 360.f));
      Place(*low[size_t(i + 2) % low.size()], at + Vec3(9, 0, -5), Vec3(1), Random::Range(0.f, 360.f));
      socket += Vec3(0, 0, 20);
      ++i;
    }
    step(-prev);
    return columns;
  }

  MaterialPtr terrain_;
};

struct Flyer {
  std::string name;
  SceneObject* object;
};

// Pixels in a box around `centre` that changed between two frames.
int Changed(const Image& a, const Image& b, glm::ivec2 centre, int halfW, int halfH) {
  int n = 0;
  for (int y = std::max(0, centre.y - halfH); y < std::min(a.height, centre.y + halfH); ++y)
    for (int x = std::max(0, centre.x - halfW); x < std::min(a.width, centre.x + halfW); ++x)
      if (glm::length(Vec3(a.At(x, y) - b.At(x, y))) > 0.08f) ++n;
  return n;
}

TEST_F(ModelsPreview, EveryModelShowsUpInTheSideView) {
  const std::vector<Column> columns = BuildTerrain();
  SceneObject* backdropTpl = content::BuildBackdrop(world_, world_.CreateTemplate("Backdrop"));
  SceneObject* backdrop = world_.Instantiate(*backdropTpl);

  std::vector<Flyer> planes;
  for (int id = 1; id <= 4; ++id) {
    SceneObject* tpl = world_.CreateTemplate("Player");
    content::BuildPlayerPlaneModel(world_, tpl, id);
    planes.push_back({"player " + std::to_string(id), Place(*tpl, {0, 34, -40.f + 24.f * float(id - 1)})});
  }
  for (int v = 0; v < content::kEnemyPlaneVariants; ++v) {
    SceneObject* tpl = world_.CreateTemplate("Enemy");
    content::BuildEnemyPlaneModel(world_, tpl, v);
    // Enemies fly at the player: their -X side faces the camera.
    planes.push_back({"enemy " + std::to_string(v), Place(*tpl, {0, 47, -28.f + 26.f * float(v)}, Vec3(1), 180)});
  }
  planes[1].object->GetTransform().SetRotation(math::Euler(-8, 0, 10));  // climbing and banked

  Look({78, 30, 8}, 8, 50);
  const Image all = Draw();
  ASSERT_TRUE(renderer_->Ready()) << renderer_->LastError();
  ASSERT_TRUE(WritePng("/tmp/propwash_models.png", all));

  // Sky at the top, over the distant hills.
  for (int x = 20; x < kWidth; x += 180) {
    const Vec4 c = all.At(x, 3);
    EXPECT_GT(c.z, c.x + 0.1f) << "sky at x=" << x;
  }
  // Cliff faces are earth and rock (red over blue); the tops are fields.
  for (const Column& c : columns) {
    const glm::ivec2 face = Pixel({15, c.top - 2.5f, c.z + 2});
    const Vec4 f = all.At(face.x, face.y);
    EXPECT_GT(f.x, f.z + 0.05f) << "cliff at z=" << c.z;
    const glm::ivec2 top = Pixel({-4, c.top, c.z + 8});
    const Vec4 t = all.At(top.x, top.y);
    EXPECT_GT(t.y, t.z + 0.05f) << "field at z=" << c.z;
  }

  // A closer look at the steps in every season, for the eye; the tops must change with the atlas.
  Look({48, 20, 10}, 10, 45);
  const auto seasons = content::TerrainTextures();
  std::vector<Vec4> tops;
  for (size_t i = 0; i < seasons.size(); ++i) {
    terrain_->SetTexture(seasons[i]);
    const Image im = Draw();
    ASSERT_TRUE(WritePng("/tmp/propwash_terrain_" + std::to_string(i) + ".png", im));
    const glm::ivec2 p = Pixel({-4, columns[3].top, columns[3].z + 8});
    tops.push_back(im.At(p.x, p.y));
  }
  for (size_t i = 1; i < tops.size(); ++i) EXPECT_GT(glm::length(Vec3(tops[i] - tops[0])), 0.1f) << "season " << i;
  terrain_->SetTexture(seasons[0]);
  Look({78, 30, 8}, 8, 50);

  // Hide the planes, the props and the backdrop: each must have covered its own patch of screen.
  for (const Flyer& p : planes) p.object->SetActive(false);
  const Image noPlanes = Draw();
  for (const Flyer& p : planes) {
    const int n = Changed(all, noPlanes, Pixel(p.object->GetTransform().Position()), 50, 25);
    EXPECT_GT(n, 500) << p.name;
  }
  backdrop->SetActive(false);
  const Image noBackdrop = Draw();
  EXPECT_GT(Changed(noPlanes, noBackdrop, {kWidth / 2, kHeight / 3}, kWidth / 2, kHeight / 3), 20000);

  const RenderStats& stats = renderer_->Stats();
  EXPECT_LT(stats.batches, 60) << "shared meshes and materials should batch";
}

TEST_F(ModelsPreview, PlanesCloseUpFromTheSide) {
  struct Shot {
    std::string path;
    bool player;
    int id;
  };
  std::vector<Shot> shots;
  for (int id = 1; id <= 4; ++id) shots.push_back({"/tmp/propwash_plane_" + std::to_string(id) + ".png", true, id});
  for (int v = 0; v < content::kEnemyPlaneVariants; ++v)
    shots.push_back({"/tmp/propwash_enemy_" + std::to_string(v) + ".png", false, v});
  float y = 0;
  for (const Shot& s : shots) {
    SceneObject* tpl = world_.CreateTemplate("Plane");
    if (s.player) content::BuildPlayerPlaneModel(world_, tpl, s.id);
    else content::BuildEnemyPlaneModel(world_, tpl, s.id);
    y += 12;
    SceneObject* plane = Place(*tpl, {0, y, 0});
    Look({15, y + 1.6f, 0.2f}, 6, s.player ? 34 : 40);
    const Image im = Draw();
    ASSERT_TRUE(WritePng(s.path, im));
    // The plane fills the middle of the frame with lit, varied colour; the corners stay sky.
    int covered = 0;
    float lo = 1, hi = 0;
    const Vec4 sky = im.At(4, 4);
    for (int py = kHeight / 4; py < kHeight * 3 / 4; py += 4)
      for (int px = kWidth / 6; px < kWidth * 5 / 6; px += 4) {
        const Vec4 c = im.At(px, py);
        if (glm::length(Vec3(c - sky)) > 0.15f) ++covered;
        lo = std::min(lo, Luma(c));
        hi = std::max(hi, Luma(c));
      }
    EXPECT_GT(covered, 2500) << s.path;
    EXPECT_GT(hi - lo, 0.4f) << s.path;
    EXPECT_GT(sky.z, sky.x) << s.path;
    plane->SetActive(false);
  }
}

}  // namespace
