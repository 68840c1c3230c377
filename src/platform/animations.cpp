/*
 * Keeps one plain process-wide flag; while false, audio opened on demand uses the dummy driver.
 */
#include "platform/animations.h"

namespace qv {

namespace {
bool g_animations_available = false;
}

bool animations_available() {
  return g_animations_available;
}
void set_animations_available(bool available) {
  g_animations_available = available;
}

}  // namespace qv
