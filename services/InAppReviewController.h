#pragma once
// Asks the store for its rating dialog. The review ticket lives for one request; the service never
// says whether the player rated, and nothing here depends on it.
#include <string>

#include "engine/core/Component.h"

class InAppReviewController : public engine::Behaviour<InAppReviewController> {
 public:
  static inline InAppReviewController* instance = nullptr;
  std::string storePage;  // where the desktop sends a review

  void ShowRequestReview();
  bool HasTicket() const { return playReviewInfo; }

  void OnCreate() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

 private:
  engine::Routine RequestReview();
  bool playReviewInfo = false;
};
