// The menu's rating, sharing, social and install buttons through the real binary: what they pay,
// the flags they store and what they send to the outbox (unattended runs open nothing).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunBinary.h"

namespace {
using Json = nlohmann::json;

const std::string kSafe = "MenuCanvas/SafeArea/";
const std::string kSide = kSafe + "SideButtons/";
const std::string kCloseDaily = "click " + kSafe + "DailyRewardsWindow/CloseButton";
const std::string kStars = kSafe + "RateUsPanel/Box/Stars/";

Json ShippedLinks() {
  std::ifstream in(std::string(PROPWASH_SOURCE_DIR) + "/assets/settings.json");
  return Json::parse(in)["links"];
}

class MenuLinksScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("menu-links");
    SeedCalendarClaimedLongAgo(dir);  // the calendar still pops up, with no guidance over it
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void Set(const std::string& key, int value) { SetPref(dir, key, value); }
  Json Prefs() { return Json::parse(RunPropwash({"prefs", "dump", "--data-dir", dir}).out, nullptr, false); }
  std::vector<Json> Outbox() {
    std::vector<Json> out;
    std::ifstream in(dir + "/outbox.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line, nullptr, false));
    return out;
  }
  // The menu with the script's steps; returns the last dump.
  Json Menu(const std::vector<std::string>& steps, std::vector<std::string> extra = {}) {
    const std::string script = dir + "/steps.txt";
    std::ofstream out(script);
    for (const auto& s : steps) out << s << "\n";
    out << "dump\nquit\n";
    out.close();
    std::vector<std::string> args{"--headless", "--data-dir", dir, "--scene", "2", "--frames", "3000", "--ui-script", script};
    args.insert(args.end(), extra.begin(), extra.end());
    RunOutput r = RunPropwash(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Json ui;
    for (const auto& line : Lines(r.out)) {
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.contains("ui")) ui = j["ui"];
    }
    return ui;
  }
  std::string dir;
};
}  // namespace

TEST_F(MenuLinksScenario, AWinAtTwelvePopsTheRatingAtThirteen) {
  RunOutput r = RunPropwash({"--headless", "--data-dir", dir, "--level", "12", "--seed", "7", "--autopilot",
                             "--player-loadout", "--levels", "1", "--linger", "15", "--ui-dump"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Json ui, summary;
  for (const auto& line : Lines(r.out)) {
    Json j = Json::parse(line, nullptr, false);
    if (j.contains("ui")) ui = j["ui"];
    if (j.contains("summary")) summary = j["summary"];
  }
  ASSERT_EQ(summary["result"], "win") << "the seed's run of level 12 must be won for this check";
  ASSERT_EQ(summary["scene"], 2);
  EXPECT_EQ(Prefs()["current_level"], 13);
  EXPECT_EQ(ui[kSafe + "RateUsPanel"]["active"], true);
  // A new run at 13 has no win behind it: no pop-up, only the menu's button.
  Json again = Menu({"wait 0.1"});
  EXPECT_EQ(again[kSafe + "RateUsPanel"]["active"], false);
  EXPECT_EQ(again[kSide + "RateUsButton"]["active"], true);
}

TEST_F(MenuLinksScenario, OneStarPaysOnceAndMailsSupportThreeStarsAskForAReviewRateNowPaysNothing) {
  const Json links = ShippedLinks();
  const std::vector<std::string> open = {"wait 0.1", kCloseDaily, "click " + kSide + "RateUsButton", "wait 0.5"};
  Set("current_level", 13);
  std::vector<std::string> steps = open;
  steps.insert(steps.end(), {"click " + kStars + "Star1", "wait 1.5", "click " + kStars + "Star2", "wait 1.5"});
  Json ui = Menu(steps);
  Json prefs = Prefs();
  EXPECT_EQ(prefs["coin_count"], 500);
  EXPECT_EQ(prefs["gem_count"], 10);
  EXPECT_EQ(prefs["Gun_2_count"], 1);
  EXPECT_EQ(prefs["playstore_rating_status"], 1);
  EXPECT_EQ(ui[kStars + "Star1/Filled"]["active"], true);
  EXPECT_EQ(ui[kStars + "Star2/Filled"]["active"], false) << "the second star of the visit changes nothing";
  EXPECT_EQ(ui[kSide + "RateUsButton"]["active"], false);
  const std::string version = ui[kSafe + "SettingsPanel/BuildVersionText"]["text"].get<std::string>().substr(16);
  ASSERT_FALSE(version.empty());
  std::vector<Json> sent = Outbox();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["kind"], "mail");
  EXPECT_EQ(sent[0]["url"], links["supportMail"].get<std::string>() + "?subject=1_star_PRPW&body=version_" + version +
                                "%0D%0Amission_finished_13");

  // Three stars on a fresh store: the same gift, and a review request instead of the mail.
  TearDown();
  SetUp();
  Set("current_level", 13);
  steps = open;
  steps.insert(steps.end(), {"click " + kStars + "Star3", "wait 1.5"});
  ui = Menu(steps);
  prefs = Prefs();
  EXPECT_EQ(prefs["coin_count"], 500);
  EXPECT_EQ(prefs["playstore_rating_status"], 1);
  EXPECT_EQ(ui[kStars + "Star3/Filled"]["active"], true);
  EXPECT_EQ(ui[kStars + "Star4/Filled"]["active"], false);
  sent = Outbox();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["kind"], "review");
  EXPECT_EQ(sent[0]["url"], links["storePage"]);

  // Rate now: the store page and the flag, no gift.
  TearDown();
  SetUp();
  Set("current_level", 13);
  steps = open;
  steps.insert(steps.end(), {"click " + kSafe + "RateUsPanel/Box/RateNowButton", "wait 0.2"});
  ui = Menu(steps);
  prefs = Prefs();
  EXPECT_EQ(prefs.value("coin_count", 0), 0);
  EXPECT_EQ(prefs.value("gem_count", 0), 0);
  EXPECT_EQ(prefs["playstore_rating_status"], 1);
  sent = Outbox();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["kind"], "url");
  EXPECT_EQ(sent[0]["url"], links["storePage"]);
}

