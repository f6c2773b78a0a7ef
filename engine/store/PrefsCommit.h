#pragma once
// Commits the installed store's held writes once a frame, before anything of the new frame runs:
// whatever one frame wrote (a level end's level, coins and gems) becomes one transaction, one sync.
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"

namespace engine {

class PrefsCommit : public Subsystem {
 public:
  void FrameBegin(World&) override { Prefs::Get().Commit(); }
};

}  // namespace engine
