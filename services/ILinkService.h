#pragma once
// What the game asks of the device's browser, mail client, store review and share sheet.
#include <functional>
#include <string>

struct ShareRequest {
  std::string subject, text, link;
};

enum class ShareResult { Done, Cancel };

class ILinkService {
 public:
  virtual ~ILinkService() = default;
  // A page (https:) or a mail (mailto:) from the settings; the caller has built it.
  virtual void OpenURL(const std::string& url) = 0;
  // The store's rating dialog; where there is none, the store page.
  virtual void RequestReview(const std::string& storePage) = 0;
  // Opens the share sheet; `done` runs once with its answer. Returns true when the text went to
  // the clipboard instead (the desktop), so the caller can say so on screen.
  virtual bool Share(const ShareRequest& request, std::function<void(ShareResult)> done) = 0;
};
