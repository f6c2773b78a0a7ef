/*
 * Runs the real binary against a settings file broken in one way per case and checks how it
 * refuses to start, then once with the default assets and checks that ad loading gets logged. Each
 * bad case works on its own copy of the assets, handed over with --assets, so the source tree is
 * never touched. The tests see only the exit code and stderr, and the spoiling has to be finished
 * before the binary starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunBinary.h"

namespace {
namespace fs = std::filesystem;

// A copy of the shipped assets whose settings file the test may spoil.
struct Assets {
  std::string dir = MakeTempDir("settings");
  Assets() {
    // dir is already set here, as member initializers run before the constructor body. The
    // contents of assets go straight into it, so the file ends up at dir/settings.json.
    fs::copy(std::string(PROPWASH_SOURCE_DIR) + "/assets", dir, fs::copy_options::recursive);
  }
  ~Assets() { fs::remove_all(dir); }
  // Throws if the file is not valid JSON, so call it before the file is spoiled.
  nlohmann::json Settings() const {
    std::ifstream in(dir + "/settings.json");
    return nlohmann::json::parse(in);
  }
  // The temporary stream truncates the file and closes it at the end of the statement, so the text
  // is on disk before the binary runs.
  void Write(const std::string& text) const { std::ofstream(dir + "/settings.json") << text; }
};

TEST(AdsStartupTest, BadSettingsStopTheStartWithOneLine) {
  struct Case {
    const char* what;
    std::function<void(const Assets&)> spoil;
    const char* mention;
  };
  // In the "not JSON" case the brace is column 1, the space column 2 and the unquoted a column 3,
  // hence the position in the expected message.
  const std::vector<Case> cases = {
      {"privacy flag", [](const Assets& a) {
         auto j = a.Settings();
         j["ads"]["privacy"]["doNotSell"] = "yes";
         a.Write(j.dump());
       }, "ads.privacy.doNotSell"},
      {"probe address", [](const Assets& a) {
         auto j = a.Settings();
         j["connectivity"]["probeUrl"] = "clients3.example/generate_204";
         a.Write(j.dump());
       }, "connectivity.probeUrl"},
      {"plain http link", [](const Assets& a) {
         auto j = a.Settings();
         j["links"]["privacyPolicy"] = "http://www.propwash-game.com/privacy";
         a.Write(j.dump());
       }, "links.privacyPolicy: expected an https:// address"},
      {"off-list link", [](const Assets& a) {
         auto j = a.Settings();
         // The host begins with an allowed name but belongs to another domain, so a mere prefix
         // match would let it through.
         j["links"]["instagram"] = "https://instagram.com.evil.example/p";
         a.Write(j.dump());
       }, "links.instagram: expected an https:// address on instagram.com, www.instagram.com"},
      {"mail elsewhere", [](const Assets& a) {
         auto j = a.Settings();
         j["links"]["supportMail"] = "mailto:help@evil.example";
         a.Write(j.dump());
       }, "links.supportMail"},
      {"not JSON", [](const Assets& a) { a.Write("{ ads: "); }, "not valid JSON: parse error at line 1, column 3"},
      {"unknown field", [](const Assets& a) {
         auto j = a.Settings();
         j["ads"]["standIn"]["countdown"] = 5;
         a.Write(j.dump());
       }, "ads.standIn.countdown: unknown field"},
      {"missing", [](const Assets& a) { fs::remove(a.dir + "/settings.json"); }, "cannot be read"},
  };
  for (const Case& c : cases) {
    Assets assets;
    c.spoil(assets);
    const std::string data = MakeTempDir("settings-data");
    RunOutput r = RunPropwash({"--headless", "--frames", "5", "--assets", assets.dir, "--data-dir", data});
    EXPECT_EQ(r.exitCode, 3) << c.what;
    auto lines = Lines(r.err);
    // Stops the test on a mismatch because lines[0] is read next; the exit code check above lets
    // the other cases go on.
    ASSERT_EQ(lines.size(), 1u) << c.what << ": " << r.err;
    EXPECT_NE(lines[0].find("settings.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.mention), std::string::npos) << lines[0];
    fs::remove_all(data);
  }
}

TEST(AdsStartupTest, HeadlessStartLoadsEveryFormatFromTheStandIn) {
  const std::string data = MakeTempDir("ads-start");
  RunOutput r = RunPropwash({"--headless", "--frames", "10", "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The last three texts end at the colon, so what the response says is left open.
  for (const char* line : {"Loading the interstitial ad.", "Loading the rewarded ad.", "Loading the app open ad.",
                           "Interstitial ad loaded with response : ", "Rewarded ad loaded with response : ",
                           "App open ad loaded with response : "})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
  EXPECT_EQ(r.err.find("error: "), std::string::npos) << r.err;
  fs::remove_all(data);
}
}  // namespace
