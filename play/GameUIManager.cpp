/*
 * Drives the level's display from events: level, health and damage readouts, the bomb button with
 * its reload widgets, and the revive, lose and win panels. OnEnable subscribes, and OnStart finds
 * the plane and sets what the level shows. A loss goes through ShowPanel, which may offer a revive
 * before OnClickReviveSkipButton opens the lose panel. A win is written at once by PrepareWinPanel
 * and counted up by FillWinPanel 3 seconds later. Campaign() decides what the panels offer, and
 * damageFill feeds both the bar and the end figures.
 */
#include "play/GameUIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "enemies/EnemyManager.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/input/Input.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "foundation/SettingsDataHandler.h"
#include "menu/UIAnimationHelper.h"
#include "plane/Plane.h"
#include "plane/PlaneBoundaryController.h"
#include "plane/PlaneReviveController.h"
#include "presentation/Localization.h"
#include "play/BombTimerUIController.h"
#include "play/CampaignGameManager.h"
#include "play/CampaignRewardManager.h"
#include "play/RewardManager.h"
#include "services/AdManager.h"
#include "weapons/ArmoryBuilder.h"
#include "weapons/Bomber.h"
#include "weapons/MultipleBombController.h"

using engine::ui::Button;

// Keeps one decimal and drops a trailing ".0": 62.5 stays "62.5" and 75 becomes "75". A tiny
// negative such as -0.04 prints as "-0.0", is cut to "-0" and shown as "0".
std::string GameUIManager::HealthText(float health) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(health));
  std::string text(buf);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text == "-0" ? "0" : text;
}

namespace {
void Show(const engine::Ref<Button>& b, bool on) {
  if (Button* x = b.Get()) x->GetObject().SetActive(on);
}
bool Shown(const engine::Ref<Button>& b) { return b && b->GetObject().ActiveSelf(); }
void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (engine::SceneObject* x = o.Get()) x->SetActive(on);
}
void OnClick(const engine::Ref<Button>& b, const void* owner, std::function<void()> fn) {
  if (Button* x = b.Get()) x->onClick.Add(owner, std::move(fn));
}
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that contains the placeholder
  // cannot loop forever.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}
}  // namespace

// The mode is read from the manager's type; without a manager it counts as a challenge.
bool GameUIManager::Campaign() const { return dynamic_cast<const CampaignGameManager*>(gameManager.Get()) != nullptr; }

void GameUIManager::OnCreate() {
  ServiceLocator::ForSceneOf(*this)->Register<GameUIManager>(this);
  OnClick(skipButton, this, [this] { OnClickReviveSkipButton(); });
  OnClick(losePanelNoThanksButton, this, [this] { OnClickLosePanelNoThanksButton(); });
  OnClick(winOkButton, this, [this] { OnClickOkButton(); });
  OnClick(loseOkButton, this, [this] { OnClickOkButton(); });
  OnClick(loseRetryButton, this, [this] { OnClickRetryButton(); });
  // The win panel's no-thanks leaves the level like OK; left unbound it would be a dead button.
  OnClick(noThanksButton, this, [this] { OnClickOkButton(); });
  // Kept because writing the figures replaces the "{perc}" placeholder in the label itself.
  if (Text* t = losePercentageText.Get()) losePercentTemplate_ = t->text;
  if (Text* t = winPercentageText.Get()) winPercentTemplate_ = t->text;
}

