// The translation table: the checks that stop a broken table at start, and the shipped table itself
// (every cell drawable by its language's own font).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "content/LocalizationContent.h"
#include "engine/core/Paths.h"
#include "engine/ui/Font.h"

namespace {

const std::string kHeader = "English,Español,Русский,日本語\n";

// Folds the result and the message into one string, so a case can expect success or an exact error
// in the same way. The name loc.csv is only a label that comes back as the message prefix; the
// text itself is passed in.
std::string Check(const std::string& text) {
  std::string error;
  return CheckLocalizationTable(text, "loc.csv", GameLanguages(), error) ? "(ok)" : error;
}

TEST(LocalizationTableTest, EachProblemNamesTheFileAndLine) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  } cases[] = {
      {"good table", kHeader + "PLAY,JUGAR,ИГРАТЬ,プレイ\nNO THANKS,NO^ GRACIAS,НЕТ^ СПАСИБО,結構です\n", "(ok)"},
      {"no final line feed", kHeader + "PLAY,JUGAR,ИГРАТЬ,プレイ", "(ok)"},
      {"empty file", "", "loc.csv:1: expected a header naming the languages; got an empty file"},
      {"wrong header", "English,Deutsch,Русский,日本語\n",
       "loc.csv:1: expected the header English,Español,Русский,日本語; got English,Deutsch,Русский,日本語"},
      {"empty cell", kHeader + "PLAY,JUGAR,ИГРАТЬ,プレイ\nRETRY,,ЕЩЁ РАЗ,リトライ\n",
       "loc.csv:3: expected a text for Español; got an empty cell"},
      {"ragged row, a comma not written ^", kHeader + "NO THANKS,NO, GRACIAS,НЕТ^ СПАСИБО,結構です\n",
       "loc.csv:2: expected 4 cells (commas inside a text are written ^); got 5"},
      {"short row", kHeader + "PLAY,JUGAR,ИГРАТЬ\n", "loc.csv:2: expected 4 cells (commas inside a text are written ^); got 3"},
      {"empty line", kHeader + "PLAY,JUGAR,ИГРАТЬ,プレイ\n\nOK,ACEPTAR,ОК,OK\n",
       "loc.csv:3: expected 4 cells (commas inside a text are written ^); got 1"},
      {"dropped placeholder", kHeader + "Enemy destroyed: {perc}%,Enemigo destruido: %,Враг уничтожен: {perc}%,敵：{perc}%\n",
       "loc.csv:2: expected the Español text to keep the placeholders {perc}; got none"},
      {"renamed placeholder", kHeader + "Reward in {0},Recompensa en {0},Награда через {1},報酬まで{0}秒\n",
       "loc.csv:2: expected the Русский text to keep the placeholders {0}; got {1}"},
      {"carriage return", kHeader + "PLAY,JUGAR,ИГРАТЬ,プレイ\r\n",
       "loc.csv:2: expected line feeds only; got a carriage return"},
      {"same text twice, any case", kHeader + "PLAY,JUGAR,ИГРАТЬ,プレイ\nPlay,Jugar,Играть,プレイ\n",
       "loc.csv:3: expected each English text once; got Play again"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the label tells
  // which one failed.
  for (const auto& c : cases) EXPECT_EQ(Check(c.text), c.error) << c.what;
}

// Binary mode keeps carriage returns in the text on Windows, where text mode would drop them
// before the check sees them. If the file can't be opened the result is an empty string, which
// Check reports as an empty file.
std::string ShippedTable() {
  std::ifstream in(engine::Paths::DefaultAssetsDir() / "localization.csv", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LocalizationTableTest, ShippedTablePassesAndEveryGlyphIsInItsLanguagesFont) {
  const std::string table = ShippedTable();
  ASSERT_EQ(Check(table), "(ok)");
  std::unordered_map<std::string, int> header;
  std::unordered_map<std::string, LocalizationData> entries;
  ReadLocalizationTable(table, header, entries);
  // With no entries the glyph loops below would find nothing missing and pass, so a minimum size
  // is required first.
  ASSERT_GT(entries.size(), 20u);
  const auto& languages = GameLanguages();
  for (size_t j = 0; j < languages.size(); ++j) {
    // The regular and bold faces both: bold labels must not fall back to another face either.
    for (const std::string& face : {languages[j].font.regular, languages[j].font.bold}) {
      engine::ui::FontAtlas& font = engine::ui::FontAtlas::Get(face, 32);
      ASSERT_TRUE(font.Ok()) << face;
      // Gathers the gaps of a whole face, so one failure lists them all.
      std::string missing;
      for (const auto& [key, entry] : entries) {
        if (key.empty()) continue;  // the final line feed leaves an empty line
        for (uint32_t cp : engine::ui::DecodeUtf8(entry.translations.at(j)))
          if (!font.HasGlyph(cp)) missing += " U+" + std::to_string(cp) + " in \"" + entry.translations[j] + "\"";
      }
      EXPECT_EQ(missing, "") << languages[j].language << " in " << face;
    }
    // The language's own name, drawn on its button in its own font.
    engine::ui::FontAtlas& own = engine::ui::FontAtlas::Get(languages[j].font.regular, 32);
    for (uint32_t cp : engine::ui::DecodeUtf8(languages[j].language)) EXPECT_TRUE(own.HasGlyph(cp)) << languages[j].language;
  }
}

TEST(LocalizationTableTest, FallbackFaceDrawsWhatAFontLacks) {
  engine::ui::FontAtlas& dejavu = engine::ui::FontAtlas::Get(engine::ui::kDefaultFont, 32);
  // HasGlyph asks about this face alone, which is why the shipped table test uses it. If DejaVu
  // had this character, the next two expectations would prove nothing about the fallback.
  ASSERT_FALSE(dejavu.HasGlyph(U'戦'));
  EXPECT_TRUE(dejavu.Missing("前線上空の空中戦").empty()) << "Noto Sans CJK stands in for DejaVu";
  EXPECT_GT(dejavu.GetGlyph(U'戦').atlas.width, 0.f);
  // Shows that Missing can report a gap, so the empty result above carries meaning.
  EXPECT_EQ(dejavu.Missing("\U000F0000"), std::vector<uint32_t>{0xF0000}) << "a private-use code point no face has";
}

}  // namespace
