#pragma once
// One table of platform behaviours that every lobby backend must share. A backend adapter makes
// initialised members and lets the events flow; each row then drives the calls and checks what
// the members see.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/steam_api.h"

namespace qv::test {

// Every callback a member received, in order.
class CallbackLog {
 public:
  explicit CallbackLog(SteamApi& api) {
    for (size_t i = 0; i < STEAM_CALLBACK_COUNT; ++i) {
      api.listen_index(i, [this](const SteamCallback& cb) { seen.push_back(cb); });
    }
  }
  template <class T>
  std::vector<T> all() const {
    std::vector<T> out;
    for (const auto& cb : seen) {
      if (const T* t = std::get_if<T>(&cb)) out.push_back(*t);
    }
    return out;
  }
  template <class T>
  size_t count() const {
    return all<T>().size();
  }
  void clear() { seen.clear(); }
  std::vector<SteamCallback> seen;
};

class ConformanceBackend {
 public:
  virtual ~ConformanceBackend() = default;
  // A new, initialised member with a callback log.
  virtual SteamApi& add_member(const std::string& name) = 0;
  // Lets every event on its way arrive and runs every member's callbacks.
  virtual void settle() = 0;
  // The member's connection ends without a goodbye.
  virtual void vanish(SteamApi& member) = 0;
  virtual CallbackLog& log(SteamApi& member) = 0;
};

struct ConformanceRow {
  const char* name;
  std::function<void(ConformanceBackend&)> run;
};

// The rows; each starts from a fresh backend.
const std::vector<ConformanceRow>& conformance_rows();

}  // namespace qv::test
