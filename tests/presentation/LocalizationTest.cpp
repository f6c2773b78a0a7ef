// Localization: the controller's reading of the table and choice of language, the texts that follow
// it, and the game's own scenes walked text by text in every language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "content/LocalizationContent.h"
#include "engine/core/Log.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Layout.h"
#include "foundation/CurrencyDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "play/GameUIManager.h"
#include "presentation/Localization.h"
#include "services/AdManager.h"
#include "services/DesktopAdService.h"
#include "tests/support/GameWorld.h"
#include "tests/support/LevelFixture.h"

namespace {
using namespace engine;
namespace ui = engine::ui;

// Columns follow the language index, with the English key first. A caret stands for a comma, since
// commas split the columns, and rows may stop early. The two rows that read play in lower case
// show that the first one is kept.
const std::string kTable =
    "English,Español,Русский,日本語\n"
    "play,JUGAR,ИГРАТЬ,プレイ\n"
    "No thanks^ pilot,No^ gracias,Нет^ спасибо,結構です\n"
    "Fly on,Sigue volando\n"  // no Russian or Japanese column
    "Air combat over the front,Combate aéreo,Воздушный бой,空中戦\n"
    "Play,SECOND LINE LOSES,x,x\n"
    "bomb,bomba,бомба,爆弾\n"  // written for a sentence, looked up as a name too
    "route,ángulo,ёлка,道\n";

LocalizedLanguage Lang(const char* name, const char* code, bool bold) {
  return {name, {ui::kDefaultFont, bold ? ui::kDefaultBoldFont : ""}, code, bold};
}

// A scene with texts and a controller over them, as the scene builders make it.
class ControllerTest : public ::testing::Test {
 protected:
  // A method and not the constructor, so a test can set the stored choice or the environment
  // first. The languages have to stand in the table's column order, because the index picks the
  // column: 3 is Japanese in both.
  void Build(std::vector<LocalizedLanguage> languages = {Lang("English", "en", true), Lang("Español", "es", true),
                                                         Lang("Русский", "ru", false),
                                                         {"日本語", {ui::kCjkFont, ui::kCjkBoldFont}, "ja", true}}) {
    world.CreateEmptyScene("menu");
    canvas = ui::CreateCanvas(world, "Canvas");
    play = ui::CreateText(world, "Play", *canvas, {400, 100}, "PLAY");
    play->fontStyle = ui::FontStyle::Bold;
    comma = ui::CreateText(world, "Comma", *canvas, {400, 100}, "No thanks, pilot");
    twoLines = ui::CreateText(world, "TwoLines", *canvas, {400, 100}, "Air combat <br>\nover the front");
    partial = ui::CreateText(world, "Partial", *canvas, {400, 100}, "Fly on");
    coins = ui::CreateText(world, "Coins", *canvas, {400, 100}, "0");
    hidden = ui::CreateText(world, "Hidden", *canvas, {400, 100}, "PLAY");
    hidden->GetObject().SetActive(false);
    // Marked before the controller starts, so that its figure is not taken for a word to look up;
    // it still gets the language's font.
    LocalizationTMPro::KeepAsWritten(coins);
    SceneObject* o = world.CreateObject("LocalizationController");
    // The controller picks its language on activation, so table, languages and roots are set while
    // it is inactive. The step that follows gives the shown texts their first frame.
    o->SetActive(false);
    controller = o->AddComponent<LocalizationController>();
    controller->localizationData = std::make_shared<const std::string>(kTable);
    controller->localizedLanguages = std::move(languages);
    controller->Roots = {&canvas->GetObject()};
    o->SetActive(true);
    world.Step(0.02f);
  }
  void Change(int i) {
    controller->ChangeLanguage(i);
    world.Step(0.02f);
  }

