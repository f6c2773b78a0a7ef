#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Paths.h"
#include "services/AdsSettings.h"

namespace {
using nlohmann::json;

json Valid() {
  return json::parse(R"({
    "ads": {
      "interstitialId": "i", "rewardedVideoId": "r", "bannerId": "b", "appOpenId": "a", "nativeId": "n",
      "testDeviceIds": ["dev"], "timeToShowNextInterstitialAdInSeconds": 60,
      "privacy": {"userConsent": true, "ageRestrictedUser": true, "doNotSell": true},
      "standIn": {"fill": true, "failToShow": false, "countdownSeconds": 5}
    },
    "connectivity": {"probeUrl": "http://127.0.0.1:9/generate_204", "timeoutSeconds": 3}
  })");
}

TEST(AdsSettingsTest, ShippedFileHoldsTheIdsAndPrivacyFlags) {
  AdsSettings s;
  std::string error;
  ASSERT_TRUE(LoadAdsSettings(engine::Paths::DefaultAssetsDir() / "settings.json", s, error)) << error;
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
      {"/adz", json::object(), "adz: unknown field; expected one of ads, connectivity"},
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
    doc[json::json_pointer(c.pointer)] = c.value;
    AdsSettings s;
    s.interstitialId = "untouched";
    std::string error;
    EXPECT_FALSE(ParseAdsSettings(doc.dump(), s, error)) << c.pointer;
    EXPECT_EQ(error, c.error) << c.pointer;
    EXPECT_EQ(s.interstitialId, "untouched") << "nothing is taken from a bad file";
  }
}

TEST(AdsSettingsTest, MissingKeysAndBrokenFilesAreRefused) {
  json doc = Valid();
  doc["ads"].erase("nativeId");
  AdsSettings s;
  std::string error;
  EXPECT_FALSE(ParseAdsSettings(doc.dump(), s, error));
  EXPECT_EQ(error, "ads.nativeId: expected a non-empty string");
  EXPECT_FALSE(ParseAdsSettings("{ \"ads\": ", s, error));
  EXPECT_EQ(error.rfind("not valid JSON: parse error at line 1, column 10", 0), 0u) << error;
  EXPECT_FALSE(ParseAdsSettings("[]", s, error));
  EXPECT_EQ(error, "not a JSON object");
  // A duplicate key is an error, not a silently kept last value.
  std::string twice = Valid().dump();
  twice.insert(twice.find("\"bannerId\""), "\"bannerId\": \"first\", ");
  EXPECT_FALSE(ParseAdsSettings(twice, s, error));
  EXPECT_EQ(error, "ads.bannerId: duplicate field; expected each field once");
  // Found by fuzzing: a field name holding escaped line breaks still gives one line.
  json odd = Valid();
  odd["ads"]["tes\\co\n\nimeout\r"] = 3;
  EXPECT_FALSE(ParseAdsSettings(odd.dump(), s, error));
  EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << error;
  EXPECT_EQ(error.rfind("ads.tes\\co  imeout : unknown field", 0), 0u) << error;
  std::string deep = "{\"ads\": " + std::string(100000, '[');
  EXPECT_FALSE(ParseAdsSettings(deep, s, error));
  EXPECT_TRUE(error.ends_with("nested deeper than 64 levels; expected at most 64")) << error;
  EXPECT_FALSE(LoadAdsSettings("/nonexistent/settings.json", s, error));
  EXPECT_EQ(error, "/nonexistent/settings.json: cannot be read");
  EXPECT_TRUE(ParseAdsSettings(Valid().dump(), s, error));
  EXPECT_EQ(s.testDeviceIds, std::vector<std::string>{"dev"});
}
}  // namespace
