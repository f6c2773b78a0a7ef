#pragma once
// The device's URL opener, review dialog and share sheet for the whole run (none: requests go
// nowhere, with one warning).
#include <memory>
#include <string>

#include "services/ILinkService.h"

class DeviceLinks {
 public:
  static void SetService(std::shared_ptr<ILinkService> service);
  static ILinkService* Service();
  static void OpenURL(const std::string& url);
};
