#pragma once
// A lexical check run before a text reaches toml++: the structure of TOML (keys, values, strings,
// comments, arrays, inline tables, headers) traced just far enough to know that every character
// beyond ASCII stands inside a string or a comment, where TOML 1.0 allows it, and that the text is
// neither nested nor sized beyond what the store takes.
//
// Why: toml++ 3.3 reaches __builtin_unreachable() in its white-space test for many characters
// beyond ASCII (CJK punctuation, kana and accented Latin letters among them) when it meets one
// outside a string, so such a text must never get there. It also recurses once per table level
// when it finishes a document, so a dotted key or header of thousands of parts overflows the
// stack. Anything this check does not recognise is refused; every file the game writes, and
// ordinary hand-edited TOML, passes.

#include <cstddef>
#include <string_view>

namespace qv {

enum class TomlScan {
  ok,
  refused,    // not TOML as this check knows it, or a text toml++ would mishandle
  too_deep,   // tables and arrays nested deeper than max_depth
  too_large,  // more than max_values values
};

struct TomlScanLimits {
  // Tables and arrays around any value: each part of a header, each part of a dotted key but its
  // last, and each open array or inline table ([[...]] headers add the array they extend).
  int max_depth = 0;
  // Keys (each part of a dotted key or a header counts) and array elements in the whole text.
  size_t max_values = 0;
};

TomlScan scan_toml_text(std::string_view text, const TomlScanLimits& limits);

}  // namespace qv
