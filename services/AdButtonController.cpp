/*
 * Runs a button's action once its ad has completed. A click first binds the action by name if
 * dynamicCall asks for it, then shows the ad with a callback that raises onAdCompleted_. An
 * interstitial that is not due raises it at once.
 */
#include "services/AdButtonController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "services/AdManager.h"

// A function-local static is built on first use, so other static initialisers can already reach
// the table.
std::map<std::pair<std::string, std::string>, AdCallRegistry::Binder>& AdCallRegistry::Table() {
  static std::map<std::pair<std::string, std::string>, Binder> table;
  return table;
}

const AdCallRegistry::Binder* AdCallRegistry::Find(const std::string& typeName, const std::string& methodName) {
  auto it = Table().find({typeName, methodName});
  return it == Table().end() ? nullptr : &it->second;
}

void AdButtonController::OnCreate() {
  button = GetObject().GetComponent<engine::ui::Button>();
  if (engine::ui::Button* b = button.Get()) b->onClick.Add(this, [this] { OnClickButton(); });
}

void AdButtonController::OnDestroy() {
  if (engine::ui::Button* b = button.Get()) b->onClick.RemoveAll(this);
}

void AdButtonController::OnStart() { FindAdManager(); }

void AdButtonController::FindAdManager() {
  AdManager* m = nullptr;
  ServiceLocator::Global(GetWorld())->TryGet<AdManager>(m);
  adManager = m;
}

void AdButtonController::BindByName() {
  const AdCallRegistry::Binder* binder = AdCallRegistry::Find(typeName, methodName);
  if (!binder) {
    engine::Log::Error("AdButtonController: " + typeName + "." + methodName + " is not a callable action");
    callAdded = true;  // said once; a name that is not allowed never will be
    return;
  }
  // The binder resolves its target in this world and gives an empty function when there is none.
  std::function<void()> call = (*binder)(GetWorld());
  if (!call) {
    engine::Log::Warning("AdButtonController: no live " + typeName + " for " + methodName);
    return;  // tried again on the next click
  }
  onAdCompleted_.Add(std::move(call));
  callAdded = true;
}

std::function<void()> AdButtonController::Completion() {
  // The callback holds a Ref instead of this, because the button may be gone when the ad ends.
  engine::Ref<AdButtonController> self(this);
  return [self] {
    if (AdButtonController* c = self.Get()) c->onAdCompleted_.Raise();
  };
}

void AdButtonController::OnClickButton() {
  if (dynamicCall && !callAdded) BindByName();
  if (!adManager) FindAdManager();  // pressed in the frame its panel appeared, before its first frame
  AdManager* ads = adManager.Get();
  if (adType == AdType::Rewarded) {
    // Without an ad manager a rewarded click does nothing, so the action is not given away.
    if (ads) ads->ShowRewardedVideo(Completion());
    return;
  }
  // With a threshold of 3, levels 1 and 2 go straight to the action. A missing manager does the
  // same, so the button still works.
  if (LevelDataHandler::GetCurrentLevel() < levelToShowInterstitialFrom || !ads) {
    onAdCompleted_.Raise();
    return;
  }
  ads->ShowInterstitial(Completion());
}
