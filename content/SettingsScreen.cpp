/*
 * Builds the settings page as one tree of UI objects under a given parent and wires its controls
 * to a SettingsScreenController placed on the page's root. The small helpers create texts, titled
 * rows and value buttons, and AddSettingsPage lays them out from top to bottom with a running y.
 * Clicks go to the controller's methods, while the controller receives pointers to the sliders,
 * labels and confirmation panel built here. The page is handed back hidden, so the caller has to
 * activate it.
 */
#include "content/SettingsScreen.h"

#include "content/ScreenPalette.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "play/SettingsScreenController.h"
#include "presentation/Localization.h"

namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec4;

namespace {
using engine::ui::RectOf;
const Vec4 kPanel{0.13f, 0.2f, 0.33f, 0.97f};
const Vec4 kGold = content::palette::kGold;
const Vec4 kBlue{0.25f, 0.45f, 0.75f, 1};

// Wrapping is turned off here, so a longer text needs a wider size or has to switch wrap back on,
// as the reset question does.
ui::Text* Text(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size, const std::string& text,
               int fontSize, Vec4 color, ui::TextAnchor align, Vec2 at) {
  ui::Text* t = ui::CreateText(w, name, parent, size, text, fontSize, color);
  t->alignment = align;
  t->wrap = false;
  RectOf(t).SetAnchoredPosition(at);
  return t;
}

// A row: its title on the left, a control on the right.
ui::RectTransform* Row(engine::World& w, ui::RectTransform& box, const std::string& name, const std::string& title, float y) {
  ui::RectTransform* row = ui::CreateElement(w, name, box, {1000, 64}, {0, y});
  Text(w, *row, "Title", {380, 60}, title, 34, ui::colors::kWhite, ui::TextAnchor::MiddleLeft, {-290, 0});
  return row;
}

// A button whose label the controller rewrites (ON/OFF, 60, the key names).
ui::Text* ValueButton(engine::World& w, ui::RectTransform& row, const std::string& name, float x, Vec2 size,
                      std::function<void()> onClick) {
  // The label starts empty and stays blank until the controller writes a value into it.
  ui::Button* b = ui::CreateButton(w, name, row, size, "", kBlue);
  RectOf(b).SetAnchoredPosition({x, 0});
  b->onClick.Add(std::move(onClick));
  ui::Text* t = b->GetObject().GetComponentInChildren<ui::Text>(true);
  // The label lookup may find nothing; the null then goes on to the caller, which stores it in the
  // controller unchecked.
  if (t) LocalizationTMPro::KeepAsWritten(t);
  return t;
}
}  // namespace

