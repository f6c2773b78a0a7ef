/*
 * Holds the one link service shared by the whole program and passes addresses to it, logging a
 * warning when the address or the service is missing.
 */
#include "services/DeviceLinks.h"

#include "engine/core/Log.h"

namespace {
// Being a local static, it exists from its first use.
std::shared_ptr<ILinkService>& Current() {
  static std::shared_ptr<ILinkService> service;
  return service;
}
}  // namespace

void DeviceLinks::SetService(std::shared_ptr<ILinkService> service) { Current() = std::move(service); }

ILinkService* DeviceLinks::Service() { return Current().get(); }

void DeviceLinks::OpenURL(const std::string& url) {
  if (url.empty()) {
    engine::Log::Warning("Links: no address set; nothing opened");
    return;
  }
  if (ILinkService* s = Service()) s->OpenURL(url);
  else engine::Log::Warning("Links: no link service; not opened: " + url);
}
