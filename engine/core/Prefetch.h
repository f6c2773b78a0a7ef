#pragma once
// Asks the cache for memory a loop is about to touch. Objects live wherever they were allocated, so
// a pass over hundreds of them otherwise waits on each one in turn.
#include <cstddef>

namespace engine {

inline void PrefetchBytes(const void* p, size_t bytes) {
  const char* at = static_cast<const char*>(p);
  for (size_t i = 0; i < bytes; i += 64) __builtin_prefetch(at + i);
}

}  // namespace engine
