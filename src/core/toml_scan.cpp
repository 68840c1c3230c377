#include "core/toml_scan.h"

#include <vector>

namespace qv {

namespace {

bool high(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Characters a bare key or bare value (number, bool, date, inf, nan) may be made of, as far as this
// check cares; toml++ judges the token itself.
bool bare_char(char c) {
  if (high(c) || c <= ' ' || c == 0x7f) return false;
  switch (c) {
    case '#':
    case '"':
    case '\'':
    case '=':
    case ',':
    case '[':
    case ']':
    case '{':
    case '}':
      return false;
    default:
      return true;
  }
}

class Scanner {
 public:
  Scanner(std::string_view s, const TomlScanLimits& limits) : s_(s), limits_(limits) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;  // byte order mark
  }

  TomlScan run() {
    enum class At { line, key_after, key_segment, value, value_after, header_after } at = At::line;
    bool in_header = false, header_double = false;
    constexpr TomlScan refused = TomlScan::refused;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == ' ' || c == '\t') {
        ++i_;
        continue;
      }
      if (c == '\r' || c == '\n') {
        if (c == '\r' && (i_ + 1 >= s_.size() || s_[i_ + 1] != '\n')) return refused;
        i_ += c == '\r' ? 2 : 1;
        if (nest_.empty()) {
          if (at != At::line && at != At::value_after && at != At::header_after) return refused;
          at = At::line;
        } else if (nest_.back().kind == '{' || (at != At::value && at != At::value_after)) {
          return refused;  // inline tables are one line; arrays break only between values
        }
        continue;
      }
      if (c == '#') {
        if (!(at == At::line || at == At::value_after || at == At::header_after ||
              (at == At::value && in_array())))
          return refused;
        skip_comment();
        continue;
      }
      switch (at) {
        case At::line:
          if (!nest_.empty() && nest_.back().kind == '{' && c == '}') {  // "{}" or "{ }"
            close();
            at = At::value_after;
            ++i_;
            continue;
          }
          if (nest_.empty()) depth_ = table_depth_;
          if (c == '[' && nest_.empty()) {
            ++i_;
            header_double = i_ < s_.size() && s_[i_] == '[';
            if (header_double) ++i_;
            in_header = true;
            // The header's first part, and for [[...]] the array that holds the new table.
            depth_ = header_double ? 2 : 1;
            at = At::key_segment;
            continue;
          }
          if (!key_segment()) return too_large_ ? TomlScan::too_large : refused;
          at = At::key_after;
          continue;
        case At::key_segment:
          if (!key_segment()) return too_large_ ? TomlScan::too_large : refused;
          at = At::key_after;
          continue;
        case At::key_after:
          if (c == '.') {
            ++i_;
            if (++depth_ > limits_.max_depth) return TomlScan::too_deep;
            at = At::key_segment;
          } else if (c == '=' && !in_header) {
            ++i_;
            at = At::value;
          } else if (c == ']' && in_header) {
            ++i_;
            if (header_double) {
              if (i_ >= s_.size() || s_[i_] != ']') return refused;
              ++i_;
            }
            if (depth_ > limits_.max_depth) return TomlScan::too_deep;
            in_header = false;
            table_depth_ = depth_;
            at = At::header_after;
          } else {
            return refused;
          }
          continue;
        case At::value:
          if (in_array() && c != ']' && !count_value()) return TomlScan::too_large;
          if (c == '[' || c == '{') {
            if (!open(c)) return TomlScan::too_deep;
            ++i_;
            if (c == '{') at = At::line;        // a key, or "}"
          } else if (c == ']' && in_array()) {  // "[]" or a trailing comma
            close();
            ++i_;
            at = At::value_after;
          } else if (c == '"' || c == '\'') {
            if (!string()) return refused;
            at = At::value_after;
          } else if (bare_char(c)) {
            if (!bare_value()) return refused;
            at = At::value_after;
          } else {
            return refused;
          }
          continue;
        case At::value_after:
          if (nest_.empty()) return refused;  // one value per line
          if (c == ',') {
            ++i_;
            depth_ = nest_.back().depth;  // the next element, or the next key of an inline table
            at = in_array() ? At::value : At::line;
          } else if (c == ']' && in_array()) {
            close();
            ++i_;
          } else if (c == '}' && nest_.back().kind == '{') {
            close();
            ++i_;
          } else {
            return refused;
          }
          continue;
        case At::header_after:
          return refused;  // only white space or a comment may follow a header
      }
    }
    return TomlScan::ok;
  }

