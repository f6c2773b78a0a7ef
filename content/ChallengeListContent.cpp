/*
 * Builds the challenge carousel: a dimmed panel with one button per challenge inside a clamped
 * scroll view, a scrollbar, and the start and back buttons. AddMenuChallenges gathers the goals
 * and unlock levels from the game content and hands them to AddChallengeList, which creates the
 * widgets and wires them to a MenuChallengeList. That controller sits on its own object beside the
 * panel, so hiding the panel does not switch it off. Entries, goals and challenge ids share one
 * order: index 0 is challenge 1.
 */
#include "content/ChallengeListContent.h"

#include <string>

#include "content/GameContent.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"
#include "menu/ChallengesUIItemController.h"
#include "menu/MenuChallengeList.h"
#include "menu/SnappingSwipeController.h"
#include "presentation/Localization.h"

namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec4;

namespace {
using engine::ui::RectOf;
// Entries are 320 wide at a pitch of 345, which leaves a gap of 25 between neighbours.
constexpr float kViewWidth = 1500, kSpacing = 345, kEntry = 320;
const Vec4 kPanel(0.12f, 0.16f, 0.24f, 1), kGold(1, 0.82f, 0.3f, 1);

// Labels take no raycasts, so a press on the text reaches the button underneath instead of
// stopping at the letters.
ui::Text* Label(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size, const std::string& text,
                int fontSize, Vec4 color, Vec2 at) {
  ui::Text* t = ui::CreateText(w, name, parent, size, text, fontSize, color);
  t->raycastTarget = false;
  RectOf(t).SetAnchoredPosition(at);
  return t;
}

// All state panels of an entry share this one spot in its lower half, from 187 to 37 units below
// the middle, so two shown together would cover each other. The object is returned rather than the
// image because the caller switches whole panels, text included.
engine::SceneObject* StatePanel(engine::World& w, ui::RectTransform& entry, const char* name, Vec4 tint) {
  ui::Image* p = ui::CreateImage(w, name, entry, {kEntry - 30, 150}, tint, &ui::icons::Get(ui::icons::Icon::RoundedFill));
  p->type = ui::ImageType::Sliced;
  p->raycastTarget = false;
  RectOf(p).SetAnchoredPosition({0, -112});
  return &p->GetObject();
}

// Makes one button with its title, goal icon and four state panels, then hands the changing parts
// to the controller on the same object. The id counts from 1, and x is the middle of the entry
// measured from the left edge of the content.
ChallengesUIItemController* Entry(engine::World& w, ui::RectTransform& content, int id, float x, ChallengeGoalType goal) {
  const bool save = goal == ChallengeGoalType::Save;
  ui::Button* b = ui::CreateButton(w, "Challenge" + std::to_string(id), content, {kEntry, 400},
                                   "", save ? Vec4(0.25f, 0.45f, 0.85f, 1) : Vec4(0.75f, 0.32f, 0.22f, 1));
  ui::RectTransform& r = RectOf(b);
  // Anchored to the left edge but pivoted in the centre, which is what makes x a distance from the
  // content's edge to the entry's middle.
  r.Set({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {x, 0}, {kEntry, 400});
  ui::Text* title = Label(w, r, "Title", {kEntry, 70}, "CHALLENGE " + std::to_string(id), 40, ui::colors::kWhite, {0, 150});
  ui::Image* icon = ui::CreateImage(w, "Icon", r, {110, 110}, ui::colors::kWhite,
                                    &ui::icons::Get(save ? ui::icons::Icon::Plane : ui::icons::Icon::Bomb));
  icon->raycastTarget = false;
  RectOf(icon).SetAnchoredPosition({0, 68});
  Label(w, r, "Goal", {kEntry, 50}, save ? "PROTECT THE ALLIES" : "DESTROY THE TARGETS", 24, kGold, {0, -2});

  auto* e = b->GetObject().AddComponent<ChallengesUIItemController>();
  e->titleText = title;
  e->challengeId = id;
  LocalizationTMPro::KeepAsWritten(title);
  engine::SceneObject* lock = StatePanel(w, r, "Lock", Vec4(0, 0, 0, 0.7f));
  // The text starts empty and is parented to the lock panel, so it shows and hides together with
  // it.
  e->unlockLevelText = Label(w, RectOf(lock->GetComponent<ui::Image>()), "UnlockText", {kEntry - 50, 130}, "", 30,
                             ui::colors::kWhite, {0, 0});
  engine::SceneObject* open = StatePanel(w, r, "Open", Vec4(0.2f, 0.65f, 0.3f, 0.9f));
  Label(w, RectOf(open->GetComponent<ui::Image>()), "Text", {kEntry - 50, 100}, "READY", 46, ui::colors::kWhite, {0, 0});
  engine::SceneObject* played = StatePanel(w, r, "Played", Vec4(0.95f, 0.7f, 0.15f, 0.9f));
  Label(w, RectOf(played->GetComponent<ui::Image>()), "Text", {kEntry - 50, 100}, "COMPLETED", 42, ui::colors::kWhite, {0, 0});
  engine::SceneObject* timer = StatePanel(w, r, "Timer", Vec4(0.45f, 0.15f, 0.15f, 0.9f));
  e->timerText = Label(w, RectOf(timer->GetComponent<ui::Image>()), "TimerText", {kEntry - 50, 100}, "", 34,
                       ui::colors::kWhite, {0, 0});
  // The entry writes these from templates in the current language.
  LocalizationTMPro::KeepAsWritten(e->unlockLevelText.Get());
  LocalizationTMPro::KeepAsWritten(e->timerText.Get());
  // None of the four panels has been switched off at this point; the controller needs all the
  // references to be able to choose between them.
  e->lockPanel = lock;
  e->unlockPanel = open;
  e->playedPanel = played;
  e->timerPanel = timer;
  return e;
}
}  // namespace

// Goals decide how many entries are built. The panel is left hidden at the end and is shown by the
// popup feedback, which challengeButton plays; a null button simply leaves that last link out.
MenuChallengeList* AddChallengeList(engine::World& w, ui::RectTransform& canvas, const std::vector<ChallengeGoalType>& goals,
                                    const std::vector<int>& unlockLevels, ui::Button* challengeButton) {
  const int n = static_cast<int>(goals.size());
  ui::Image* dim = ui::CreateImage(w, "ChallengesPanel", canvas, {1920, 1080}, Vec4(0, 0, 0, 0.55f));
  RectOf(dim).Stretch();
  // 830 tall: the menu canvas keeps its width, so a 20:9 screen leaves it 864 units of height.
  ui::Image* box = ui::CreateImage(w, "Box", RectOf(dim), {1700, 830}, kPanel, &ui::icons::Get(ui::icons::Icon::Panel));
  box->type = ui::ImageType::Sliced;
  ui::RectTransform& panel = RectOf(box);
  Label(w, panel, "Title", {1200, 110}, "CHALLENGES", 80, kGold, {0, 345})->fontStyle = ui::FontStyle::Bold;  // as every panel's title

  // The carousel: a horizontal scroll list whose scrollbar runs from the first entry (0) to the last (1).
  ui::Image* frame = ui::CreateImage(w, "Carousel", panel, {kViewWidth, 520}, Vec4(0, 0, 0, 0.25f));
  RectOf(frame).SetAnchoredPosition({0, 25});
  auto* scroll = frame->GetObject().AddComponent<ui::ScrollRect>();
  scroll->vertical = false;
  scroll->movementType = ui::ScrollRect::Movement::Clamped;
  // Without inertia the list does not glide on after a drag, which would work against the
  // snapping.
  scroll->inertia = false;
  ui::Image* view = ui::CreateImage(w, "Viewport", RectOf(frame), {kViewWidth, 520}, ui::colors::kClear);
  view->GetObject().AddComponent<ui::RectMask>();
  // Wide enough for the first and the last entry to reach the middle of the view. With 5 entries
  // the width is 1500 + 4 * 345 = 2880: the first stands at 750, the last at 2130, and the scroll
  // range of 1380 is exactly four pitches. The max keeps an empty list at view width.
  const float width = kViewWidth + kSpacing * static_cast<float>(std::max(0, n - 1));
  ui::RectTransform* content = ui::CreateElement(w, "Content", *view->GetRectTransform());
  content->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {width, 520});
  std::vector<engine::Ref<ChallengesUIItemController>> entries;
  for (int i = 0; i < n; ++i)
    entries.emplace_back(Entry(w, *content, i + 1, kViewWidth / 2 + kSpacing * static_cast<float>(i), goals[static_cast<size_t>(i)]));