  fixture::Progress progress;
  World world;
  ui::RectTransform* canvas = nullptr;
  ui::Text *play = nullptr, *comma = nullptr, *twoLines = nullptr, *partial = nullptr, *coins = nullptr,
           *hidden = nullptr;
  LocalizationController* controller = nullptr;
};

// Keys drop case and line breaks: the two-line text has a space before its break tag, so taking
// out the tag and the newline leaves "air combat over the front", which has a row.
TEST_F(ControllerTest, LooksUpTextsByTheirLowerCaseSingleLineKey) {
  Build();
  EXPECT_EQ(play->text, "PLAY") << "language 0 keeps the authored capitals";
  Change(1);
  EXPECT_EQ(play->text, "JUGAR") << "the first line with a key wins";
  EXPECT_EQ(comma->text, "No, gracias") << "^ is a comma in keys and translations";
  EXPECT_EQ(twoLines->text, "Combate aéreo");
  EXPECT_EQ(partial->text, "Sigue volando");
  EXPECT_EQ(hidden->text, "PLAY") << "an inactive text has not had its first frame yet";
  hidden->GetObject().SetActive(true);
  world.Step(0.02f);
  EXPECT_EQ(hidden->text, "JUGAR") << "inactive texts under the roots are localized too";
  Change(2);
  // The row has two columns, so index 2 finds none and the English words come back, not the
  // Spanish ones shown before.
  EXPECT_EQ(partial->text, "Fly on") << "no column for the language: the default language";
  EXPECT_EQ(controller->GetLocalizedWord("Not in the table", 2), "Not in the table");
  // A name with a capital finds the lower-case row and keeps its capital in every script.
  const struct {
    const char* word;
    int language;
    const char* expected;
  } cased[] = {{"bomb", 1, "bomba"}, {"Bomb", 1, "Bomba"}, {"Bomb", 2, "Бомба"}, {"Bomb", 3, "爆弾"},
               {"Route", 1, "Ángulo"}, {"Route", 2, "Ёлка"}, {"route", 2, "ёлка"}};
  // The capital may be a letter of more than one byte, as in ángulo and ёлка, so it has to be
  // raised as a whole character. Japanese has no capitals and stays as it is, and a lower-case
  // name stays lower-case.
  for (const auto& c : cased) EXPECT_EQ(controller->GetLocalizedWord(c.word, c.language), c.expected) << c.word;
  Change(0);
  EXPECT_EQ(play->text, "PLAY");
  EXPECT_EQ(comma->text, "No thanks, pilot");
}

TEST_F(ControllerTest, FontAndBoldFollowTheLanguage) {
  Build();
  Change(3);
  EXPECT_EQ(play->text, "プレイ");
  EXPECT_EQ(play->font, ui::kCjkFont);
  EXPECT_EQ(play->boldFont, ui::kCjkBoldFont);
  EXPECT_EQ(play->fontStyle, ui::FontStyle::Bold);
  EXPECT_EQ(play->FaceFile(), ui::kCjkBoldFont) << "bold draws the language font's own bold face";
  // Bold needs both sides: a text authored bold and a language that allows it. This one was
  // authored plain, so Japanese, which allows bold, leaves it plain.
  EXPECT_EQ(comma->fontStyle, ui::FontStyle::Normal);
  EXPECT_EQ(comma->FaceFile(), ui::kCjkFont);
  EXPECT_EQ(coins->font, ui::kCjkFont) << "a code-written text keeps its words but takes the font";
  Change(2);
  EXPECT_EQ(play->fontStyle, ui::FontStyle::Normal) << "Russian is set without bold here";
  EXPECT_EQ(play->FaceFile(), ui::kDefaultFont);
  Change(0);
  EXPECT_EQ(play->font, "") << "language 0 puts the authored font back";
  EXPECT_EQ(play->fontStyle, ui::FontStyle::Bold);
}

TEST_F(ControllerTest, ChangeRaisesOnceStoresAndKeepsCodeWrittenTexts) {
  Build();
  int raised = 0;
  controller->OnChangeLanguage.Add([&] { ++raised; });
  coins->SetText("1250");
  Change(1);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(LocalizationController::GetSelectedLanguageIndex(), 1);
  EXPECT_EQ(coins->text, "1250") << "the placeholder must not come back";
  // Clears the index that the first change stored, so that a needless second write would show up
  // as a key.
  Prefs::Get().DeleteAll();
  Change(1);
  EXPECT_EQ(raised, 1) << "the current language again changes nothing";
  EXPECT_FALSE(Prefs::Get().HasKey(LocalizationController::kSelectedLanguageKey)) << "and stores nothing";
  LogCapture log;
  Change(7);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(controller->GetCurrentLanguageIndex(), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(ControllerTest, WritingTheComponentsTextLocalizesTheNewWord) {
  Build();
  Change(1);
  auto* l = play->GetObject().GetComponent<LocalizationTMPro>();
  // No space stands beside this break, so removing it joins two words and the result has no row:
  // the text is shown as it is. The same words with a space are found.
  l->SetText("Air combat\nover the front");
  EXPECT_EQ(l->text(), "Air combatover the front");
  EXPECT_EQ(play->text, "Air combatover the front") << "line breaks go before the look-up, as the table's keys";
  l->SetText("Air combat over the front");
  EXPECT_EQ(play->text, "Combate aéreo");
}

// A stored -1 asks for the device language, while no stored value at all means language 0 whatever
// the device says. The other indexes outside the list fall back to 0 with a warning; an unknown
// device language falls back without one.
TEST_F(ControllerTest, StoredChoiceAndDeviceLanguage) {
  struct Case {
    const char* what;
    int stored;  // -2: nothing stored
    const char* lang;
    int expected;
    size_t warnings;
  } cases[] = {
      {"nothing stored", -2, "ja_JP.UTF-8", 0, 0},
      {"stored 2", 2, "ja_JP.UTF-8", 2, 0},
      {"out of range", 99, "ja_JP.UTF-8", 0, 1},
      {"below -1", -5, "ja_JP.UTF-8", 0, 1},
      {"device Japanese", -1, "ja_JP.UTF-8", 3, 0},
      {"device Spanish", -1, "es_ES.UTF-8", 1, 0},
      {"device C", -1, "C", 0, 0},
      {"device unknown", -1, "de_DE.UTF-8", 0, 0},
  };
  for (const auto& c : cases) {
    World w;
    fixture::Progress p;
    if (c.stored != -2) LocalizationController::SetSelectedLanguageIndex(c.stored);
    // These variables take precedence over LANG, so they are removed for the case's value to
    // count.
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(v);
    setenv("LANG", c.lang, 1);
    LogCapture log;
    w.CreateEmptyScene("s");
    SceneObject* o = w.CreateObject("c");
    o->SetActive(false);
    auto* lc = o->AddComponent<LocalizationController>();
    lc->localizationData = std::make_shared<const std::string>(kTable);
    // The game's own list is used here, so the expected 3 for Japanese and 1 for Spanish also fix
    // its order.
    lc->localizedLanguages = GameLanguages();
    o->SetActive(true);
    EXPECT_EQ(lc->GetCurrentLanguageIndex(), c.expected) << c.what;
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings) << c.what;
  }
  setenv("LANG", "C.UTF-8", 1);
}

TEST_F(ControllerTest, SeveralLanguagesOnTheDeviceCodeTheLastOneWins) {
  fixture::Progress p;
  LocalizationController::SetSelectedLanguageIndex(-1);
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(v);
  setenv("LANG", "es_MX.UTF-8", 1);
  // Entries 1 and 2 share the code es, and the later one is taken.
  Build({Lang("English", "en", true), Lang("Español (España)", "es", true), Lang("Español (México)", "es", true)});
  EXPECT_EQ(controller->GetCurrentLanguageIndex(), 2);
  setenv("LANG", "C.UTF-8", 1);
}

TEST_F(ControllerTest, DisabledOrMissingTableKeepsAuthoredTexts) {
  world.CreateEmptyScene("menu");
  canvas = ui::CreateCanvas(world, "Canvas");
  play = ui::CreateText(world, "Play", *canvas, {400, 100}, "PLAY");
  LocalizationController::SetSelectedLanguageIndex(1);
  SceneObject* o = world.CreateObject("c");
  o->SetActive(false);
  auto* lc = o->AddComponent<LocalizationController>();
  lc->localizationData = std::make_shared<const std::string>(kTable);
  // Table, roots and a stored Spanish choice are in place and would turn PLAY into JUGAR; this
  // flag alone holds that back, and no component is put on the text.
  lc->isEnabled = false;
  lc->Roots = {&canvas->GetObject()};
  o->SetActive(true);
  world.Step(0.02f);
  EXPECT_EQ(play->text, "PLAY");
  EXPECT_FALSE(play->GetObject().GetComponent<LocalizationTMPro>());
}

// ---------------------------------------------------------------- the game's scenes

class GameScenesTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, which would otherwise run on a game that did not
  // load.
  void SetUp() override { ASSERT_TRUE(game.loaded) << game.loadError; }
  void Load(int index) { game.Load(index); }
  void Frames(int n) { game.Frames(n); }
  // Ask again after a Load, since the new scene brings its own controller.
  LocalizationController* Controller() const { return LocalizationController::instance(); }
  // Latin letters count, and beyond ASCII everything outside U+2000 to U+2BFF, so И and プ do and
  // an arrow does not. Digits and ASCII punctuation do not: "735" and "0%" have no letters.
  static bool HasLetters(const std::string& s) {
    for (uint32_t cp : ui::DecodeUtf8(s))
      // Symbols (arrows, shapes, dingbats such as a close cross) are not words.
      if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp > 0x7f && (cp < 0x2000 || cp > 0x2bff))) return true;
    return false;
  }

  // One character from U+3000 up is enough, which takes in kana and the common ideographs.
  static bool IsCjk(const std::string& s) {
    for (uint32_t cp : ui::DecodeUtf8(s))
      if (cp >= 0x3000) return true;
    return false;
  }

  fixture::GameWorld game;
  // Refers into game, so it has to be declared after it.
  World& world = game.world;
};