void GameUIManager::OnEnable() {
  if (EnemyManager* em = enemyManager.Get()) {
    em->OnEnemyHealthDataSet.Add(this, [this] { SetUpDamageBar(); });
    em->OnEnemyCountUpdatedOnDeath.Add(this, [this](EnemyType) { UpdateDamageBar(); });
  }
  PlaneReviveController::OnPlaneRevived.Add(this, [this] { OnPlaneRevived(); });
  RewardManager::OnRewardAdded.Add(this, [this](int added, int total) {
    engine::Ref<GameUIManager> self(this);
    GetWorld().Tweens().DelayedCall(3.f, [self, added, total] {
      // If 50 were added for a total of 120, the text counts from 70 to 120. The callback runs 3
      // seconds later, when this object may be gone, hence the Ref.
      if (GameUIManager* ui = self.Get()) ui->CountUp(ui->currentTotalRewardsText, std::max(0, total - added), total, 1.f, "");
    }, true).SetTarget(this);
  });
  RewardManager::OnRewardGivenOnWin.Add(this, [this] {
    // Runs at once so the panel has its figures, while the count-up waits for the delay below.
    PrepareWinPanel();
    engine::Ref<GameUIManager> self(this);
    GetWorld().Tweens().DelayedCall(3.f, [self] {
      if (GameUIManager* ui = self.Get()) ui->FillWinPanel();
    }, true).SetTarget(this);
  });
  GameManager::OnGameLose.Add(this, [this] { ShowPanel(); });
  GameManager::OnGameWin.Add(this, [this] {
    if (engine::FeedbackPlayer* f = outOfPlayAreaFeedBack.Get()) f->Stop();
  });
  GameManager::OnGameStarted.Add(this, [this] {
    Show(bombButton, isAtleastOnBombAvailable);
    // The extra-weapon offer belongs to the start of the level: fitted in flight, a weapon would
    // miss the start signal that arms it.
    for (auto& b : extraArmoryButtons) Show(b, false);
  });
  MultipleBombController::OnBomberChanged.Add(this, [this](Bomber* previous, Bomber* active) {
    previousBomber = previous;
    activeBomber = active;
  });
  ArmoryBuilder::OnBomberSet.Add(this, [this](ArmoryItemData item, Bomber*) {
    AddBombWidget(item.GetBasicArmoryProperties().Id());
  });
}

void GameUIManager::OnDisable() {
  if (EnemyManager* em = enemyManager.Get()) {
    em->OnEnemyHealthDataSet.RemoveAll(this);
    em->OnEnemyCountUpdatedOnDeath.RemoveAll(this);
  }
  PlaneReviveController::OnPlaneRevived.RemoveAll(this);
  RewardManager::OnRewardAdded.RemoveAll(this);
  RewardManager::OnRewardGivenOnWin.RemoveAll(this);
  GameManager::OnGameLose.RemoveAll(this);
  GameManager::OnGameWin.RemoveAll(this);
  GameManager::OnGameStarted.RemoveAll(this);
  MultipleBombController::OnBomberChanged.RemoveAll(this);
  ArmoryBuilder::OnBomberSet.RemoveAll(this);
  WatchPlaneDamage(false);
}

// Runs after OnCreate and OnEnable, and needs the plane to be registered with the scene's locator
// by now. Without a plane the health readout and the boundary warning stay idle.
void GameUIManager::OnStart() {
  Plane* p = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<Plane>(p);
  plane = p;
  if (p) {
    planeBoundaryController = p->GetObject().GetComponent<PlaneBoundaryController>();
    multipleBombController = p->GetObject().GetComponentInChildren<MultipleBombController>(true);
  }
  OnClick(bombButton, this, [this] { OnClickBombButton(); });
  if (Image* f = bombButtonTimerFillImage.Get()) f->GetObject().SetActive(false);
  // The plane was not known in OnEnable, so its damage is subscribed to here.
  WatchPlaneDamage(true);

  const int level = LevelDataHandler::GetCurrentLevel();
  if (Text* t = currentLevelText.Get()) t->SetText(Replace(Localize(currentLevelFormat), "{0}", std::to_string(level)));
  if (Text* t = planeHealthText.Get(); t && p) t->SetText(HealthText(p->MaxHealth()));
  RefreshHealth();
  if (ArmoryBuilder* ab = armoryBuilder.Get(); ab && bombButton) bombButton->SetInteractable(ab->Activate());
  if (!Campaign()) {
    if (Text* t = currentLevelText.Get()) t->GetObject().SetActive(false);
  } else if (CampaignGameManager::IsCompletedLevelFirstTime) {
    SetUpExtraArmoryButtons();
  }
  if (level > 5)
    if (engine::FeedbackPlayer* f = handRotationFeedback.Get()) f->Stop();
  // The pause button appears from level 3 on.
  if (pauseButton) Show(pauseButton, level > 2);
  if (auto* sound = GetWorld().GetSubsystem<engine::FeedbackSoundManager>()) {
    // A stored volume of 0.5 reaches the sound manager as 1.
    sound->SetMusicVolume(2 * SettingsDataHandler::GetMusicVolume());
    sound->SetSfxVolume(2 * SettingsDataHandler::GetSfxVolume());
  }
  // Retry is offered in scene 3 only, and only until the retry status is set, by using it or by
  // winning a challenge.
  Show(loseRetryButton, GetWorld().ActiveSceneIndex() == 3 && !LevelDataHandler::GetChallengeRetryStatus());
  // No bomber has been reported through OnBomberSet so far; if one comes later, the button returns
  // when the game starts.
  if (!isAtleastOnBombAvailable) Show(bombButton, false);
}

