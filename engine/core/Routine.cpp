/*
 * Logs an exception that escapes a routine and swallows it, so the coroutine finishes normally
 * instead of throwing into its resumer.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"

namespace engine {
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown exception");
  }
}
}  // namespace engine
