#pragma once
// Runs a task that completes inside the call (the headless presentation never suspends) and
// checks that it did.

#include <utility>

#include <gtest/gtest.h>

#include "platform/task.h"

namespace qv::test {

template <class T>
T run_now(Task<T> task) {
  T out{};
  auto wrap = [](Task<T> t, T& o) -> Task<void> { o = co_await std::move(t); };
  Task<void> w = wrap(std::move(task), out);
  auto h = w.release();
  h.resume();
  EXPECT_TRUE(h.done());
  h.destroy();
  return out;
}

inline void run_now(Task<void> task) {
  auto h = task.release();
  h.resume();
  EXPECT_TRUE(h.done());
  h.destroy();
}

}  // namespace qv::test