TEST_F(GameScenesTest, EveryAuthoredTextHasARowAndFitsInEveryLanguage) {
  for (int scene : {0, 1, 2}) {
    Load(scene);
    LocalizationController* c = Controller();
    ASSERT_TRUE(c) << "scene " << scene;
    // Every text in the scene carries the component, and every one, shown or not, has its row.
    std::vector<ui::Text*> texts;
    for (Scene* s : world.LoadedScenes())
      for (SceneObject* r : s->RootObjects()) r->GetComponentsInChildren<ui::Text>(texts, true);
    // Hidden panels have not had their first frame: give their texts the words they will show.
    for (ui::Text* t : texts) {
      auto* l = t->GetObject().GetComponent<LocalizationTMPro>();
      ASSERT_TRUE(l) << "scene " << scene << ": " << t->GetObject().Name() << " \"" << t->text << "\"";
      // An empty defaultWord marks a text that has not started yet. Deactivated ones are left out,
      // since code writes their words. The authored bold is handed over before SetText, so that
      // the text is measured in the style it will have.
      if (!l->isDeactivated && l->defaultWord.empty() && !t->text.empty()) {
        l->isUsingBold = t->fontStyle == ui::FontStyle::Bold;
        l->SetText(t->text);
      }
    }
    for (ui::Text* t : texts) {
      auto* l = t->GetObject().GetComponent<LocalizationTMPro>();
      if (l->isDeactivated || !HasLetters(l->defaultWord)) continue;
      EXPECT_TRUE(c->localizationEntries.count(LocalizationKey(l->defaultWord)))
          << "scene " << scene << ": no row for \"" << l->defaultWord << "\" (" << t->GetObject().Name() << ")";
    }
    for (int language = 0; language < 4; ++language) {
      // The words are changed first, then a frame and a layout pass run, so the boxes read below
      // belong to this language.
      c->ChangeLanguage(language);
      Frames(1);
      ui::UpdateLayout(world);
      for (ui::Text* t : texts) {
        // Table texts, and the languages' own names on their buttons.
        auto* l = t->GetObject().GetComponent<LocalizationTMPro>();
        if (!l->isDeactivated) l->RefreshLocalizationText();  // hidden ones are not subscribed yet
        // Of the deactivated texts, those with keepsFont are still measured; the rest hold words
        // that code fills in, and texts without letters have no words to fit.
        if ((l->isDeactivated && !l->keepsFont) || !HasLetters(t->text)) continue;
        const ui::Rect r = t->GetRectTransform()->GetRect();
        const std::string where = "scene " + std::to_string(scene) + ", language " + std::to_string(language) + ": \"" +
                                  t->text + "\" (" + t->GetObject().Name() + ")";
        if (t->wrap) {
          // A single line may stand taller than its box (the CJK face's line is tall); more lines may not.
          const float height = t->PreferredHeight();
          // Wrapping is switched off for a moment to learn the height of one line. A text passes
          // within 110% of its box plus 4, so a box of 100 allows 114, or when it is no taller
          // than one line.
          t->wrap = false;
          const float oneLine = t->PreferredHeight();
          t->wrap = true;
          EXPECT_TRUE(height <= r.height * 1.1f + 4 || height <= oneLine + 1)
              << where << " runs out of its box: " << height << " of " << r.height;
          // Wrapping may not cut a word in two ("ЕЖЕДНЕВН" over "О"); CJK lines break anywhere.
          const std::string whole = t->text;
          // The text object itself is the ruler: each word is put in alone and unwrapped, and its
          // width may pass the box by 4 at most. The words are read from a copy, which is put back
          // after the loop.
          std::istringstream words(whole);
          for (std::string word; words >> word;) {
            if (IsCjk(word)) continue;
            t->text = word;
            t->wrap = false;
            EXPECT_LE(t->PreferredWidth(), r.width + 4) << where << ": the word \"" << word << "\" is cut";
            t->wrap = true;
          }
          t->text = whole;
        } else {
          EXPECT_LE(t->PreferredWidth(), r.width + 4) << where << " runs out of its box";
        }
      }
    }
    // The change is stored, and the next scene's controller would otherwise start in Japanese;
    // language 0 lets its texts begin with the authored English.
    c->ChangeLanguage(0);
  }
}

