/*
 * Finds translations by authored English text and shows them on text components. The controller
 * parses the table into rows keyed by folded text, picks the stored or device language, then
 * attaches a LocalizationTMPro to texts below its roots that lack one. Each component remembers
 * its authored word and font and looks both up again when the controller raises OnChangeLanguage.
 * They meet through the static instance, which components check again after a scene load.
 */
#include "presentation/Localization.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/runtime/DeviceLocale.h"
#include "engine/ui/Text.h"
#include "foundation/DataUtility.h"
#include "foundation/StoreKeys.h"

namespace ui = engine::ui;

engine::Ref<LocalizationController> LocalizationController::instance_;

namespace {
// The comma expression registers the reset during static initialisation and yields true; the
// constant exists only to run it.
const bool kResetAtStart = (engine::World::AddStartupHook(&LocalizationController::ResetStatics), true);

// Keeps empty pieces: "a,,b" gives "a", "" and "b". The loop runs one step past the last character
// to close the final piece, so even empty input gives one empty string and callers may read
// element 0.
std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      out.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::string CommasBack(std::string s) {
  std::replace(s.begin(), s.end(), '^', ',');
  return s;
}

// Line breaks and "<br>" go: keys are single-line.
std::string SingleLine(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' || s[i] == '\r') continue;
    if (s.compare(i, 4, "<br>") == 0) {
      // Three here and one from the loop skip the tag's four characters: "Play<br>Now" becomes
      // "PlayNow".
      i += 3;
      continue;
    }
    out += s[i];
  }
  return out;
}
}  // namespace

// Table cells and authored texts both pass through here, so "Yes^ Sir" in the table and "Yes, sir"
// on a text meet at "yes, sir". Letters beyond ASCII keep their case and must match exactly.
std::string LocalizationKey(const std::string& text) {
  std::string key = text;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return CommasBack(std::move(key));
}

void ReadLocalizationTable(const std::string& table, std::unordered_map<std::string, int>& languageToIndexMap,
                           std::unordered_map<std::string, LocalizationData>& entries) {
  std::vector<std::string> lines = Split(table, '\n');
  if (lines.empty()) return;
  std::vector<std::string> header = Split(lines[0], ',');
  // The column number is the language index. Rows keep column 0, the English text, so an index
  // addresses its cell without an offset.
  for (size_t j = 0; j < header.size(); ++j) languageToIndexMap.emplace(header[j], static_cast<int>(j));
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells = Split(lines[i], ',');
    LocalizationData data;
    for (auto& c : cells) data.translations.push_back(CommasBack(c));
    entries.emplace(LocalizationKey(cells[0]), std::move(data));  // the first line with a key wins
  }
}

std::string Localize(const std::string& authored) {
  const LocalizationController* c = LocalizationController::instance();
  return c && c->isEnabled ? c->GetLocalizedWord(authored) : authored;
}

// ---------------------------------------------------------------- controller

void LocalizationController::ResetStatics() { instance_.Reset(); }

void LocalizationController::OnCreate() {
  // Set before Refresh, because the components added there find their controller through it. A
  // disabled controller, or one without a table, still takes over and leaves texts in English.
  instance_ = this;
  if (localizationData && isEnabled) {
    Init();
    Refresh();
  }
}

void LocalizationController::OnDestroy() {
  // A newer controller may already have registered, and its reference must survive this one's end.
  if (instance_.Get() == this) instance_.Reset();
}

void LocalizationController::Init() {
  // emplace would keep rows from an earlier run, so both maps are emptied first. The caller must
  // have checked that localizationData is set.
  languageToIndexMap.clear();
  localizationEntries.clear();
  ReadLocalizationTable(*localizationData, languageToIndexMap, localizationEntries);

  int stored = storekeys::SelectedLanguageIndex(static_cast<int>(localizedLanguages.size()));
  if (stored == -1) {
    // Follow the device: the last language whose code matches wins; no match keeps English.
    const std::string device = engine::DeviceLanguage();
    int index = 0;
    for (size_t i = 0; i < localizedLanguages.size(); ++i)
      if (!device.empty() && localizedLanguages[i].systemLanguage == device) index = static_cast<int>(i);
    currentLanguageIndex = index;
    return;
  }
  currentLanguageIndex = stored;
}

