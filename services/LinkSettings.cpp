/*
 * Vets configured addresses before the menu opens them and builds mail links. Check tests the
 * scheme, then the characters, then the host against the field's AllowedHosts list, and returns
 * the error text itself. A field without a list has no allowed host, so every address for it is
 * refused. PercentEncode and MailLink validate nothing; they expect an address that has already
 * passed.
 */
#include "services/LinkSettings.h"

#include <cctype>
#include <map>

namespace links {
namespace {
// Printable ASCII without the characters that change how a shell, a browser or a mail client
// reads an address.
bool PlainAddress(const std::string& s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c >= 0x7f || c == '\\' || c == '"' || c == '<' || c == '>' || c == '\'' || c == '`') return false;
  return true;
}

// Whole-string comparison: "Play.google.com" or an unlisted subdomain is refused, so each spelling
// needs its own entry.
bool Listed(const std::string& field, const std::string& host) {
  for (const std::string& h : AllowedHosts(field))
    if (h == host) return true;
  return false;
}

std::string HostList(const std::string& field) {
  std::string s;
  for (const std::string& h : AllowedHosts(field)) s += (s.empty() ? "" : ", ") + h;
  return s;
}

bool LocalPart(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '+' && c != '-') return false;
  return true;
}
}  // namespace

const std::vector<std::string>& AllowedHosts(const std::string& field) {
  static const std::map<std::string, std::vector<std::string>> hosts = {
      {"storePage", {"play.google.com"}},
      {"otherGamePage", {"play.google.com"}},
      {"privacyPolicy", {"propwash-game.com", "www.propwash-game.com"}},
      {"supportMail", {"propwash-game.com"}},
      {"instagram", {"instagram.com", "www.instagram.com"}},
      {"youTube", {"youtube.com", "www.youtube.com", "m.youtube.com"}},
      {"discord", {"discord.gg", "discord.com"}},
  };
  static const std::vector<std::string> none;
  // find, because a const map has no operator[]. Both possible results are static, so the returned
  // reference stays valid.
  auto it = hosts.find(field);
  return it == hosts.end() ? none : it->second;
}

std::string Check(const std::string& field, const std::string& value) {
  if (field == "supportMail") {
    const std::string expected = "expected mailto:name@ one of " + HostList(field) + " with no query";
    const std::string scheme = "mailto:";
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (value.rfind(scheme, 0) != 0 || !PlainAddress(value)) return expected;
    const std::string address = value.substr(scheme.size());
    // Splits at the first '@'. With "a@b@propwash-game.com" the host part becomes
    // "b@propwash-game.com", which is not listed.
    const size_t at = address.find('@');
    if (at == std::string::npos || address.find_first_of("?&#%,;", 0) != std::string::npos) return expected;
    if (!LocalPart(address.substr(0, at)) || !Listed(field, address.substr(at + 1))) return expected;
    return "";
  }
  const std::string expected = "expected an https:// address on " + HostList(field);
  const std::string scheme = "https://";
  if (value.rfind(scheme, 0) != 0 || !PlainAddress(value)) return expected;
  const size_t end = value.find_first_of("/?#", scheme.size());
  const std::string host = value.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size());
  // No user name and no port: "https://play.google.com@elsewhere" must not pass as the store.
  if (!Listed(field, host)) return expected;
  return "";
}

std::string PercentEncode(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Works byte by byte, unsigned so that the shift and the table index stay in 0 to 15: a space
  // (0x20) becomes "%20", a two-byte UTF-8 letter two %XX groups.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string MailLink(const std::string& mailto, const std::string& subject, const std::string& body) {
  return mailto + "?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(body);
}
}  // namespace links