TEST_F(GameScenesTest, CodeWrittenHudTextsKeepTheirFiguresAcrossALanguageChange) {
  LevelDataHandler::SetCurrentLevel(4);
  Load(1);
  GameUIManager* screens = world.FindFirst<GameUIManager>();
  ASSERT_TRUE(screens);
  for (ui::Text* t : {screens->currentLevelText.Get(), screens->planeHealthText.Get(), screens->currentTotalRewardsText.Get(),
                      screens->enemyDamagePercentageText.Get(), screens->winRewardCoinText.Get(),
                      screens->winRewardGemText.Get(), screens->winPercentageText.Get(),
                      screens->loseRewardCoinText.Get(), screens->losePercentageText.Get()}) {
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->GetObject().GetComponent<LocalizationTMPro>()->isDeactivated) << t->GetObject().Name();
  }
  const std::string level = screens->currentLevelText->text;
  EXPECT_EQ(level, "MISSION 4");
  screens->currentTotalRewardsText->SetText("735");
  Controller()->ChangeLanguage(2);
  Frames(2);
  EXPECT_EQ(screens->currentLevelText->text, level);
  EXPECT_EQ(screens->currentTotalRewardsText->text, "735");
}

TEST_F(GameScenesTest, LostLevelShowsThePercentageLineInJapanese) {
  LocalizationController::SetSelectedLanguageIndex(3);
  LevelDataHandler::SetCurrentLevel(4);
  Load(1);
  GameUIManager* screens = world.FindFirst<GameUIManager>();
  ASSERT_TRUE(screens);
  // Skipping the revive offer brings up the lose panel. No enemy was damaged, so the line reads
  // 0%.
  screens->OnClickReviveSkipButton();
  Frames(2);
  const ui::Text* line = screens->losePercentageText.Get();
  EXPECT_EQ(line->text, "敵の撃破率：0%");
  EXPECT_EQ(line->font, ui::kCjkFont);
  EXPECT_TRUE(line->GetObject().ActiveInHierarchy());
  auto* title = screens->losePanel->GetComponentInChildren<ui::Text>(true);
  EXPECT_EQ(title->text, "任務失敗");
}

