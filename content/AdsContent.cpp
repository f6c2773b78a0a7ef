/*
 * Creates the AdManager and gives it an ad service and a connectivity probe suited to an attended
 * or unattended run.
 */
#include "content/AdsContent.h"

#include <memory>

#include "engine/core/Scene.h"
#include "services/AdManager.h"
#include "services/ConnectivityProbe.h"
#include "services/DesktopAdService.h"

AdManager* InstallAds(engine::World& world, const AdsSettings& settings, bool unattended) {
  engine::SceneObject* o = world.PersistentScene().CreateObject("AdManager");
  // Inactive until settings, service and probe are in place, so the manager does not start half
  // set up.
  o->SetActive(false);
  auto* ads = o->AddComponent<AdManager>();
  ads->settings = settings;
  ads->service = std::make_shared<DesktopAdService>(world, settings.standIn, unattended);
  if (unattended) {
    ads->probe = std::make_shared<FixedConnectivity>(true);
  } else {
    ads->probe = std::make_shared<HttpConnectivityProbe>(settings.probe);
  }
  o->SetActive(true);
  return ads;
}

void MakeAdsUnattended(AdManager& ads) {
  // Another kind of service is left alone.
  if (auto* standIn = dynamic_cast<DesktopAdService*>(ads.service.get())) standIn->unattended = true;
  ads.probe = std::make_shared<FixedConnectivity>(true);
}
