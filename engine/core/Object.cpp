/*
 * Gives each Object a slot in one shared table and turns a (slot, generation) pair back into a
 * pointer, or into null once that object is gone. Constructors take a slot, and the destructor
 * retires it for reuse. Separately, a set of handle addresses is filled between BeginTracking and
 * EndTracking.
 */
#include "engine/core/Object.h"

#include <unordered_set>

namespace engine {
namespace {

struct Entry {
  Object* obj = nullptr;
  uint32_t gen = 1;
};

// Slot 0 is reserved for "no object".
struct Table {
  std::vector<Entry> entries{Entry{}};
  std::vector<uint32_t> free;
  size_t live = 0;
};

Table& table() {
  static Table t;
  return t;
}

std::unordered_set<void*>* g_tracked = nullptr;
std::unordered_set<void*> g_trackedStorage;

void Acquire(Object* o, uint32_t& slot, uint32_t& gen) {
  Table& t = table();
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
  } else {
    slot = static_cast<uint32_t>(t.entries.size());
    t.entries.push_back(Entry{});
  }
  t.entries[slot].obj = o;
  gen = t.entries[slot].gen;
  ++t.live;
}

}  // namespace

Object::Object() { Acquire(this, slot_, gen_); }
Object::Object(const Object&) { Acquire(this, slot_, gen_); }
// Nothing is copied: slot and generation belong to this object's address, not to its value.
Object& Object::operator=(const Object&) { return *this; }

Object::~Object() {
  Table& t = table();
  Entry& e = t.entries[slot_];
  e.obj = nullptr;
  // Outdates handles already given out: if (5, 1) dies, slot 5 is next issued as (5, 2), and
  // resolving (5, 1) yields null.
  ++e.gen;
  t.free.push_back(slot_);
  --t.live;
}

namespace handles {

Object* Resolve(uint32_t slot, uint32_t gen) {
  const Table& t = table();
  if (slot >= t.entries.size()) return nullptr;
  const Entry& e = t.entries[slot];
  return e.gen == gen ? e.obj : nullptr;
}

size_t LiveCount() { return table().live; }

void BeginTracking() {
  g_trackedStorage.clear();
  g_tracked = &g_trackedStorage;
}

std::vector<void*> EndTracking() {
  std::vector<void*> out(g_trackedStorage.begin(), g_trackedStorage.end());
  g_tracked = nullptr;
  g_trackedStorage.clear();
  return out;
}

// Requires Tracking() to be true, since g_tracked is null outside a tracking span.
void TrackRef(void* ref) { g_tracked->insert(ref); }
void UntrackRef(void* ref) { g_tracked->erase(ref); }
bool Tracking() { return g_tracked != nullptr; }

}  // namespace handles
}  // namespace engine
