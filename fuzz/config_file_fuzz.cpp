// Any bytes given to the config loader: it loads or fails cleanly with a reason, and whatever loads
// saves: it writes out as a file that loads back to the same values and writes out the same text
// again. A crash, a sanitizer report or an abort here is a finding; each becomes a file in
// tests/data/config/ (ok_, bad_ or unsupported_ by what it must give).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  qv::ConfigFile cfg;
  if (!cfg.parse(text)) {
    const qv::ConfigLoadStatus s = cfg.load_status();
    const bool known = s == qv::ConfigLoadStatus::empty || s == qv::ConfigLoadStatus::parse_error ||
                       s == qv::ConfigLoadStatus::unsupported;
    if (!cfg.empty() || cfg.last_error().empty() || !known) {
      std::fprintf(stderr, "a failed load left values, no reason or status %d\n", int(s));
      std::abort();
    }
    return 0;
  }
  auto out = cfg.to_toml();
  if (!out || (out->empty() && !cfg.empty())) {
    std::fprintf(stderr, "loaded but cannot be saved\n");
    std::abort();
  }
  qv::ConfigFile back;
  if (!back.parse(*out) && !out->empty()) {
    std::fprintf(stderr, "written text does not load: %s\n%s\n", back.last_error().c_str(), out->c_str());
    std::abort();
  }
  if (!qv::values_identical(back.data(), cfg.data())) {
    std::fprintf(stderr, "values changed on the way round:\n%s\n", out->c_str());
    std::abort();
  }
  if (back.to_toml() != out) {
    std::fprintf(stderr, "second write differs:\n%s\n", out->c_str());
    std::abort();
  }
  return 0;
}
