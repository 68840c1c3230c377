#include "own_x_server.h"

#include <X11/Xlib.h>

namespace qv::test {

bool OwnXServer::hold_connection() {
  if (!connection_) connection_ = XOpenDisplay(nullptr);
  return connection_ != nullptr;
}

void OwnXServer::release_connection() {
  if (connection_) XCloseDisplay(connection_);
  connection_ = nullptr;
}

}  // namespace qv::test