  ui::Image* track = ui::CreateImage(w, "Scrollbar", panel, {900, 16}, Vec4(0, 0, 0, 0.35f),
                                     &ui::icons::Get(ui::icons::Icon::RoundedFill));
  RectOf(track).SetAnchoredPosition({0, -252});
  auto* bar = track->GetObject().AddComponent<ui::Scrollbar>();
  ui::RectTransform* area = ui::CreateElement(w, "Sliding Area", RectOf(track));
  area->Stretch();
  ui::Image* handle = ui::CreateImage(w, "Handle", *area, {0, 0}, Vec4(1, 1, 1, 0.85f), &ui::icons::Get(ui::icons::Icon::RoundedFill));
  handle->GetRectTransform()->Stretch();
  bar->handleRect = handle->GetRectTransform();
  bar->targetGraphic = handle;
  // The handle covers one entry's share of the track, 0.2 for five entries. An empty list gets a
  // full handle instead of a division by zero.
  bar->SetSize(n > 0 ? 1.f / static_cast<float>(n) : 1.f);
  scroll->content = content;
  scroll->viewport = view->GetRectTransform();
  scroll->horizontalScrollbar = bar;

  auto* swipe = content->GetObject().AddComponent<SnappingSwipeController>();
  swipe->scrollbar = &track->GetObject();
  for (auto& e : entries) {
    auto* b = e->GetObject().GetComponent<ui::Button>();
    // Both pointers are captured by value, as the loop variable is gone by the time of a click.
    b->onClick.Add([swipe, b] { swipe->WhichBtnClicked(b); });
  }

