/*
 * Finds the objects a ray may touch through a hash table of grid cells. Place files an object's
 * bounds in the cells they overlap, or in one list beside the cells when they are too large or too
 * far out, and notes in the object's GridSlot where it went. Remove, Regroup and later Place calls
 * find the entries again through that slot, so it must keep its address while placed. Walk steps a
 * ray from cell to cell and passes the entries it meets to Visit, which tests and reports them.
 */
#include "engine/physics/RayGrid.h"

#include <cmath>
#include <cstdlib>

namespace engine::physics_detail {

namespace {
constexpr uint64_t kEmpty = ~uint64_t(0);
// Past this the floats of a bounds or a ray are coarser than the cells' padding; such objects are
// tested by every ray and such rays walk the trees.
constexpr double kFar = 1e5;
// Bounds are widened by this before finding their cells, so an object that a ray only grazes at a
// cell's edge is found from either side.
constexpr double kPad = 0.05;
// Makes negative cell numbers positive so that each fits 21 bits of the key. Bounds within kFar
// give cells from -6251 to 6250, far inside the bias.
constexpr int kBias = 1 << 20;

// The three fields fill 63 bits, so the top bit stays clear and no key equals kEmpty.
uint64_t Key(int x, int y, int z) {
  return (uint64_t(uint32_t(x + kBias)) << 42) | (uint64_t(uint32_t(y + kBias)) << 21) | uint64_t(uint32_t(z + kBias));
}

// Takes the product's upper half, since its low bits depend only on the key's low bits, mostly z.
// The mask needs a table size that is a power of two.
size_t Bucket(uint64_t key, size_t mask) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

int CellOf(double v) { return int(std::floor(v / double(RayGrid::kCell))); }

// The cell range of some bounds; false when they are too large or too far out for the cells.
bool Range(const btVector3 bounds[2], int32_t lo[3], int32_t hi[3]) {
  long span = 1;
  for (int i = 0; i < 3; ++i) {
    const double a = bounds[0][i], b = bounds[1][i];
    if (!(a >= -kFar && b <= kFar && a <= b)) return false;  // NaN fails too
    lo[i] = CellOf(a - kPad);
    hi[i] = CellOf(b + kPad);
    span *= hi[i] - lo[i] + 1;
  }
  return span <= RayGrid::kMaxSpan;
}
}  // namespace

// Probes linearly until it meets the key or a free slot; Get keeps half the table free, so the
// loop ends. The pointer holds only until Get adds a cell, which may move cells_.
RayGrid::Cell* RayGrid::Find(int x, int y, int z) {
  if (keys_.empty()) return nullptr;
  const uint64_t key = Key(x, y, z);
  const size_t mask = keys_.size() - 1;
  for (size_t i = Bucket(key, mask);; i = (i + 1) & mask) {
    if (keys_[i] == key) return &cells_[index_[i]];
    if (keys_[i] == kEmpty) return nullptr;
  }
}

void RayGrid::Grow() {
  std::vector<uint64_t> keys(keys_.empty() ? 256 : keys_.size() * 2, kEmpty);
  std::vector<uint32_t> index(keys.size());
  const size_t mask = keys.size() - 1;
  // Keys are filed anew because the wider mask changes their buckets; cell numbers are copied, so
  // cells_ stays as it is.
  for (size_t j = 0; j < keys_.size(); ++j) {
    if (keys_[j] == kEmpty) continue;
    size_t i = Bucket(keys_[j], mask);
    while (keys[i] != kEmpty) i = (i + 1) & mask;
    keys[i] = keys_[j];
    index[i] = index_[j];
  }
  keys_.swap(keys);
  index_.swap(index);
}

RayGrid::Cell& RayGrid::Get(int x, int y, int z) {
  if (Cell* c = Find(x, y, z)) return *c;
  // Comes before the bucket is computed, as Grow changes the mask. 256 keys take 128 cells; the
  // 129th gives 258 > 256 and doubles the table.
  if (2 * (cells_.size() + 1) > keys_.size()) Grow();
  const uint64_t key = Key(x, y, z);
  const size_t mask = keys_.size() - 1;
  size_t i = Bucket(key, mask);
  while (keys_[i] != kEmpty) i = (i + 1) & mask;
  keys_[i] = key;
  index_[i] = uint32_t(cells_.size());
  return cells_.emplace_back();
}

namespace {
bool SameRange(const GridSlot& s, const int32_t lo[3], const int32_t hi[3]) {
  for (int i = 0; i < 3; ++i)
    if (s.lo[i] != lo[i] || s.hi[i] != hi[i]) return false;
  return true;
}

template <class F>
void ForCells(const int32_t lo[3], const int32_t hi[3], F&& f) {
  for (int x = lo[0]; x <= hi[0]; ++x)
    for (int y = lo[1]; y <= hi[1]; ++y)
      for (int z = lo[2]; z <= hi[2]; ++z) f(x, y, z);
}
}  // namespace

void RayGrid::Hold(Entry& e, const btBroadphaseProxy& bp, const GridSlot& slot) {
  for (int i = 0; i < 3; ++i) {
    e.lo[i] = slot.held[0][i];
    e.hi[i] = slot.held[1][i];
  }
  e.group = uint32_t(bp.m_collisionFilterGroup);
  e.bp = &bp;
}

template <class F>
void RayGrid::ForEntries(const btBroadphaseProxy& bp, const GridSlot& slot, F&& f) {
  auto in = [&](Cell& cell) {
    // Stops at the first match: an object has one entry per cell, and Remove's callback shrinks
    // the cell being searched.
    for (size_t i = 0; i < cell.size(); ++i)
      if (cell[i].bp == &bp) return f(cell, i);
  };
  if (slot.where == GridSlot::Where::Big) in(big_);
  if (slot.where == GridSlot::Where::Cells) ForCells(slot.lo, slot.hi, [&](int x, int y, int z) { in(*Find(x, y, z)); });
}

void RayGrid::Place(const btBroadphaseProxy& bp, GridSlot& slot) {
  const btVector3& lo = bp.m_aabbMin;
  const btVector3& hi = bp.m_aabbMax;
  if (slot.where != GridSlot::Where::None && slot.held[0].x() <= lo.x() && slot.held[0].y() <= lo.y() &&
      slot.held[0].z() <= lo.z() && hi.x() <= slot.held[1].x() && hi.y() <= slot.held[1].y() && hi.z() <= slot.held[1].z())
    return;  // moved within the room it was given
  // Placed the first time it is held tight: most objects never move.
  const btScalar room = slot.where == GridSlot::Where::None ? 0 : kRoom;
  const GridSlot before = slot;
  slot.held[0] = lo - btVector3(room, room, room);
  slot.held[1] = hi + btVector3(room, room, room);
  // Kept apart from slot.lo and slot.hi, which Remove still needs to find the old cells.
  int32_t clo[3], chi[3];
  const bool fits = Range(slot.held, clo, chi);
  if ((!fits && before.where == GridSlot::Where::Big) ||
      (fits && before.where == GridSlot::Where::Cells && SameRange(before, clo, chi))) {
    ForEntries(bp, before, [&](Cell& cell, size_t i) { Hold(cell[i], bp, slot); });
    return;
  }
  Remove(bp, slot);
  Entry entry{};
  Hold(entry, bp, slot);
  if (!fits) {
    big_.push_back(entry);
    slot.where = GridSlot::Where::Big;
    return;
  }
  // An object in a single cell cannot be met twice in a walk, so its entry needs no stamp check.
  if (clo[0] != chi[0] || clo[1] != chi[1] || clo[2] != chi[2]) entry.shared = &slot;
  ForCells(clo, chi, [&](int x, int y, int z) { Get(x, y, z).push_back(entry); });
  for (int i = 0; i < 3; ++i) {
    slot.lo[i] = clo[i];
    slot.hi[i] = chi[i];
  }
  slot.where = GridSlot::Where::Cells;
}

void RayGrid::Remove(const btBroadphaseProxy& bp, GridSlot& slot) {
  ForEntries(bp, slot, [](Cell& cell, size_t i) {
    cell[i] = cell.back();
    cell.pop_back();
  });
  slot.where = GridSlot::Where::None;
}

void RayGrid::Regroup(const btBroadphaseProxy& bp, const GridSlot& slot) {
  ForEntries(bp, slot, [&](Cell& cell, size_t i) { cell[i].group = uint32_t(bp.m_collisionFilterGroup); });
}

void RayGrid::Visit(const Cell& cell, const btVector3& from, uint32_t mask, btBroadphaseRayCallback& cb,
                    uint32_t stamp) {
  // The group and held bounds are read from the entry itself, before the proxy is touched. The
  // callback may shorten the ray for the next entry, but must not place or remove objects while
  // this loop runs.
  for (const Entry& e : cell) {
    if (!(e.group & mask)) continue;
    const btVector3 held[2] = {btVector3(e.lo[0], e.lo[1], e.lo[2]), btVector3(e.hi[0], e.hi[1], e.hi[2])};
    btScalar t = 1;
    if (!btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, held, t, 0, cb.m_lambda_max)) continue;
    const btVector3 exact[2] = {e.bp->m_aabbMin, e.bp->m_aabbMax};  // within the held bounds
    if (!btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, exact, t, 0, cb.m_lambda_max)) continue;
    if (e.shared) {
      if (e.shared->stamp == stamp) continue;
      e.shared->stamp = stamp;
    }
    cb.process(e.bp);
  }
}

