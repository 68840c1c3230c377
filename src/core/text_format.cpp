/*
 * Splits a printf-style string into literal and directive pieces, renders each directive against
 * its argument and joins the results. split_format finds the pieces with parse_directive;
 * format_text walks them, picks an argument by explicit position or running counter, and hands
 * both to format_one. There the conversion letter and the type the argument really holds decide
 * together what reaches fmt, so the two cannot disagree.
 */
#include "core/text_format.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <cmath>
#include <limits>

#include "core/localization.h"
#include "core/utf8.h"

namespace qv {

namespace {

constexpr int MAX_WIDTH = 256;
constexpr std::string_view CONVERSIONS = "diuoxXfFeEgGsc";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Reads up to 3 digits; false when there are more (a width of 1000+ is not a width).
bool read_number(std::string_view s, size_t& i, int& out) {
  size_t start = i;
  int n = 0;
  while (i < s.size() && is_digit(s[i])) {
    if (i - start >= 3) return false;
    n = n * 10 + (s[i] - '0');
    ++i;
  }
  // No digits at all is a success with 0, so "%.f" gets precision 0, as in printf.
  out = n;
  return true;
}

// Parses the directive starting at fmt[i] == '%'; on success fills `d` and sets `end`.
bool parse_directive(std::string_view fmt, size_t i, FormatPiece& d, size_t& end) {
  size_t j = i + 1;
  // "%N$": an explicit position.
  size_t k = j;
  int pos = 0;
  // Digits here may be a position or a width, so they are read with k and j moves only once '$'
  // confirms them: "%2$s" gives position 2, while "%12d" is read again below as width 12. A
  // leading 0 is left for the flags, which also keeps a position at 1 or more.
  if (k < fmt.size() && is_digit(fmt[k]) && fmt[k] != '0' && read_number(fmt, k, pos) && k < fmt.size() &&
      fmt[k] == '$') {
    d.position = pos;
    j = k + 1;
  }
  for (; j < fmt.size(); ++j) {
    if (fmt[j] == '-')
      d.left = true;
    else if (fmt[j] == '+')
      d.plus = true;
    else if (fmt[j] == '0')
      d.zero = true;
    else
      break;
  }
  if (j < fmt.size() && is_digit(fmt[j])) {
    // A refusal can leave d half filled; split_format then drops that piece.
    if (!read_number(fmt, j, d.width) || d.width > MAX_WIDTH) return false;
  }
  if (j < fmt.size() && fmt[j] == '.') {
    ++j;
    if (!read_number(fmt, j, d.precision) || d.precision > MAX_WIDTH) return false;
  }
  while (j < fmt.size() && std::string_view("hlLqjzt").find(fmt[j]) != std::string_view::npos) ++j;
  if (j >= fmt.size() || CONVERSIONS.find(fmt[j]) == std::string_view::npos) return false;
  d.conversion = fmt[j];
  end = j + 1;
  d.text = std::string(fmt.substr(i, end - i));
  d.is_directive = true;
  return true;
}

std::string shortest_float(double d) {
  std::string s = fmt::format("{}", d);
  // A whole number that fmt prints as "3" becomes "3.0". The 'n' recognises inf and nan, the 'e'
  // an exponent; neither takes the suffix.
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s;
}

// How %s shows any argument.
std::string as_text(const FormatArg::Storage& a) {
  if (auto* i = std::get_if<int64_t>(&a)) return fmt::format("{}", *i);
  if (auto* d = std::get_if<double>(&a)) return shortest_float(*d);
  return std::get<std::string>(a);
}

// The printf directive of a checked piece, without its position and length modifiers.
std::string plain_directive(const FormatPiece& d, char conversion) {
  // Length modifiers can go because format_one passes a value whose type it chose itself, and the
  // position because it passes just one.
  std::string out = "%";
  if (d.left) out += '-';
  if (d.plus) out += '+';
  if (d.zero) out += '0';
  if (d.width >= 0) out += std::to_string(d.width);
  if (d.precision >= 0) out += "." + std::to_string(d.precision);
  out += conversion;
  return out;
}

// The fill is spaces whatever the flags, so a '0' or '+' has no effect on %s and %c.
std::string pad(std::string s, const FormatPiece& d) {
  if (d.width < 0) return s;
  size_t len = utf8_length(s);
  if (len >= size_t(d.width)) return s;
  std::string fill(size_t(d.width) - len, ' ');
  return d.left ? s + fill : fill + s;
}

std::string format_string(const std::string& s, const FormatPiece& d) {
  // Cut first, then pad, so the width applies to what is left: "%5.2s" given "abc" shows three
  // spaces and "ab".
  if (d.precision >= 0) return pad(std::string(utf8_prefix(s, size_t(d.precision))), d);
  return pad(s, d);
}

std::string format_one(const FormatPiece& d, const FormatArg::Storage& a) {
  try {
    switch (d.conversion) {
      case 'd':
      case 'i':
      case 'u': {
        int64_t v;
        if (auto* i = std::get_if<int64_t>(&a)) {
          v = *i;
        } else if (auto* f = std::get_if<double>(&a); f && std::isfinite(*f)) {
          // The limit is exactly 2^63, one above INT64_MAX, so equality must clamp too: casting a
          // double outside the int64 range is undefined. Inside it the cast drops the fraction,
          // 2.9 to 2 and -2.9 to -2.
          v = *f >= 9.2233720368547758e18    ? INT64_MAX
              : *f <= -9.2233720368547758e18 ? INT64_MIN
                                             : int64_t(*f);
        } else {
          return as_text(a);  // the wrong type shows as it is
        }
        // %u shares the signed path, so -1 shows as -1 and not as a huge number.
        return fmt::sprintf(plain_directive(d, 'd'), v);
      }
      case 'o':
      case 'x':
      case 'X': {
        auto* i = std::get_if<int64_t>(&a);
        if (!i) return as_text(a);
        // Negative numbers show their 64-bit two's complement: -1 with %x gives sixteen f's.
        return fmt::sprintf(plain_directive(d, d.conversion), uint64_t(*i));
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G': {
        double v;
        if (auto* f = std::get_if<double>(&a))
          v = *f;
        else if (auto* i = std::get_if<int64_t>(&a))
          v = double(*i);
        else
          return as_text(a);
        return fmt::sprintf(plain_directive(d, d.conversion), v);
      }
      case 'c': {
        std::string s;
        if (auto* i = std::get_if<int64_t>(&a)) {
          // The range is checked before narrowing to 32 bits; otherwise 0x100000041 would turn
          // into 'A'.
          utf8_append(s, *i >= 0 && *i <= 0x10FFFF ? char32_t(*i) : char32_t(0xFFFD));
        } else {
          s = std::string(utf8_prefix(as_text(a), 1));
        }
        return pad(s, d);
      }
      default:
        return format_string(as_text(a), d);
    }
  } catch (...) {
    return d.text;
  }
}

}  // namespace

FormatArg::FormatArg(const Value& v) {
  // Must come before the integer test, which is true for unsigned values as well; one above
  // INT64_MAX is clamped here instead of wrapping negative.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    v_ = u > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(u);
  } else if (v.is_number_integer()) {
    v_ = v.get<int64_t>();
  } else if (v.is_number_float()) {
    v_ = v.get<double>();
  } else if (v.is_boolean()) {
    v_ = int64_t(v.get<bool>() ? 1 : 0);
  } else if (v.is_string()) {
    v_ = v.get<std::string>();
  } else {
    try {
      // The replace handler keeps dump from throwing on invalid UTF-8 in a nested string.
      v_ = v.dump(-1, ' ', false, Value::error_handler_t::replace);
    } catch (...) {
      v_ = std::string();
    }
  }
}

