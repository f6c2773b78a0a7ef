#pragma once
// A uniform grid over the broadphase's objects, for ray queries. A ray visits the cells along its
// path, so what it costs follows what lies near it, not how many objects the level holds: Bullet's
// trees grow a level deeper with every doubling, and a short ray walks them from the root. Internal
// to the physics module.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

// Where one broadphase object sits in the grid; kept with the object.
struct GridSlot {
  enum class Where : uint8_t { None, Cells, Big };
  Where where = Where::None;
  int32_t lo[3] = {}, hi[3] = {};  // cell range, inclusive
  uint32_t stamp = 0;              // last walk that reported it
  btVector3 held[2];               // the bounds the cells hold: the object's, with room to move
};

class RayGrid {
 public:
  static constexpr float kCell = 16;   // metres: a gun's reach crosses a handful
  static constexpr int kMaxCells = 48;  // a longer walk is left to the trees
  static constexpr int kMaxSpan = 64;   // an object over more cells is tested by every ray instead
  // Room left around an object that moved, so that most moves leave the grid untouched.
  static constexpr float kRoom = 0.5f;

  RayGrid() = default;
  RayGrid(const RayGrid&) = delete;
  RayGrid& operator=(const RayGrid&) = delete;

  // After the object's bounds were set or changed.
  void Place(const btBroadphaseProxy& bp, GridSlot& slot);
  void Remove(const btBroadphaseProxy& bp, GridSlot& slot);
  // After the object's group word (its colliders' layer bits) changed.
  void Regroup(const btBroadphaseProxy& bp, const GridSlot& slot);

  // Hands the callback every object on the masked layers whose bounds the segment from `from` along
  // the callback's ray touches, nearer cells first, each once. The segment's end is read from the
  // callback before each cell, so a nearest-hit query that shortens it stops early. Returns false,
  // having visited nothing, when the segment crosses too many cells (or lies too far out) for a
  // walk to pay.
  bool Walk(const btVector3& from, const btVector3& dir, uint32_t mask, btBroadphaseRayCallback& cb);

 private:
  struct Entry {
    float lo[3], hi[3];  // the slot's held bounds
    uint32_t group;      // the object's group word: a ray for other layers passes it by here
    const btBroadphaseProxy* bp;
    GridSlot* shared;  // set when in more than one cell: a walk may meet it again
  };
  using Cell = std::vector<Entry>;

  Cell* Find(int x, int y, int z);
  Cell& Get(int x, int y, int z);
  void Grow();
  static void Visit(const Cell& cell, const btVector3& from, uint32_t mask, btBroadphaseRayCallback& cb,
                    uint32_t stamp);
  static void Hold(Entry& e, const btBroadphaseProxy& bp, const GridSlot& slot);
  template <class F>
  void ForEntries(const btBroadphaseProxy& bp, const GridSlot& slot, F&& f);

  std::vector<uint64_t> keys_;   // open addressing; kEmpty marks a free slot
  std::vector<uint32_t> index_;  // into cells_, beside keys_
  std::vector<Cell> cells_;      // an emptied cell stays: a level has few, and things come back
  Cell big_;                     // objects too large for the cells
  uint32_t stamp_ = 0;
};

}  // namespace engine::physics_detail
