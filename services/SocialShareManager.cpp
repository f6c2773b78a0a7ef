/*
 * Shares the invitation from a routine and times the copied notice. Share's return value decides
 * whether the notice appears, and OnUpdate counts it down. The callback also runs when there is no
 * service, so a waiting caller is released.
 */
#include "services/SocialShareManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "services/DeviceLinks.h"

ShareRequest SocialShareManager::Request(const std::string& storeLink) {
  return {kSubject, kText, "\r\n\xF0\x9F\x93\xB2 " + storeLink};
}

void SocialShareManager::StartSharing(std::function<void()> callback) { StartRoutine(Share(std::move(callback))); }

engine::Routine SocialShareManager::Share(std::function<void()> callback) {
  co_await engine::EndOfFrame();  // the screen is drawn whole before the sheet covers it
  ILinkService* service = DeviceLinks::Service();
  if (!service) {
    engine::Log::Warning("Share: no share service");
    if (callback) callback();
    co_return;
  }
  // The callback is captured by value because the answer may come after this routine has ended.
  const bool copied = service->Share(Request(storeLink), [callback](ShareResult) {
    if (callback) callback();
  });
  if (copied) {
    if (auto* o = clipboardNotice.Get()) o->SetActive(true);
    noticeLeft_ = noticeSeconds;
  }
}

void SocialShareManager::OnUpdate() {
  if (noticeLeft_ <= 0) return;
  // Unscaled time, so the notice also runs out while the game is paused.
  noticeLeft_ -= GetWorld().GetTime().unscaledDeltaTime;
  if (noticeLeft_ > 0) return;
  if (auto* o = clipboardNotice.Get()) o->SetActive(false);
}