void LocalizationController::Refresh() {
  for (const auto& r : Roots) {
    engine::SceneObject* root = r.Get();
    if (root) Localize(*root);
  }
}

// A text that already has the component is skipped, so a repeated call adds no duplicates and a
// text marked by KeepAsWritten stays deactivated.
void LocalizationController::Localize(engine::SceneObject& root) {
  for (ui::Text* t : root.GetComponentsInChildren<ui::Text>(true))
    if (!t->GetObject().GetComponent<LocalizationTMPro>()) t->GetObject().AddComponent<LocalizationTMPro>();
}

namespace {
// The first letter in upper case (ASCII, Latin-1 and Cyrillic in UTF-8): the table's keys ignore
// case, so "Bomb" as a name finds the row written for "bomb" in a sentence.
std::string UpperFirst(std::string s) {
  if (s.empty()) return s;
  // Both cases take two bytes in UTF-8, so the edit is in place: é (C3 A9) becomes É (C3 89),
  // while р (D1 80) becomes Р (D0 A0) and changes its lead byte too. C3 B7 is the division sign
  // and has no capital.
  auto* b = reinterpret_cast<unsigned char*>(s.data());
  if (b[0] >= 'a' && b[0] <= 'z') b[0] = static_cast<unsigned char>(b[0] - 'a' + 'A');
  else if (s.size() > 1 && b[0] == 0xC3 && b[1] >= 0xA0 && b[1] <= 0xBE && b[1] != 0xB7) b[1] -= 0x20;
  else if (s.size() > 1 && b[0] == 0xD0 && b[1] >= 0xB0 && b[1] <= 0xBF) b[1] -= 0x20;
  else if (s.size() > 1 && b[0] == 0xD1 && b[1] >= 0x80 && b[1] <= 0x8F) b[0] = 0xD0, b[1] += 0x20;
  else if (s.size() > 1 && b[0] == 0xD1 && b[1] == 0x91) b[0] = 0xD0, b[1] = 0x81;
  return s;
}
}  // namespace

std::string LocalizationController::GetLocalizedWord(const std::string& defaultWord, int languageIndex) const {
  if (languageIndex == 0 || defaultWord.empty()) return defaultWord;
  auto it = localizationEntries.find(LocalizationKey(defaultWord));
  // A missing key, an index out of range or a row too short for the language falls back to the
  // authored text.
  if (it == localizationEntries.end() || languageIndex < 0 ||
      languageIndex >= static_cast<int>(it->second.translations.size()))
    return defaultWord;
  const std::string& word = it->second.translations[static_cast<size_t>(languageIndex)];
  const bool capital = defaultWord[0] >= 'A' && defaultWord[0] <= 'Z';
  return capital ? UpperFirst(word) : word;
}

std::string LocalizationController::GetLocalizedWord(const std::string& defaultWord) const {
  return GetLocalizedWord(defaultWord, currentLanguageIndex);
}

FontAsset LocalizationController::GetFont(int languageIndex) const {
  if (languageIndex < 0 || languageIndex >= static_cast<int>(localizedLanguages.size())) return {};
  return localizedLanguages[static_cast<size_t>(languageIndex)].font;
}

FontAsset LocalizationController::GetCurrentFont() const { return GetFont(currentLanguageIndex); }

bool LocalizationController::IsCurrentFontSupportsBold() const {
  if (currentLanguageIndex < 0 || currentLanguageIndex >= static_cast<int>(localizedLanguages.size())) return false;
  return localizedLanguages[static_cast<size_t>(currentLanguageIndex)].isBoldSupported;
}

std::string LocalizationController::GetLanguage(int languageIndex) const {
  if (languageIndex < 0 || languageIndex >= static_cast<int>(localizedLanguages.size())) return {};
  return localizedLanguages[static_cast<size_t>(languageIndex)].language;
}

void LocalizationController::ChangeLanguage(int languageIndex) {
  if (languageIndex == currentLanguageIndex) return;
  if (languageIndex < 0 || languageIndex >= static_cast<int>(localizedLanguages.size())) {
    engine::Log::Warning("Localization: there is no language " + std::to_string(languageIndex) + "; keeping " +
                         std::to_string(currentLanguageIndex));
    return;
  }
  // The index changes before the event, because listeners read it back while refreshing.
  currentLanguageIndex = languageIndex;
  OnChangeLanguage.Raise();
  SetSelectedLanguageIndex(languageIndex);
}

