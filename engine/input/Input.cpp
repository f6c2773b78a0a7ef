/*
 * Turns queued input events into a per-frame snapshot that the key, pointer, gamepad and action
 * queries read. HandleSdlEvent feeds the same queue as the Queue methods; Update first clears last
 * frame's edges, then applies the queue in arrival order. Held flags, axes and held pointers carry
 * over between frames, while down, up, delta and text last for one. Actions store no state of
 * their own and check their bound keys and buttons on each query. SetScreen must be given the real
 * drawable size before events are translated, because touch scaling and the vertical flip use it.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Letters, digits and function keys map by offset, which needs each run to be contiguous and in
// the same order in Key: SDLK_c is 2 past SDLK_a, so it becomes Key::A + 2, Key::C. Anything
// unlisted becomes Unknown, which HandleSdlEvent drops.
Key FromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::Unknown;
  }
}

// Returns -1 for a button with no counterpart here. Zero is a valid result (GamepadButton::A), so
// callers must test for >= 0.
int ButtonFromSdl(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return int(GamepadButton::A);
    case SDL_CONTROLLER_BUTTON_B: return int(GamepadButton::B);
    case SDL_CONTROLLER_BUTTON_X: return int(GamepadButton::X);
    case SDL_CONTROLLER_BUTTON_Y: return int(GamepadButton::Y);
    case SDL_CONTROLLER_BUTTON_BACK: return int(GamepadButton::Back);
    case SDL_CONTROLLER_BUTTON_GUIDE: return int(GamepadButton::Guide);
    case SDL_CONTROLLER_BUTTON_START: return int(GamepadButton::Start);
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return int(GamepadButton::LeftStick);
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return int(GamepadButton::RightStick);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return int(GamepadButton::LeftShoulder);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return int(GamepadButton::RightShoulder);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return int(GamepadButton::DpadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return int(GamepadButton::DpadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return int(GamepadButton::DpadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return int(GamepadButton::DpadRight);
    default: return -1;
  }
}

int AxisFromSdl(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return int(GamepadAxis::LeftX);
    case SDL_CONTROLLER_AXIS_LEFTY: return int(GamepadAxis::LeftY);
    case SDL_CONTROLLER_AXIS_RIGHTX: return int(GamepadAxis::RightX);
    case SDL_CONTROLLER_AXIS_RIGHTY: return int(GamepadAxis::RightY);
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return int(GamepadAxis::LeftTrigger);
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return int(GamepadAxis::RightTrigger);
    default: return -1;
  }
}
}  // namespace

// Default bindings, replaceable through Bind. Gamepad A is bound to both Bomb and Submit, so one
// press triggers both actions and the reader has to know which one applies.
Input::Input() {
  Bind(Action::Bomb, {Key::Space}, {GamepadButton::A});
  Bind(Action::Pause, {Key::Escape}, {GamepadButton::Start});
  Bind(Action::Submit, {Key::Enter}, {GamepadButton::A});
  Bind(Action::SteerUp, {Key::Up, Key::W}, {GamepadButton::DpadUp});
  Bind(Action::SteerDown, {Key::Down, Key::S}, {GamepadButton::DpadDown});
  Bind(Action::SteerLeft, {Key::Left, Key::A}, {GamepadButton::DpadLeft});
  Bind(Action::SteerRight, {Key::Right, Key::D}, {GamepadButton::DpadRight});
}

// Closes the controllers still open; those unplugged earlier were closed and erased when their
// removal event came.
Input::~Input() {
  for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

void Input::Bind(Action a, std::vector<Key> keys, std::vector<GamepadButton> buttons) {
  bindings_[size_t(a)] = {std::move(keys), std::move(buttons)};
}

// The size is kept at 1 or more and a zero or negative scale falls back to 1, so coordinate
// conversion has usable values.
void Input::SetScreen(int w, int h, float ppp) {
  screenW_ = std::max(1, w);
  screenH_ = std::max(1, h);
  pixelsPerPoint_ = ppp > 0 ? ppp : 1.f;
}

// Converts from SDL's top-left origin to the bottom-left one: on a 1080-pixel-high screen, 80 from
// the top becomes y = 1000.
Vec2 Input::Flip(float x, float yFromTop) const { return {x, float(screenH_) - yFromTop}; }

// These initializers are positional, in the order of Queued's fields: kind, code, pressed, value,
// pointer, text. Reordering that struct means changing all of them. Nothing is visible to queries
// until Update applies the entry.
void Input::QueueKey(Key key, bool pressed) { queue_.push_back({Queued::Kind::Key, int(key), pressed, 0, {}, {}}); }
void Input::QueuePointer(const PointerEvent& e) { queue_.push_back({Queued::Kind::Pointer, 0, false, 0, e, {}}); }
void Input::QueueGamepadButton(GamepadButton b, bool pressed) {
  queue_.push_back({Queued::Kind::Button, int(b), pressed, 0, {}, {}});
}
void Input::QueueGamepadAxis(GamepadAxis a, float v) { queue_.push_back({Queued::Kind::Axis, int(a), false, v, {}, {}}); }
void Input::QueueGamepadConnected(bool c) { queue_.push_back({Queued::Kind::Pad, 0, c, 0, {}, {}}); }
void Input::QueueText(const std::string& t) { queue_.push_back({Queued::Kind::Text, 0, false, 0, {}, t}); }

void Input::HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is not a new press, so a held key gives a single down.
      if (e.key.repeat) break;
      if (Key k = FromSdl(e.key.keysym.sym); k != Key::Unknown) QueueKey(k, e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      QueueText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as finger events
      // SDL reports the mouse in window points; at 2 pixels per point, x = 100 becomes 200. mouse_
      // is also set here at once, so MousePosition can run ahead of the queued pointer events
      // until the next Update.
      mouse_ = Flip(float(e.motion.x) * pixelsPerPoint_, float(e.motion.y) * pixelsPerPoint_);
      QueuePointer({PointerEvent::Kind::Move, kMousePointerId, mouse_});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouse_ = Flip(float(e.button.x) * pixelsPerPoint_, float(e.button.y) * pixelsPerPoint_);
      QueuePointer({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                    kMousePointerId, mouse_});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const PointerEvent::Kind kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                                      : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                               : PointerEvent::Kind::Move;
      // Finger ids are 64-bit; keep them non-negative so they never collide with the mouse.
      const int id = int(uint64_t(e.tfinger.fingerId) & 0x7FFFFFFF);
      // SDL gives finger positions as fractions of the window, so they are scaled by the pixel
      // size, not by pixels per point: x = 0.5 on a 1920-wide screen is 960.
      QueuePointer({kind, id, Flip(e.tfinger.x * float(screenW_), e.tfinger.y * float(screenH_))});
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device, which is a device index; in the removal event below it is an instance
      // id, hence the different lookup there.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        controllers_.push_back(c);
        QueueGamepadConnected(true);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which);
      auto it = std::find(controllers_.begin(), controllers_.end(), static_cast<void*>(c));
      if (it != controllers_.end()) {
        SDL_GameControllerClose(c);
        controllers_.erase(it);
      }
      // Still reports connected while another controller remains open, since all controllers share
      // one set of buttons and axes.
      QueueGamepadConnected(!controllers_.empty());
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (int b = ButtonFromSdl(e.cbutton.button); b >= 0)
        QueueGamepadButton(GamepadButton(b), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      // SDL axis values run from -32768 to 32767, so the lowest would divide to slightly under -1
      // without the clamp.
      if (int a = AxisFromSdl(e.caxis.axis); a >= 0)
        QueueGamepadAxis(GamepadAxis(a), std::max(-1.f, float(e.caxis.value) / 32767.f));
      break;
    default:
      break;
  }
}

void Input::FrameBegin(World&) { Update(); }

// The order matters: edges and deltas from the last frame must be cleared before new events set
// them, or they would be wiped before anyone reads them.
void Input::Update() {
  for (Flag& f : keys_) f.down = f.up = false;
  for (Flag& f : pad_) f.down = f.up = false;
  // A pointer released last frame was kept so that its up flag could be read; it goes now.
  std::erase_if(pointers_, [](const Pointer& p) { return !p.held; });
  for (Pointer& p : pointers_) {
    p.down = p.up = false;
    p.delta = Vec2(0);
  }
  text_.clear();
  // Swapping empties the queue before the events are applied, so each event takes effect once.
  std::vector<Queued> q;
  q.swap(queue_);
  for (const Queued& e : q) Apply(e);
}

void Input::Apply(const Queued& q) {
  // Edges are set only on a change of state, so a repeated press adds no second down. A press and
  // release within one frame leave down and up both true and held false, so a quick tap is not
  // lost.
  auto press = [](Flag& f, bool pressed) {
    if (pressed && !f.held) f.down = true;
    if (!pressed && f.held) f.up = true;
    f.held = pressed;
  };
  switch (q.kind) {
    case Queued::Kind::Key:
      press(keys_[size_t(q.code)], q.pressed);
      break;
    case Queued::Kind::Button:
      press(pad_[size_t(q.code)], q.pressed);
      break;
    case Queued::Kind::Axis:
      axes_[size_t(q.code)] = q.value;
      break;
    case Queued::Kind::Pad:
      padConnected_ = q.pressed;
      // Releasing through press gives held buttons a proper up edge on disconnect, and zeroed axes
      // keep a tilted stick from steering on.
      if (!q.pressed) {
        for (Flag& f : pad_) press(f, false);
        axes_.fill(0);
      }
      break;
    case Queued::Kind::Text:
      text_ += q.text;
      break;
    case Queued::Kind::Pointer:
      ApplyPointer(q.pointer);
      break;
  }
}

void Input::ApplyPointer(const PointerEvent& e) {
  if (e.id == kMousePointerId) mouse_ = e.position;
  // Only held pointers match, so a finger id used again in the same frame as its release gets a
  // fresh entry and the released one keeps its up flag.
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == e.id && p.held; });
  switch (e.kind) {
    case PointerEvent::Kind::Down: {
      if (it != pointers_.end()) break;  // already down
      Pointer p;
      p.id = e.id;
      p.position = p.startPosition = e.position;
      p.down = p.held = true;
      // The counter rises with each press and is not reset, so Primary can compare ages across
      // frames.
      p.order = ++pressCounter_;
      pointers_.push_back(p);
      break;
    }
    case PointerEvent::Kind::Move:
      if (it == pointers_.end()) break;  // hover
      // Adds up over several moves in one frame: x going 10, 13, 18 gives a delta of 8.
      it->delta += e.position - it->position;
      it->position = e.position;
      break;
    case PointerEvent::Kind::Up:
      if (it == pointers_.end()) break;
      it->delta += e.position - it->position;
      it->position = e.position;
      // The entry stays in the list, no longer held, until the next Update removes it.
      it->held = false;
      it->up = true;
      break;
  }
}

bool Input::AnyKeyDown() const {
  for (const Flag& f : keys_)
    if (f.down) return true;
  return false;
}

int Input::PointerCount() const {
  return int(std::count_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.held; }));
}

// Picks the earliest press, counting pointers released this frame; that is how PrimaryUp can be
// true. If the first of two fingers lifts, the second becomes primary on the next frame. Null when
// there are no pointers.
const Pointer* Input::Primary() const {
  const Pointer* best = nullptr;
  for (const Pointer& p : pointers_)
    if (!best || p.order < best->order) best = &p;
  return best;
}

Vec2 Input::GamepadStick() const {
  // The device's stick Y grows downwards.
  Vec2 s(GetAxis(GamepadAxis::LeftX), -GetAxis(GamepadAxis::LeftY));
  const float len = glm::length(s);
  // With a dead zone of zero or more, this return also keeps a centred stick from dividing by zero
  // below. At the default 0.2, a length of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5; diagonals longer
  // than 1 are capped at 1.
  if (len <= stickDeadZone) return Vec2(0);
  // Rescale so the stick starts from 0 just outside the dead zone.
  return s / len * std::min(1.f, (len - stickDeadZone) / (1.f - stickDeadZone));
}

// Opposite directions cancel out, and a diagonal is scaled from (1, 1) to about (0.71, 0.71) so it
// is no faster than a straight line. Keys and stick are not added: the longer vector wins, and a
// tie goes to the keys.
Vec2 Input::Steering() const {
  Vec2 k(0);
  if (ActionHeld(Action::SteerLeft)) k.x -= 1;
  if (ActionHeld(Action::SteerRight)) k.x += 1;
  if (ActionHeld(Action::SteerUp)) k.y += 1;
  if (ActionHeld(Action::SteerDown)) k.y -= 1;
  if (glm::length(k) > 1) k = glm::normalize(k);
  const Vec2 s = GamepadStick();
  return glm::length(s) > glm::length(k) ? s : k;
}

// Each binding counts separately: pressing W while Up is already held reports SteerUp down again.
bool Input::ActionDown(Action a) const {
  const Binding& b = bindings_[size_t(a)];
  for (Key k : b.keys)
    if (GetKeyDown(k)) return true;
  for (GamepadButton g : b.buttons)
    if (GetButtonDown(g)) return true;
  return false;
}
bool Input::ActionHeld(Action a) const {
  const Binding& b = bindings_[size_t(a)];
  for (Key k : b.keys)
    if (GetKey(k)) return true;
  for (GamepadButton g : b.buttons)
    if (GetButton(g)) return true;
  return false;
}
// True when one bound key or button is released, even if another still holds the action; check
// ActionHeld to learn whether it has really ended.
bool Input::ActionUp(Action a) const {
  const Binding& b = bindings_[size_t(a)];
  for (Key k : b.keys)
    if (GetKeyUp(k)) return true;
  for (GamepadButton g : b.buttons)
    if (GetButtonUp(g)) return true;
  return false;
}

namespace {
struct KeyNameEntry {
  Key key;
  const char* name;
};
// Both KeyName and KeyFromName search this table, so names convert back to the same key. A key
// added to the enum needs a row here, or it has no name and cannot be found by one.
constexpr KeyNameEntry kKeyNames[] = {
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"}, {Key::G, "G"},
    {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"}, {Key::M, "M"}, {Key::N, "N"},
    {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"}, {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"},
    {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"}, {Key::Y, "Y"}, {Key::Z, "Z"},
    {Key::Num0, "0"}, {Key::Num1, "1"}, {Key::Num2, "2"}, {Key::Num3, "3"}, {Key::Num4, "4"},
    {Key::Num5, "5"}, {Key::Num6, "6"}, {Key::Num7, "7"}, {Key::Num8, "8"}, {Key::Num9, "9"},
    {Key::Space, "Space"}, {Key::Enter, "Enter"}, {Key::Escape, "Escape"}, {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"}, {Key::Delete, "Delete"},
    {Key::Left, "Left"}, {Key::Right, "Right"}, {Key::Up, "Up"}, {Key::Down, "Down"},
    {Key::LeftShift, "LeftShift"}, {Key::RightShift, "RightShift"}, {Key::LeftCtrl, "LeftCtrl"},
    {Key::RightCtrl, "RightCtrl"}, {Key::LeftAlt, "LeftAlt"}, {Key::RightAlt, "RightAlt"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
    {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
};
}  // namespace

// Returns an empty string, not null, for Unknown and other keys without a row.
const char* KeyName(Key k) {
  for (const auto& e : kKeyNames)
    if (e.key == k) return e.name;
  return "";
}

// The match is exact and case-sensitive: "Up" gives Key::Up, but "up" gives Unknown.
Key KeyFromName(const std::string& name) {
  for (const auto& e : kKeyNames)
    if (name == e.name) return e.key;
  return Key::Unknown;
}

// With Count listed and no default, compilers can warn when a new action lacks a name. Count
// itself gives an empty string.
const char* ActionName(Action a) {
  switch (a) {
    case Action::Bomb: return "bomb";
    case Action::Pause: return "pause";
    case Action::Submit: return "submit";
    case Action::SteerUp: return "steer_up";
    case Action::SteerDown: return "steer_down";
    case Action::SteerLeft: return "steer_left";
    case Action::SteerRight: return "steer_right";
    case Action::Count: break;
  }
  return "";
}

}  // namespace engine
