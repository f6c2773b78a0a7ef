#pragma once
// Delivers the desktop stand-in's due notifications while the game runs, checking once a second
// of real time.
#include <memory>

#include "engine/core/Component.h"
#include "services/DesktopNotificationService.h"

class NotificationDelivery : public engine::Behaviour<NotificationDelivery> {
 public:
  std::shared_ptr<DesktopNotificationService> service;
  bool desktop = false;  // show them on the desktop too (not in headless runs)

  void OnEnable() override;

 private:
  engine::Routine Watch();
};