bool RayGrid::Walk(const btVector3& from, const btVector3& dir, uint32_t mask, btBroadphaseRayCallback& cb) {
  const double length = cb.m_lambda_max;
  int cell[3], step[3];
  double tMax[3], tDelta[3];
  int cells = 1;
  for (int i = 0; i < 3; ++i) {
    const double o = from[i], d = dir[i], end = o + d * length;
    // Comes before CellOf, because converting a huge or NaN value to int is undefined.
    if (!(std::abs(o) <= kFar && std::abs(end) <= kFar)) return false;
    cell[i] = CellOf(o);
    // One cell plus the borders crossed on each axis. From x = 10 along +x for 40 units the cells
    // are 0 to 3, so 4: tMax starts at 6 and grows by 16, giving crossings at 6, 22 and 38, and 54
    // ends the walk.
    cells += std::abs(CellOf(end) - cell[i]);
    const double edge = double(cell[i]) * kCell;
    if (d > 0) {
      step[i] = 1;
      tMax[i] = (edge + kCell - o) / d;
      tDelta[i] = kCell / d;
    } else if (d < 0) {
      step[i] = -1;
      tMax[i] = (edge - o) / d;
      tDelta[i] = -kCell / d;
    } else {
      step[i] = 0;
      tMax[i] = tDelta[i] = HUGE_VAL;
    }
  }
  if (cells > kMaxCells) return false;
  if (++stamp_ == 0) {  // wrapped: no slot may still hold a stamp a coming walk will use
    for (Cell& c : cells_)
      for (Entry& e : c)
        if (e.shared) e.shared->stamp = 0;
    stamp_ = 1;
  }
  Visit(big_, from, mask, cb, stamp_);
  // Cell by cell along the ray; the count is a bound, rounding may shift a crossing by one.
  for (int n = 0; n < cells + 2; ++n) {
    if (const Cell* c = Find(cell[0], cell[1], cell[2])) Visit(*c, from, mask, cb, stamp_);
    const int a = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
    // Reads the ray's end again after Visit, so a hit nearer than the next border ends the walk.
    if (!(tMax[a] <= cb.m_lambda_max)) break;
    cell[a] += step[a];
    tMax[a] += tDelta[a];
  }
  return true;
}

}  // namespace engine::physics_detail
