/*
 * Loads and checks the translation table, then gives each scene with texts a controller that works
 * from it. LoadLocalizationTable reads the file and accepts it only if CheckLocalizationTable
 * does; BuildLocalizationTemplate puts the shared text into a named template, and AddLocalization
 * copies that template for a scene and hands it the root objects. The template therefore has to
 * exist before a scene is built, or the scene gets no controller. GameLanguages fixes both the
 * controller's languages and the column order the check expects.
 */
#include "content/LocalizationContent.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "play/GameUIManager.h"

namespace {
constexpr const char* kTemplateName = "Localization";

// The pieces are views into s, so s must outlive them. Empty pieces are kept: "a,,b" gives "a", ""
// and "b", and an empty s gives one empty piece. The loop runs one step past the end to push the
// last piece.
std::vector<std::string_view> SplitView(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// "{perc}", "{0}" … in order of appearance.
std::multiset<std::string> Placeholders(std::string_view s) {
  // A multiset ignores order but counts repeats: "{0} of {1}" matches "{1} / {0}", while "{0} {0}"
  // does not match "{0}". Translations may thus reorder their placeholders but not drop or double
  // one.
  std::multiset<std::string> out;
  for (size_t i = s.find('{'); i != std::string_view::npos; i = s.find('{', i + 1)) {
    size_t end = s.find('}', i);
    // A brace that is never closed ends the scan and is not counted as a placeholder.
    if (end == std::string_view::npos) break;
    out.insert(std::string(s.substr(i, end - i + 1)));
  }
  return out;
}

// Only for error messages; an empty set reads "none" so the sentence still makes sense.
std::string Join(const std::multiset<std::string>& s) {
  std::string out;
  for (const auto& p : s) out += (out.empty() ? "" : " ") + p;
  return out.empty() ? "none" : out;
}
}  // namespace

// The list is built on the first call and shared from then on. Adding or moving a language changes
// the header the check demands, so the table's columns must change with it.
const std::vector<LocalizedLanguage>& GameLanguages() {
  static const std::vector<LocalizedLanguage> languages = {
      {"English", {engine::ui::kDefaultFont, engine::ui::kDefaultBoldFont}, "en", true},
      {"Español", {engine::ui::kDefaultFont, engine::ui::kDefaultBoldFont}, "es", true},
      {"Русский", {engine::ui::kDefaultFont, engine::ui::kDefaultBoldFont}, "ru", true},
      {"日本語", {engine::ui::kCjkFont, engine::ui::kCjkBoldFont}, "ja", true},
  };
  return languages;
}

// Stops at the first problem and writes error only then; on success error keeps whatever it held.
bool CheckLocalizationTable(std::string_view text, const std::string& fileName,
                            const std::vector<LocalizedLanguage>& languages, std::string& error) {
  auto fail = [&](size_t line, const std::string& what) {
    error = fileName + ":" + std::to_string(line) + ": " + what;
    return false;
  };
  std::vector<std::string_view> lines = SplitView(text, '\n');
  // Text ending in a line feed splits into one extra empty piece, which is dropped here. Only one
  // is dropped, so a further blank line at the end fails the cell count. Empty text leaves no
  // lines at all and is caught next.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the final line feed
  if (lines.empty()) return fail(1, "expected a header naming the languages; got an empty file");
  std::string header;
  for (const auto& l : languages) header += (header.empty() ? "" : ",") + l.language;
  std::set<std::string> keys;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t lineNo = i + 1;
    std::string_view line = lines[i];
    // Tested before the header comparison, because a stray carriage return would otherwise show up
    // as two headers that look alike.
    if (line.find('\r') != std::string_view::npos)
      return fail(lineNo, "expected line feeds only; got a carriage return");
    if (i == 0) {
      if (line != header) return fail(lineNo, "expected the header " + header + "; got " + std::string(line));
      continue;
    }
    std::vector<std::string_view> cells = SplitView(line, ',');
    // This count has to pass before the loops below, which use j to index both cells and
    // languages.
    if (cells.size() != languages.size())
      return fail(lineNo, "expected " + std::to_string(languages.size()) + " cells (commas inside a text are written ^); got " +
                              std::to_string(cells.size()));
    for (size_t j = 0; j < cells.size(); ++j)
      if (cells[j].empty()) return fail(lineNo, "expected a text for " + languages[j].language + "; got an empty cell");
    const auto wanted = Placeholders(cells[0]);
    for (size_t j = 1; j < cells.size(); ++j)
      if (Placeholders(cells[j]) != wanted)
        return fail(lineNo, "expected the " + languages[j].language + " text to keep the placeholders " + Join(wanted) +
                                "; got " + Join(Placeholders(cells[j])));
    // Compares keys, not raw text, so two English texts that LocalizationKey maps to the same key
    // also count as a repeat.
    if (!keys.insert(LocalizationKey(std::string(cells[0]))).second)
      return fail(lineNo, "expected each English text once; got " + std::string(cells[0]) + " again");
  }
  return true;
}