// Hides all the offers first, then shows none below level 6, one at levels 6 to 10 and two from
// level 11.
void GameUIManager::SetUpExtraArmoryButtons() {
  for (auto& b : extraArmoryButtons) Show(b, false);
  const int level = LevelDataHandler::GetCurrentLevel();
  if (level < 6 || extraArmoryButtons.empty()) return;
  auto pulse = [this](Button* b) {
    // The tween repeats without end, so it holds a Ref and is linked to the button's object, not
    // to this manager.
    engine::Ref<engine::SceneObject> o(&b->GetObject());
    GetWorld()
        .Tweens()
        .To<engine::Vec3>([o] { return o ? o->GetTransform().LocalScale() : engine::Vec3(1); },
                          [o](const engine::Vec3& s) {
                            if (engine::SceneObject* x = o.Get()) x->GetTransform().SetLocalScale(s);
                          },
                          engine::Vec3(1.1f), 0.3f)
        .SetEase(engine::Ease::InOutCubic)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(o.Get())
        .SetLink([o] { return static_cast<bool>(o); });
  };
  std::vector<size_t> hidden;
  for (size_t i = 0; i < extraArmoryButtons.size(); ++i) hidden.push_back(i);
  const int offers = level > 10 ? 2 : 1;
  // Drawn among the hidden ones, so a second offer cannot loop forever on too few buttons.
  for (int k = 0; k < offers && !hidden.empty(); ++k) {
    // The pick indexes hidden, so it has to stay below its size: with three left, 0 to 2.
    const size_t pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(hidden.size())));
    if (Button* b = extraArmoryButtons[hidden[pick]].Get()) {
      b->GetObject().SetActive(true);
      pulse(b);
    }
    // Removed even when the slot held no button, so an empty slot uses up an offer and is not
    // drawn again.
    hidden.erase(hidden.begin() + static_cast<long>(pick));
  }
}

void GameUIManager::OnUpdate() {
  // The key takes the same path as the button but ignores whether the button is interactable; the
  // reload test in OnClickBombButton is what holds it back.
  if (const auto* input = GetWorld().GetSubsystem<engine::Input>(); input && input->ActionDown(engine::Action::Bomb))
    OnClickBombButton();
  const GameManager* gm = gameManager.Get();
  const PlaneBoundaryController* b = planeBoundaryController.Get();
  engine::FeedbackPlayer* warn = outOfPlayAreaFeedBack.Get();
  // The warning runs only between the start and the end of the game. Testing IsPlaying keeps it
  // from being restarted on every frame spent outside.
  if (gm && gm->GameStarted() && !gm->GameOver() && b && warn) {
    if (b->IsPlaneInsidePlayArea()) {
      if (warn->IsPlaying()) warn->Stop();
    } else if (!warn->IsPlaying()) {
      warn->Play();
    }
  }
}

void GameUIManager::WatchPlaneDamage(bool watch) {
  Plane* p = plane.Get();
  if (!p) return;
  // Removing first makes repeated calls harmless: OnStart and OnPlaneRevived can both ask to watch
  // and still leave a single handler.
  p->OnDamageTaken().RemoveAll(this);
  if (watch) p->OnDamageTaken().Add(this, [this] { RefreshHealth(); });
}

