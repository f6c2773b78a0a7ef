#pragma once
// The game's invitation through the device's share sheet. On the desktop the text goes to the
// clipboard and a notice on screen says so for a few seconds.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "services/ILinkService.h"

class SocialShareManager : public engine::Behaviour<SocialShareManager> {
 public:
  static constexpr const char* kSubject = "Download Game";
  static constexpr const char* kText =
      "Play this action-packed WW2 air combat game for free! Take to the skies in Propwash and dominate the "
      "battlefield.\r\n\r\nEnjoy!";
  std::string storeLink;                        // the game's store page
  engine::Ref<engine::SceneObject> clipboardNotice;  // shown while the copied notice lasts
  float noticeSeconds = 3;

  static ShareRequest Request(const std::string& storeLink);
  // `callback` runs when the sheet answers, whatever the answer.
  void StartSharing(std::function<void()> callback);
  void OnUpdate() override;

 private:
  engine::Routine Share(std::function<void()> callback);
  float noticeLeft_ = 0;
};