// Leaving the page is entirely up to `back`: nothing built here hides the page when BACK is
// pressed.
engine::SceneObject* AddSettingsPage(engine::World& w, ui::RectTransform& parent, std::function<void()> back,
                                     std::function<void()> showControls) {
  ui::Image* box = ui::CreateImage(w, "SettingsPage", parent, {1100, 1000}, kPanel, &ui::icons::Get(ui::icons::Icon::Panel));
  box->type = ui::ImageType::Sliced;
  ui::RectTransform& b = RectOf(box);
  Text(w, b, "Title", {800, 90}, "SETTINGS", 64, kGold, ui::TextAnchor::MiddleCenter, {0, 430})->fontStyle = ui::FontStyle::Bold;
  // The controller is added before its pointers exist; they are filled in one by one as the
  // controls below are created.
  auto* c = box->GetObject().AddComponent<SettingsScreenController>();
  engine::Ref<SettingsScreenController> ref(c);
  // Turns a controller method into a click callback. The handle is copied into the callback and
  // looked up at each click, so a click after the controller is gone does nothing.
  auto call = [ref](void (SettingsScreenController::*fn)()) {
    return [ref, fn] {
      if (SettingsScreenController* s = ref.Get()) (s->*fn)();
    };
  };

  // Running height of the next row. The sliders sit at 340 and 266, fullscreen at 192, frame rate
  // at 118, the key rows at 34, -36 and -106, and the bottom buttons at -196. A new row pushes
  // everything after it down.
  float y = 340;
  // Captures y by reference and lowers it by 74 per call, so the order of the calls is the order
  // on screen.
  auto slider = [&](const char* name, const char* title) {
    ui::RectTransform* row = Row(w, b, std::string(name) + "Row", title, y);
    ui::Slider* s = ui::CreateSlider(w, name, *row, {460, 44}, Vec4(0.35f, 0.8f, 0.4f, 1));
    RectOf(s).SetAnchoredPosition({170, 0});
    s->SetMinValue(0);
    s->SetMaxValue(SettingsScreenController::kSliderScale);
    y -= 74;
    return s;
  };
  c->musicSlider = slider("MusicSlider", "Music");
  c->sfxSlider = slider("SfxSlider", "Effects");
  c->fullscreenText = ValueButton(w, *Row(w, b, "FullscreenRow", "Fullscreen", y), "FullscreenButton", 170, {260, 60},
                                  call(&SettingsScreenController::ToggleFullscreen));
  y -= 74;
  ui::RectTransform* capRow = Row(w, b, "FrameCapRow", "Frame rate", y);
  c->frameCapText = ValueButton(w, *capRow, "FrameCapButton", 70, {220, 60}, call(&SettingsScreenController::CycleFrameCap));
  Text(w, *capRow, "VsyncTitle", {120, 60}, "VSYNC", 28, ui::colors::kWhite, ui::TextAnchor::MiddleRight, {260, 0});
  c->vsyncText = ValueButton(w, *capRow, "VsyncButton", 400, {150, 60}, call(&SettingsScreenController::ToggleVsync));
  y -= 84;
  // Both arrays run in parallel, and the index is also the slot in keyTexts and the argument to
  // StartRebind. Reordering them means changing the controller's order too.
  const char* actions[] = {"Climb", "Dive", "Fly left", "Fly right", "Bomb", "Pause"};
  const char* names[] = {"SteerUpKey", "SteerDownKey", "SteerLeftKey", "SteerRightKey", "BombKey", "PauseKey"};
  for (int i = 0; i < 6; ++i) {
    const float x = i % 2 == 0 ? -260.f : 260.f;
    // Two cells share a row, so y drops only before the third and fifth: i = 2 and i = 4.
    if (i % 2 == 0 && i > 0) y -= 70;
    ui::RectTransform* cell = ui::CreateElement(w, std::string(names[i]) + "Row", b, {500, 60}, {x, y});
    Text(w, *cell, "Title", {270, 60}, actions[i], 24, ui::colors::kWhite, ui::TextAnchor::MiddleLeft, {-115, 0});
    c->keyTexts[size_t(i)] = ValueButton(w, *cell, names[i], 145, {190, 56}, [ref, i] {
      if (SettingsScreenController* s = ref.Get()) s->StartRebind(i);
    });
  }
  y -= 90;
  ui::Button* controls = ui::CreateButton(w, "ControlsButton", b, {300, 80}, "CONTROLS", kBlue);
  RectOf(controls).SetAnchoredPosition({-340, y});
  // With an empty `showControls` the button still appears but has no action.
  if (showControls) controls->onClick.Add(std::move(showControls));
  ui::Button* reset = ui::CreateButton(w, "ResetProgressButton", b, {360, 80}, "RESET PROGRESS", Vec4(0.8f, 0.3f, 0.25f, 1));
  RectOf(reset).SetAnchoredPosition({0, y});
  reset->onClick.Add(call(&SettingsScreenController::AskReset));
  ui::Button* done = ui::CreateButton(w, "BackButton", b, {260, 80}, "BACK", Vec4(0.4f, 0.45f, 0.5f, 1));
  RectOf(done).SetAnchoredPosition({340, y});
  done->onClick.Add(std::move(back));

  // The confirmation covers the page, so nothing else can be pressed meanwhile.
  ui::Image* confirm = ui::CreateImage(w, "ConfirmReset", b, {1100, 1000}, Vec4(0.02f, 0.03f, 0.06f, 0.85f));
  ui::Text* q = Text(w, RectOf(confirm), "Question", {1000, 160}, "Erase all progress, coins and planes?", 44,
                     ui::colors::kWhite, ui::TextAnchor::MiddleCenter, {0, 90});
  q->wrap = true;
  ui::Button* yes = ui::CreateButton(w, "YesButton", RectOf(confirm), {300, 90}, "ERASE", Vec4(0.8f, 0.3f, 0.25f, 1));
  RectOf(yes).SetAnchoredPosition({-180, -80});
  yes->onClick.Add(call(&SettingsScreenController::ConfirmReset));
  ui::Button* no = ui::CreateButton(w, "NoButton", RectOf(confirm), {300, 90}, "KEEP", Vec4(0.3f, 0.72f, 0.3f, 1));
  RectOf(no).SetAnchoredPosition({180, -80});
  no->onClick.Add(call(&SettingsScreenController::CancelReset));
  c->confirmResetPanel = &confirm->GetObject();
  // Hidden only after the controller has its pointer, which is how it can reach the panel later.
  confirm->GetObject().SetActive(false);
  box->GetObject().SetActive(false);
  return &box->GetObject();
}
