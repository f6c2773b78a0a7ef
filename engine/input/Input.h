#pragma once
// Pointer, keyboard and gamepad state for one frame, plus the desktop action mapping.
//
// Events are queued (from SDL by the windowed runtime, or injected by tests) and applied in
// FrameBegin, so "down" and "up" are true for exactly the frame that saw the event.
// Pointer positions are pixels with the origin at the bottom-left corner, like camera screen
// points. Touch fingers are pointers; the mouse's left button is one more pointer. Gameplay reads
// the primary pointer (the oldest one still down); the others are exposed for UI.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

union SDL_Event;

namespace engine {

enum class Key : int {
  Unknown = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Space, Enter, Escape, Tab, Backspace, Delete,
  Left, Right, Up, Down,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class GamepadButton : int {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

enum class GamepadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// Actions for desktop players, mapped from keys and gamepad buttons.
enum class Action : int { Bomb, Pause, Submit, SteerUp, SteerDown, SteerLeft, SteerRight, Count };

constexpr int kMousePointerId = -1;

struct Pointer {
  int id = 0;              // finger id, or kMousePointerId
  Vec2 position{0};        // pixels, bottom-left origin
  Vec2 delta{0};           // movement this frame
  Vec2 startPosition{0};
  bool down = false;       // pressed this frame
  bool held = false;       // pressed now
  bool up = false;         // released this frame
  uint64_t order = 0;      // press order, lower = earlier
};

struct PointerEvent {
  enum class Kind { Down, Move, Up } kind = Kind::Down;
  int id = kMousePointerId;
  Vec2 position{0};        // pixels, bottom-left origin
};

class Input : public Subsystem {
 public:
  Input();
  ~Input() override;

  // --- Feeding ---
  void QueueKey(Key key, bool pressed);
  void QueuePointer(const PointerEvent& e);
  void QueueGamepadButton(GamepadButton b, bool pressed);
  void QueueGamepadAxis(GamepadAxis a, float value);  // -1..1 (triggers 0..1), +Y is down as on the device
  void QueueGamepadConnected(bool connected);
  void QueueText(const std::string& utf8);
  // Translates an SDL event (keyboard, mouse, touch, game controller) into the queue.
  void HandleSdlEvent(const SDL_Event& e);
  // Drawable size in pixels and pixels per window point (for mouse coordinates on HiDPI screens).
  void SetScreen(int widthPixels, int heightPixels, float pixelsPerPoint = 1.f);
  int ScreenWidth() const { return screenW_; }
  int ScreenHeight() const { return screenH_; }

  void FrameBegin(World& world) override;
  // Applies the queue now (tests that do not run a World).
  void Update();

  // --- Keyboard ---
  bool GetKey(Key k) const { return keys_[Index(k)].held; }
  bool GetKeyDown(Key k) const { return keys_[Index(k)].down; }
  bool GetKeyUp(Key k) const { return keys_[Index(k)].up; }
  bool AnyKeyDown() const;
  const std::string& TextThisFrame() const { return text_; }

  // --- Pointers ---
  const std::vector<Pointer>& Pointers() const { return pointers_; }  // held, or released this frame
  int PointerCount() const;  // pointers held now
  const Pointer* Primary() const;
  bool PrimaryDown() const { return Primary() && Primary()->down; }
  bool PrimaryHeld() const { return Primary() && Primary()->held; }
  bool PrimaryUp() const { return Primary() && Primary()->up; }
  Vec2 PrimaryPosition() const { return Primary() ? Primary()->position : Vec2(0); }
  Vec2 MousePosition() const { return mouse_; }  // also while no button is pressed

  // --- Gamepad ---
  bool GamepadConnected() const { return padConnected_; }
  bool GetButton(GamepadButton b) const { return pad_[size_t(b)].held; }
  bool GetButtonDown(GamepadButton b) const { return pad_[size_t(b)].down; }
  bool GetButtonUp(GamepadButton b) const { return pad_[size_t(b)].up; }
  float GetAxis(GamepadAxis a) const { return axes_[size_t(a)]; }
  float stickDeadZone = 0.2f;

  // --- Actions ---
  // Arrows/WASD or the left stick (dead zone applied), length <= 1, +Y up, +X right.
  Vec2 Steering() const;
  bool ActionDown(Action a) const;
  bool ActionHeld(Action a) const;
  bool ActionUp(Action a) const;
  // Replaces the keys and buttons of an action.
  void Bind(Action a, std::vector<Key> keys, std::vector<GamepadButton> buttons);
  const std::vector<Key>& KeysOf(Action a) const { return bindings_[size_t(a)].keys; }
  // The left stick alone (dead zone applied), +Y up.
  Vec2 GamepadStick() const;

 private:
  struct Flag {
    bool held = false, down = false, up = false;
  };
  struct Queued {
    enum class Kind { Key, Pointer, Button, Axis, Pad, Text } kind;
    int code = 0;
    bool pressed = false;
    float value = 0;
    PointerEvent pointer;
    std::string text;
  };
  struct Binding {
    std::vector<Key> keys;
    std::vector<GamepadButton> buttons;
  };
  static size_t Index(Key k) { return size_t(k) < size_t(Key::Count) ? size_t(k) : 0; }
  void Apply(const Queued& q);
  void ApplyPointer(const PointerEvent& e);
  Vec2 Flip(float xPixels, float yFromTop) const;

  std::array<Flag, size_t(Key::Count)> keys_{};
  std::array<Flag, size_t(GamepadButton::Count)> pad_{};
  std::array<float, size_t(GamepadAxis::Count)> axes_{};
  std::array<Binding, size_t(Action::Count)> bindings_{};
  std::vector<Pointer> pointers_;
  std::vector<Queued> queue_;
  std::string text_;
  Vec2 mouse_{0};
  bool padConnected_ = false;
  uint64_t pressCounter_ = 0;
  int screenW_ = 1920, screenH_ = 1080;
  float pixelsPerPoint_ = 1.f;
  std::vector<void*> controllers_;  // SDL_GameController*
};

// Stable names for keys and actions (settings files, the controls page): "Up", "W", "Space".
const char* KeyName(Key k);
Key KeyFromName(const std::string& name);  // Key::Unknown when not a key name
const char* ActionName(Action a);

}  // namespace engine