int LocalizationController::GetSelectedLanguageIndex() { return storekeys::SelectedLanguageIndex(); }

void LocalizationController::SetSelectedLanguageIndex(int languageIndex) {
  DataUtility::StoreIntToPlayerPrefs(kSelectedLanguageKey, languageIndex);
}

// ---------------------------------------------------------------- text

ui::Text* LocalizationTMPro::TextComponent() const { return GetObject().GetComponent<ui::Text>(); }

// Adds the component if needed, so that the controller's Localize later finds one and skips the
// text. Each call overwrites keepsFont, and words already translated are not put back.
LocalizationTMPro* LocalizationTMPro::KeepAsWritten(ui::Text* text, bool keepFont) {
  if (!text) return nullptr;
  auto* l = text->GetObject().GetComponent<LocalizationTMPro>();
  if (!l) l = text->GetObject().AddComponent<LocalizationTMPro>();
  l->Deactivate();
  l->keepsFont = keepFont;
  return l;
}

void LocalizationTMPro::OnStart() {
  ui::Text* t = TextComponent();
  if (!t) return;
  // A word already given, authored or through SetText, wins over what the text shows.
  if (defaultWord.empty()) {
    defaultWord = SingleLine(t->text);
    isUsingBold = t->fontStyle == ui::FontStyle::Bold;  // also for a text the code fills later
  }
  defaultFont = {t->font, t->boldFont};
  // A text that outlives its scene (the persistent one) follows the controller of every new scene.
  if (!listensToLoads_) {
    // The flag keeps a second start from adding another listener and tells OnDestroy there is one
    // to remove.
    listensToLoads_ = true;
    GetWorld().OnSceneLoaded.Add(this, [this](int) {
      Subscribe();
      RefreshLocalizationText();
    });
  }
  Subscribe();
  RefreshLocalizationText();
}

// Moves the subscription to the current controller. An unchanged controller returns early, so
// scene loads can call this without stacking listeners. The old subscription is dropped even when
// the new controller is missing or disabled.
void LocalizationTMPro::Subscribe() {
  LocalizationController* c = LocalizationController::instance();
  if (c == subscribed_.Get()) return;
  Unsubscribe();
  if (!c || !c->isEnabled) return;
  c->OnChangeLanguage.Add(this, [this] { RefreshLocalizationText(); });
  subscribed_ = c;
}

void LocalizationTMPro::Unsubscribe() {
  if (LocalizationController* old = subscribed_.Get()) old->OnChangeLanguage.RemoveAll(this);
  subscribed_.Reset();
}

void LocalizationTMPro::OnDestroy() {
  // Both listeners capture this, so neither may outlive the component.
  Unsubscribe();
  if (listensToLoads_) GetWorld().OnSceneLoaded.RemoveAll(this);
}

// The new text is also the next lookup key. On a deactivated component it is remembered but not
// shown.
void LocalizationTMPro::SetText(const std::string& value) {
  defaultWord = SingleLine(value);
  RefreshLocalizationText();
}

void LocalizationTMPro::RefreshLocalizationText() {
  ui::Text* t = TextComponent();
  if (!t) return;
  const LocalizationController* c = LocalizationController::instance();
  const bool running = c && c->isEnabled;
  // The code writes a deactivated text (often from a translated template): its words stay, but it
  // still takes the language's font, or kana would fall back to another face.
  if (isDeactivated) {
    if (running && !keepsFont) ApplyFont(*c);
    return;
  }
  if (!running) {
    t->SetText(defaultWord);
    return;
  }
  t->SetText(c->GetLocalizedWord(defaultWord));
  ApplyFont(*c);
}

void LocalizationTMPro::ApplyFont(const LocalizationController& c) {
  ui::Text* t = TextComponent();
  const int language = c.GetCurrentLanguageIndex();
  // English takes the font captured at start rather than entry 0's, but the bold check below still
  // reads entry 0's isBoldSupported.
  const FontAsset font = language == 0 ? defaultFont : c.GetCurrentFont();
  t->font = font.regular;
  t->boldFont = font.bold;
  // Bold only where the language's font has a bold face.
  const bool bold = isUsingBold && c.IsCurrentFontSupportsBold();
  t->fontStyle = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
}
