/*
 * Serves link, review and share requests, each branching on the mode fixed at construction. In a
 * window they go to SDL, and a failure becomes a log warning. In outbox mode a request starts from
 * Entry, adds its own fields, and passes through Dump to Record, which appends the line.
 */
#include "services/DesktopLinkService.h"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "services/DataFiles.h"
#include "services/WallTime.h"

namespace {
using Json = nlohmann::json;

// Indent -1 keeps the record on one line, and the replace handler swaps invalid UTF-8 for a
// replacement character where the default would throw.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json Entry(const char* kind) { return Json{{"time", walltime::UtcText(walltime::Now())}, {"kind", kind}}; }

// Searching backwards from position 0 can only match at the start, so "mailto:" further inside a
// page address still counts as "url".
const char* KindOf(const std::string& url) { return url.rfind("mailto:", 0) == 0 ? "mail" : "url"; }
}  // namespace

DesktopLinkService::DesktopLinkService(Mode mode, std::filesystem::path dataDir, ShareResult outboxShareResult)
    : mode_(mode), dataDir_(std::move(dataDir)), shareResult_(outboxShareResult) {}

void DesktopLinkService::OpenURL(const std::string& url) {
  if (mode_ == Mode::Outbox) {
    Json j = Entry(KindOf(url));
    j["url"] = url;
    Record(Dump(j));
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) engine::Log::Warning("Links: cannot open " + url + ": " + SDL_GetError());
}

void DesktopLinkService::RequestReview(const std::string& storePage) {
  if (mode_ == Mode::Outbox) {
    Json j = Entry("review");
    j["url"] = storePage;
    Record(Dump(j));
    return;
  }
  OpenURL(storePage);  // no rating dialog on the desktop: the store page is where a review goes
}

bool DesktopLinkService::Share(const ShareRequest& request, std::function<void(ShareResult)> done) {
  if (mode_ == Mode::Outbox) {
    Json j = Entry("share");
    j["subject"] = request.subject;
    j["text"] = request.text;
    j["link"] = request.link;
    j["result"] = shareResult_ == ShareResult::Done ? "done" : "cancel";
    Record(Dump(j));
    if (done) done(shareResult_);
    return false;
  }
  // Joined with nothing between, so any space or line break has to be in the text or link already;
  // the subject is not copied.
  const std::string all = request.text + request.link;
  const bool copied = SDL_SetClipboardText(all.c_str()) == 0;
  if (!copied) engine::Log::Warning(std::string("Links: the share text could not go to the clipboard: ") + SDL_GetError());
  if (done) done(copied ? ShareResult::Done : ShareResult::Cancel);
  return copied;
}

void DesktopLinkService::Record(const std::string& line) {
  std::string error;
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  // Only the first failure is logged, but later requests still try to append.
  if (datafiles::AppendLine(OutboxFile(), line, error) || warned_) return;
  warned_ = true;
  engine::Log::Warning("Links: requests are not recorded: " + error);
}

bool ParseShareResult(const std::string& text, ShareResult& out) {
  // An unknown word leaves `out` as it was.
  if (text == "done") out = ShareResult::Done;
  else if (text == "cancel") out = ShareResult::Cancel;
  else return false;
  return true;
}
