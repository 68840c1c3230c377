#pragma once
// Small UTF-8 helpers: the game's texts are Chinese, so widths and cuts count code points.

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool utf8_valid(std::string_view s);
// s with every byte that starts no valid sequence replaced by U+FFFD (a sequence cut short after two
// bytes gives two); a valid text comes back unchanged. NUL bytes are valid.
std::string utf8_repair(std::string_view s);
// Code points in s; a byte that starts no valid sequence counts as one.
size_t utf8_length(std::string_view s);
// The first n code points of s (never cutting a sequence in two).
std::string_view utf8_prefix(std::string_view s, size_t n);
// Appends the code point as UTF-8 (U+FFFD for surrogates and values above U+10FFFF).
void utf8_append(std::string& out, char32_t cp);

}  // namespace qv
