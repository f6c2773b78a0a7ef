#include "services/InAppReviewController.h"

#include "engine/core/Log.h"
#include "services/DeviceLinks.h"

void InAppReviewController::ShowRequestReview() { StartRoutine(RequestReview()); }

engine::Routine InAppReviewController::RequestReview() {
  ILinkService* service = DeviceLinks::Service();
  if (!service) {
    engine::Log::Warning("InAppReview: no review service");
    co_return;
  }
  // The desktop's flow answers at once with its ticket; launching it is opening the store page.
  playReviewInfo = true;
  co_await engine::NextFrame();
  service->RequestReview(storePage);
  playReviewInfo = false;
}
