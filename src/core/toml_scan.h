#pragma once
// A lexical check run before a text reaches toml++: the structure of TOML (keys, values, strings,
// comments, arrays, inline tables, headers) traced just far enough to know that every character
// beyond ASCII stands inside a string or a comment, where TOML 1.0 allows it.
//
// Why: toml++ 3.3 reaches __builtin_unreachable() in its white-space test for many characters
// beyond ASCII (CJK punctuation and kana among them) when it meets one outside a string, so such a
// text must never get there. Anything this check does not recognise is refused; every file the
// game writes, and ordinary hand-edited TOML, passes.

#include <string_view>

namespace qv {

bool toml_text_is_safe_to_parse(std::string_view text);

}  // namespace qv
