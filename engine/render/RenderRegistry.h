#pragma once
// Every active and enabled drawable, camera and light, so the renderer never walks the scene tree.
// Components add themselves in OnEnable and leave in OnDisable (swap-remove by stored index).
#include <cstddef>
#include <vector>

namespace engine {

class Camera;
class MeshRenderer;
class SpriteRenderer;
class LineRenderer;
class ParticleSystem;
class DirectionalLight;
class VirtualCamera;
class CameraBrain;

// Index into a registry list; a copied component starts unregistered.
struct RegistrySlot {
  int i = -1;
  RegistrySlot() = default;
  RegistrySlot(const RegistrySlot&) {}
  RegistrySlot& operator=(const RegistrySlot&) { return *this; }
};

struct RenderRegistry {
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> meshes;
  std::vector<SpriteRenderer*> sprites;
  std::vector<LineRenderer*> lines;
  std::vector<ParticleSystem*> particles;
  std::vector<DirectionalLight*> lights;
  std::vector<VirtualCamera*> virtualCameras;
  std::vector<CameraBrain*> brains;

  static RenderRegistry& Get();

  template <class T>
  void Add(T* c) {
    auto& list = ListFor(c);
    if (c->registryIndex_.i >= 0) return;
    c->registryIndex_.i = int(list.size());
    list.push_back(c);
  }
  template <class T>
  void Remove(T* c) {
    auto& list = ListFor(c);
    const int i = c->registryIndex_.i;
    if (i < 0 || i >= int(list.size()) || list[size_t(i)] != c) return;
    list[size_t(i)] = list.back();
    list[size_t(i)]->registryIndex_.i = i;
    list.pop_back();
    c->registryIndex_.i = -1;
  }

 private:
  std::vector<Camera*>& ListFor(Camera*) { return cameras; }
  std::vector<MeshRenderer*>& ListFor(MeshRenderer*) { return meshes; }
  std::vector<SpriteRenderer*>& ListFor(SpriteRenderer*) { return sprites; }
  std::vector<LineRenderer*>& ListFor(LineRenderer*) { return lines; }
  std::vector<ParticleSystem*>& ListFor(ParticleSystem*) { return particles; }
  std::vector<DirectionalLight*>& ListFor(DirectionalLight*) { return lights; }
  std::vector<VirtualCamera*>& ListFor(VirtualCamera*) { return virtualCameras; }
  std::vector<CameraBrain*>& ListFor(CameraBrain*) { return brains; }
};

}  // namespace engine
