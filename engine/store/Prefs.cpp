#include <atomic>

#include "engine/store/PreferenceStore.h"

namespace engine {
namespace {

std::atomic<PreferenceStore*> g_installed{nullptr};

// Deliberately leaked: static destructors elsewhere may still read prefs at exit.
PreferenceStore& Fallback() {
  static PreferenceStore* store = PreferenceStore::InMemory().release();
  return *store;
}

}  // namespace

void Prefs::Install(PreferenceStore* s) { g_installed.store(s, std::memory_order_release); }

PreferenceStore& Prefs::Get() {
  PreferenceStore* s = g_installed.load(std::memory_order_acquire);
  return s ? *s : Fallback();
}

bool Prefs::Installed() { return g_installed.load(std::memory_order_acquire) != nullptr; }

}  // namespace engine
