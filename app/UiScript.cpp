/*
 * Turns a text script into a list of steps and plays them against the UI one frame at a time. The
 * steps are handed over once every line has parsed, so a malformed line leaves the caller with a
 * message and no partial script. The runner keeps a cursor into its list: FrameBegin passes steps
 * to Run until one returns false, which ends that frame's work, and goes on from the cursor next
 * frame. Waits, a drag under way and pressed keys outlast a frame, so they live in members that
 * FrameBegin consults before it takes a new step. A step that cannot be carried out goes to Fail,
 * which stops the script and asks the world to quit.
 */
#include "app/UiScript.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/UiDump.h"
#include "engine/ui/Widgets.h"

namespace {
// Pointer id of the finger that down, move, up, drag and slider share; a tap made while it is held
// uses the next id.
constexpr int kFinger = 0;

// Splits on whitespace, so runs of blanks count as one and a blank line gives an empty list.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> w;
  std::istringstream in{std::string(s)};
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

// The whole word must be a finite number: "3px", "inf" and an empty word are refused. A refused
// word may still have changed out.
bool Number(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// Joins words from up to but not including to, with single spaces. This is how an object name with
// a space in it becomes one path again.
std::string Join(const std::vector<std::string>& w, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) s += (i > from ? " " : "") + w[i];
  return s;
}

// The last two words as a pixel offset, when both are numbers and something comes before them.
bool TrailingOffset(const std::vector<std::string>& w, size_t minBefore, engine::Vec2& out) {
  double x = 0, y = 0;
  // minBefore counts the verb as well: "drag A/B 10 -5" has four words and asks for two before the
  // numbers. out is written on success only.
  if (w.size() < minBefore + 2 || !Number(w[w.size() - 2], x) || !Number(w.back(), y)) return false;
  out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

// The loops need the Key values for letters, digits and function keys to run consecutively: "F5"
// is F1 plus 4. ParseUiScript checks names against this table, which is why Run can use at()
// without a test.
const std::map<std::string, engine::Key>& KeyNames() {
  static const std::map<std::string, engine::Key> names = [] {
    using engine::Key;
    std::map<std::string, Key> m;
    for (int i = 0; i < 26; ++i) m[std::string(1, char('A' + i))] = Key(int(Key::A) + i);
    for (int i = 0; i < 10; ++i) m[std::to_string(i)] = Key(int(Key::Num0) + i);
    for (int i = 0; i < 12; ++i) m["F" + std::to_string(i + 1)] = Key(int(Key::F1) + i);
    m["Space"] = Key::Space, m["Enter"] = Key::Enter, m["Escape"] = Key::Escape, m["Tab"] = Key::Tab;
    m["Backspace"] = Key::Backspace, m["Delete"] = Key::Delete;
    m["Left"] = Key::Left, m["Right"] = Key::Right, m["Up"] = Key::Up, m["Down"] = Key::Down;
    return m;
  }();
  return names;
}

// The named keys that are also sent to the UI event system; other names reach Input alone.
const std::map<std::string, engine::ui::UiKey>& EditKeys() {
  using engine::ui::UiKey;
  static const std::map<std::string, UiKey> m = {{"Backspace", UiKey::Backspace}, {"Delete", UiKey::Delete},
                                                 {"Enter", UiKey::Enter},         {"Escape", UiKey::Escape},
                                                 {"Left", UiKey::Left},           {"Right", UiKey::Right}};
  return m;
}

// The object must have a RectTransform, which Target has checked by then. Layout is brought up to
// date first, or the point could come from positions that are no longer current.
engine::Vec2 Middle(engine::World& world, engine::SceneObject& o) {
  engine::ui::UpdateLayout(world);
  // The rect's middle, wherever its pivot is.
  return o.GetComponent<engine::ui::RectTransform>()->ScreenPoint({0.5f, 0.5f});
}
}  // namespace

bool ParseUiScript(std::string_view text, std::vector<UiStep>& out, std::string& error) {
  std::vector<UiStep> steps;
  std::istringstream in{std::string(text)};
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before blank and comment lines are skipped, so messages give the line's place in the
    // script.
    ++n;
    // getline leaves the carriage return of a CRLF ending, which would otherwise end up in typed
    // text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    UiStep s;
    s.line = n;
    s.verb = w[0];
    s.source = Join(w, 0, w.size());
    auto bad = [&](const std::string& expected) {
      error = "line " + std::to_string(n) + ": '" + s.source + "': expected " + expected;
      return false;
    };
    // Arguments only, without the verb.
    const size_t count = w.size() - 1;
    engine::Vec2 offset;
    if (s.verb == "wait") {
      if (count != 1 || !Number(w[1], s.number) || s.number < 0) return bad("wait SECONDS");
    } else if (s.verb == "click" || s.verb == "down" || s.verb == "await") {
      if (count < 1) return bad(s.verb + " PATH");
      s.path = Join(w, 1, w.size());
    } else if (s.verb == "move") {
      // Exactly two numbers make an offset, so "move 10 -5" goes by pixels, while other words are
      // joined into a path.
      if (count == 2 && TrailingOffset(w, 1, offset)) {
        s.offset = offset;
      } else if (count >= 1) {
        s.path = Join(w, 1, w.size());
      } else {
        return bad("move PATH or move DX DY");
      }
    } else if (s.verb == "up" || s.verb == "dump" || s.verb == "prefs" || s.verb == "quit") {
      if (count != 0) return bad(s.verb + " with nothing after it");
    } else if (s.verb == "drag") {
      // The last two words are the offset and whatever lies between is the path, so "drag Menu/My
      // Card 10 5" drags "Menu/My Card".
      if (count >= 3 && TrailingOffset(w, 2, offset)) {
        s.offset = offset;
        s.path = Join(w, 1, w.size() - 2);
      } else if (count == 2) {
        // With two objects each path is a single word, since a space inside a name could not be
        // told from the one between the paths.
        s.path = w[1];
        s.path2 = w[2];
      } else {
        return bad("drag PATH PATH or drag PATH DX DY");
      }
    } else if (s.verb == "slider") {
      if (count < 2 || !Number(w.back(), s.number)) return bad("slider PATH VALUE");
      s.path = Join(w, 1, w.size() - 1);
    } else if (s.verb == "type") {
      if (count < 2) return bad("type PATH TEXT");
      s.path = w[1];
      // The text is cut from the raw line, not joined from words, so spaces inside it survive:
      // "type A/Name two  words" types "two  words" with both blanks.
      const size_t at = line.find(w[1]) + w[1].size();
      s.text = line.substr(line.find_first_not_of(" \t", at));
    } else if (s.verb == "key") {
      if (count != 1 || !KeyNames().count(w[1])) return bad("key NAME (A-Z, 0-9, F1-F12, Space, Enter, Escape, Tab, Backspace, Delete, Left, Right, Up, Down)");
      s.text = w[1];
    } else {
      return bad("one of wait, click, down, move, up, drag, slider, type, key, dump, prefs, quit");
    }
    steps.push_back(std::move(s));
  }
  out = std::move(steps);
  return true;
}

