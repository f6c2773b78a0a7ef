// Shared materials versus per-renderer copies, and the transparency switch.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

// Checks how materials are shared, copied and merged. Two renderers start on one material and one
// mesh; GetMaterial gives a renderer its own copy on first use, while DrawMaterial reports what it
// would draw with, shared or own. The Material tests cover the transparency switch and property
// names that reach the same value. The last test merges the parts under a root into one renderer
// per material.
class Renderers : public ::testing::Test {
 protected:
  void SetUp() override {
    shared_ = MakeMaterial(Vec4(1, 1, 1, 1));
    mesh_ = MakeShared(Primitives::Box());
    world_.CreateEmptyScene();
    a_ = world_.CreateObject("A")->AddComponent<MeshRenderer>(mesh_, shared_);
    b_ = world_.CreateObject("B")->AddComponent<MeshRenderer>(mesh_, shared_);
  }
  World world_;
  MaterialPtr shared_;
  MeshPtr mesh_;
  MeshRenderer* a_ = nullptr;
  MeshRenderer* b_ = nullptr;
};

TEST_F(Renderers, ColourOnOneRendererDoesNotReachTheOthers) {
  a_->GetMaterial()->SetColor(Vec4(0, 0, 0, 1));
  EXPECT_EQ(a_->DrawMaterial()->GetColor(), Vec4(0, 0, 0, 1));
  EXPECT_EQ(b_->DrawMaterial()->GetColor(), Vec4(1));
  EXPECT_EQ(shared_->GetColor(), Vec4(1));
  EXPECT_TRUE(a_->HasOwnMaterial());
  EXPECT_FALSE(b_->HasOwnMaterial());
  // The copy is made once; later writes go to the same copy.
  Material* own = a_->GetMaterial();
  EXPECT_EQ(a_->GetMaterial(), own);
}

TEST_F(Renderers, WritingTheSharedMaterialChangesEveryRendererStillUsingIt) {
  a_->GetMaterial();  // a has its own copy now
  shared_->SetTexture(Textures::White());
  EXPECT_EQ(b_->DrawMaterial()->GetTexture(), Textures::White());
  EXPECT_EQ(a_->DrawMaterial()->GetTexture(), nullptr);
  // Assigning a shared material drops the private copy, so the renderer follows later changes to
  // shared_ again.
  a_->SetSharedMaterial(shared_);
  EXPECT_FALSE(a_->HasOwnMaterial());
  EXPECT_EQ(a_->DrawMaterial(), shared_.get());
}

TEST_F(Renderers, ACloneOfARendererWithItsOwnCopyGetsAnotherCopyOnWrite) {
  a_->GetMaterial()->SetColor(Vec4(1, 0, 0, 1));
  SceneObject* clone = world_.Instantiate(a_->GetObject());
  auto* c = clone->GetComponent<MeshRenderer>();
  EXPECT_EQ(c->DrawMaterial()->GetColor(), Vec4(1, 0, 0, 1));
  // The clone starts out red like its source. If both held the same private copy, this write would
  // turn the original green as well.
  c->GetMaterial()->SetColor(Vec4(0, 1, 0, 1));
  EXPECT_EQ(a_->DrawMaterial()->GetColor(), Vec4(1, 0, 0, 1));
  EXPECT_EQ(c->DrawMaterial()->GetColor(), Vec4(0, 1, 0, 1));
}

TEST(Material, TransparencySwitchSetsAndRestoresEveryProperty) {
  Material m;
  SetSurfaceTransparent(m, true);
  EXPECT_EQ(m.GetFloat("_Surface"), 1.f);
  EXPECT_EQ(m.GetFloat("_ZWrite"), 0.f);
  EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
  EXPECT_EQ(m.GetInt("_DstBlend"), 10);
  EXPECT_EQ(m.renderQueue, 3000);
  EXPECT_TRUE(m.IsKeywordEnabled("_SURFACE_TYPE_TRANSPARENT"));
  EXPECT_TRUE(m.IsTransparent());
  EXPECT_FALSE(m.ZWrite());
  // The same material is switched back, so a property that the opaque branch forgot to reset would
  // still hold its transparent value here.
  SetSurfaceTransparent(m, false);
  EXPECT_EQ(m.GetFloat("_Surface"), 0.f);
  EXPECT_EQ(m.GetFloat("_ZWrite"), 1.f);
  EXPECT_EQ(m.GetInt("_SrcBlend"), 1);
  EXPECT_EQ(m.GetInt("_DstBlend"), 0);
  EXPECT_EQ(m.renderQueue, 2000);
  EXPECT_FALSE(m.IsKeywordEnabled("_SURFACE_TYPE_TRANSPARENT"));
  EXPECT_FALSE(m.IsTransparent());
}

