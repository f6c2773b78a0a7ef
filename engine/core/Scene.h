#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class World;

enum class SceneKind { Build, Persistent, Templates };

// A scene owns its root objects. Build scenes are addressed by build index; the persistent scene
// holds objects kept across loads; the template scene holds inactive trees to clone from.
class Scene {
 public:
  Scene(World& world, int buildIndex, std::string name, SceneKind kind);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  World& GetWorld() const { return *world_; }
  int BuildIndex() const { return buildIndex_; }
  const std::string& Name() const { return name_; }
  SceneKind Kind() const { return kind_; }
  // Live scenes run lifecycle callbacks; a scene under construction or the template scene does not.
  bool IsLive() const { return live_; }

  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  std::vector<SceneObject*> RootObjects() const;
  size_t RootCount() const { return roots_.size(); }
  // First root object with the name, or nullptr.
  SceneObject* FindRoot(const std::string& name) const;

 private:
  friend class World;
  friend class Transform;
  friend class SceneObject;

  World* world_;
  int buildIndex_;
  std::string name_;
  SceneKind kind_;
  bool live_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
