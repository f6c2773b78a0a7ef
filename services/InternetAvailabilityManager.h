#pragma once
// From a given campaign level on, blocks play behind a no-internet panel while the device is
// offline: every scene load and every end of a level checks, and while offline it checks again
// each second of real time until a check succeeds. Lives for the whole program.
#include <memory>

#include "engine/core/Component.h"
#include "services/ConnectivityProbe.h"

enum class ConnectivityResult { Working = 0, NetorkCardDisabled = 1, CannotReachWebsite = 2 };

class InternetAvailabilityManager : public engine::Behaviour<InternetAvailabilityManager> {
 public:
  int levelToStartCheckingFrom = 13;
  engine::Ref<engine::SceneObject> noInternetPanel;
  std::shared_ptr<IConnectivityProbe> probe;

  // Checks now and updates the panel. While a check or its retry is pending this does nothing:
  // the running one decides, so triggers never stack up into parallel request chains.
  void CheckInternetAvailability();
  bool Polling() const { return polling_; }
  int Requests() const { return requests_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Poll();
  void SetPanel(bool shown);

  bool watching_ = false;
  bool polling_ = false;
  int requests_ = 0;
};