// On failure out is left untouched, so a caller keeps any table it already had.
bool LoadLocalizationTable(const std::filesystem::path& assetsDir, std::shared_ptr<const std::string>& out,
                           std::string& error) {
  const std::filesystem::path path = assetsDir / "localization.csv";
  // Binary mode keeps carriage returns that text mode would drop on Windows, so the check sees the
  // file as it is.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.generic_string() + ": expected the translation table; got no readable file";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  if (!CheckLocalizationTable(text, path.generic_string(), GameLanguages(), error)) return false;
  out = std::make_shared<const std::string>(std::move(text));
  return true;
}

void BuildLocalizationTemplate(engine::World& world, const std::shared_ptr<const std::string>& table) {
  // A second call changes nothing: the first template stays, even if another table is passed.
  if (!table || world.FindTemplate(kTemplateName)) return;
  engine::SceneObject* t = world.CreateTemplate(kTemplateName);
  auto* c = t->AddComponent<LocalizationController>();
  c->localizationData = table;
  c->localizedLanguages = GameLanguages();
}

// Returns null when no template was built; both scene builders here ignore the result, so the game
// then runs without a controller.
LocalizationController* AddLocalization(engine::Scene& scene) {
  engine::World& w = scene.GetWorld();
  const engine::SceneObject* source = w.FindTemplate(kTemplateName);
  if (!source) return nullptr;
  std::vector<engine::Ref<engine::SceneObject>> roots;
  // The roots are gathered before the copy is made, so the controller's own object is not among
  // them.
  for (engine::SceneObject* r : scene.RootObjects()) roots.emplace_back(r);
  // The persistent scene's texts (the no-internet panel, the ad banner) join the first scene that
  // has a controller, and follow each later one.
  for (engine::SceneObject* r : w.PersistentScene().RootObjects()) roots.emplace_back(r);
  // The copy wakes only once its roots are set, even in a scene that is already running.
  const_cast<engine::SceneObject*>(source)->SetActive(false);
  engine::SceneObject* o = w.Instantiate(*source);
  const_cast<engine::SceneObject*>(source)->SetActive(true);
  o->SetName("LocalizationController");
  auto* c = o->GetComponent<LocalizationController>();
  c->Roots = std::move(roots);
  o->SetActive(true);
  return c;
}

// Call it before AddLocalization, since the controller wakes there. On the extra-weapon buttons
// only the texts named "Label" are marked; their other texts are still translated.
void KeepCodeWrittenTexts(GameUIManager& m) {
  for (engine::ui::Text* t :
       {m.currentLevelText.Get(), m.planeHealthText.Get(), m.enemyDamagePercentageText.Get(),
        m.currentTotalRewardsText.Get(), m.winRewardCoinText.Get(), m.winRewardGemText.Get(),
        m.winPercentageText.Get(), m.loseRewardCoinText.Get(), m.losePercentageText.Get()})
    LocalizationTMPro::KeepAsWritten(t);
  // The extra-weapon offers name items from the weapon tables, not from the screen's own words.
  for (const auto& b : m.extraArmoryButtons)
    if (engine::ui::Button* button = b.Get())
      for (engine::ui::Text* t : button->GetObject().GetComponentsInChildren<engine::ui::Text>(true))
        if (t->GetObject().Name() == "Label") LocalizationTMPro::KeepAsWritten(t);
  // The pause button's "II" is a symbol, not a word.
  if (engine::ui::Button* pause = m.pauseButton.Get())
    if (auto* label = pause->GetObject().GetComponentInChildren<engine::ui::Text>(true))
      LocalizationTMPro::KeepAsWritten(label);
}
