// The game program on a machine without a sound card (CI machines have none), started in a window
// with the system's own choice of audio driver: it falls back to the silent driver with the game's
// own warning, and the sound library's error lines reach the log at debug level, never stderr.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "program_child.h"
#include "support/consent_file.h"
#include "support/own_x_server.h"

namespace qv {
namespace {

using test::OwnXServer;

// The game in a window (the suite's X server, registered in program_test.cpp) until its main page
// shows, then closed as a window close arrives; what it wrote to stdout and stderr, and its exit code.
struct ProgramRun {
  std::string text;
  int code = -1;
};

ProgramRun run_windowed_until_main_page(const test::Launch& launch) {
  test::ProgramChild c = test::start_program(launch);
  const bool shown = c.wait_for("screen: main_menu", std::chrono::seconds(60));
  c.send(shown ? SIGTERM : SIGKILL);
  ProgramRun r;
  r.code = c.finish();
  r.text = c.text;
  EXPECT_TRUE(shown) << "the main page never showed\n" << r.text;
  return r;
}

TEST(ProgramAudio, WithoutASoundCardOnlyTheGamesOwnFallbackWarningReachesStderr) {
  if (!OwnXServer::available()) GTEST_SKIP() << "no X server (Xvfb not installed?)";
  const test::ScratchFolder home("quorvale_audio_test");
  test::Launch launch;
  launch.env["QUORVALE_USER_DIR"] = home.root.string();
  test::write_valid_consent(home.root);
  launch.env["SDL_AUDIODRIVER"] = std::nullopt;  // the system's own choice, as a player starts it
  // The leak checker's tracer sometimes crashes at exit once the real sound drivers were probed and
  // unloaded (stale thread-local blocks in the sanitizer runtime); the windowed program test keeps
  // checking leaks, this one checks what reaches stderr.
  launch.env["ASAN_OPTIONS"] = "detect_leaks=0";
  for (const char* level : {"info", "debug"}) {
    SCOPED_TRACE(std::string("log level ") + level);
    launch.env["QUORVALE_LOG_LEVEL"] = level;
    const ProgramRun r = run_windowed_until_main_page(launch);
    if (r.text.find("Audio on driver dummy") == std::string::npos &&
        r.text.find("Audio on driver") != std::string::npos)
      GTEST_SKIP() << "this machine has a sound device:\n" << r.text;
    EXPECT_EQ(r.code, 0) << r.text;
    EXPECT_NE(r.text.find("Falling back to the silent dummy audio driver"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("Audio on driver dummy"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("ALSA lib"), std::string::npos) << "ALSA's own lines reached stderr:\n" << r.text;
    // Where ALSA was the driver tried, its messages are in the log, at debug level only.
    const bool alsa_tried = r.text.find("ALSA: Couldn't open") != std::string::npos;
    const bool alsa_logged = r.text.find("[debug] ALSA: ") != std::string::npos;
    EXPECT_EQ(alsa_logged, alsa_tried && std::string(level) == "debug") << r.text;
  }
}

}  // namespace
}  // namespace qv