 private:
  // Each part of a key or header counts as a value: it is a key of the document (or a table the
  // writer turns into one), so a text the store writes back never counts more than the one it read.
  bool key_segment() {
    if (!count_value()) {
      too_large_ = true;
      return false;
    }
    const char c = s_[i_];
    if (c == '"' || c == '\'') return string();
    if (!bare_char(c)) return false;
    while (i_ < s_.size() && bare_char(s_[i_]) && s_[i_] != '.') ++i_;
    return true;
  }

  // False for a date and a time parted by a space where the time is one character: toml++ then
  // scans on past the character that ends the value (its own precondition broken) and tests the
  // character after it, the first of a comment, with a Unicode table that reaches unreachable code.
  // No time is one character long, so nothing valid is lost.
  bool bare_value() {
    size_t start = i_;
    while (i_ < s_.size() && bare_char(s_[i_])) ++i_;
    // "1979-05-27 07:32:00": a date and a time may be parted by one space.
    std::string_view token = s_.substr(start, i_ - start);
    if (token.size() == 10 && token[4] == '-' && token[7] == '-' && i_ + 1 < s_.size() && s_[i_] == ' ' &&
        is_digit(s_[i_ + 1])) {
      ++i_;
      const size_t time = i_;
      while (i_ < s_.size() && bare_char(s_[i_])) ++i_;
      if (i_ - time < 2) return false;
    }
    return true;
  }

  void skip_comment() {
    while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '\r') ++i_;
  }

  size_t run_of(char q) const {
    size_t n = 0;
    while (i_ + n < s_.size() && s_[i_ + n] == q) ++n;
    return n;
  }

  // At an opening quote: skips the whole string; false when it does not close.
  bool string() {
    const char q = s_[i_];
    const bool basic = q == '"';
    size_t n = run_of(q);
    if (n == 2) {  // empty
      i_ += 2;
      return true;
    }
    if (n >= 3) return multi_line(q, basic);
    ++i_;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\n' || c == '\r') return false;
      if (c == q) {
        ++i_;
        return true;
      }
      if (basic && c == '\\') {
        if (i_ + 1 >= s_.size() || high(s_[i_ + 1])) return false;
        i_ += 2;
        continue;
      }
      ++i_;
    }
    return false;
  }

  bool multi_line(char q, bool basic) {
    i_ += 3;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == q) {
        size_t n = run_of(q);
        if (n >= 3) {
          if (n > 5) return false;
          i_ += n;  // up to two quotes just before the end belong to the string
          return true;
        }
        i_ += n;
        continue;
      }
      if (basic && c == '\\') {
        // A line-ending backslash: toml++ skips white space and line breaks with its own test.
        size_t j = i_ + 1;
        while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t' || s_[j] == '\r' || s_[j] == '\n')) ++j;
        if (j >= s_.size() || high(s_[j])) return false;
        i_ = j == i_ + 1 ? i_ + 2 : j;
        continue;
      }
      ++i_;
    }
    return false;
  }

  struct Level {
    char kind;  // '[' or '{'
    int depth;  // of the values directly inside it
  };

  bool in_array() const { return !nest_.empty() && nest_.back().kind == '['; }

  bool open(char kind) {
    if (depth_ + 1 > limits_.max_depth) return false;
    nest_.push_back({kind, ++depth_});
    return true;
  }

  void close() {
    nest_.pop_back();
    depth_ = nest_.empty() ? table_depth_ : nest_.back().depth;
  }

  bool count_value() { return ++values_ <= limits_.max_values; }

  std::string_view s_;
  TomlScanLimits limits_;
  size_t i_ = 0;
  std::vector<Level> nest_;
  // Tables and arrays around the current point: header parts, dotted-key parts, open brackets.
  int depth_ = 0;
  int table_depth_ = 0;  // that of the last header's table (0 before any header)
  size_t values_ = 0;
  bool too_large_ = false;
};

}  // namespace

TomlScan scan_toml_text(std::string_view text, const TomlScanLimits& limits) {
  return Scanner(text, limits).run();
}

}  // namespace qv
