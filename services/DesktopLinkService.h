#pragma once
// Links on the desktop. In a window pages and mails open in the system's browser and mail client
// (SDL's URL opener) and a share puts its text on the clipboard. Unattended runs open nothing:
// every request becomes one JSON line in outbox.jsonl in the data folder, and a share's answer is
// the one given on the command line.
#include <filesystem>
#include <string>

#include "services/ILinkService.h"

class DesktopLinkService : public ILinkService {
 public:
  enum class Mode { Window, Outbox };
  DesktopLinkService(Mode mode, std::filesystem::path dataDir, ShareResult outboxShareResult = ShareResult::Done);

  void OpenURL(const std::string& url) override;
  void RequestReview(const std::string& storePage) override;
  bool Share(const ShareRequest& request, std::function<void(ShareResult)> done) override;

  std::filesystem::path OutboxFile() const { return dataDir_ / "outbox.jsonl"; }

 private:
  void Record(const std::string& line);
  Mode mode_;
  std::filesystem::path dataDir_;
  ShareResult shareResult_;
  bool warned_ = false;
};

// "done" or "cancel"; false for anything else.
bool ParseShareResult(const std::string& text, ShareResult& out);