  ui::Button* start = ui::CreateButton(w, "StartButton", panel, {380, 130}, "START", Vec4(0.3f, 0.72f, 0.3f, 1));
  RectOf(start).SetAnchoredPosition({180, -335});
  ui::Button* back = ui::CreateButton(w, "BackButton", panel, {300, 110}, "BACK", Vec4(0.4f, 0.45f, 0.5f, 1));
  RectOf(back).SetAnchoredPosition({-220, -335});
  engine::SceneObject* panelObject = &dim->GetObject();
  back->onClick.Add([panelObject] { panelObject->SetActive(false); });

  engine::SceneObject* listObject = w.CreateObject("MenuChallengeList", &canvas.GetObject());
  // Kept inactive while its fields are filled, so the controller is not activated with half of its
  // references missing.
  listObject->SetActive(false);
  auto* list = listObject->AddComponent<MenuChallengeList>();
  list->challengesUnlockLevelInOrder = unlockLevels;
  list->challengesUIItemControllers = entries;
  list->snappingSwipeController = swipe;
  list->startChallengeButton = start;
  list->challengeBackButton = back;
  auto* popup = listObject->AddComponent<engine::FeedbackPlayer>();
  popup->AddStep(engine::FeedbackStep::SetActiveTo(true).On(panelObject));
  list->challengePanelPopupFeedback = popup;
  if (challengeButton) challengeButton->onClick.Add([popup] { popup->Play(); });
  listObject->SetActive(true);
  // Hidden only after the list object was activated, so the entries are still active while the
  // controller starts up.
  dim->GetObject().SetActive(false);
  return list;
}

// Returns null when the scene has no root called MenuCanvas or that root has no RectTransform.
MenuChallengeList* AddMenuChallenges(engine::Scene& scene, const GameContent& content) {
  engine::World& w = scene.GetWorld();
  engine::SceneObject* canvasObject = scene.FindRoot("MenuCanvas");
  auto* canvas = canvasObject ? canvasObject->GetComponent<ui::RectTransform>() : nullptr;
  if (!canvas) return nullptr;
  // The menu's own CHALLENGES button opens the list; the menu gates it by level and plane.
  ui::Button* open = nullptr;
  // If several buttons carry this name the last one found is used; if none does, open stays null
  // and the panel gets no opener.
  for (ui::Button* b : canvasObject->GetComponentsInChildren<ui::Button>(true))
    if (b->GetObject().Name() == "ChallengesButton") open = b;
  std::vector<ChallengeGoalType> goals;
  for (const auto& c : content.data.challenges) goals.push_back(c.challengeGoalType);
  return AddChallengeList(w, *canvas, goals, content.data.challengesUnlockLevelInOrder, open);
}
