#pragma once
// The addresses the menu opens: the store pages, the privacy page, the support mail and the social
// pages. Read from the "links" block of assets/settings.json; each must be an https:// address (the
// mail a mailto: one) on a host this game trusts for that field.
#include <string>
#include <vector>

struct LinkSettings {
  std::string storePage;      // this game's store page; also the link in the share text
  std::string otherGamePage;  // the cross-promoted game's store page
  std::string privacyPolicy;
  std::string supportMail;    // mailto:address, no query (the menu adds subject and body)
  std::string instagram, youTube, discord;
};

namespace links {
// The hosts a field may point at (exact, lower case).
const std::vector<std::string>& AllowedHosts(const std::string& field);
// Empty when `value` is a fit address for `field`, else what was expected.
std::string Check(const std::string& field, const std::string& value);
// RFC 3986 unreserved characters stay, everything else becomes %XX (upper-case hex).
std::string PercentEncode(const std::string& value);
// mailto:address?subject=..&body=.. with both values encoded.
std::string MailLink(const std::string& mailto, const std::string& subject, const std::string& body);
}  // namespace links
