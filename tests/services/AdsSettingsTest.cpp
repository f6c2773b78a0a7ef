/*
 * Checks how ad settings are read from JSON: what is accepted, and the exact one-line message for
 * what is refused. Most cases start from a fresh copy of one valid document and change a single
 * thing, so the reported error can only come from that change. Other tests cover the rules for
 * outgoing links, the encoding of mail links and the settings file that ships with the assets.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Paths.h"
#include "services/AdsSettings.h"

namespace {
using nlohmann::json;

// Has to stay acceptable to the parser as it stands: the cases below rely on it, and two tests
// parse it unchanged.
json Valid() {
  return json::parse(R"({
    "ads": {
      "interstitialId": "i", "rewardedVideoId": "r", "bannerId": "b", "appOpenId": "a", "nativeId": "n",
      "testDeviceIds": ["dev"], "timeToShowNextInterstitialAdInSeconds": 60,
      "privacy": {"userConsent": true, "ageRestrictedUser": true, "doNotSell": true},
      "standIn": {"fill": true, "failToShow": false, "countdownSeconds": 5}
    },
    "connectivity": {"probeUrl": "http://127.0.0.1:9/generate_204", "timeoutSeconds": 3},
    "links": {
      "storePage": "https://play.google.com/store/apps/details?id=a.b", "otherGamePage": "https://play.google.com/x",
      "privacyPolicy": "https://www.propwash-game.com/privacy", "supportMail": "mailto:help@propwash-game.com",
      "instagram": "https://www.instagram.com/p", "youTube": "https://youtube.com/@p", "discord": "https://discord.gg/p"
    }
  })");
}

TEST(AdsSettingsTest, ShippedFileHoldsTheIdsAndPrivacyFlags) {
  AdsSettings s;
  std::string error;
  ASSERT_TRUE(LoadAdsSettings(engine::Paths::DefaultAssetsDir() / "settings.json", s, error)) << error;
  // Only checks that the ids are filled in, so they can be changed in the settings file without
  // touching this test.
  for (const std::string* id : {&s.interstitialId, &s.rewardedVideoId, &s.bannerId, &s.appOpenId, &s.nativeId})
    EXPECT_FALSE(id->empty());
  EXPECT_TRUE(s.privacy.userConsent);
  EXPECT_TRUE(s.privacy.ageRestrictedUser);
  EXPECT_TRUE(s.privacy.doNotSell);
  EXPECT_GT(s.probe.timeoutSeconds, 0.f);
  EXPECT_TRUE(s.standIn.fill);
}

TEST(AdsSettingsTest, BadDataGivesOneLineNamingTheKey) {
  struct Case {
    const char* pointer;
    json value;
    const char* error;
  };
  // Covers wrong types, values outside their range and unknown names. The ranges differ by field:
  // a countdown may be 0 s, while a probe timeout starts at 0.05 s, so 0 is refused there.
  const std::vector<Case> cases = {
      {"/ads/bannerId", "", "ads.bannerId: expected a non-empty string"},
      {"/ads/interstitialId", 5, "ads.interstitialId: expected a non-empty string"},
      {"/ads/testDeviceIds", "dev", "ads.testDeviceIds: expected a list of non-empty strings"},
      {"/ads/testDeviceIds", json::array({"a", 3}), "ads.testDeviceIds: expected a list of non-empty strings"},
      {"/ads/privacy/doNotSell", "yes", "ads.privacy.doNotSell: expected true or false"},
      {"/ads/privacy", json::array(), "ads.privacy: expected an object"},
      {"/ads/standIn/countdownSeconds", -1, "ads.standIn.countdownSeconds: expected a number of seconds from 0 to 120"},
      {"/ads/timeToShowNextInterstitialAdInSeconds", "soon",
       "ads.timeToShowNextInterstitialAdInSeconds: expected a number of seconds from 0 to 86400"},
      {"/connectivity/probeUrl", "ftp://x/y", "connectivity.probeUrl: expected an http:// or https:// address"},
      {"/connectivity/timeoutSeconds", 0, "connectivity.timeoutSeconds: expected a number of seconds from 0.05 to 60"},
      {"/connectivity", nullptr, "connectivity: expected an object"},
      // Unknown fields are refused at every level, as in every other file.
      {"/adz", json::object(), "adz: unknown field; expected one of ads, connectivity, links"},
      {"/ads/bannerID", "b",
       "ads.bannerID: unknown field; expected one of interstitialId, rewardedVideoId, bannerId, appOpenId, nativeId, "
       "testDeviceIds, timeToShowNextInterstitialAdInSeconds, privacy, standIn"},
      {"/ads/privacy/consent", true,
       "ads.privacy.consent: unknown field; expected one of userConsent, ageRestrictedUser, doNotSell"},
      {"/ads/standIn/fil", false, "ads.standIn.fil: unknown field; expected one of fill, failToShow, countdownSeconds"},
      {"/connectivity/timeout", 3, "connectivity.timeout: unknown field; expected one of probeUrl, timeoutSeconds"},
  };
  for (const Case& c : cases) {
    json doc = Valid();
    // Indexing with a JSON pointer replaces an existing value and creates a missing last key, so
    // this one line serves both the bad values and the unknown fields.
    doc[json::json_pointer(c.pointer)] = c.value;
    AdsSettings s;
    // A marker that must survive: the parser may write to its output only when the whole document
    // is good.
    s.interstitialId = "untouched";
    std::string error;
    EXPECT_FALSE(ParseAdsSettings(doc.dump(), s, error)) << c.pointer;
    EXPECT_EQ(error, c.error) << c.pointer;
    EXPECT_EQ(s.interstitialId, "untouched") << "nothing is taken from a bad file";
  }
}

TEST(AdsSettingsTest, LinksAreHttpsOnTheirFieldsHostsAndTheMailIsAPlainAddress) {
  const char* store = "expected an https:// address on play.google.com";
  const char* mail = "expected mailto:name@ one of propwash-game.com with no query";
  struct Case {
    const char* field;
    const char* value;
    const char* expected;  // empty: accepted
  };
  // The host has to match exactly. One refused address merely begins with the allowed host, and
  // another has it before an @, where it is a user name and the real host comes after. A port,
  // capital letters, spaces and quotes are refused as well. In the mail cases a comma would add a
  // second recipient and a query could add a copy.
  const std::vector<Case> cases = {
      {"storePage", "https://play.google.com/store/apps/details?id=x", ""},
      {"storePage", "http://play.google.com/store/apps/details?id=x", store},
      {"storePage", "https://play.google.com.evil.example/x", store},
      {"storePage", "https://play.google.com@evil.example/x", store},
      {"storePage", "https://play.google.com:8443/x", store},
      {"storePage", "https://PLAY.google.com/x", store},
      {"storePage", "https://play.google.com/x y", store},
      {"storePage", "https://play.google.com/x\"\n", store},
      {"storePage", "javascript:alert(1)", store},
      {"storePage", "https://www.instagram.com/p", store},  // each field keeps to its own hosts
      {"discord", "https://discord.com/invite/p", ""},
      {"youTube", "https://m.youtube.com/@p", ""},
      {"instagram", "https://instagram.com", ""},
      {"privacyPolicy", "file:///etc/passwd", "expected an https:// address on propwash-game.com, www.propwash-game.com"},
      {"supportMail", "mailto:support@propwash-game.com", ""},
      {"supportMail", "mailto:support@evil.example", mail},
      {"supportMail", "mailto:support@propwash-game.com?cc=x@evil.example", mail},
      {"supportMail", "mailto:a,b@propwash-game.com", mail},
      {"supportMail", "mailto:@propwash-game.com", mail},
      {"supportMail", "https://www.propwash-game.com/", mail},
  };
  for (const Case& c : cases) {
    json doc = Valid();
    doc["links"][c.field] = c.value;
    AdsSettings s;
    std::string error;
    const bool ok = ParseAdsSettings(doc.dump(), s, error);
    EXPECT_EQ(ok, *c.expected == 0) << c.field << " " << c.value << ": " << error;
    if (!ok) {
      // The message names the field and the rule but does not repeat the refused value.
      EXPECT_EQ(error, std::string("links.") + c.field + ": " + c.expected) << c.value;
    }
  }
  json doc = Valid();
  // A missing link is reported in the same words as one of the wrong type.
  doc["links"].erase("discord");
  AdsSettings s;
  std::string error;
  EXPECT_FALSE(ParseAdsSettings(doc.dump(), s, error));
  EXPECT_EQ(error, "links.discord: expected a non-empty string");
  doc = Valid();
  doc["links"]["facebook"] = "https://facebook.com/p";
  EXPECT_FALSE(ParseAdsSettings(doc.dump(), s, error));
  // rfind with position 0 can match only at the very start, so this tests a prefix. The list of
  // known fields that follows in the message is left open.
  EXPECT_EQ(error.rfind("links.facebook: unknown field", 0), 0u) << error;
  ASSERT_TRUE(ParseAdsSettings(Valid().dump(), s, error)) << error;
  EXPECT_EQ(s.links.supportMail, "mailto:help@propwash-game.com");
  EXPECT_EQ(s.links.discord, "https://discord.gg/p");
}

TEST(AdsSettingsTest, MailLinksEncodeEveryQueryValue) {
  // The line break in the body becomes %0D%0A, while letters, digits, underscores and dots pass
  // through unchanged.
  EXPECT_EQ(links::MailLink("mailto:a@propwash-game.com", "1_star_PRPW", "version_1.2.0\r\nmission_finished_13"),
            "mailto:a@propwash-game.com?subject=1_star_PRPW&body=version_1.2.0%0D%0Amission_finished_13");
  // A value holding query syntax cannot add a recipient or a field.
  EXPECT_EQ(links::MailLink("mailto:a@b", "x&cc=evil@e.x", "a b#c?d=%"),
            "mailto:a@b?subject=x%26cc%3Devil%40e.x&body=a%20b%23c%3Fd%3D%25");
  // Encoding works byte by byte: the two UTF-8 bytes of one accented letter give two escapes. The
  // four marks after it need none.
  EXPECT_EQ(links::PercentEncode("\xC3\xA9~-._"), "%C3%A9~-._");
}

TEST(AdsSettingsTest, MissingKeysAndBrokenFilesAreRefused) {
  json doc = Valid();
  doc["ads"].erase("nativeId");
  AdsSettings s;
  std::string error;
  EXPECT_FALSE(ParseAdsSettings(doc.dump(), s, error));
  EXPECT_EQ(error, "ads.nativeId: expected a non-empty string");
  EXPECT_FALSE(ParseAdsSettings("{ \"ads\": ", s, error));
  // The text stops after nine characters, so the parser finds the end of input at column 10.
  EXPECT_EQ(error.rfind("not valid JSON: parse error at line 1, column 10", 0), 0u) << error;
  // This is valid JSON, but the top level has to be an object.
  EXPECT_FALSE(ParseAdsSettings("[]", s, error));
  EXPECT_EQ(error, "not a JSON object");
  // A duplicate key is an error, not a silently kept last value.
  std::string twice = Valid().dump();
  // The duplicate is inserted into the text because a json object holds each key only once and
  // could not produce it.
  twice.insert(twice.find("\"bannerId\""), "\"bannerId\": \"first\", ");
  EXPECT_FALSE(ParseAdsSettings(twice, s, error));
  EXPECT_EQ(error, "ads.bannerId: duplicate field; expected each field once");
  // Found by fuzzing: a field name holding escaped line breaks still gives one line.
  json odd = Valid();
  // The name contains a backslash, two line feeds and a carriage return. In the message each break
  // turns into one space and the backslash stays, so the error remains a single line.
  odd["ads"]["tes\\co\n\nimeout\r"] = 3;
  EXPECT_FALSE(ParseAdsSettings(odd.dump(), s, error));
  EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << error;
  EXPECT_EQ(error.rfind("ads.tes\\co  imeout : unknown field", 0), 0u) << error;
  // The 100000 brackets are never closed. The message has to name the depth limit of 64 and not
  // the missing end, which shows that the parser stops early instead of following the nesting all
  // the way down.
  std::string deep = "{\"ads\": " + std::string(100000, '[');
  EXPECT_FALSE(ParseAdsSettings(deep, s, error));
  EXPECT_TRUE(error.ends_with("nested deeper than 64 levels; expected at most 64")) << error;
  // Loading from disk puts the path in front of the message, so the reader knows which file is
  // meant.
  EXPECT_FALSE(LoadAdsSettings("/nonexistent/settings.json", s, error));
  EXPECT_EQ(error, "/nonexistent/settings.json: cannot be read");
  // The same output and error variables went through all the failures above; a good document must
  // still be accepted with them.
  EXPECT_TRUE(ParseAdsSettings(Valid().dump(), s, error));
  EXPECT_EQ(s.testDeviceIds, std::vector<std::string>{"dev"});
}
}  // namespace
