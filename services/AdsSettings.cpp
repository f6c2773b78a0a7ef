/*
 * Turns the settings text into an AdsSettings, or into a single line saying what is wrong.
 * LoadAdsSettings reads the file and puts its name before the error; ParseAdsSettings does the
 * checking with a Reader that walks the document block by block. The Reader keeps the first error,
 * and its later calls then do nothing, so the long run of checks needs no test after each step.
 * Values collect in a local AdsSettings and reach the caller only when every check has passed.
 */
#include "services/AdsSettings.h"

#include <fstream>
#include <initializer_list>
#include <sstream>

#include "foundation/JsonDocument.h"

using json = JsonDoc;

namespace {
// Turns each line break into a space, so a message stays on one line; the length does not change.
std::string OneLine(std::string s) {
  for (char& ch : s)
    if (ch == '\n' || ch == '\r') ch = ' ';
  return s;
}

// Walks the document with the key path kept for the error line; the first problem wins.
struct Reader {
  // Empty means no problem so far; the methods below return early once it is set.
  std::string error;

  // Every field of `object` must be one of `known`: a misspelt key is an error, not a default.
  void Known(const json* object, const std::string& path, std::initializer_list<const char*> known) {
    // A null object means the block itself was missing, which Object has already reported.
    if (!object || !error.empty()) return;
    for (const auto& [key, value] : object->items()) {
      bool found = false;
      for (const char* k : known) found = found || key == k;
      if (found) continue;
      std::string list;
      for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
      // A key doNotSel in the privacy block gives "ads.privacy.doNotSel: unknown field; expected
      // one of userConsent, ageRestrictedUser, doNotSell".
      error = path + key + ": unknown field; expected one of " + list;
      return;
    }
  }

  // Returns null after an error, and the other methods accept that null, so callers can pass the
  // result on unchecked.
  const json* Object(const json& parent, const std::string& key, const std::string& path) {
    if (!error.empty()) return nullptr;
    auto it = parent.find(key);
    if (it == parent.end() || !it->is_object()) {
      error = path + key + ": expected an object";
      return nullptr;
    }
    // Points into the parsed document, so it is valid only while that document lives and stays
    // unchanged.
    return &*it;
  }
  void Text(const json* parent, const std::string& key, const std::string& path, std::string& out, bool allowEmpty) {
    if (!parent || !error.empty()) return;
    auto it = parent->find(key);
    // A missing key, a wrong type and a forbidden empty string share one message. The type is
    // tested before the value is read.
    if (it == parent->end() || !it->is_string() || (!allowEmpty && it->get<std::string>().empty())) {
      error = path + key + ": expected a non-empty string";
      return;
    }
    out = it->get<std::string>();
  }
  void Flag(const json* parent, const std::string& key, const std::string& path, bool& out) {
    if (!parent || !error.empty()) return;
    auto it = parent->find(key);
    if (it == parent->end() || !it->is_boolean()) {
      error = path + key + ": expected true or false";
      return;
    }
    out = it->get<bool>();
  }
  // The limits also go into the message: 121 against a range of 0 to 120 ends in "expected a
  // number of seconds from 0 to 120". out is untouched on failure.
  void Seconds(const json* parent, const std::string& key, const std::string& path, float& out, float min, float max) {
    if (!parent || !error.empty()) return;
    auto it = parent->find(key);
    if (it == parent->end() || !it->is_number() || it->get<double>() < min || it->get<double>() > max) {
      std::ostringstream s;
      s << path << key << ": expected a number of seconds from " << min << " to " << max;
      error = s.str();
      return;
    }
    out = it->get<float>();
  }
  void TextList(const json* parent, const std::string& key, const std::string& path, std::vector<std::string>& out) {
    if (!parent || !error.empty()) return;
    auto it = parent->find(key);
    // An empty list passes, as no element can fail. Once one element is bad, ok stays false and
    // the rest are not read.
    bool ok = it != parent->end() && it->is_array();
    if (ok)
      for (const json& v : *it) ok = ok && v.is_string() && !v.get<std::string>().empty();
    if (!ok) {
      error = path + key + ": expected a list of non-empty strings";
      return;
    }
    out = it->get<std::vector<std::string>>();
  }
};
}  // namespace

