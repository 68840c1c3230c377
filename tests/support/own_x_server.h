#pragma once
// An Xvfb of the suite's own for windowed tests run without a display (the display in use when
// there is one), with one connection held for the suite's run; stopped when the suite ends, and
// gone with the suite's process when that dies first (a crash, a sanitizer's abort), so no server
// is left running or holding the output of whoever started the suite.
// Register it once per suite:
//
//   [[maybe_unused]] auto* const kXServer = ::testing::AddGlobalTestEnvironment(new
//   test::OwnXServer("1600x900x24")); if (!test::OwnXServer::available()) GTEST_SKIP() << "no display";

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>

struct _XDisplay;

namespace qv::test {

class OwnXServer : public ::testing::Environment {
 public:
  explicit OwnXServer(std::string screen) : screen_(std::move(screen)) {}
  static bool available() { return available_; }

  void SetUp() override;
  void TearDown() override;

 private:
  // A connection of the suite's own for its whole run, so the server never sees its last client
  // leave, even one that was started without -noreset (a display given from outside, as by
  // xvfb-run). False when the display does not answer.
  bool hold_connection();
  void release_connection();

  // Starts Xvfb writing its display number to `display_fd`; its pid, or -1.
  pid_t start_server(int display_fd) const;

  // Ends the server and reaps it (only it); one that has not gone within a few seconds is killed.
  void stop();

  std::string screen_;
  pid_t pid_ = -1;
  _XDisplay* connection_ = nullptr;
  static inline bool available_ = false;
};

}  // namespace qv::test
