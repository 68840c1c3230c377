// Any bytes as each of the three profile files: the loaders keep their clamps and defaults, and what
// they loaded writes out and loads back the same.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "profile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken =
      qv::fuzz::profile_files_input(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!broken.empty()) {
    std::fprintf(stderr, "%s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
