// Any bytes as the run-save file: it restores or is no save, the same answer has_save_game gives; a
// restored run keeps every clamp, saves, and restores again to the same record.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "profile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken =
      qv::fuzz::run_save_input(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!broken.empty()) {
    std::fprintf(stderr, "%s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
