// Frame-exact input state from injected events, SDL translation, and the desktop action map.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

// Queued events become visible only in Update, which also ends the down and up flags of the frame
// before. Held state is separate and survives until a release is queued.
TEST(Keys, DownAndUpLastOneFrameHeldLastsUntilRelease) {
  Input in;
  in.QueueKey(Key::Space, true);
  in.Update();
  EXPECT_TRUE(in.GetKeyDown(Key::Space));
  EXPECT_TRUE(in.GetKey(Key::Space));
  in.Update();
  EXPECT_FALSE(in.GetKeyDown(Key::Space));
  EXPECT_TRUE(in.GetKey(Key::Space));
  in.QueueKey(Key::Space, false);
  in.Update();
  EXPECT_TRUE(in.GetKeyUp(Key::Space));
  EXPECT_FALSE(in.GetKey(Key::Space));
  in.Update();
  EXPECT_FALSE(in.GetKeyUp(Key::Space));
  // A tap between two frames still shows down and up in the frame that sees it.
  in.QueueKey(Key::A, true);
  in.QueueKey(Key::A, false);
  in.Update();
  EXPECT_TRUE(in.GetKeyDown(Key::A));
  EXPECT_TRUE(in.GetKeyUp(Key::A));
  EXPECT_FALSE(in.GetKey(Key::A));
}

// No Update call here: as a subsystem of the world, Input has to be updated by Step. The second
// step shows that the down flag ends while the held state stays.
TEST(Keys, FedThroughTheWorldFrame) {
  World world;
  Input& in = world.AddSubsystem<Input>();
  in.QueueKey(Key::Escape, true);
  world.Step(0.01f);
  EXPECT_TRUE(in.ActionDown(Action::Pause));
  world.Step(0.01f);
  EXPECT_FALSE(in.ActionDown(Action::Pause));
  EXPECT_TRUE(in.ActionHeld(Action::Pause));
}

// Follows one mouse press and one finger through their whole life. The order of arrival decides
// which pointer is primary, and that must not change when the second one lands.
TEST(Pointers, MouseIsOneTouchAndTheOldestPointerIsPrimary) {
  Input in;
  in.QueuePointer({PointerEvent::Kind::Move, kMousePointerId, {10, 10}});  // hover: no pointer
  in.Update();
  EXPECT_EQ(in.PointerCount(), 0);
  EXPECT_EQ(in.MousePosition(), Vec2(10, 10));

  in.QueuePointer({PointerEvent::Kind::Down, kMousePointerId, {100, 200}});
  in.Update();
  ASSERT_TRUE(in.PrimaryDown());
  EXPECT_EQ(in.PrimaryPosition(), Vec2(100, 200));

  in.QueuePointer({PointerEvent::Kind::Down, 7, {500, 500}});  // a second finger
  in.QueuePointer({PointerEvent::Kind::Move, kMousePointerId, {110, 190}});
  in.Update();
  EXPECT_EQ(in.PointerCount(), 2);
  EXPECT_EQ(in.Primary()->id, kMousePointerId);
  EXPECT_FALSE(in.PrimaryDown());
  // The delta is measured from the previous frame's position, (110, 190) - (100, 200), while
  // startPosition keeps the place of the press.
  EXPECT_EQ(in.Primary()->delta, Vec2(10, -10));
  EXPECT_EQ(in.Primary()->startPosition, Vec2(100, 200));

  in.QueuePointer({PointerEvent::Kind::Up, kMousePointerId, {120, 180}});
  in.Update();
  // A released pointer stays in the list for the frame that reports its release, so its last
  // position can still be read. The next Update removes it.
  EXPECT_TRUE(in.PrimaryUp());
  EXPECT_EQ(in.PrimaryPosition(), Vec2(120, 180));
  in.Update();
  EXPECT_EQ(in.Primary()->id, 7);  // the remaining finger takes over
  EXPECT_FALSE(in.Primary()->down);
  EXPECT_EQ(in.Pointers().size(), 1u);
}

// Zero-initialised, so the repeat count is 0 and the event reads as a fresh press unless a test
// changes it.
SDL_Event KeyEvent(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  return e;
}

// Input positions have their origin at the bottom left and are in pixels, whereas SDL counts y
// downwards, gives fingers as fractions of the window and the mouse in window points.
TEST(SdlEvents, KeysFingersAndMouseAreTranslatedToBottomLeftPixels) {
  Input in;
  in.SetScreen(1000, 500, 2.f);
  in.HandleSdlEvent(KeyEvent(SDLK_SPACE, true));
  SDL_Event repeat = KeyEvent(SDLK_w, true);
  repeat.key.repeat = 1;  // auto-repeat is not a new press
  in.HandleSdlEvent(repeat);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 3;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.1f;
  in.HandleSdlEvent(f);
  SDL_Event touchMouse{};
  touchMouse.type = SDL_MOUSEBUTTONDOWN;
  touchMouse.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of the finger
  touchMouse.button.button = SDL_BUTTON_LEFT;
  // If this copy were taken as a real mouse press, the pointer count below would be 2.
  in.HandleSdlEvent(touchMouse);
  in.Update();
  EXPECT_TRUE(in.ActionDown(Action::Bomb));
  EXPECT_FALSE(in.GetKey(Key::W));
  ASSERT_EQ(in.PointerCount(), 1);
  // x is 0.25 * 1000; y is flipped, (1 - 0.1) * 500 = 450.
  EXPECT_EQ(in.PrimaryPosition(), Vec2(250, 450));

  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 100;  // window points; 2 pixels each
  m.button.y = 50;
  in.HandleSdlEvent(m);
  in.Update();
  ASSERT_EQ(in.PointerCount(), 2);
  // Points are scaled before the flip: x is 100 * 2, y is 500 - 50 * 2 = 400.
  EXPECT_EQ(in.Pointers()[1].position, Vec2(200, 400));
}

