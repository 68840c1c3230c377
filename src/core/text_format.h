#pragma once
// Filling the game's printf-style format strings ("%s 挡住了去路。", "%d", "%02d", "%.2f", "%%").
//
// Safe by construction: the directives are parsed here, each one is checked against its argument
// before fmt formats it, and nothing is read past the arguments given.
// - A directive that does not parse ("%", "%5", "%q", a width above 256) stands as written.
// - A directive without an argument (too few given) stands as written: "%d" shows in the text.
// - An argument of the wrong type is shown as "%s" would show it ("%d" given "abc" shows "abc").
// - Extra arguments are ignored.
// Supported: flags - + 0, a width, a precision, an explicit position ("%2$s", so a translation can
// reorder its arguments), and the conversions d i u o x X f F e E g G s c. Length modifiers
// (l, ll, h, z, ...) are accepted and ignored. Widths and precisions of %s count code points, so
// Chinese text pads and cuts by characters, never inside one.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/value.h"

namespace qv {

class FormatArg {
 public:
  using Storage = std::variant<int64_t, double, std::string>;

  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  FormatArg(T v) : v_(to_int(v)) {}  // NOLINT: implicit on purpose, for {a, b, c} argument lists
  FormatArg(double v) : v_(v) {}
  FormatArg(float v) : v_(double(v)) {}
  FormatArg(const char* s) : v_(std::string(s ? s : "")) {}
  FormatArg(std::string s) : v_(std::move(s)) {}
  FormatArg(std::string_view s) : v_(std::string(s)) {}
  // Integers, floats and strings as themselves, bools as 0/1, anything else as its JSON text.
  FormatArg(const Value& v);

  const Storage& get() const { return v_; }

 private:
  template <class T>
  static int64_t to_int(T v) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
      return v > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(v);
    } else {
      return int64_t(v);
    }
  }
  Storage v_;
};

using FormatArgs = std::vector<FormatArg>;

// One piece of a parsed format string: literal text ("%%" already made "%", malformed directives
// kept as written) or a directive.
struct FormatPiece {
  bool is_directive = false;
  std::string text;  // the literal, or the directive as written ("%1$05.2f")
  char conversion = 0;
  int position = 0;  // explicit 1-based argument position; 0 takes the next one
  bool left = false, plus = false, zero = false;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
};

std::vector<FormatPiece> split_format(std::string_view fmt);

std::string format_text(std::string_view fmt, const FormatArgs& args);
// The arguments as a Value: an array, or one single value.
std::string format_text_value(std::string_view fmt, const Value& args);
// Localize first, fill afterwards: format_text(Localization::text(source_fmt, language), args).
std::string localize_format(std::string_view source_fmt, std::string_view language, const FormatArgs& args);

}  // namespace qv
