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
  explicit Scanner(std::string_view s) : s_(s) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;  // byte order mark
  }

  bool run() {
    enum class At { line, key_after, key_segment, value, value_after, header_after } at = At::line;
    bool in_header = false, header_double = false;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == ' ' || c == '\t') {
        ++i_;
        continue;
      }
      if (c == '\r' || c == '\n') {
        if (c == '\r' && (i_ + 1 >= s_.size() || s_[i_ + 1] != '\n')) return false;
        i_ += c == '\r' ? 2 : 1;
        if (nest_.empty()) {
          if (at != At::line && at != At::value_after && at != At::header_after) return false;
          at = At::line;
        } else if (nest_.back() == '{' || (at != At::value && at != At::value_after)) {
          return false;  // inline tables are one line; arrays break only between values
        }
        continue;
      }
      if (c == '#') {
        if (!(at == At::line || at == At::value_after || at == At::header_after ||
              (at == At::value && !nest_.empty() && nest_.back() == '[')))
          return false;
        skip_comment();
        continue;
      }
      switch (at) {
        case At::line:
          if (!nest_.empty() && nest_.back() == '{' && c == '}') {  // "{}" or "{ }"
            nest_.pop_back();
            at = At::value_after;
            ++i_;
            continue;
          }
          if (c == '[' && nest_.empty()) {
            ++i_;
            header_double = i_ < s_.size() && s_[i_] == '[';
            if (header_double) ++i_;
            in_header = true;
            at = At::key_segment;
            continue;
          }
          if (!key_segment()) return false;
          at = At::key_after;
          continue;
        case At::key_segment:
          if (!key_segment()) return false;
          at = At::key_after;
          continue;
        case At::key_after:
          if (c == '.') {
            ++i_;
            at = At::key_segment;
          } else if (c == '=' && !in_header) {
            ++i_;
            at = At::value;
          } else if (c == ']' && in_header) {
            ++i_;
            if (header_double) {
              if (i_ >= s_.size() || s_[i_] != ']') return false;
              ++i_;
            }
            in_header = false;
            at = At::header_after;
          } else {
            return false;
          }
          continue;
        case At::value:
          if (c == '[') {
            nest_.push_back('[');
            ++i_;
          } else if (c == '{') {
            nest_.push_back('{');
            ++i_;
            at = At::line;                                                 // a key, or "}"
          } else if (c == ']' && !nest_.empty() && nest_.back() == '[') {  // "[]" or a trailing comma
            nest_.pop_back();
            ++i_;
            at = At::value_after;
          } else if (c == '"' || c == '\'') {
            if (!string()) return false;
            at = At::value_after;
          } else if (bare_char(c)) {
            bare_value();
            at = At::value_after;
          } else {
            return false;
          }
          continue;
        case At::value_after:
          if (nest_.empty()) return false;  // one value per line
          if (c == ',') {
            ++i_;
            at = nest_.back() == '[' ? At::value : At::line;
          } else if (c == ']' && nest_.back() == '[') {
            nest_.pop_back();
            ++i_;
          } else if (c == '}' && nest_.back() == '{') {
            nest_.pop_back();
            ++i_;
          } else {
            return false;
          }
          continue;
        case At::header_after:
          return false;  // only white space or a comment may follow a header
      }
    }
    return true;
  }

 private:
  bool key_segment() {
    const char c = s_[i_];
    if (c == '"' || c == '\'') return string();
    if (!bare_char(c)) return false;
    while (i_ < s_.size() && bare_char(s_[i_]) && s_[i_] != '.') ++i_;
    return true;
  }

  void bare_value() {
    size_t start = i_;
    while (i_ < s_.size() && bare_char(s_[i_])) ++i_;
    // "1979-05-27 07:32:00": a date and a time may be parted by one space.
    std::string_view token = s_.substr(start, i_ - start);
    if (token.size() == 10 && token[4] == '-' && token[7] == '-' && i_ + 1 < s_.size() && s_[i_] == ' ' &&
        is_digit(s_[i_ + 1])) {
      ++i_;
      while (i_ < s_.size() && bare_char(s_[i_])) ++i_;
    }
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

  std::string_view s_;
  size_t i_ = 0;
  std::vector<char> nest_;
};

}  // namespace

bool toml_text_is_safe_to_parse(std::string_view text) {
  if (text.size() > (size_t(1) << 30)) return false;
  return Scanner(text).run();
}

}  // namespace qv
