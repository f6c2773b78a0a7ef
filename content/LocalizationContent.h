#pragma once
// The game's languages, its translation table (assets/localization.csv) and the controller each
// scene with texts gets.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/Localization.h"

namespace engine {
class Scene;
class World;
}  // namespace engine
class GameUIManager;

// English, Español, Русский, 日本語: the order of the table's columns.
const std::vector<LocalizedLanguage>& GameLanguages();

// The table as authored: LF line ends, a header naming `languages` in order, then one line per text
// with a cell for every language, none empty, each translation keeping the English text's "{...}"
// placeholders, each English text once. One line "<file>:<line>: expected …; got …" otherwise.
bool CheckLocalizationTable(std::string_view text, const std::string& fileName,
                            const std::vector<LocalizedLanguage>& languages, std::string& error);
bool LoadLocalizationTable(const std::filesystem::path& assetsDir, std::shared_ptr<const std::string>& out,
                           std::string& error);

// The "Localization" template the scenes copy (nothing when `table` is empty).
void BuildLocalizationTemplate(engine::World& world, const std::shared_ptr<const std::string>& table);
// A controller for `scene`, whose roots are every root object built so far; call it last.
LocalizationController* AddLocalization(engine::Scene& scene);
// The HUD's texts that the screens write (numbers, timers, the percentage line built from its
// translated template) keep what the code writes.
void KeepCodeWrittenTexts(GameUIManager& screens);
