/*
 * Builds the parts of the menu that lead out of the game: pop-ups for rating, sharing, following
 * and another game, a column of side buttons, and two more settings buttons. AddMenuLinks copies
 * the addresses into MenuUIManager and then runs one builder per part, each handing its buttons,
 * panels and feedbacks to that manager. A pop-up opens by playing a feedback and closes by
 * switching its root off, so its widgets stay alive between uses. PanelCovers then follows the
 * settings and upgrade panels each frame. The builders add to the caller's list the texts that
 * must not be translated.
 */
#include "content/MenuLinksContent.h"

#include <string>

#include "content/ScreenPalette.h"
#include "content/WeaponIcons.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "menu/ButtonAnimator.h"
#include "menu/MenuUIManager.h"
#include "services/InAppReviewController.h"
#include "services/SocialShareManager.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;
namespace ui = engine::ui;
namespace icons = engine::ui::icons;

namespace {
using engine::ui::RectOf;
using engine::ui::Place;
const Vec4 kPanel = content::palette::kMenuPanel;
const Vec4 kGold = content::palette::kGold;
const Vec4 kGreen = content::palette::kMenuGreen;
const Vec4 kBlue = content::palette::kMenuBlue;
const Vec4 kGrey{0.4f, 0.45f, 0.5f, 1};
const Vec4 kRed{0.8f, 0.25f, 0.2f, 1};
const Vec4 kSoft{0.8f, 0.86f, 0.95f, 1};

// Moves a widget relative to the anchors it already has; Place is used where a widget belongs to a
// corner or an edge.
void At(engine::Component* c, Vec2 position) { RectOf(c).SetAnchoredPosition(position); }

// Labels ignore taps, so a caption lying on a button does not swallow the press meant for that
// button.
ui::Text* Label(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size, const std::string& text,
                int fontSize, Vec4 color = ui::colors::kWhite) {
  ui::Text* t = ui::CreateText(w, name, parent, size, text, fontSize, color, ui::TextAnchor::MiddleCenter);
  t->fontStyle = ui::FontStyle::Bold;
  t->shadowColor = Vec4(0.02f, 0.04f, 0.1f, 0.6f);
  t->raycastTarget = false;
  return t;
}

ui::Image* Icon(engine::World& w, ui::RectTransform& parent, const std::string& name, icons::Icon icon, float size,
                Vec2 at, Vec4 color = ui::colors::kWhite) {
  ui::Image* img = ui::CreateImage(w, name, parent, {size, size}, color, &icons::Get(icon));
  // Icons lie on top of buttons such as the stars; taps must pass through to the button below.
  img->raycastTarget = false;
  At(img, at);
  return img;
}

// Every button of these panels goes through here, so the press effect and label shadow are changed
// in one place. The label is looked up by name and skipped if it is absent.
ui::Button* Button(engine::World& w, ui::RectTransform& parent, const std::string& name, Vec2 size,
                   const std::string& text, Vec4 color, int fontSize) {
  ui::Button* b = ui::CreateButton(w, name, parent, size, text, color);
  if (SceneObject* label = b->GetObject().FindChild("Label"))
    if (auto* t = label->GetComponent<ui::Text>()) {
      t->fontSize = fontSize;
      t->shadowColor = Vec4(0.02f, 0.04f, 0.1f, 0.5f);
    }
  auto* a = b->GetObject().AddComponent<ButtonAnimator>();
  // The press ends at 0.92 and the release starts at 0.92. Keep the two equal, or the button jumps
  // when it is let go.
  a->onMouseDownAnimations = {{1.f, 0.92f, 0.08f, engine::Ease::OutQuad}};
  a->onMouseUpAnimations = {{0.92f, 1.f, 0.15f, engine::Ease::OutBack}};
  return b;
}

// Plain pointers meant for wiring while the menu is being built. Whatever lives longer, such as a
// click handler, takes an engine::Ref instead.
struct Popup {
  SceneObject* root;        // the shade over the menu: takes every tap outside the box
  ui::RectTransform* box;
  ui::Button* close;
  engine::FeedbackPlayer* open;  // shows the pop-up with a punch
};

// Returns the pop-up hidden, with its close button already working; the caller fills the box and
// decides what plays the open feedback. The feedback object is placed under screens, not inside
// the pop-up, because it has to play while the pop-up is still inactive.
Popup MakePopup(engine::World& w, ui::RectTransform& safe, SceneObject* screens, const std::string& name, Vec2 size,
                const std::string& title) {
  ui::Image* shade = ui::CreateImage(w, name, safe, {1920, 1080}, Vec4(0.02f, 0.03f, 0.06f, 0.55f));
  // Stretched over its parent, so the 1920 by 1080 above is only a starting size.
  RectOf(shade).Stretch();
  ui::Image* box = ui::CreateImage(w, "Box", RectOf(shade), size, kPanel, &icons::Get(icons::Icon::Panel));
  box->type = ui::ImageType::Sliced;
  // The title sits 75 below the top edge: in a box 700 high that is 350 - 75 = 275 above the
  // centre. The 200 taken off the width leaves 100 on each side, which clears the 90 wide close
  // button.
  Label(w, RectOf(box), "Title", {size.x - 200, 90}, title, 60, kGold)->GetObject().GetComponent<ui::RectTransform>()
      ->SetAnchoredPosition({0, size.y / 2 - 75});
  ui::Button* close = Button(w, RectOf(box), "CloseButton", {90, 90}, "\u2716", kRed, 44);
  Place(close, {1, 1}, {-20, -20});
  // The handlers outlive this function, so they hold a Ref and test it; if the pop-up is gone, the
  // click does nothing.
  engine::Ref<SceneObject> root(&shade->GetObject());
  close->onClick.Add([root] {
    if (SceneObject* o = root.Get()) o->SetActive(false);
  });
  auto* open = w.CreateObject(name + "PopupFeedback", screens)->AddComponent<engine::FeedbackPlayer>();
  // Unscaled time lets the pop-up animate even when game time is slowed or stopped.
  open->unscaledTime = true;
  // Showing comes before the punch, which would otherwise act on an inactive box. The punch is
  // applied to the box alone, so the shade behind it stays still.
  open->AddStep(engine::FeedbackStep::Invoke([root] {
    if (SceneObject* o = root.Get()) o->SetActive(true);
  }));
  open->AddStep(engine::FeedbackStep::PunchScale({0.06f, 0.06f, 0.06f}, 0.3f, 2).On(&box->GetObject()));
  shade->GetObject().SetActive(false);
  return {&shade->GetObject(), &RectOf(box), close, open};
}

// The counterpart of a pop-up's open feedback: playing it hides the target. It is for panels that
// the menu manager closes itself, here the share and social ones.
engine::FeedbackPlayer* Closer(engine::World& w, SceneObject* screens, const std::string& name, SceneObject* target) {
  auto* f = w.CreateObject(name, screens)->AddComponent<engine::FeedbackPlayer>();
  f->unscaledTime = true;
  engine::Ref<SceneObject> ref(target);
  f->AddStep(engine::FeedbackStep::Invoke([ref] {
    if (SceneObject* o = ref.Get()) o->SetActive(false);
  }));
  return f;
}

// Adds a click that plays the feedback and does nothing once the player is gone. Used for the
// rate, social and more-games buttons; the share and Discord side buttons are only handed to the
// menu.
void OpenWith(ui::Button* button, engine::FeedbackPlayer* feedback) {
  engine::Ref<engine::FeedbackPlayer> ref(feedback);
  button->onClick.Add([ref] {
    if (auto* f = ref.Get()) f->Play();
  });
}

// A side button: an icon over a short caption.
ui::Button* SideButton(engine::World& w, ui::RectTransform& column, const std::string& name, const std::string& caption,
                       icons::Icon icon, Vec4 color, Vec4 iconColor, float y) {
  // The built-in label stays empty because the caption below replaces it. The icon sits 18 above
  // the middle and the caption 34 below, which keeps both inside the height of 112.
  ui::Button* b = Button(w, column, name, {210, 112}, "", color, 30);
  Place(b, {1, 1}, {0, y});
  Icon(w, RectOf(b), "Icon", icon, 58, {0, 18}, iconColor);
  ui::Text* t = Label(w, RectOf(b), "Caption", {200, 40}, caption, 24);
  t->wrap = false;
  At(t, {0, -34});
  return b;
}

// Fills the menu's star lists as well as its button fields, so a second call would append five
// more stars.
void BuildRateUs(engine::World& w, const MenuLinksInputs& in, ui::RectTransform& column,
                 std::vector<ui::Text*>& keep) {
  MenuUIManager* menu = in.menu;
  Popup p = MakePopup(w, *in.safe, in.screens, "RateUsPanel", {1080, 700}, "ENJOYING PROPWASH?");
  ui::Text* ask = Label(w, *p.box, "Text", {900, 60}, "Rate us and get a gift!", 38, kSoft);
  At(ask, {0, 180});
  // The gift: coins, gems and the gun.
  ui::RectTransform* gift = ui::CreateElement(w, "Gift", *p.box, {900, 120}, {0, 70});
  // The amounts come from the menu's own reward constants, so the figures shown follow the reward
  // when it changes. The x values place the three cells in a row.
  const struct {
    const char* name;
    icons::Icon icon;
    std::string text;
    float x;
  } parts[] = {{"Coins", icons::Icon::Coin, "+" + std::to_string(MenuUIManager::kStarRewardCoins), -300},
               {"Gems", icons::Icon::Gem, "+" + std::to_string(MenuUIManager::kStarRewardGems), -20},
               {"Gun", icons::Icon::Gun, in.rewardGunName, 270}};
  for (const auto& part : parts) {
    ui::RectTransform* cell = ui::CreateElement(w, part.name, *gift, {260, 110}, {part.x, 0});
    ui::Image* picture = Icon(w, *cell, "Icon", part.icon, 90, {-70, 0});
    // The gift gun shows as the armory draws it, so the player knows which gun it is.
    if (std::string(part.name) == "Gun") {
      picture->sprite = content::GunIcon(MenuUIManager::kStarRewardGunId);
      picture->preserveAspect = true;
    }
    // The icon spans -115 to -25 in the cell and this 200 wide text, centred at 75, starts at -25,
    // so the left-aligned words begin right where the picture ends.
    ui::Text* t = Label(w, *cell, "Amount", {200, 60}, part.text, 40);
    t->alignment = ui::TextAnchor::MiddleLeft;
    At(t, {75, 0});
    // The figures stay as written; the gun's name is a table word and takes the player's language.
    if (std::string(part.name) != "Gun") keep.push_back(t);
  }
  // Five stars: a dim one under each bright one, so the choice shows as a filled row.
  ui::RectTransform* stars = ui::CreateElement(w, "Stars", *p.box, {900, 150}, {0, -90});
  for (int i = 0; i < 5; ++i) {
    ui::Button* star = Button(w, *stars, "Star" + std::to_string(i + 1), {150, 150}, "", Vec4(0, 0, 0, 0), 20);
    // Star i stands at (i - 2) * 170, giving -340, -170, 0, 170 and 340, so the third is in the
    // middle.
    At(star, {(static_cast<float>(i) - 2) * 170, 0});
    Icon(w, RectOf(star), "Empty", icons::Icon::Star, 140, {0, 0}, Vec4(0.25f, 0.3f, 0.4f, 1));
    ui::Image* bright = Icon(w, RectOf(star), "Filled", icons::Icon::Star, 140, {0, 0}, kGold);
    // Starts hidden, so the row opens with no star chosen.
    bright->GetObject().SetActive(false);
    // Both lists grow together, so index i means the same star in each. Keep the pairs in
    // left-to-right order.
    menu->starButtonsInOrder.emplace_back(star);
    menu->coloredStarImagesInOrder.emplace_back(&bright->GetObject());
  }
  ui::Button* rateNow = Button(w, *p.box, "RateNowButton", {380, 110}, "RATE NOW", kGreen, 46);
  At(rateNow, {0, -255});
  menu->rateNowButton = rateNow;
  menu->rateUsPopUpFeedback = p.open;
  engine::Ref<SceneObject> root(p.root);
  // This click only closes the pop-up. The menu also receives the button through rateNowButton.
  rateNow->onClick.Add([root] {
    if (SceneObject* o = root.Get()) o->SetActive(false);
  });

  ui::Button* open = SideButton(w, column, "RateUsButton", "RATE US", icons::Icon::Star, kBlue, kGold, 0);
  OpenWith(open, p.open);
  menu->rateUsButtonInMenu = open;
}

// Sets up the share service, its notice, the pop-up and the side button with its badge. The notice
// is made directly in the safe area, so closing the pop-up does not hide it.
void BuildShare(engine::World& w, const MenuLinksInputs& in, ui::RectTransform& column, std::vector<ui::Text*>& keep) {
  MenuUIManager* menu = in.menu;
  auto* share = in.screens->AddComponent<SocialShareManager>();
  share->storeLink = in.links.storePage;
  // Bottom centre, between Challenges and Play, on a dark pill so it reads over the apron.
  ui::Image* notice = ui::CreateImage(w, "ShareCopiedNotice", *in.safe, {880, 84}, Vec4(0.05f, 0.08f, 0.15f, 0.92f),
                                      &icons::Get(icons::Icon::RoundedFill));
  notice->type = ui::ImageType::Sliced;
  notice->raycastTarget = false;
  Place(notice, {0.5f, 0}, {0, 50});
  Label(w, RectOf(notice), "Text", {840, 70}, "Invitation copied to the clipboard", 36);
  // Hidden until needed; the share manager holds the object and is given it as its clipboard
  // notice.
  notice->GetObject().SetActive(false);
  share->clipboardNotice = &notice->GetObject();
  menu->socialShareManager = share;

  Popup p = MakePopup(w, *in.safe, in.screens, "SharePanel", {960, 600}, "FREE GEMS");
  // The 5 is typed into the sentence, while the two "+" amounts are made from kShareRewardGems.
  // Change them together.
  ui::Text* ask = Label(w, *p.box, "Text", {820, 130}, "Share Propwash with your friends and get 5 gems!", 40, kSoft);
  At(ask, {0, 120});
  ui::RectTransform* gift = ui::CreateElement(w, "Gift", *p.box, {300, 120}, {0, -20});
  Icon(w, *gift, "Icon", icons::Icon::Gem, 100, {-60, 0});
  ui::Text* amount = Label(w, *gift, "Amount", {160, 70}, "+" + std::to_string(MenuUIManager::kShareRewardGems), 52);
  At(amount, {70, 0});
  keep.push_back(amount);
  ui::Button* shareNow = Button(w, *p.box, "ShareButton", {360, 110}, "SHARE", kGreen, 40);
  At(shareNow, {-190, -200});
  ui::Button* later = Button(w, *p.box, "LaterButton", {360, 110}, "LATER", kGrey, 40);
  At(later, {190, -200});
  engine::Ref<SceneObject> root(p.root);
  // Only the later button closes the panel here. For the share button the menu gets a separate
  // closing feedback, so the panel can stay up until the menu plays it.
  later->onClick.Add([root] {
    if (SceneObject* o = root.Get()) o->SetActive(false);
  });
  menu->shareButtonInSharePanel = shareNow;
  menu->sharePanelPopupFeedback = p.open;
  menu->shareLaterButtonPopupFeedback = Closer(w, in.screens, "ShareDoneFeedback", p.root);

  // No click is added here; the menu gets both this button and the feedback that opens the panel.
  ui::Button* open = SideButton(w, column, "ShareButton", "SHARE", icons::Icon::Plane, kBlue, ui::colors::kWhite, -125);
  // The free-gems badge sits beside the icon, inside the button; once shared the icon is alone
  // in the middle again.
  ui::Image* badge = ui::CreateImage(w, "FreeGemsBadge", RectOf(open), {84, 40}, Vec4(0.9f, 0.2f, 0.2f, 1),
                                     &icons::Get(icons::Icon::RoundedFill));
  badge->type = ui::ImageType::Sliced;
  badge->raycastTarget = false;
  Icon(w, RectOf(badge), "Gem", icons::Icon::Gem, 30, {-22, 0});
  ui::Text* free = Label(w, RectOf(badge), "Amount", {46, 36}, "+" + std::to_string(MenuUIManager::kShareRewardGems), 24);
  At(free, {16, 0});
  // The row centres whichever of icon and badge are active. With both it is 58 + 6 + 84 = 148
  // wide, inside the button's 210; with the badge hidden the icon moves to the middle.
  auto* row = open->GetObject().AddComponent<ui::HorizontalLayoutGroup>();
  row->childAlignment = ui::TextAnchor::MiddleCenter;
  row->spacing = 6;
  // Padding of 36 at the bottom raises the centre of the row by half of that, 18, the same height
  // SideButton gives the icon.
  row->padding.bottom = 36;  // the icon's line, above the caption
  // The two texts are children of the button as well; unless they opt out, the row would line them
  // up beside the icon.
  for (const char* apart : {"Label", "Caption"})
    if (SceneObject* o = open->GetObject().FindChild(apart)) o->AddComponent<ui::LayoutElement>()->ignoreLayout = true;
  keep.push_back(free);
  menu->shareButtonInMenu = open;
  menu->shareButtonFreeGemsPanel = &badge->GetObject();
}

// Install closes the pop-up and is also handed to the menu, which holds the other game's page.
void BuildMoreGames(engine::World& w, const MenuLinksInputs& in, ui::RectTransform& column) {
  MenuUIManager* menu = in.menu;
  Popup p = MakePopup(w, *in.safe, in.screens, "MoreGamesPanel", {960, 560}, "MORE GAMES");
  ui::Text* ask = Label(w, *p.box, "Text", {820, 130}, "Like planes? Try our next game, free on the store.", 40, kSoft);
  At(ask, {0, 105});
  Icon(w, *p.box, "GameIcon", icons::Icon::Plane, 130, {0, -40});
  ui::Button* install = Button(w, *p.box, "InstallButton", {380, 110}, "INSTALL", kGreen, 42);
  At(install, {0, -170});
  engine::Ref<SceneObject> root(p.root);
  install->onClick.Add([root] {
    if (SceneObject* o = root.Get()) o->SetActive(false);
  });
  menu->installButton = install;
  menu->moreGamesPopUpFeedback = p.open;
  ui::Button* open = SideButton(w, column, "MoreGamesButton", "MORE GAMES", icons::Icon::Gem, kGreen, kGold, -500);
  OpenWith(open, p.open);
  menu->moreGamesMenuButton = open;
}

// Builds one row per page from a table, then hands the rows to the menu by position.
void BuildSocial(engine::World& w, const MenuLinksInputs& in, ui::RectTransform& column, std::vector<ui::Text*>& keep) {
  MenuUIManager* menu = in.menu;
  Popup p = MakePopup(w, *in.safe, in.screens, "SocialPanel", {960, 680}, "FOLLOW US");
  // The rows are 160 apart and 130 high, which leaves gaps of 30. Their order matters, since the
  // fields below are filled by index.
  const struct {
    const char* panel;
    const char* page;
    const char* button;
    const char* action;
    Vec4 color;
    float y;
  } rows[] = {{"InstagramPanel", "Instagram", "FollowButton", "FOLLOW", Vec4(0.76f, 0.22f, 0.5f, 1), 140},
              {"YouTubePanel", "YouTube", "SubscribeButton", "SUBSCRIBE", Vec4(0.85f, 0.15f, 0.12f, 1), -20},
              {"DiscordPanel", "Discord", "JoinButton", "JOIN", Vec4(0.35f, 0.4f, 0.9f, 1), -180}};
  std::vector<ui::Button*> buttons;
  std::vector<SceneObject*> panels;
  for (const auto& r : rows) {
    ui::Image* row = ui::CreateImage(w, r.panel, *p.box, {820, 130}, Vec4(0.05f, 0.08f, 0.15f, 0.9f),
                                     &icons::Get(icons::Icon::Panel));
    row->type = ui::ImageType::Sliced;
    row->raycastTarget = false;
    At(row, {0, r.y});
    ui::Text* name = Label(w, RectOf(row), "Name", {360, 70}, r.page, 44, r.color);
    name->alignment = ui::TextAnchor::MiddleLeft;
    // The name box runs from -360 to 0 and the button from 55 to 385 in a row that reaches from
    // -410 to 410, so the two never overlap.
    At(name, {-180, 0});
    keep.push_back(name);  // the pages' own names
    ui::Button* b = Button(w, RectOf(row), r.button, {330, 100}, r.action, r.color, 38);
    At(b, {220, 0});
    buttons.push_back(b);
    panels.push_back(&row->GetObject());
  }
  // Indices follow the rows table: 0 Instagram, 1 YouTube, 2 Discord. Reordering or inserting a
  // row means changing all six lines.
  menu->instagramButtonPanel = panels[0];
  menu->youTubeButtonPanel = panels[1];
  menu->discordButtonPanel = panels[2];
  menu->instagramFollowButton = buttons[0];
  menu->youTubeSubscribeButton = buttons[1];
  menu->discordJoinButton = buttons[2];
  // Lets the menu close the panel itself, apart from the pop-up's own close button.
  menu->socialCloseButtonFeedback = Closer(w, in.screens, "SocialDoneFeedback", p.root);
  ui::Button* open = SideButton(w, column, "SocialButton", "FOLLOW US", icons::Icon::Check, kBlue, kGold, -250);
  OpenWith(open, p.open);
  menu->socialButtonInMenu = open;
  // Opens no pop-up from here: the menu gets the button directly, separate from the Discord row
  // inside the panel.
  menu->discordButtonInMenu =
      SideButton(w, column, "DiscordButton", "DISCORD", icons::Icon::Circle, Vec4(0.35f, 0.4f, 0.9f, 1),
                 ui::colors::kWhite, -375);
}

// Keeps what must not show beside an open panel hidden, and its shade up, for as long as the panel
// is open, however it was opened or closed (buttons, tutorial, feedbacks).
class PanelCovers : public engine::Behaviour<PanelCovers> {
 public:
  // Ties one panel to a shade shown with it, an object hidden by it, or both; a Ref left empty is
  // skipped. Give each hidden object to one panel only, because with two, closing either would
  // show it again while the other is still open.
  struct Cover {
    engine::Ref<SceneObject> panel, shade, hidden;
    bool wasOpen = false;
  };
  std::vector<Cover> covers;

