#pragma once
// Program problems go to the log (stderr and a log file in the per-user data folder).
// Messages are English; player-facing problems are shown as Chinese status lines elsewhere.

#include <string>

#include <spdlog/spdlog.h>

namespace qv {

// Sends the log to stderr and to `<log_dir>/quorvale.log` (log_dir empty: stderr only).
// Safe to call more than once; the last call wins. Before any call, spdlog's default logger is used.
// The level is info unless QUORVALE_LOG_LEVEL names another (debug, info, warning, error, off).
// A folder that cannot be made or a file that cannot be opened leaves stderr alone, with a warning.
void init_logging(const std::string& log_dir);
// Writes out what the sinks hold (warnings and errors are written at once anyway).
void flush_log();

template <class... Args>
void log_debug(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  spdlog::debug(fmt, std::forward<Args>(args)...);
}

template <class... Args>
void log_info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  spdlog::info(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void log_warning(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  spdlog::warn(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void log_error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  spdlog::error(fmt, std::forward<Args>(args)...);
}

}  // namespace qv