TEST(Steering, KeysAndStickGiveOneDirection) {
  struct Case {
    std::vector<Key> keys;
    Vec2 stick;  // device axes: +Y down
    Vec2 expected;
  };
  // Two keys at a right angle give a vector of length 1, not 1.41, so diagonal steering is no
  // faster.
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {{}, {0, 0}, {0, 0}},
      {{Key::Up}, {0, 0}, {0, 1}},
      {{Key::S}, {0, 0}, {0, -1}},
      {{Key::Right, Key::W}, {0, 0}, {d, d}},
      {{Key::Left, Key::Right}, {0, 0}, {0, 0}},
      {{}, {0.1f, 0.1f}, {0, 0}},          // inside the dead zone
      {{}, {0, -1}, {0, 1}},               // stick pushed up
      {{}, {0.6f, 0}, {0.5f, 0}},          // rescaled past the dead zone
      {{Key::Down}, {0.3f, 0}, {0, -1}},   // the stronger input wins
  };
  // Each case gets a new Input, so no key or axis carries over. The stick value 0.6 giving 0.5
  // fits a dead zone of 0.2: (0.6 - 0.2) / (1 - 0.2). By the same measure (0.1, 0.1) has length
  // 0.14 and counts as zero, and 0.3 shrinks to 0.125, weaker than a key's 1.
  for (const Case& c : cases) {
    Input in;
    for (Key k : c.keys) in.QueueKey(k, true);
    in.QueueGamepadAxis(GamepadAxis::LeftX, c.stick.x);
    in.QueueGamepadAxis(GamepadAxis::LeftY, c.stick.y);
    in.Update();
    const Vec2 s = in.Steering();
    EXPECT_NEAR(s.x, c.expected.x, 1e-4f) << c.keys.size() << " " << c.stick.x << "," << c.stick.y;
    EXPECT_NEAR(s.y, c.expected.y, 1e-4f) << c.keys.size() << " " << c.stick.x << "," << c.stick.y;
  }
}

TEST(Actions, GamepadButtonsAndRebinding) {
  Input in;
  in.QueueGamepadConnected(true);
  in.QueueGamepadButton(GamepadButton::A, true);
  in.QueueGamepadButton(GamepadButton::Start, true);
  in.Update();
  EXPECT_TRUE(in.GamepadConnected());
  EXPECT_TRUE(in.ActionDown(Action::Bomb));
  EXPECT_TRUE(in.ActionDown(Action::Pause));
  // Bind replaces the whole binding, and the empty list leaves no gamepad button. Button A is
  // still held, yet it no longer counts for Bomb.
  in.Bind(Action::Bomb, {Key::B}, {});
  in.Update();
  EXPECT_FALSE(in.ActionHeld(Action::Bomb));
  in.QueueKey(Key::B, true);
  in.Update();
  EXPECT_TRUE(in.ActionDown(Action::Bomb));
  // Unplugging releases what was held.
  in.QueueGamepadConnected(false);
  in.Update();
  // The release has to show up as an ordinary button-up, so code waiting for one is not left
  // hanging.
  EXPECT_TRUE(in.GetButtonUp(GamepadButton::Start));
  EXPECT_FALSE(in.ActionHeld(Action::Pause));
}

TEST(Actions, SteeringFollowsRebindingAndKeyNamesRoundTrip) {
  Input in;
  in.Bind(Action::SteerUp, {Key::I}, {});
  in.QueueKey(Key::Up, true);
  in.Update();
  EXPECT_EQ(in.Steering(), Vec2(0, 0));  // Up no longer climbs
  in.QueueKey(Key::I, true);
  in.Update();
  EXPECT_EQ(in.Steering(), Vec2(0, 1));
  // Starts at 1, so value 0 is not required to have a name. The round trip also demands distinct
  // names: if two keys shared one, the lookup could return only one of them.
  for (int k = 1; k < int(Key::Count); ++k) {
    const std::string name = KeyName(Key(k));
    ASSERT_FALSE(name.empty()) << k;
    EXPECT_EQ(KeyFromName(name), Key(k)) << name;
  }
  EXPECT_EQ(KeyFromName("NoSuchKey"), Key::Unknown);
}

}  // namespace
}  // namespace engine