// Moving the cursor past the end keeps later steps from running, and the non-empty error_ is what
// Failed reports. The result is always false, so callers can return it directly.
bool UiScriptRunner::Fail(engine::World& world, const UiStep& step, const std::string& why) {
  error_ = "line " + std::to_string(step.line) + ": " + step.source + ": " + why;
  next_ = steps_.size();
  world.Quit();
  return false;
}

// Null means Fail has already been called, so callers just return false. needInteractable matters
// only for an object with a Selectable; a plain panel passes.
engine::SceneObject* UiScriptRunner::Target(engine::World& world, const UiStep& step, const std::string& path,
                                             bool needInteractable) {
  engine::SceneObject* o = engine::ui::FindByPath(world, path);
  if (!o) return Fail(world, step, "no object " + path), nullptr;
  if (!o->GetComponent<engine::ui::RectTransform>()) return Fail(world, step, path + " is not a UI object"), nullptr;
  if (!o->ActiveInHierarchy()) return Fail(world, step, path + " is hidden"), nullptr;
  auto* s = o->GetComponent<engine::ui::Selectable>();
  if (needInteractable && s && (!s->IsInteractable() || !s->Enabled()))
    return Fail(world, step, path + " is not interactable"), nullptr;
  return o;
}

// Moves the finger one twelfth of the way per frame: a 120 pixel drag goes 10 pixels at a time. On
// the twelfth frame t is 1, so the finger is at the target when it lifts.
void UiScriptRunner::DragFrame(engine::World& world) {
  auto* ui = world.GetSubsystem<engine::ui::UiEventSystem>();
  ++dragFrame_;
  const float t = static_cast<float>(dragFrame_) / kDragFrames;
  finger_ = dragFrom_ + (dragTo_ - dragFrom_) * t;
  if (ui) ui->PointerMove(kFinger, finger_.x, finger_.y);
  if (dragFrame_ >= kDragFrames) {
    if (ui) ui->PointerUp(kFinger, finger_.x, finger_.y);
    fingerDown_ = false;
    dragging_ = false;
  }
}