  // The first pass is forced. wasOpen starts false, so a panel that is closed at the start would
  // otherwise look unchanged and its shade and hidden object would keep whatever state they had.
  void OnStart() override { Apply(true); }
  void OnUpdate() override { Apply(false); }

 private:
  void Apply(bool always) {
    for (Cover& c : covers) {
      SceneObject* panel = c.panel.Get();
      // Reads the panel's own switch, not that of its parents. A panel that has been destroyed
      // counts as closed, so the object it hid comes back.
      const bool open = panel && panel->ActiveSelf();
      // Acts only when the state flips. Between flips other code may switch the shade or the
      // hidden object without being overruled on the next frame.
      if (!always && open == c.wasOpen) continue;
      c.wasOpen = open;
      if (SceneObject* s = c.shade.Get()) s->SetActive(open);
      if (SceneObject* h = c.hidden.Get()) h->SetActive(!open);
    }
  }
};

void BuildSettingsLinks(engine::World& w, const MenuLinksInputs& in) {
  // One more row at the bottom of the settings panel.
  ui::RectTransform& panel = *in.settings;
  // If the panel grows evenly about its middle, 90 more height moves each edge by 45. Lifting the
  // rows by 45 then keeps their distance to the top and leaves all 90 free at the bottom. Each
  // call grows the panel again, so run it once per menu.
  panel.SetSizeDelta(panel.SizeDelta() + Vec2(0, 90));
  for (auto& child : panel.GetObject().Children())
    if (auto* r = child->GetComponent<ui::RectTransform>(); r && child->Name() != "CloseButton")
      r->SetAnchoredPosition(r->AnchoredPosition() + Vec2(0, 45));
  // Created after the loop, so the new buttons are not shifted with the old rows. At 330 wide and
  // centred on -190 and 190, they leave a gap of 50 between them.
  ui::Button* privacy = Button(w, panel, "PrivacyPolicyButton", {330, 64}, "PRIVACY POLICY", kGrey, 26);
  At(privacy, {-190, -305});
  ui::Button* mail = Button(w, panel, "SupportButton", {330, 64}, "SUPPORT MAIL", kGrey, 26);
  At(mail, {190, -305});
  in.menu->privacyPolicyButton = privacy;
  in.menu->mailButton = mail;
}
}  // namespace