bool ParseAdsSettings(const std::string& text, AdsSettings& out, std::string& error) {
  json doc;
  if (!ParseStrictJson(text, doc, error)) {
    // The parser's own message may span several lines, while callers are promised one.
    error = OneLine(error);
    return false;
  }
  // The Reader looks fields up by key, so a top-level list or plain value is refused first.
  if (!doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  AdsSettings s;
  Reader r;
  r.Known(&doc, "", {"ads", "connectivity", "links"});
  const json* ads = r.Object(doc, "ads", "");
  r.Known(ads, "ads.", {"interstitialId", "rewardedVideoId", "bannerId", "appOpenId", "nativeId", "testDeviceIds",
                        "timeToShowNextInterstitialAdInSeconds", "privacy", "standIn"});
  r.Text(ads, "interstitialId", "ads.", s.interstitialId, false);
  r.Text(ads, "rewardedVideoId", "ads.", s.rewardedVideoId, false);
  r.Text(ads, "bannerId", "ads.", s.bannerId, false);
  r.Text(ads, "appOpenId", "ads.", s.appOpenId, false);
  r.Text(ads, "nativeId", "ads.", s.nativeId, false);
  r.TextList(ads, "testDeviceIds", "ads.", s.testDeviceIds);
  // The upper limit is one day; 0 is allowed and switches off the gap between interstitials in
  // AdManager.
  r.Seconds(ads, "timeToShowNextInterstitialAdInSeconds", "ads.", s.timeToShowNextInterstitialAdInSeconds, 0, 86400);
  // Object takes a reference, so a missing ads block must not be dereferenced; its error is
  // already recorded.
  const json* privacy = ads ? r.Object(*ads, "privacy", "ads.") : nullptr;
  r.Known(privacy, "ads.privacy.", {"userConsent", "ageRestrictedUser", "doNotSell"});
  r.Flag(privacy, "userConsent", "ads.privacy.", s.privacy.userConsent);
  r.Flag(privacy, "ageRestrictedUser", "ads.privacy.", s.privacy.ageRestrictedUser);
  r.Flag(privacy, "doNotSell", "ads.privacy.", s.privacy.doNotSell);
  const json* standIn = ads ? r.Object(*ads, "standIn", "ads.") : nullptr;
  r.Known(standIn, "ads.standIn.", {"fill", "failToShow", "countdownSeconds"});
  r.Flag(standIn, "fill", "ads.standIn.", s.standIn.fill);
  r.Flag(standIn, "failToShow", "ads.standIn.", s.standIn.failToShow);
  r.Seconds(standIn, "countdownSeconds", "ads.standIn.", s.standIn.countdownSeconds, 0, 120);
  const json* probe = r.Object(doc, "connectivity", "");
  r.Known(probe, "connectivity.", {"probeUrl", "timeoutSeconds"});
  r.Text(probe, "probeUrl", "connectivity.", s.probe.url, false);
  r.Seconds(probe, "timeoutSeconds", "connectivity.", s.probe.timeoutSeconds, 0.05f, 60);
  // The address is split only to test it, and base and path are then dropped. An earlier error
  // skips this, as the url may not have been filled in.
  if (r.error.empty() && probe) {
    std::string base, path;
    if (!HttpConnectivityProbe::SplitUrl(s.probe.url, base, path))
      r.error = "connectivity.probeUrl: expected an http:// or https:// address";
  }
  const json* linkBlock = r.Object(doc, "links", "");
  r.Known(linkBlock, "links.", {"storePage", "otherGamePage", "privacyPolicy", "supportMail", "instagram", "youTube",
                                "discord"});
  // Pairs each key with the field it fills, so all links get the same two checks. A new link needs
  // an entry both here and in the Known list above.
  const std::pair<const char*, std::string*> linkFields[] = {
      {"storePage", &s.links.storePage}, {"otherGamePage", &s.links.otherGamePage},
      {"privacyPolicy", &s.links.privacyPolicy}, {"supportMail", &s.links.supportMail},
      {"instagram", &s.links.instagram}, {"youTube", &s.links.youTube}, {"discord", &s.links.discord}};
  for (const auto& [key, out] : linkFields) {
    r.Text(linkBlock, key, "links.", *out, false);
    // links::Check sees only text that was really read; after an error the field may still be
    // empty.
    if (r.error.empty() && linkBlock) {
      const std::string fault = links::Check(key, *out);
      if (!fault.empty()) r.error = std::string("links.") + key + ": " + fault;
    }
  }
  if (!r.error.empty()) {
    error = OneLine(r.error);  // field names come from the file and may hold line breaks
    return false;
  }
  // The only write to out: a failed parse leaves the caller's earlier settings as they were.
  out = std::move(s);
  return true;
}

bool LoadAdsSettings(const std::filesystem::path& file, AdsSettings& out, std::string& error) {
  // Binary mode hands the bytes to the parser without line-end translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!ParseAdsSettings(text.str(), out, error)) {
    // The file name goes in front, as in "settings.json: ads.bannerId: expected a non-empty
    // string".
    error = file.string() + ": " + error;
    return false;
  }
  return true;
}