TEST(Material, ColourAndTextureNamesHaveTheirOldAliases) {
  Material m;
  // Each value is written under one name and read under the other, which works only if both names
  // lead to one stored property.
  m.SetColor("_Color", Vec4(0.5f));
  EXPECT_EQ(m.GetColor("_BaseColor"), Vec4(0.5f));
  auto t = Textures::Checker(8, 2, Vec4(1), Vec4(0));
  m.SetTexture("_MainTex", t);
  EXPECT_EQ(m.GetTexture("_BaseMap"), t);
  m.SetFloat("_Smoothness", 0.8f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness"), 0.8f);
  EXPECT_FALSE(m.HasProperty("_Missing"));
  // An absent property reads as 0 without failing, so only HasProperty can tell it from a stored
  // zero.
  EXPECT_EQ(m.GetFloat("_Missing"), 0.f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(StaticCombine, OneRendererPerMaterialInPlaceOfTheOriginals) {
  World world;
  world.CreateEmptyScene();
  SceneObject* root = world.CreateObject("Scenery");
  root->GetTransform().SetPosition({0, 0, 100});
  auto box = MakeShared(Primitives::Box());
  auto a = MakeMaterial(Vec4(1, 0, 0, 1)), b = MakeMaterial(Vec4(0, 1, 0, 1));
  std::vector<MeshRenderer*> parts;
  for (int i = 0; i < 6; ++i) {
    SceneObject* o = world.CreateObject("Part", root);
    o->GetTransform().SetLocalPosition({0, 0, float(i) * 2});
    // Part 1 is mirrored in z, so the merge also has to cope with a negative scale.
    o->GetTransform().SetLocalScale({1, 1, i == 1 ? -1.f : 1.f});
    // Even parts use a (0, 2, 4) and odd parts use b (1, 3, 5).
    parts.push_back(o->AddComponent<MeshRenderer>(box, i % 2 ? b : a));
  }
  parts[5]->SetEnabled(false);  // hidden parts stay out of the merge
  EXPECT_EQ(CombineStaticMeshes(*root), 2);
  // The loop stops before part 5, which the test itself disabled; the other five must have been
  // switched off by the merge.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(parts[size_t(i)]->Enabled());

  std::vector<MeshRenderer*> combined;
  // rfind with start position 0 matches only at the beginning, so this is a prefix test on the
  // name.
  for (const auto& child : root->Children())
    if (child->Name().rfind("Combined", 0) == 0) combined.push_back(child->GetComponent<MeshRenderer>());
  ASSERT_EQ(combined.size(), 2u);
  // The checks by index rely on child order: the renderer for a, the material met first, has to
  // come before the one for b.
  EXPECT_EQ(combined[0]->SharedMaterial(), a);
  EXPECT_EQ(combined[1]->SharedMaterial(), b);
  EXPECT_EQ(combined[0]->mesh->TriangleCount(), 3u * 12u);
  EXPECT_EQ(combined[1]->mesh->TriangleCount(), 2u * 12u);  // the disabled one is left out
  // Mesh space is the root's: b's parts at local z 2 and 6 span z 1.5..6.5.
  EXPECT_FLOAT_EQ(combined[1]->mesh->GetBounds().min.z, 1.5f);
  EXPECT_FLOAT_EQ(combined[1]->mesh->GetBounds().max.z, 6.5f);
  // The root's offset of 100 must come from the transform alone; baked into the vertices too, it
  // would count twice.
  EXPECT_FLOAT_EQ(combined[1]->GetTransform().Position().z, 100.f);
}

}  // namespace
}  // namespace engine
