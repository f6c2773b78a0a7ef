#pragma once
// Sits on a button that needs an ad: asks the AdManager for an interstitial or a rewarded ad and
// runs the button's completion list when the ad is over (or, for interstitials, skipped).
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"

class AdManager;

enum class AdType { Interstitial = 0, Rewarded = 1 };

// The calls a button may bind by name. Only what is registered here can be reached: a name read
// from scene data never becomes an arbitrary call.
class AdCallRegistry {
 public:
  // Finds the first live component of the type in the loaded scenes and returns a call of the method
  // on it, or an empty function when there is none.
  using Binder = std::function<std::function<void()>(engine::World&)>;

  template <class T>
  static void Allow(const std::string& typeName, const std::string& methodName, void (T::*method)()) {
    Table()[{typeName, methodName}] = [method](engine::World& world) -> std::function<void()> {
      T* target = world.FindFirst<T>();
      if (!target) return {};
      engine::Ref<T> ref(target);
      return [ref, method] {
        if (T* t = ref.Get()) (t->*method)();
      };
    };
  }
  static const Binder* Find(const std::string& typeName, const std::string& methodName);
  static void Clear() { Table().clear(); }

 private:
  static std::map<std::pair<std::string, std::string>, Binder>& Table();
};

class AdButtonController : public engine::Behaviour<AdButtonController> {
 public:
  AdType adType = AdType::Interstitial;
  int levelToShowInterstitialFrom = 18;
  bool dynamicCall = false;
  bool callAdded = false;
  std::string typeName, methodName;
  engine::Ref<AdManager> adManager;
  engine::Ref<engine::ui::Button> button;

  engine::Event<>& OnAdCompleted() { return onAdCompleted_; }

  void OnClickButton();

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  void BindByName();
  void FindAdManager();
  std::function<void()> Completion();

  engine::Event<> onAdCompleted_{"AdButtonController.OnAdCompleted"};
};
