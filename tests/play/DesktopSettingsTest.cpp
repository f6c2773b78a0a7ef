// The desktop settings file: what it stores, what a damaged one reads as, and that a save is
// read back the same and applied to the input's bindings.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "play/DesktopSettings.h"

namespace {
using engine::Key;

// Whatever is wrong with the text, the result must equal the defaults. 75 is a number and still
// refused, so the type is not the only check, and five keys for one action are dropped as a whole,
// not cut to fit. Unknown names cost no warning.
TEST(DesktopSettingsTest, BadValuesReadAsDefaultsWithOneWarningEach) {
  struct Case {
    const char* text;
    int warnings;
  } cases[] = {
      {"", 1},
      {"[1, 2]", 1},
      {R"({"fullscreen": "yes"})", 1},
      {R"({"frame_cap": 75})", 1},
      {R"({"frame_cap": "60"})", 1},
      {R"({"keys": {"bomb": []}})", 1},
      {R"({"keys": {"bomb": ["NoSuchKey"]}})", 1},
      {R"({"keys": {"bomb": ["A", "B", "C", "D", "E"]}})", 1},
      {R"({"keys": {"no_such_action": ["A"]}, "extra": 1})", 0},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps one case's warnings out of the next one's count.
    engine::LogCapture log;
    const DesktopSettings s = DesktopSettings::Parse(c.text);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), size_t(c.warnings)) << c.text;
    EXPECT_FALSE(s.fullscreen) << c.text;
    EXPECT_EQ(s.frameCap, 60) << c.text;
    for (const auto& keys : s.keys) EXPECT_TRUE(keys.empty()) << c.text;
  }
}

TEST(DesktopSettingsTest, SavedSettingsReadBackAndRebindTheKeys) {
  // The process id keeps test processes that run side by side out of each other's directory, and
  // the removal below clears leftovers if an id comes round again.
  const auto dir = std::filesystem::temp_directory_path() / ("propwash_settings_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  DesktopSettings s;
  s.fullscreen = true;
  s.vsync = false;
  // 0 differs from the default of 60, so reading it back shows that the value came from the file.
  s.frameCap = 0;
  s.keys[0] = {Key::I};      // climb
  s.keys[4] = {Key::B, Key::Enter};  // bomb
  std::string error;
  ASSERT_TRUE(s.Save(dir / DesktopSettings::kFileName, error)) << error;
  const DesktopSettings back = DesktopSettings::Load(dir / DesktopSettings::kFileName);
  EXPECT_TRUE(back.fullscreen);
  EXPECT_FALSE(back.vsync);
  EXPECT_EQ(back.frameCap, 0);
  EXPECT_EQ(back.keys[0], std::vector<Key>{Key::I});
  EXPECT_EQ(back.keys[4], (std::vector<Key>{Key::B, Key::Enter}));
  EXPECT_TRUE(back.keys[1].empty());

  engine::World world;
  auto& input = world.AddSubsystem<engine::Input>();
  back.Apply(world);
  EXPECT_EQ(input.KeysOf(engine::Action::SteerUp), std::vector<Key>{Key::I});
  EXPECT_EQ(input.KeysOf(engine::Action::SteerDown), (std::vector<Key>{Key::Down, Key::S}));  // untouched default
  EXPECT_EQ(world.GetTime().targetFrameRate, 0);
  EXPECT_TRUE(engine::Screen::Requested().fullscreen);
  // The requested screen state is not part of this world, so without the reset fullscreen would
  // carry over into later tests of the same process.
  engine::Screen::Requested() = {};
  std::filesystem::remove_all(dir);
}
}  // namespace
