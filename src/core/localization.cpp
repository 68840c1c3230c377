#include "core/localization.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/text_format.h"
#include "core/utf8.h"
#include "core/value.h"

namespace qv {

namespace {

constexpr size_t LANGS = Localization::LANGUAGE_CODES.size();
// How deep a %s argument is traced back (a name inside a phrase inside a line).
constexpr int MAX_TRACE_DEPTH = 3;
// Backtracking steps allowed per template match: lines are short, and no line may stall a switch.
constexpr int MATCH_BUDGET = 20000;

int lang_index(std::string_view code) {
  for (size_t i = 0; i < LANGS; ++i)
    if (Localization::LANGUAGE_CODES[i] == code) return int(i);
  return -1;
}

struct Template {
  std::string source;
  // Per language, the format a line was rendered from: the translation, or the source itself.
  std::array<std::vector<FormatPiece>, LANGS> pieces;
  std::array<size_t, LANGS> literal_length{};
};

struct Tables {
  // forward[l]: source -> translation (index 0, the source language, stays empty).
  std::array<std::unordered_map<std::string, std::string>, LANGS> forward;
  // reverse[l]: rendered text -> source; reverse[0] holds every known source.
  std::array<std::unordered_map<std::string, std::string>, LANGS> reverse;
  std::vector<Template> templates;  // sources holding a directive, in table order
  size_t rows = 0;
};

std::mutex g_mutex;
std::shared_ptr<const Tables> g_tables;
std::string g_locale(Localization::DEFAULT_LANGUAGE);

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// One entry of a table file: a source text and its translations ("" where a language is left out),
// or a note.
struct Row {
  std::string source;
  std::array<std::string, LANGS> translations;
  bool note = false;
};

// Reads a table file's entries straight from the text, in order. Building the document first would
// cost the square of its size (the ordered record's key lookup is a scan), and a row needs nothing
// but its strings. A key given twice keeps its first place and takes the later value whole, as the
// document would have.
class RowReader {
 public:
  using number_integer_t = Value::number_integer_t;
  using number_unsigned_t = Value::number_unsigned_t;
  using number_float_t = Value::number_float_t;
  using string_t = Value::string_t;
  using binary_t = Value::binary_t;