std::vector<FormatPiece> split_format(std::string_view fmt) {
  std::vector<FormatPiece> pieces;
  std::string literal;
  auto flush = [&] {
    if (literal.empty()) return;
    FormatPiece p;
    p.text = std::move(literal);
    pieces.push_back(std::move(p));
    // A moved-from string has unspecified content, so it is emptied before it collects the next
    // literal.
    literal.clear();
  };
  for (size_t i = 0; i < fmt.size();) {
    size_t pct = fmt.find('%', i);
    if (pct == std::string_view::npos) {
      literal += fmt.substr(i);
      break;
    }
    literal += fmt.substr(i, pct - i);
    if (pct + 1 < fmt.size() && fmt[pct + 1] == '%') {
      literal += '%';
      i = pct + 2;
      continue;
    }
    FormatPiece d;
    size_t end = 0;
    if (parse_directive(fmt, pct, d, end)) {
      flush();
      pieces.push_back(std::move(d));
      i = end;
    } else {
      // Only the '%' is consumed, so a directive further on is still found: "%5%d" gives the
      // literal "%5" and then %d.
      literal += '%';  // stands as written
      i = pct + 1;
    }
  }
  flush();
  return pieces;
}

std::string format_text(std::string_view fmt, const FormatArgs& args) {
  std::string out;
  out.reserve(fmt.size() + 16);
  size_t next = 0;
  for (const FormatPiece& p : split_format(fmt)) {
    if (!p.is_directive) {
      out += p.text;
      continue;
    }
    // An explicit position leaves the counter alone: "%2$s %s" shows the second argument, then the
    // first.
    size_t index = p.position > 0 ? size_t(p.position - 1) : next++;
    if (index >= args.size()) {
      out += p.text;  // no argument: the directive shows as written
      continue;
    }
    out += format_one(p, args[index].get());
  }
  return out;
}

std::string format_text_value(std::string_view fmt, const Value& args) {
  FormatArgs list;
  if (args.is_array()) {
    for (const Value& v : args) list.emplace_back(v);
  } else if (!args.is_null()) {
    // Null adds no argument at all, while an object becomes a single one, shown as JSON.
    list.emplace_back(args);
  }
  return format_text(fmt, list);
}

std::string localize_format(std::string_view source_fmt, std::string_view language, const FormatArgs& args) {
  return format_text(Localization::text(source_fmt, language), args);
}

}  // namespace qv
