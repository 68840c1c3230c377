// The game's window ended from outside, under the suite's own X server (program_test.cpp registers
// it): the window manager's close (what the title bar's close button sends) and the X server's
// client kill (xkill, a session manager giving up on the game). Xlib's default for a killed
// connection is an error line and exit(1) from inside the next X call; the game must instead shut
// down in order, as on a close, and exit 0 (in the sanitizer build: with nothing leaked).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "program_child.h"
#include "support/consent_file.h"
#include "support/own_x_server.h"

// Last: Xlib's macros must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qv {
namespace {

using test::OwnXServer;

// The game's top-level window: a child of the root whose _NET_WM_PID is the game's process.
::Window window_of(Display* display, pid_t pid) {
  const Atom wm_pid = XInternAtom(display, "_NET_WM_PID", False);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  ::Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data && format == 32 && items == 1 &&
        static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
      found = children[i];
    }
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

void kill_client(Display* display, ::Window window) {
  XKillClient(display, window);
}

// What a window manager sends when the player closes the window.
void ask_to_close(Display* display, ::Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &e);
}

TEST(Program, WindowEndedFromOutsideShutsDownInOrder) {
  if (!OwnXServer::available()) GTEST_SKIP() << "no X server (Xvfb not installed?)";
  struct Case {
    const char* how;
    void (*end)(Display*, ::Window);
    const char* says;  // the game's own line for it
  };
  const Case cases[] = {
      {"window manager's close", ask_to_close, "Stopped after"},
      {"X server's client kill", kill_client, "lost the connection to the X server"},
  };
  const test::ScratchFolder profile("quorvale_window_kill_test");
  test::Launch launch;
  launch.env["QUORVALE_USER_DIR"] = profile.root.string();
  test::write_valid_consent(profile.root);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    test::ProgramChild c = test::start_program(launch);
    ASSERT_TRUE(c.wait_for("screen: main_menu", std::chrono::seconds(60))) << c.text;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const ::Window window = window_of(display, c.pid());
    EXPECT_NE(window, 0u) << "no window with the game's _NET_WM_PID";
    if (window != 0) k.end(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    const int code = c.finish();
    EXPECT_EQ(code, 0) << c.text;
    EXPECT_NE(c.text.find(k.says), std::string::npos) << c.text;
    EXPECT_NE(c.text.find("Stopped after"), std::string::npos) << c.text;
    // Neither Xlib's own last words nor a leak.
    EXPECT_EQ(c.text.find("XIO"), std::string::npos) << c.text;
    EXPECT_EQ(c.text.find("X connection to"), std::string::npos) << c.text;
    EXPECT_EQ(c.text.find("LeakSanitizer"), std::string::npos) << c.text;
  }
}

}  // namespace
}  // namespace qv