void UiScriptRunner::FrameBegin(engine::World& world) {
  // Keys pressed in the last frame are released here, before anything else, so they are down for
  // one frame even when a drag or a wait follows.
  if (auto* input = world.GetSubsystem<engine::Input>()) {
    for (int k : keysToRelease_) input->QueueKey(engine::Key(k), false);
  }
  keysToRelease_.clear();
  if (dragging_) return DragFrame(world);
  const double now = world.GetTime().unscaledTime;
  while (next_ < steps_.size()) {
    // A negative waitUntil_ means no wait is pending. It is cleared once the time is reached, and
    // the steps after it run in the same frame.
    if (waitUntil_ >= 0) {
      if (now < waitUntil_) return;
      waitUntil_ = -1;
    }
    // The cursor moves on before the step runs, so await has to step it back to be tried again.
    const UiStep& step = steps_[next_++];
    if (!Run(world, step)) return;
  }
}

bool UiScriptRunner::Run(engine::World& world, const UiStep& step) {
  auto* ui = world.GetSubsystem<engine::ui::UiEventSystem>();
  if (!ui) return Fail(world, step, "no UI event system");
  const std::string& v = step.verb;
  if (v == "wait") {
    waitUntil_ = world.GetTime().unscaledTime + step.number;
    return true;
  }
  if (v == "await") {
    // Again next frame until the object is there and shown (a scene still loading, a pop-up).
    engine::SceneObject* o = engine::ui::FindByPath(world, step.path);
    if (o && o->ActiveInHierarchy()) return true;
    --next_;
    return false;
  }
  if (v == "dump") {
    print_("{\"ui\": " + engine::ui::DumpUiJson(world) + "}");
    return true;
  }
  if (v == "prefs") {
    print_("{\"prefs\": " + engine::Prefs::Get().DumpJson() + "}");
    return true;
  }
  if (v == "quit") {
    // Ends the script as Fail does but leaves error_ empty, so the run does not count as failed.
    next_ = steps_.size();
    world.Quit();
    return false;
  }
  if (v == "key") {
    const engine::Key key = KeyNames().at(step.text);
    if (auto* input = world.GetSubsystem<engine::Input>()) {
      input->QueueKey(key, true);
      keysToRelease_.push_back(static_cast<int>(key));
    }
    if (auto it = EditKeys().find(step.text); it != EditKeys().end()) ui->KeyDown(it->second);
    return false;
  }
  if (v == "up") {
    if (!fingerDown_) return Fail(world, step, "no finger is down");
    ui->PointerUp(kFinger, finger_.x, finger_.y);
    fingerDown_ = false;
    return false;
  }
  if (v == "move") {
    // An offset adds to the last finger position: after a down at (100, 200), "move 10 -5" goes to
    // (110, 195).
    if (step.offset) {
      finger_ += *step.offset;
    } else {
      engine::SceneObject* o = Target(world, step, step.path, false);
      if (!o) return false;
      finger_ = Middle(world, *o);
    }
    ui->PointerMove(kFinger, finger_.x, finger_.y);
    return false;
  }
  // The verbs from here on press on an object, so a Selectable there must be interactable and
  // enabled.
  engine::SceneObject* o = Target(world, step, step.path, true);
  if (!o) return false;
  const engine::Vec2 at = Middle(world, *o);
  if (v == "click" || v == "type") {
    // While a finger is held (down, move), a tap is a second finger's.
    const int finger = fingerDown_ ? kFinger + 1 : kFinger;
    ui->PointerDown(finger, at.x, at.y);
    ui->PointerUp(finger, at.x, at.y);
    // TextInput is given no target; the tap just before it has to pick the field.
    if (v == "type") ui->TextInput(step.text);
    return false;
  }
  if (v == "down") {
    finger_ = at;
    fingerDown_ = true;
    ui->PointerDown(kFinger, at.x, at.y);
    return false;
  }
  if (v == "drag") {
    engine::Vec2 to = at + step.offset.value_or(engine::Vec2(0));
    // The drop target is looked up before any press, so a missing one fails without leaving a
    // finger down. It need not be interactable.
    if (!step.offset) {
      engine::SceneObject* target = Target(world, step, step.path2, false);
      if (!target) return false;
      to = Middle(world, *target);
    }
    dragFrom_ = finger_ = at;
    dragTo_ = to;
    dragFrame_ = 0;
    // dragging_ hands the following frames to DragFrame, and no further step starts until the
    // finger has lifted.
    dragging_ = fingerDown_ = true;
    ui->PointerDown(kFinger, at.x, at.y);
    return false;
  }
  if (v == "slider") {
    auto* slider = o->GetComponent<engine::ui::Slider>();
    if (!slider) return Fail(world, step, step.path + " is not a slider");
    // MinValue may be the larger of the two, hence the min and max in the range test.
    const float lo = slider->MinValue(), hi = slider->MaxValue();
    const float value = static_cast<float>(step.number);
    if (value < std::min(lo, hi) || value > std::max(lo, hi))
      return Fail(world, step, "value outside the slider's range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    // The track is the parent of the handle, or of the fill when there is no handle.
    engine::ui::RectTransform* area =
        slider->handleRect ? slider->handleRect->ParentRect() : slider->fillRect ? slider->fillRect->ParentRect() : nullptr;
    if (!area) return Fail(world, step, step.path + " has no track");
    // The value's share of the track: 2.5 on a 0 to 10 slider gives 0.25, or 0.75 when it runs
    // right to left. Equal ends give 0 instead of a division by zero.
    float t = hi != lo ? (value - lo) / (hi - lo) : 0.f;
    using engine::ui::SliderDirection;
    if (slider->direction == SliderDirection::RightToLeft || slider->direction == SliderDirection::TopToBottom) t = 1 - t;
    const bool horizontal =
        slider->direction == SliderDirection::LeftToRight || slider->direction == SliderDirection::RightToLeft;
    engine::ui::UpdateLayout(world);
    const engine::Vec2 p = area->ScreenPoint(horizontal ? engine::Vec2(t, 0.5f) : engine::Vec2(0.5f, t));
    // The exact value is set afterwards only if this tap brought the slider within 1% of its
    // range, which is 0.1 for 0 to 10. A tap that did not get through therefore leaves the slider
    // as it was.
    ui->PointerDown(kFinger, p.x, p.y);
    ui->PointerUp(kFinger, p.x, p.y);
    // A tap lands within a hair of the value; settle on the value asked for, as a finger would
    // by nudging the handle.
    if (std::fabs(slider->Value() - value) <= 0.01f * std::fabs(hi - lo)) slider->SetValue(value);
    return false;
  }
  // ParseUiScript lets no other verb through, so this is for steps built in some other way.
  return Fail(world, step, "unknown step");
}
