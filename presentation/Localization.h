#pragma once
// Every UI text is authored in English (language 0). A LocalizationController in each scene reads
// the translation table, puts a LocalizationTMPro on each text below its roots, and those show the
// translation of their authored text in the chosen language's font.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"

namespace engine::ui {
class Text;
}

// A font asset: the regular face and, where the family has one, its bold face (font files).
struct FontAsset {
  std::string regular;
  std::string bold;
  bool operator==(const FontAsset&) const = default;
};

struct LocalizedLanguage {
  std::string language;        // display name, as in the table's header
  FontAsset font;
  std::string systemLanguage;  // device language code that selects it ("ja")
  bool isBoldSupported = false;
  bool operator==(const LocalizedLanguage&) const = default;
};

struct LocalizationData {
  std::vector<std::string> translations;  // the entry's columns, "^" turned back into ","
};

class LocalizationController : public engine::Behaviour<LocalizationController> {
 public:
  static constexpr const char* kSelectedLanguageKey = "selected_language_index";

  bool isEnabled = true;
  std::vector<engine::Ref<engine::SceneObject>> Roots;
  std::shared_ptr<const std::string> localizationData;  // the table's text
  std::vector<LocalizedLanguage> localizedLanguages;     // index = language index
  std::unordered_map<std::string, LocalizationData> localizationEntries;  // lower-cased key
  std::unordered_map<std::string, int> languageToIndexMap;
  engine::Event<> OnChangeLanguage{"LocalizationController.OnChangeLanguage"};

  // The controller created last; null once it is gone.
  static LocalizationController* instance() { return instance_.Get(); }
  static void ResetStatics();

  std::string GetLocalizedWord(const std::string& defaultWord, int languageIndex) const;
  std::string GetLocalizedWord(const std::string& defaultWord) const;
  FontAsset GetCurrentFont() const;
  bool IsCurrentFontSupportsBold() const;
  FontAsset GetFont(int languageIndex) const;
  std::string GetLanguage(int languageIndex) const;
  void ChangeLanguage(int languageIndex);
  static int GetSelectedLanguageIndex();
  static void SetSelectedLanguageIndex(int languageIndex);
  int GetCurrentLanguageIndex() const { return currentLanguageIndex; }

  void Init();
  void Refresh();
  // Texts made after the scene started (instantiated templates) join here.
  void Localize(engine::SceneObject& root);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  int currentLanguageIndex = 0;
  static engine::Ref<LocalizationController> instance_;
};

// The table's reading of a text: lower case (ASCII; keys are the English texts), then "^" as ",".
std::string LocalizationKey(const std::string& text);
// Splits the table as the controller reads it (no quoting; a CR stays in the last column).
void ReadLocalizationTable(const std::string& table, std::unordered_map<std::string, int>& languageToIndexMap,
                           std::unordered_map<std::string, LocalizationData>& entries);
// A text the code fills from a template: the template in the current language, or as authored when
// no controller is running.
std::string Localize(const std::string& authored);

class LocalizationTMPro : public engine::Behaviour<LocalizationTMPro> {
 public:
  std::string defaultWord;  // authored text without line breaks and "<br>"
  FontAsset defaultFont;
  bool isUsingBold = false;
  bool isDeactivated = false;
  bool keepsFont = false;  // deactivated and drawn in its authored font whatever the language

  engine::ui::Text* TextComponent() const;
  const std::string& text() const { return defaultWord; }
  void SetText(const std::string& value);
  void RefreshLocalizationText();
  void Deactivate() { isDeactivated = true; }

  // For a text the code writes at run time: the table must never put its authored placeholder back.
  // With `keepFont` it also keeps its authored font (a language's own name on its button).
  static LocalizationTMPro* KeepAsWritten(engine::ui::Text* text, bool keepFont = false);

  void OnStart() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void ApplyFont(const LocalizationController& c);
  engine::Ref<LocalizationController> subscribed_;
  bool listensToLoads_ = false;
};
