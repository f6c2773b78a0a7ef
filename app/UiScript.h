#pragma once
// --ui-script: timed steps that drive the screens the way a finger does. Every pointer step goes
// through the UI event system as pointer events at the widget's place on screen, so covering
// panels, raycast targets, canvas groups and interactable states count as they do for a player.
//
//   wait S              S seconds of game time (unscaled: a paused game still counts)
//   await PATH          until the object is there and shown (the run's own limits still hold)
//   click PATH          down and up on the middle of the object (a second finger while one is held)
//   down PATH           press there and hold
//   move PATH | dx dy   move the held finger to the object, or by dx dy pixels (+y up)
//   up                  lift the finger where it is
//   drag PATH PATH      press, slide to the second object over a few frames, lift
//   drag PATH dx dy     the same, by dx dy pixels
//   slider PATH V       tap the slider's track where its value is V
//   type PATH TEXT      tap the field, then type TEXT
//   key NAME            press and release a key (Enter, Escape, Left, A, F3, …)
//   dump                print {"ui": {...}} (see engine/ui/UiDump.h)
//   prefs               print {"prefs": {...}}, the store as the game holds it at that moment
//   quit                end the run
// Blank lines and lines starting with # are skipped. PATH is the chain of object names from a
// scene root, e.g. MenuCanvas/SafeArea/PlayButton.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

struct UiStep {
  int line = 0;
  std::string verb;
  std::string path, path2, text;  // path2: drag target; text: type
  std::optional<engine::Vec2> offset;  // move / drag by pixels
  double number = 0;                   // wait seconds, slider value
  std::string source;                  // the line as written, for messages
};

// False with one line in `error` naming the line when a step is unknown or malformed.
bool ParseUiScript(std::string_view text, std::vector<UiStep>& out, std::string& error);

class UiScriptRunner : public engine::Subsystem {
 public:
  static constexpr int kDragFrames = 12;

  UiScriptRunner(std::vector<UiStep> steps, std::function<void(const std::string&)> print)
      : steps_(std::move(steps)), print_(std::move(print)) {}

  // Add after the UI's input bridge: a step's pointer events then land in the same frame phase
  // as a real finger's.
  void FrameBegin(engine::World& world) override;

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }  // "line 3: click A/B: no such object"
  bool Finished() const { return next_ >= steps_.size() && !dragging_; }

 private:
  // One step; false when it must wait for a later frame (a pointer step uses up its frame).
  bool Run(engine::World& world, const UiStep& step);
  bool Fail(engine::World& world, const UiStep& step, const std::string& why);
  engine::SceneObject* Target(engine::World& world, const UiStep& step, const std::string& path, bool needInteractable);
  void DragFrame(engine::World& world);

  std::vector<UiStep> steps_;
  std::function<void(const std::string&)> print_;
  size_t next_ = 0;
  double waitUntil_ = -1;
  std::string error_;
  engine::Vec2 finger_{0};
  bool fingerDown_ = false;
  // A drag in progress.
  bool dragging_ = false;
  int dragFrame_ = 0;
  engine::Vec2 dragFrom_{0}, dragTo_{0};
  std::vector<int> keysToRelease_;
};