TEST_F(MenuLinksScenario, ACancelledSharePaysOnceAndTheSocialAndInstallButtonsOpenTheirPages) {
  const Json links = ShippedLinks();
  Set("current_level", 16);
  const std::string social = kSafe + "SocialPanel/Box/";
  Json ui = Menu({"wait 0.1", kCloseDaily,
                  // The first share goes through the free-gems panel and pays, cancelled or not.
                  "click " + kSide + "ShareButton", "wait 0.5", "click " + kSafe + "SharePanel/Box/ShareButton",
                  "wait 0.5",
                  // Later shares go straight to the sheet and pay nothing.
                  "click " + kSide + "ShareButton", "wait 0.5",
                  "click " + kSide + "SocialButton", "wait 0.5", "click " + social + "InstagramPanel/FollowButton",
                  "click " + social + "YouTubePanel/SubscribeButton", "click " + social + "DiscordPanel/JoinButton",
                  "wait 0.5", "click " + kSide + "DiscordButton",
                  "click " + kSide + "MoreGamesButton", "wait 0.5", "click " + kSafe + "MoreGamesPanel/Box/InstallButton",
                  "click " + kSafe + "TopBar/SettingsButton", "wait 0.3",
                  "click " + kSafe + "SettingsPanel/PrivacyPolicyButton", "click " + kSafe + "SettingsPanel/SupportButton",
                  "wait 0.2"},
                 {"--share-result", "cancel"});
  Json prefs = Prefs();
  EXPECT_EQ(prefs["gem_count"], 5);
  EXPECT_EQ(prefs["link_share_status"], 1);
  for (const char* flag : {"instagram_follow_status", "youtube_subscribe_status", "discord_join_status",
                           "more_games_install_status"})
    EXPECT_EQ(prefs[flag], 1) << flag;
  EXPECT_EQ(ui[kSafe + "SharePanel"]["active"], false);
  EXPECT_EQ(ui[kSide + "ShareButton/FreeGemsBadge"]["active"], false);
  EXPECT_EQ(ui[kSide + "SocialButton"]["active"], false) << "all three pages visited";
  EXPECT_EQ(ui[kSafe + "SocialPanel"]["active"], false);
  EXPECT_EQ(ui[kSide + "DiscordButton"]["active"], true);
  EXPECT_EQ(ui[kSide + "MoreGamesButton"]["active"], false);

  const std::string share = "\r\n\xF0\x9F\x93\xB2 " + links["storePage"].get<std::string>();
  const std::vector<Json> sent = Outbox();
  ASSERT_EQ(sent.size(), 9u);
  for (int i : {0, 1}) {
    EXPECT_EQ(sent[i]["kind"], "share");
    EXPECT_EQ(sent[i]["result"], "cancel");
    EXPECT_EQ(sent[i]["subject"], "Download Game");
    EXPECT_EQ(sent[i]["text"],
              "Play this action-packed WW2 air combat game for free! Take to the skies in Propwash and dominate the "
              "battlefield.\r\n\r\nEnjoy!");
    EXPECT_EQ(sent[i]["link"], share);
  }
  const std::vector<std::string> pages = {links["instagram"], links["youTube"], links["discord"], links["discord"],
                                          links["otherGamePage"], links["privacyPolicy"]};
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(sent[2 + i]["kind"], "url") << i;
    EXPECT_EQ(sent[2 + i]["url"], pages[i]) << i;
  }
  EXPECT_EQ(sent[8]["kind"], "mail");
  EXPECT_EQ(sent[8]["url"].get<std::string>().rfind(links["supportMail"].get<std::string>() +
                                                        "?subject=Customer_Support_PRPW&body=version_", 0),
            0u)
      << sent[8];
  EXPECT_TRUE(sent[8]["url"].get<std::string>().ends_with("%0D%0Amission_finished_16")) << sent[8];
}
