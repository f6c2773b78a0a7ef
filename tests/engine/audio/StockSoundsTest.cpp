#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/audio/StockSounds.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

std::vector<int> NeighbourSteps(const std::vector<int16_t>& s) {
  std::vector<int> d;
  for (size_t i = 1; i < s.size(); ++i) d.push_back(std::abs(s[i] - s[i - 1]));
  std::sort(d.begin(), d.end());
  return d;
}

// Per process: two test runs at once (two build trees) must not share the folder.
std::string FreshDir(const char* name) {
  const std::string dir = testing::TempDir() + "/" + name + "-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  return dir;
}

}  // namespace

TEST(StockSoundsTest, TheGameFindsEverySoundItAsksFor) {
  std::set<std::string> names;
  for (const StockSound& s : StockSounds()) names.insert(s.name);
  const std::set<std::string> want = {"engine_drone", "gun_burst",   "cannon",       "explosion", "bomb_whistle",
                                      "missile_launch", "hit",       "coin",         "click",     "win_stinger",
                                      "lose_stinger",   "music_menu", "music_battle"};
  EXPECT_EQ(names, want);
  LogCapture log;
  EXPECT_FALSE(MakeStockSound("kazoo"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(StockSoundsTest, SoundsAreAudibleUnclippedAndEndCleanly) {
  for (const StockSound& s : StockSounds()) {
    SCOPED_TRACE(s.name);
    AudioClipPtr clip = s.make();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), s.name);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_GT(clip->Length(), 0.03f);
    EXPECT_LT(clip->Length(), 10.f);
    const auto& pcm = clip->Samples();
    const int peak = std::abs(*std::max_element(pcm.begin(), pcm.end(), [](int a, int b) { return std::abs(a) < std::abs(b); }));
    EXPECT_GT(peak, 32767 * 0.3) << "too quiet";
    EXPECT_LT(peak, 32767) << "clipped";
    if (s.loop) {
      // The jump from the last sample back to the first is no bigger than any step inside the sound
      // (music loops start on a drum hit, so only the largest step is a fair bound).
      const auto steps = NeighbourSteps(pcm);
      EXPECT_LE(std::abs(pcm.front() - pcm.back()), steps.back()) << "audible seam";
    } else {
      // No click at the end: the last millisecond has died away.
      const size_t tail = static_cast<size_t>(clip->SampleRate() * 0.001);
      for (size_t i = pcm.size() - tail; i < pcm.size(); ++i) ASSERT_LT(std::abs(pcm[i]), 32767 / 50) << "at " << i;
    }
  }
}

TEST(StockSoundsTest, SynthesisIsRepeatable) {
  for (const char* name : {"explosion", "music_battle", "gun_burst"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MakeStockSound(name)->Samples(), MakeStockSound(name)->Samples());
  }
}

TEST(StockSoundsTest, WritesKeepsAndOverwritesFiles) {
  const std::string dir = FreshDir("stock_write");
  const int count = static_cast<int>(StockSounds().size());
  EXPECT_EQ(WriteStockSounds(dir, false), count);
  EXPECT_EQ(WriteStockSounds(dir, false), 0);
  EXPECT_EQ(WriteStockSounds(dir, true), count);
  auto back = AudioClip::Load(dir + "/coin.wav");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Samples(), MakeStockSound("coin")->Samples());

  LogCapture log;
  EXPECT_EQ(WriteStockSounds(dir + "/coin.wav/sub", false), -1);  // a file is in the way
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// The game never writes its sounds: a missing or damaged file is synthesised in memory, and a
// folder full of links (a supplied --assets or sounds folder) is never written through.
TEST(StockSoundsTest, LoadFallsBackToSynthesisWithoutWriting) {
  const std::string dir = FreshDir("stock_load");
  std::filesystem::create_directories(dir);
  const std::string victim = FreshDir("stock_victim");
  std::filesystem::create_directories(victim);
  { std::ofstream(victim + "/precious.txt") << "keep me"; }
  std::filesystem::create_symlink(victim + "/precious.txt", dir + "/hit.wav");
  { std::ofstream(dir + "/coin.wav", std::ios::trunc) << "garbage"; }
  LogCapture log;
  for (const char* name : {"click", "hit", "coin"}) {
    SCOPED_TRACE(name);
    AudioClipPtr clip = LoadStockSound(dir, name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples(), MakeStockSound(name)->Samples());
    EXPECT_EQ(LoadStockSound(dir, name), clip) << "made once, shared";
  }
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(std::filesystem::exists(dir + "/click.wav"));
  std::ifstream in(victim + "/precious.txt");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep me");
  ASSERT_TRUE(LoadStockSound("", "explosion"));  // no sounds folder at all
}

TEST(StockSoundsTest, BuildWritesReplaceLinksInsteadOfFollowingThem) {
  const std::string dir = FreshDir("stock_links"), victim = FreshDir("stock_links_victim");
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(victim);
  { std::ofstream(victim + "/precious.txt") << "keep me"; }
  std::filesystem::create_symlink(victim + "/precious.txt", dir + "/coin.wav");
  EXPECT_EQ(WriteStockSounds(dir, true), static_cast<int>(StockSounds().size()));
  EXPECT_FALSE(std::filesystem::is_symlink(dir + "/coin.wav"));
  std::ifstream in(victim + "/precious.txt");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep me");
}