void GameUIManager::RefreshHealth() {
  const Plane* p = plane.Get();
  if (!p) return;
  // A maximum of 0 shows an empty bar instead of dividing by it.
  if (Image* f = planeHealthFill.Get()) f->SetFillAmount(p->MaxHealth() > 0 ? p->CurrentHealth() / p->MaxHealth() : 0.f);
  if (Text* t = planeHealthText.Get()) t->SetText(HealthText(p->CurrentHealth()));
}

void GameUIManager::SetUpDamageBar() {
  damageFill = 0;
  if (Image* f = enemyDamageFillImage.Get()) f->SetFillAmount(0);
  const EnemyManager* em = enemyManager.Get();
  Rect* mark = enemyMinDamageIndicatorImageRectTransform.Get();
  Rect* bg = enemyDamageFillBackgroundRectTransform.Get();
  if (!em || !mark || !bg) return;
  // A force with no health (troops only) puts the mark at the start rather than at 0/0.
  const float share = em->TotalEnemyHealth() > 0 ? em->MinEnemyDamageToSurrender() / em->TotalEnemyHealth() : 0.f;
  // With 120 of 200 health needed and a bar 300 wide, the mark sits at 180.
  mark->SetAnchoredPosition({share * bg->Size().x, 0});
}

void GameUIManager::UpdateDamageBar() {
  const EnemyManager* em = enemyManager.Get();
  if (!em) return;
  // The share destroyed: 50 left of 200 gives 0.75. For a force with no health, any death fills
  // the bar.
  damageFill = em->TotalEnemyHealth() > 0 ? (em->TotalEnemyHealth() - em->CurrentEnemyHealth()) / em->TotalEnemyHealth() : 1.f;
  if (Image* f = enemyDamageFillImage.Get()) {
    f->SetFillAmount(damageFill);
    const auto* cgm = dynamic_cast<const CampaignGameManager*>(gameManager.Get());
    if (cgm && cgm->IsEnemyReadyToSurrender()) f->color = colorToChangeAfterDamageThreshold;
  }
  if (Text* t = enemyDamagePercentageText.Get()) t->SetText(std::to_string(DamagePercentage()) + "%");
}

// Cuts rather than rounds, so 0.999 reads 99 and the top badge in SetWinFigures needs the full
// 100.
int GameUIManager::DamagePercentage() const { return static_cast<int>(damageFill * 100.f); }

void GameUIManager::AddBombWidget(int bombId) {
  // Set before the early returns below, so the bomb button stays available even when no widget can
  // be made.
  isAtleastOnBombAvailable = true;
  engine::SceneObject* tpl = bombTimerTemplate.Get();
  Rect* parent = bombUITimerPanelParentRectTransform.Get();
  if (!tpl || !parent) return;
  engine::SceneObject* w = GetWorld().Instantiate(*tpl, &parent->GetObject());
  auto* widget = w->GetComponent<BombTimerUIController>();
  if (!widget) return;
  // Ids count from 1: id 1 takes the first sprite. An id outside the list keeps the template's
  // icon.
  if (bombId >= 1 && bombId <= static_cast<int>(bombSpriteById.size())) widget->InitializeIcon(bombSpriteById[bombId - 1]);
  // OnClickBombButton picks from this list by the controller's bomb index, so widgets must be
  // added in the order of its bombers.
  bombTimerUIControllers.emplace_back(widget);
}

