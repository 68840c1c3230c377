// What the headless tools' command lines share: a bad argument prints why, the valid values and
// the usage, and exits 2; numbers are plain decimal digits within a range.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qv::cli {

struct Program {
  const char* name = "";
  const char* usage = "";
};

// Set once by the tool's main before it reads its arguments.
inline Program& program() {
  static Program p;
  return p;
}

[[noreturn]] inline void bad(const std::string& why, const std::string& valid = "") {
  std::fprintf(stderr, "%s: %s\n", program().name, why.c_str());
  if (!valid.empty()) std::fprintf(stderr, "valid values: %s\n", valid.c_str());
  std::fputs(program().usage, stderr);
  std::exit(2);
}

inline bool parse_u64(const std::string& text, uint64_t& out) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    const auto digit = static_cast<uint64_t>(ch - '0');
    if (v > (UINT64_MAX - digit) / 10) return false;
    v = v * 10 + digit;
  }
  out = v;
  return true;
}

inline int64_t parse_int(const std::string& flag, const std::string& text, int64_t lo, int64_t hi) {
  uint64_t v = 0;
  if (!parse_u64(text, v) || v < static_cast<uint64_t>(lo) || v > static_cast<uint64_t>(hi))
    bad(flag + " takes a whole number in " + std::to_string(lo) + ".." + std::to_string(hi) + ", not '" +
        text + "'");
  return static_cast<int64_t>(v);
}

}  // namespace qv::cli
