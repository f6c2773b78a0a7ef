// The link stand-in's outbox, the share and review wrappers over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "services/DesktopLinkService.h"
#include "services/DeviceLinks.h"
#include "services/InAppReviewController.h"
#include "services/SocialShareManager.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;

// Gives each test an empty directory, named by process and test so that parallel runs do not share
// one. The destructor also clears the DeviceLinks service, which is static and would otherwise
// carry over into the next test.
struct Outbox {
  fs::path dir = fs::temp_directory_path() / ("links-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Outbox() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Outbox() {
    DeviceLinks::SetService(nullptr);
    fs::remove_all(dir);
  }
  // The parser is told not to throw, so a broken line fails the test with its text and reading
  // goes on. If no outbox was written, the list is empty.
  std::vector<Json> Lines() const {
    std::vector<Json> out;
    std::ifstream in(dir / "outbox.jsonl");
    for (std::string line; std::getline(in, line);) {
      Json j = Json::parse(line, nullptr, false);
      EXPECT_FALSE(j.is_discarded()) << line;
      out.push_back(j);
    }
    return out;
  }
};

TEST(LinksTest, EveryRequestIsOneEscapedJsonLineAndShareAnswersAsTold) {
  Outbox box;
  // The last argument fixes the answer that every share will get.
  DesktopLinkService links(DesktopLinkService::Mode::Outbox, box.dir, ShareResult::Cancel);
  links.OpenURL("https://www.youtube.com/@p");
  links.OpenURL("mailto:a@propwash-game.com?subject=x%0A");
  links.RequestReview("https://play.google.com/store");
  std::vector<ShareResult> answers;
  // A text with a quote, a line break and invalid UTF-8 still makes one parseable line.
  EXPECT_FALSE(links.Share({"s", "say \"hi\"\r\nnow \xff", "\r\nlink"}, [&](ShareResult r) { answers.push_back(r); }));
  // Read straight after Share, so the callback must have run inside the call.
  EXPECT_EQ(answers, std::vector<ShareResult>{ShareResult::Cancel});
  const auto lines = box.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["kind"], "url");
  EXPECT_EQ(lines[0]["url"], "https://www.youtube.com/@p");
  EXPECT_EQ(lines[1]["kind"], "mail");
  EXPECT_EQ(lines[2]["kind"], "review");
  EXPECT_EQ(lines[2]["url"], "https://play.google.com/store");
  EXPECT_EQ(lines[3]["kind"], "share");
  EXPECT_EQ(lines[3]["result"], "cancel");
  // The first 17 bytes are 4 for the word and its space, 4 for the quoted word, 2 for the line
  // break, 4 for the next word and its space, and 3 for the replacement character that took the
  // place of the one invalid byte.
  EXPECT_EQ(lines[3]["text"].get<std::string>().substr(0, 17), "say \"hi\"\r\nnow \xEF\xBF\xBD");
  for (const auto& l : lines) EXPECT_TRUE(l.contains("time"));
}

TEST(LinksTest, APlantedLinkAtTheOutboxIsNotWrittenThrough) {
  Outbox box;
  const fs::path elsewhere = box.dir / "elsewhere.txt";
  std::ofstream(elsewhere) << "keep\n";
  // The link is in place before the service exists, so the service meets it at its very first
  // write.
  fs::create_symlink(elsewhere, box.dir / "outbox.jsonl");
  DesktopLinkService links(DesktopLinkService::Mode::Outbox, box.dir);
  links.OpenURL("https://discord.gg/p");
  links.OpenURL("https://discord.gg/q");  // warned once, still nothing written
  std::ifstream in(elsewhere);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "keep\n");
}

// The order of the members matters: box comes first because links is built from its directory, and
// it is destroyed last, so the directory outlives the service and the world.
struct Menu {
  Outbox box;
  engine::World w;
  std::shared_ptr<DesktopLinkService> links;
  explicit Menu(ShareResult answer)
      : links(std::make_shared<DesktopLinkService>(DesktopLinkService::Mode::Outbox, box.dir, answer)) {
    DeviceLinks::SetService(links);
    w.AddScene("menu", [](engine::Scene&) {});
    w.LoadSceneNow(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Step(1.f / 120);
  }
};

TEST(LinksTest, AShareRunsItsCallbackAfterTheFrameWhateverTheAnswer) {
  for (ShareResult answer : {ShareResult::Done, ShareResult::Cancel}) {
    // Each round builds a new Menu in the same directory, which Outbox empties, so one line per
    // round is expected and not two.
    Menu m(answer);
    auto* share = m.w.CreateObject("SocialShareManager")->AddComponent<SocialShareManager>();
    share->storeLink = "https://play.google.com/store/apps/details?id=x";
    int calls = 0;
    share->StartSharing([&] { ++calls; });
    EXPECT_EQ(calls, 0) << "the sheet opens once the frame is drawn";
    m.Frames(2);
    EXPECT_EQ(calls, 1);
    const auto lines = m.box.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["subject"], "Download Game");
    EXPECT_EQ(lines[0]["text"],
              "Play this action-packed WW2 air combat game for free! Take to the skies in Propwash and dominate the "
              "battlefield.\r\n\r\nEnjoy!");
    EXPECT_EQ(lines[0]["link"], "\r\n\xF0\x9F\x93\xB2 https://play.google.com/store/apps/details?id=x");
  }
}

TEST(LinksTest, AReviewRequestSendsTheStorePageAndForgetsItsTicket) {
  Menu m(ShareResult::Done);
  auto* review = m.w.CreateObject("InAppReviewController")->AddComponent<InAppReviewController>();
  EXPECT_EQ(InAppReviewController::instance, review);
  review->storePage = "https://play.google.com/store/apps/details?id=x";
  review->ShowRequestReview();
  DeviceLinks::OpenURL("");  // a scene without its settings opens nothing
  // The review request is carried on over frames, so the ticket is checked only after a few have
  // passed.
  m.Frames(3);
  EXPECT_FALSE(review->HasTicket());
  const auto lines = m.box.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["kind"], "review");
  EXPECT_EQ(lines[0]["url"], review->storePage);
}
}  // namespace

// ---------------------------------------------------------------- in a window

#include <SDL.h>

namespace {
TEST(LinksWindowTest, AShareInAWindowPutsTextAndLinkOnTheClipboard) {
  // The zero leaves a video driver already chosen in the environment alone. The offscreen driver
  // lets the test run without a display.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  // Cleared first, so text from an earlier share cannot pass the check below.
  SDL_SetClipboardText("");
  const fs::path unused = fs::temp_directory_path() / "links-window-unused";
  fs::remove_all(unused);
  DesktopLinkService links(DesktopLinkService::Mode::Window, unused);
  int calls = 0;
  const ShareRequest request = SocialShareManager::Request("https://play.google.com/store/apps/details?id=x");
  // In a window Share returns true, unlike in outbox mode, and here too the answer arrives before
  // the call returns.
  EXPECT_TRUE(links.Share(request, [&](ShareResult r) {
    ++calls;
    EXPECT_EQ(r, ShareResult::Done);
  }));
  EXPECT_EQ(calls, 1);
  // SDL hands over a copy that the caller owns and must release with SDL_free.
  char* text = SDL_GetClipboardText();
  EXPECT_EQ(std::string(text), request.text + request.link);
  SDL_free(text);
  EXPECT_FALSE(fs::exists(unused)) << "a window keeps no outbox";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
}  // namespace