// Fires the active bomber if it has reloaded, starts the cooldown widget of the one that fired,
// then locks the button for as long as the next bomber still needs.
void GameUIManager::OnClickBombButton() {
  MultipleBombController* mbc = multipleBombController.Get();
  // Without a controller, the bomber last reported by OnBomberChanged is used.
  Bomber* active = mbc ? mbc->ActiveBomber() : activeBomber.Get();
  // Ready once NextFireTime has reached FireTime: at 1 of 3 the press is ignored.
  if (!active || active->FireTime() > active->NextFireTime()) return;
  active->Fire();
  if (!mbc) return;
  // Asked for after Fire, when the bomber that fired may already have become the previous one.
  const int previousIndex = mbc->GetPreviousBombIndex();
  Bomber* prev = previousBomber.Get();
  if (previousIndex >= 0 && previousIndex < static_cast<int>(bombTimerUIControllers.size()) && prev)
    if (BombTimerUIController* w = bombTimerUIControllers[previousIndex].Get()) w->StartTimer(prev->FireTime());
  Bomber* next = mbc->ActiveBomber();
  if (!next) return;
  // With a FireTime of 3 and a NextFireTime of 1 the button waits 2. A bomber past its reload, say
  // at 4, gives -1, which means no wait. The wait is never longer than one full FireTime.
  const float wait = next->NextFireTime() == 0 ? 0.f : std::min(next->FireTime(), next->FireTime() - next->NextFireTime());
  StartRoutine(ButtonCooldown(wait));
}

engine::Routine GameUIManager::ButtonCooldown(float wait) {
  if (Button* b = bombButton.Get()) b->SetInteractable(false);
  Image* fill = bombButtonTimerFillImage.Get();
  if (fill) fill->GetObject().SetActive(true);
  float elapsed = 0;
  // With a wait of 0 or less the loop is skipped, so nothing is divided by 0 and the button is
  // released again below. The image is fetched anew each frame, as it may vanish between two of
  // them.
  while (elapsed < wait) {
    elapsed += GetWorld().GetTime().deltaTime;
    if (Image* f = bombButtonTimerFillImage.Get()) f->SetFillAmount(std::min(1.f, elapsed / wait));
    co_await engine::NextFrame();
  }
  if (Image* f = bombButtonTimerFillImage.Get()) f->GetObject().SetActive(false);
  if (Button* b = bombButton.Get()) b->SetInteractable(true);
}

// Sorts a loss into its route: a challenge goes straight to the lose panel, campaign levels 1 and
// 2 show only the notice, and later levels get one revive offer before the lose panel.
void GameUIManager::ShowPanel() {
  if (engine::FeedbackPlayer* f = outOfPlayAreaFeedBack.Get()) f->Stop();
  if (!Campaign()) {
    WatchPlaneDamage(false);
    OnClickReviveSkipButton();
    return;
  }
  if (LevelDataHandler::GetCurrentLevel() < 3) {  // the level replays by itself
    Show(tryAgainNotice, true);
    return;
  }
  // Damage after the loss no longer touches the health bar; OnPlaneRevived subscribes again.
  WatchPlaneDamage(false);
  if (reviveUsedOnce) {
    Show(revivePanel, false);
    OnClickReviveSkipButton();
    return;
  }
  // Set when the offer is shown, whether or not it is taken. FillWinPanel reads it too and then
  // withholds the gem doubling.
  reviveUsedOnce = true;
  Show(revivePanel, true);
  StartRoutine(ReviveTimer());
}

// Fills the revive button over 5 seconds and then skips the offer by itself. Hiding the panel by
// any other way ends the routine without opening the lose panel.
engine::Routine GameUIManager::ReviveTimer() {
  float elapsed = 0;
  while (revivePanel && revivePanel->ActiveSelf()) {
    if (elapsed <= 5.f) {
      // The offer waits while its ad plays: on a phone the game behind a full-screen ad stands still.
      AdManager* ads = nullptr;
      ServiceLocator::Global(GetWorld())->TryGet<AdManager>(ads);
      // Unscaled time, so the offer still runs out if the game is slowed or paused.
      if (!ads || !ads->IsFullScreenAdOnScreen()) elapsed += GetWorld().GetTime().unscaledDeltaTime;
      if (Image* f = reviveButtonTimerFill.Get()) f->SetFillAmount(std::min(1.f, elapsed / 5.f));
    } else {
      OnClickReviveSkipButton();
      co_return;
    }
    co_await engine::NextFrame();
  }
}

