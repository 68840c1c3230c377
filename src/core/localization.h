#pragma once
// The translation layer. Every text the player reads is written in Chinese (zh_CN) in the program
// and passes through Localization::text, with the Chinese text as the key.
//
// Tables: every *.json file of the assets folder's i18n/ (loaded once, on first use, in file-name
// order), each a dictionary of rows:
//     "%s 挡住了去路。": { "en": "%s blocks the way.", "ja": "%sが立ちはだかった。", "zh_TW": "%s
//     擋住了去路。" }
// A row may leave languages out; a row whose value is not a dictionary is a note and is skipped.
// A later file's translation of the same text wins.
//
// Fallbacks: a text without a translation comes back unchanged (the Chinese shows), and so does a
// text that is already a translation, or any text for "zh_CN" or an unknown language.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

class Localization {
 public:
  static constexpr std::string_view DEFAULT_LANGUAGE = "zh_CN";
  // In the order of the settings page's list.
  static constexpr std::array<std::string_view, 4> LANGUAGE_CODES = {"zh_CN", "zh_TW", "en", "ja"};
  struct LanguageName {
    std::string_view code;
    std::string_view name;
  };
  static constexpr std::array<LanguageName, 4> LANGUAGE_NAMES = {{
      {"zh_CN", "简体中文"},
      {"zh_TW", "繁體中文"},
      {"en", "English"},
      {"ja", "日本語"},
  }};

  static bool is_language(std::string_view code);
  // The name the language list shows, or "" for an unknown code.
  static std::string_view language_name(std::string_view code);

  // The text to show for a Chinese source text in a language.
  static std::string text(std::string_view source, std::string_view language);

  // Re-expresses a text already rendered in `from` (a battle-log line, a status line) in `to`.
  // The rendered text is first traced back to its Chinese source: a whole text of the tables, or a
  // format string of the tables whose rendering in `from` matches, with each %s argument traced
  // back in turn (a localized name) and each number kept. It is then rendered again in `to`.
  // A text that traces back to nothing comes back unchanged. An empty or unknown `from` tries every
  // language, the default first.
  static std::string relocalize_rendered(std::string_view rendered, std::string_view from,
                                         std::string_view to);

  // Entries one table file may hold; a file with more is refused whole like one that does not parse.
  static constexpr size_t MAX_TABLE_ROWS = 200000;

  // Replaces the tables with those in `dir` (every *.json in it). Returns false when a file did not
  // parse or holds more than MAX_TABLE_ROWS entries (it is skipped, with a warning in the log; the
  // others still load) or the folder is missing.
  static bool load_tables(const std::string& dir);
  // Drops the tables; the next lookup loads them from the assets folder again.
  static void reset_tables();
  // Rows currently loaded (after loading the default tables if none are).
  static size_t row_count();

  // The engine's locale: the language that services outside the game's state (the co-op service's
  // own texts, the window title) use. Unknown codes are ignored.
  static void set_locale(std::string_view code);
  static std::string locale();
};

}  // namespace qv