TEST_F(GameScenesTest, PersistentNoInternetPanelFollowsEachScenesLanguage) {
  LocalizationController::SetSelectedLanguageIndex(1);
  Load(0);
  SceneObject* panel = nullptr;
  // The panel lives in the persistent scene, so this pointer and the title found below stay good
  // across Load.
  for (SceneObject* r : world.PersistentScene().RootObjects())
    if (r->Name() == "NoInternetCanvas") panel = r;
  ASSERT_TRUE(panel);
  panel->FindChild("NoInternetPanel")->SetActive(true);  // as the watch shows it when offline
  Frames(1);
  auto* title = panel->FindChild("NoInternetPanel/Box/Title")->GetComponent<ui::Text>();
  EXPECT_EQ(title->text, "SIN INTERNET");
  Controller()->ChangeLanguage(3);
  Frames(1);
  EXPECT_EQ(title->text, "インターネット接続なし");
  EXPECT_EQ(title->FaceFile(), ui::kCjkBoldFont);
  Load(2);  // the menu's controller reads the stored Japanese
  // A new controller now speaks to a panel that started under the old one; the title must follow
  // it.
  Controller()->ChangeLanguage(2);
  Frames(1);
  EXPECT_EQ(title->text, "НЕТ ИНТЕРНЕТА");
}