// Opens the lose panel, whether the offer was skipped, ran out or was never made. A challenge
// shows only the percentage; the coin part below is for the campaign.
void GameUIManager::OnClickReviveSkipButton() {
  Show(revivePanel, false);
  Show(losePanel, true);
  // Formatted from the panel's own text each time, so a second loss shows fresh figures.
  if (Text* t = losePercentageText.Get()) t->SetText(Replace(Localize(losePercentTemplate_), "{perc}", std::to_string(DamagePercentage())));
  if (!Campaign()) return;
  const RewardManager* rm = rewardManager.Get();
  const int total = rm ? rm->TotalCoinReward() : 0;
  // With no coins there is nothing to keep, so OK is the only button left.
  if (total <= 0) {
    Show(keepMoneyButton, false);
    Show(losePanelNoThanksButton, false);
    Show(loseOkButton, true);
    return;
  }
  CountUp(loseRewardCoinText, 0, total, 1.f, "+");
  if (engine::FeedbackPlayer* f = coinCollectSoundFeedBack.Get()) f->Play();
  StopAfter(coinCollectSoundFeedBack, 1.f);
  Show(losePanelNoThanksButton, false);
  engine::Ref<GameUIManager> self(this);
  GetWorld().Tweens().DelayedCall(2.f, [self] {
    // The refusal appears 2 seconds late, and only if the keep-money button is still up by then.
    if (GameUIManager* ui = self.Get()) Show(ui->losePanelNoThanksButton, Shown(ui->keepMoneyButton));
  }, true).SetTarget(this);
}

void GameUIManager::OnClickLosePanelNoThanksButton() {
  const RewardManager* rm = rewardManager.Get();
  // Only the display counts down to 0; the reward manager's total is not touched.
  CountUp(loseRewardCoinText, rm ? rm->TotalCoinReward() : 0, 0, 1.f, "+");
  // After passing on the money the player still needs a way out.
  Show(keepMoneyButton, false);
  Show(losePanelNoThanksButton, false);
  Show(loseOkButton, true);
}

// Everything the panel shows is written the moment the rewards are known, so the panel never
// shows its template text whenever the scene brings it in; the count-up later starts from these.
void GameUIManager::PrepareWinPanel() {
  const RewardManager* rm = rewardManager.Get();
  const int gems = rm ? rm->TotalGemReward() : 0;
  const bool campaign = Campaign();
  if (Text* t = winRewardCoinText.Get()) t->SetText("0+");
  // Campaign gems are written straight away, while a challenge starts at 0 because FillWinPanel
  // counts its gems up.
  if (Text* t = winRewardGemText.Get()) t->SetText(campaign ? std::to_string(gems) + "+" : "0+");
  SetWinFigures();
}

void GameUIManager::SetWinFigures() {
  const bool campaign = Campaign();
  const int p = DamagePercentage();
  if (Text* t = winPercentageText.Get()) t->SetText(Replace(Localize(winPercentTemplate_), "{perc}", std::to_string(p)));
  if (Image* badge = badgeImage.Get(); badge && badgeSpritesInRankOrder.size() >= 3) {
    // Sprites run from best to worst: 100 takes the first, 87 to 99 the second and anything below
    // 87 the third. A challenge gets the first whatever the percentage.
    if (!campaign || p == 100) {
      badge->sprite = badgeSpritesInRankOrder[0];
    } else if (p < 87) {
      badge->sprite = badgeSpritesInRankOrder[2];
    } else if (p <= 99) {
      badge->sprite = badgeSpritesInRankOrder[1];
    }
  }
}