  bool null() { return scalar(nullptr); }
  bool boolean(bool) { return scalar(nullptr); }
  bool number_integer(number_integer_t) { return scalar(nullptr); }
  bool number_unsigned(number_unsigned_t) { return scalar(nullptr); }
  bool number_float(number_float_t, const string_t&) { return scalar(nullptr); }
  bool binary(binary_t&) { return scalar(nullptr); }
  bool string(string_t& v) { return scalar(&v); }
  bool start_object(std::size_t) { return container(true); }
  bool start_array(std::size_t) { return container(false); }
  bool end_object() { return end(); }
  bool end_array() { return end(); }
  bool key(string_t& k) {
    if (depth_ == 1)
      key_ = std::move(k);
    else if (depth_ == 2 && row_)
      lang_ = lang_index(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    error_ = ex.what();
    return false;
  }

  bool root_is_object() const { return root_is_object_; }
  const std::string& error() const { return error_; }
  std::vector<Row>& rows() { return rows_; }

 private:
  bool scalar(std::string* s) {
    if (depth_ == 1) return entry(true);
    if (depth_ == 2 && row_ && lang_ > 0) row_->translations[size_t(lang_)] = s ? std::move(*s) : "";
    return true;
  }
  bool container(bool object) {
    bool go_on = true;
    if (depth_ == 0) root_is_object_ = object;
    if (depth_ == 1) go_on = entry(!object);
    if (depth_ == 2 && row_ && lang_ > 0) row_->translations[size_t(lang_)].clear();
    ++depth_;
    return go_on;
  }
  bool end() {
    if (--depth_ == 1) row_ = nullptr;
    return true;
  }

  // The value of the root object's last key begins: a row (an object) or a note.
  bool entry(bool note) {
    auto [it, inserted] = index_.try_emplace(key_, rows_.size());
    if (inserted) {
      if (rows_.size() >= Localization::MAX_TABLE_ROWS) {
        error_ = fmt::format("more than {} rows", Localization::MAX_TABLE_ROWS);
        return false;
      }
      rows_.push_back({key_, {}, note});
    } else {
      rows_[it->second].translations = {};
      rows_[it->second].note = note;
    }
    row_ = note ? nullptr : &rows_[it->second];
    lang_ = -1;
    return true;
  }

  int depth_ = 0;
  bool root_is_object_ = false;
  std::string key_;     // the root object's last key
  Row* row_ = nullptr;  // the row being read (valid until the next entry)
  int lang_ = -1;       // of the row's last key
  std::vector<Row> rows_;
  std::unordered_map<std::string, size_t> index_;
  std::string error_;
};

std::shared_ptr<const Tables> build_tables(const std::string& dir, bool& ok) {
  auto t = std::make_shared<Tables>();
  ok = true;
  if (!dir_exists(dir)) {
    log_warning("Translation folder {} is missing; texts show untranslated", dir);
    ok = false;
    return t;
  }
  std::vector<std::string> sources;  // first appearance order
  for (const std::string& name : list_dir(dir)) {
    if (!ends_with(name, ".json")) continue;
    std::string path = join_path(dir, name);
    auto bytes = read_file(path, size_t(64) << 20);
    RowReader reader;
    if (!bytes || !Value::sax_parse(*bytes, &reader) || !reader.root_is_object()) {
      log_warning("Translation table {} does not parse{}; skipped", path,
                  reader.error().empty() ? "" : " (" + reader.error() + ")");
      ok = false;
      continue;
    }
    // Room for every row at once: growing the maps row by row rehashes them again and again.
    const size_t more = reader.rows().size();
    t->reverse[0].reserve(t->reverse[0].size() + more);
    for (size_t l = 1; l < LANGS; ++l) t->forward[l].reserve(t->forward[l].size() + more);
    for (Row& row : reader.rows()) {
      if (row.note) continue;
      if (t->reverse[0].emplace(row.source, row.source).second) sources.push_back(row.source);
      for (size_t l = 1; l < LANGS; ++l)
        if (!row.translations[l].empty()) t->forward[l][row.source] = std::move(row.translations[l]);
    }
  }
  t->rows = sources.size();
  for (size_t l = 1; l < LANGS; ++l) t->reverse[l].reserve(t->forward[l].size());
  for (const std::string& source : sources) {
    for (size_t l = 1; l < LANGS; ++l) {
      auto it = t->forward[l].find(source);
      if (it != t->forward[l].end()) t->reverse[l].emplace(it->second, source);  // the first row wins
    }
    std::vector<FormatPiece> pieces = split_format(source);
    bool has_directive = false;
    for (const auto& p : pieces) has_directive = has_directive || p.is_directive;
    if (!has_directive) continue;
    Template tmpl;
    tmpl.source = source;
    for (size_t l = 0; l < LANGS; ++l) {
      auto it = t->forward[l].find(source);
      tmpl.pieces[l] = it == t->forward[l].end() ? pieces : split_format(it->second);
      for (const auto& p : tmpl.pieces[l])
        if (!p.is_directive) tmpl.literal_length[l] += p.text.size();
    }
    t->templates.push_back(std::move(tmpl));
  }
  return t;
}

std::shared_ptr<const Tables> tables() {
  std::lock_guard lock(g_mutex);
  if (!g_tables) {
    bool ok = false;
    g_tables = build_tables(asset_path("i18n"), ok);
  }
  return g_tables;
}

const std::string& translate(const Tables& t, const std::string& source, size_t to) {
  auto it = t.forward[to].find(source);
  return it == t.forward[to].end() ? source : it->second;
}

// ---- tracing a rendered line back to its format -------------------------------------------------

bool is_space(char c) {
  return c == ' ';
}
bool is_dec(char c) {
  return c >= '0' && c <= '9';
}
bool is_oct(char c) {
  return c >= '0' && c <= '7';
}
bool is_hex(char c) {
  return is_dec(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of the longest number a numeric directive could have printed at s[i].
size_t number_length(std::string_view s, size_t i, char conversion) {
  size_t j = i;
  while (j < s.size() && is_space(s[j])) ++j;  // width padding
  auto digits = [&](bool (*ok)(char)) {
    size_t from = j;
    while (j < s.size() && ok(s[j])) ++j;
    return j > from;
  };
  switch (conversion) {
    case 'o':
      return digits(is_oct) ? j - i : 0;
    case 'x':
    case 'X':
      return digits(is_hex) ? j - i : 0;
    case 'd':
    case 'i':
    case 'u':
      if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
      return digits(is_dec) ? j - i : 0;
    default: {  // floats
      if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
      for (std::string_view word : {"inf", "nan", "INF", "NAN"})
        if (s.substr(j, 3) == word) return j + 3 - i;
      bool whole = digits(is_dec);
      bool frac = false;
      if (j < s.size() && s[j] == '.') {
        ++j;
        frac = digits(is_dec);
      }
      if (!whole && !frac) return 0;
      if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        size_t save = j++;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (!digits(is_dec)) j = save;
      }
      return j - i;
    }
  }
}

size_t next_code_point(std::string_view s, size_t i) {
  return i + std::max<size_t>(1, utf8_prefix(s.substr(i), 1).size());
}

struct Matcher {
  const std::vector<FormatPiece>& pieces;
  std::string_view s;
  std::vector<std::string_view> captures;  // one per piece (directives only)
  int budget = MATCH_BUDGET;

  bool run(size_t pi, size_t si) {
    if (--budget < 0) return false;
    if (pi == pieces.size()) return si == s.size();
    const FormatPiece& p = pieces[pi];
    if (!p.is_directive) {
      if (s.substr(si, p.text.size()) != p.text) return false;
      return run(pi + 1, si + p.text.size());
    }
    if (si >= s.size()) return false;
    if (p.conversion == 'c') {
      size_t end = next_code_point(s, si);
      captures[pi] = s.substr(si, end - si);
      return run(pi + 1, end);
    }
    if (p.conversion == 's') {
      // Shortest first; when a literal follows, only where it occurs.
      const FormatPiece* next = pi + 1 < pieces.size() ? &pieces[pi + 1] : nullptr;
      if (!next) {
        captures[pi] = s.substr(si);
        return true;
      }
      size_t end = next_code_point(s, si);
      while (end <= s.size()) {
        if (!next->is_directive) {
          end = s.find(next->text, end);
          if (end == std::string_view::npos) return false;
        }
        captures[pi] = s.substr(si, end - si);
        if (run(pi + 1, end)) return true;
        if (end >= s.size() || budget < 0) return false;
        end = next_code_point(s, end);
      }
      return false;
    }
    // Numbers: longest first, then shorter ones that still end in a digit.
    const size_t longest = number_length(s, si, p.conversion);
    for (size_t len = longest; len > 0; --len) {
      if (len != longest && !is_hex(s[si + len - 1])) continue;
      captures[pi] = s.substr(si, len);
      if (run(pi + 1, si + len)) return true;
      if (budget < 0) return false;
    }
    return false;
  }
};

std::optional<std::string> trace(const Tables& t, std::string_view text, size_t from, size_t to, int depth);

// The argument a captured piece of text stands for, re-expressed in `to` where it is a text.
FormatArg captured_argument(const Tables& t, std::string_view raw, char conversion, size_t from, size_t to,
                            int depth) {
  std::string s(raw);
  size_t start = s.find_first_not_of(' ');
  std::string trimmed = start == std::string::npos ? std::string() : s.substr(start);
  switch (conversion) {
    case 's':
    case 'c': {
      auto again = trace(t, raw, from, to, depth + 1);
      return again ? FormatArg(*again) : FormatArg(s);
    }
    case 'd':
    case 'i':
    case 'u':
      return FormatArg(int64_t(std::strtoll(trimmed.c_str(), nullptr, 10)));
    case 'o':
      return FormatArg(int64_t(std::strtoull(trimmed.c_str(), nullptr, 8)));
    case 'x':
    case 'X':
      return FormatArg(int64_t(std::strtoull(trimmed.c_str(), nullptr, 16)));
    default:
      return FormatArg(std::strtod(trimmed.c_str(), nullptr));
  }
}

std::optional<std::string> trace(const Tables& t, std::string_view text, size_t from, size_t to, int depth) {
  std::string key(text);
  if (auto it = t.reverse[from].find(key); it != t.reverse[from].end()) return translate(t, it->second, to);
  // A source with no translation in `from` was shown as it is.
  if (auto it = t.reverse[0].find(key); it != t.reverse[0].end()) return translate(t, it->second, to);
  if (depth > MAX_TRACE_DEPTH) return std::nullopt;

  const Template* best = nullptr;
  std::vector<std::string_view> best_captures;
  for (const Template& tmpl : t.templates) {
    const auto& pieces = tmpl.pieces[from];
    // A format of nothing but directives would match any text.
    if (tmpl.literal_length[from] == 0) continue;
    if (best && tmpl.literal_length[from] <= best->literal_length[from]) continue;
    if (!pieces.front().is_directive && text.substr(0, pieces.front().text.size()) != pieces.front().text)
      continue;
    if (!pieces.back().is_directive &&
        (text.size() < pieces.back().text.size() ||
         text.substr(text.size() - pieces.back().text.size()) != pieces.back().text))
      continue;
    Matcher m{pieces, text, std::vector<std::string_view>(pieces.size())};
    if (m.run(0, 0)) {
      best = &tmpl;
      best_captures = std::move(m.captures);
    }
  }
  if (!best) return std::nullopt;

  const auto& pieces = best->pieces[from];
  FormatArgs args;
  size_t next = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const FormatPiece& p = pieces[i];
    if (!p.is_directive) continue;
    size_t slot = p.position > 0 ? size_t(p.position - 1) : next++;
    if (slot >= 64) continue;
    if (args.size() <= slot) args.resize(slot + 1, FormatArg(std::string()));
    args[slot] = captured_argument(t, best_captures[i], p.conversion, from, to, depth);
  }
  return format_text(translate(t, best->source, to), args);
}

}  // namespace

bool Localization::is_language(std::string_view code) {
  return lang_index(code) >= 0;
}

std::string_view Localization::language_name(std::string_view code) {
  for (const auto& n : LANGUAGE_NAMES)
    if (n.code == code) return n.name;
  return {};
}

std::string Localization::text(std::string_view source, std::string_view language) {
  int l = lang_index(language);
  if (l <= 0) return std::string(source);
  auto t = tables();
  auto it = t->forward[size_t(l)].find(std::string(source));
  return it == t->forward[size_t(l)].end() ? std::string(source) : it->second;
}

std::string Localization::relocalize_rendered(std::string_view rendered, std::string_view from,
                                              std::string_view to) {
  int target = lang_index(to);
  if (target < 0 || rendered.empty()) return std::string(rendered);
  int source_lang = lang_index(from);
  if (source_lang == target) return std::string(rendered);
  auto t = tables();
  if (source_lang >= 0) {
    auto out = trace(*t, rendered, size_t(source_lang), size_t(target), 0);
    return out ? *out : std::string(rendered);
  }
  for (size_t l = 0; l < LANGS; ++l) {
    auto out = trace(*t, rendered, l, size_t(target), 0);
    if (out) return *out;
  }
  return std::string(rendered);
}

bool Localization::load_tables(const std::string& dir) {
  bool ok = false;
  auto t = build_tables(dir, ok);
  std::lock_guard lock(g_mutex);
  g_tables = std::move(t);
  return ok;
}

void Localization::reset_tables() {
  std::lock_guard lock(g_mutex);
  g_tables.reset();
}

size_t Localization::row_count() {
  return tables()->rows;
}

void Localization::set_locale(std::string_view code) {
  if (!is_language(code)) return;
  std::lock_guard lock(g_mutex);
  g_locale = std::string(code);
}

std::string Localization::locale() {
  std::lock_guard lock(g_mutex);
  return g_locale;
}

}  // namespace qv