// The menu, safe area, screens and settings in the inputs are used without a check and must not be
// null. Call it after the upgrade panel is built: its place among the siblings and its covers are
// looked up by name, and both are skipped if it is not found.
void AddMenuLinks(engine::World& w, const MenuLinksInputs& in, std::vector<ui::Text*>& keepAsWritten) {
  MenuUIManager* menu = in.menu;
  menu->supportMailAddress = in.links.supportMail;
  menu->storePage = in.links.storePage;
  menu->otherGamePage = in.links.otherGamePage;
  menu->privacyPolicyPage = in.links.privacyPolicy;
  menu->instagramPage = in.links.instagram;
  menu->youTubePage = in.links.youTube;
  menu->discordPage = in.links.discord;
  auto* review = in.screens->AddComponent<InAppReviewController>();
  review->storePage = in.links.storePage;
  menu->inAppReviewController = review;

  // The column down the right edge, under the top bar; drawn below the menu's panels.
  ui::RectTransform* column = ui::CreateElement(w, "SideButtons", *in.safe, {200, 640}, {0, 0});
  Place(column, {1, 1}, {-30, -170});
  // Hidden buttons leave no gap.
  auto* stack = column->GetObject().AddComponent<ui::VerticalLayoutGroup>();
  // Five buttons of 112 with four gaps of 14 take 616, which fits the column's height of 640. A
  // sixth would not fit.
  stack->spacing = 14;
  stack->childAlignment = ui::TextAnchor::UpperRight;
  // Taking the upgrade panel's index puts the column just before it, and later siblings are drawn
  // on top. The pop-ups are made after this, so they cover the column too.
  if (SceneObject* upgrade = in.safe->GetObject().FindChild("UpgradePanel"))
    column->GetObject().GetTransform().SetSiblingIndex(upgrade->GetTransform().SiblingIndex());
  // The layout group stacks the buttons in the order they are created: rate, share, follow,
  // Discord, more games. The y values passed to SideButton follow the same order, so keep the two
  // in step.
  BuildRateUs(w, in, *column, keepAsWritten);
  BuildShare(w, in, *column, keepAsWritten);
  BuildSocial(w, in, *column, keepAsWritten);
  BuildMoreGames(w, in, *column);
  BuildSettingsLinks(w, in);

  // The settings panel dims the menu and takes the taps around it, as the pop-ups do; the
  // side column would poke out above and beside the upgrade panel, so it steps aside meanwhile.
  auto* covers = in.screens->AddComponent<PanelCovers>();
  SceneObject& settings = in.settings->GetObject();
  ui::Image* shade = ui::CreateImage(w, "SettingsShade", *in.safe, {1920, 1080}, Vec4(0.02f, 0.03f, 0.06f, 0.55f));
  RectOf(shade).Stretch();
  // Over every button of the menu (the daily and gem-box buttons come after the panel).
  shade->GetObject().GetTransform().SetAsLastSibling();
  // The panel moves last after the shade did, so it ends up above it. Swapped, the shade would dim
  // the settings and take their taps.
  settings.GetTransform().SetAsLastSibling();
  // Hidden to begin with; the first pass of PanelCovers sets it to match the panel.
  shade->GetObject().SetActive(false);
  covers->covers.push_back({&settings, &shade->GetObject(), {}});
  // On wide phones (less layout height) the panel reaches down over Play, which waits meanwhile.
  if (SceneObject* upgrade = in.safe->GetObject().FindChild("UpgradePanel"))
    for (const char* aside : {"SideButtons", "PlayButton", "PlayGlow"})
      if (SceneObject* o = in.safe->GetObject().FindChild(aside)) covers->covers.push_back({upgrade, {}, o});
}