// Counts up the reward that matters to the mode, coins in the campaign and gems in a challenge,
// then shows the buttons that lead out of the level.
void GameUIManager::FillWinPanel() {
  const RewardManager* rm = rewardManager.Get();
  const int coins = rm ? rm->TotalCoinReward() : 0;
  const int gems = rm ? rm->TotalGemReward() : 0;
  const bool campaign = Campaign();
  if (campaign) {
    CountUp(winRewardCoinText, 0, coins, 1.f, "+");
  } else {
    CountUp(winRewardGemText, 0, gems, 1.f, "+");
    if (Text* t = winRewardCoinText.Get()) t->SetText("0+");
  }
  if (campaign)
    if (Text* t = winRewardGemText.Get()) t->SetText(std::to_string(gems) + "+");
  SetWinFigures();
  if (engine::FeedbackPlayer* f = coinCollectSoundFeedBack.Get()) f->Play();
  StopAfter(coinCollectSoundFeedBack, 1.f);
  // A challenge's panel has no 2x offers: OK is the way out.
  if (!campaign) {
    Show(winOkButton, true);
    return;
  }
  // CampaignGameManager::Win has already advanced the level, so this is the next one. With
  // levelToHideOkButtonFrom at 5, finishing level 4 still shows OK, while finishing level 5 reads
  // 6 and shows the coin offer instead.
  const int n = LevelDataHandler::GetCurrentLevel();
  Show(winOkButton, levelToHideOkButtonFrom >= n);
  Show(coin2xButton, levelToHideOkButtonFrom < n);
  // Needs gems to double, which the campaign pays only for a full win, and a level without a
  // revive offer.
  Show(gem2xButton, gems > 0 && levelToShowGem2xButtonFrom < n && !reviveUsedOnce);
  engine::Ref<GameUIManager> self(this);
  GetWorld().Tweens().DelayedCall(2.f, [self, n] {
    GameUIManager* ui = self.Get();
    // Skipped if the coin offer was used or hidden in the meantime.
    if (ui && Shown(ui->coin2xButton)) Show(ui->noThanksButton, ui->levelToHideOkButtonFrom < n);
  }, true).SetTarget(this);
}

void GameUIManager::OnClick2xCoinButton() {
  // The cast yields null in a challenge, so the press does nothing there.
  auto* rm = dynamic_cast<CampaignRewardManager*>(rewardManager.Get());
  if (!rm || rm->CoinsDoubled()) return;
  rm->DoubleCoinRewards();
  // Read after the doubling, so 40 coins now show as "80+".
  if (Text* t = winRewardCoinText.Get()) t->SetText(std::to_string(rm->TotalCoinReward()) + "+");
  Show(coin2xButton, false);
}

void GameUIManager::OnClick2xGemButton() {
  auto* rm = dynamic_cast<CampaignRewardManager*>(rewardManager.Get());
  if (!rm || rm->GemsDoubled()) return;
  rm->DoubleGemRewards();
  if (Text* t = winRewardGemText.Get()) t->SetText(std::to_string(rm->TotalGemReward()) + "+");
  Show(gem2xButton, false);
}

// Undoes what ShowPanel did on the loss: the lose panel goes, the health is redrawn from the
// revived plane and its damage is watched again.
void GameUIManager::OnPlaneRevived() {
  Show(losePanel, false);
  Show(bombButton, isAtleastOnBombAvailable);
  RefreshHealth();
  WatchPlaneDamage(true);
}

void GameUIManager::OnClickOkButton() {
  const int n = LevelDataHandler::GetCurrentLevel();
  engine::World& w = GetWorld();
  // After a win the level is already advanced: winning level 1 reads 2 and reloads this scene,
  // winning level 2 reads 3 and loads scene 2.
  if (Campaign() && n < 3) {
    w.LoadScene(w.ActiveSceneIndex());
  } else {
    w.LoadScene(2);
  }
}

void GameUIManager::OnClickRetryButton() {
  // Stored before the reload, so OnStart no longer offers the button in the new run.
  LevelDataHandler::SetChallengeRetryStatus();
  GetWorld().LoadScene(3);
}

void GameUIManager::CountUp(const R<Text>& text, int from, int to, float seconds, const char* suffix) {
  // The shared count-up, with its curve, as the menus' currency display uses it.
  UIAnimationHelper::PlayNumberTextIncreaseAnimationForCollectAnimation(text.Get(), from, to, seconds, std::nullopt, suffix);
}

void GameUIManager::StopAfter(const R<engine::FeedbackPlayer>& f, float seconds) {
  // Copied because the callback outlives this call, and the parameter is only a reference.
  R<engine::FeedbackPlayer> player = f;
  GetWorld().Tweens().DelayedCall(seconds, [player] {
    if (engine::FeedbackPlayer* p = player.Get()) p->Stop();
  }, true).SetTarget(this);
}