TEST_F(GameScenesTest, AdOverlayOutlivesItsSceneAndFollowsTheNextScenesLanguage) {
  Load(2);
  Controller()->ChangeLanguage(1);
  auto* ads = world.FindFirst<AdManager>();
  ASSERT_TRUE(ads);
  ads->ShowRewardedVideo([] {});
  Frames(2);
  auto* service = dynamic_cast<DesktopAdService*>(ads->service.get());
  ASSERT_TRUE(service && service->Overlay());
  auto text = [&](const char* path) {
    return service->Overlay()->FindChild(path)->template GetComponent<ui::Text>()->text;
  };
  EXPECT_EQ(text("Card/Tag"), "PUBLICIDAD");
  // rfind limited to position 0 tests the beginning alone, so the seconds that follow the words
  // may be any figure.
  EXPECT_EQ(text("Card/Countdown").rfind("Recompensa en ", 0), 0u) << text("Card/Countdown");
  EXPECT_EQ(text("CloseButton/Label"), "SALTAR");
  // Stored without telling the running controller, so the overlay stays Spanish until the next
  // scene's controller reads the choice; that makes the Russian tag proof of the hand-over.
  LocalizationController::SetSelectedLanguageIndex(2);
  Load(0);  // the loader's controller reads the stored Russian
  ASSERT_TRUE(service->Overlay());
  EXPECT_EQ(text("Card/Tag"), "РЕКЛАМА");
}

}  // namespace

namespace {
// A template copied in after its scene's controller started would keep English words: templates
// carry no words (numbers and symbols only), or the code that copies them localizes the copy.
TEST_F(GameScenesTest, TemplatesCarryNoWords) {
  // Offenders are collected into one string, so a failure names every one at once.
  std::string worded;
  for (SceneObject* root : world.Templates().RootObjects())
    for (ui::Text* t : root->GetComponentsInChildren<ui::Text>(true))
      if (HasLetters(t->text)) worded += " " + root->Name() + "/" + t->GetObject().Name() + " \"" + t->text + "\"";
  EXPECT_EQ(worded, "");
}
}  // namespace
