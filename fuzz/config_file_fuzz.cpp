// Any bytes given to the config loader: it loads or fails cleanly, and whatever loads writes out as
// a file that loads back to the same values and writes out the same text again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  qv::ConfigFile cfg;
  if (!cfg.parse(text)) {
    if (!cfg.empty() || cfg.last_error().empty()) std::abort();
    return 0;
  }
  auto out = cfg.to_toml();
  if (!out) {
    std::fprintf(stderr, "loaded but cannot be written\n");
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
