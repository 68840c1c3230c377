#include "core/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/files.h"

namespace qv {

namespace {

spdlog::level::level_enum level_from_env() {
  const char* v = std::getenv("QUORVALE_LOG_LEVEL");
  if (!v || !*v) return spdlog::level::info;
  auto level = spdlog::level::from_str(v);  // "debug", "info", "warning", "error", "off", ...
  return level == spdlog::level::off && std::string_view(v) != "off" ? spdlog::level::info : level;
}

}  // namespace

void init_logging(const std::string& log_dir) {
  try {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    std::string file_problem;
    if (!log_dir.empty()) {
      if (make_dirs(log_dir)) {
        try {
          // A fresh file each launch; the two before it stay as quorvale.1.log and quorvale.2.log.
          sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
              join_path(log_dir, "quorvale.log"), size_t(4) << 20, 2, /*rotate_on_open=*/true));
        } catch (const spdlog::spdlog_ex& e) {
          file_problem = e.what();
        }
      } else {
        file_problem = "cannot create the folder";
      }
    }
    auto logger = std::make_shared<spdlog::logger>("quorvale", sinks.begin(), sinks.end());
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    logger->set_level(level_from_env());
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
    if (!file_problem.empty())
      spdlog::warn("Log file in {} unavailable ({}); logging to stderr only", log_dir, file_problem);
  } catch (...) {
    // Logging must never stop the game: keep whatever logger was there.
  }
}

void flush_log() {
  if (auto logger = spdlog::default_logger()) logger->flush();
}

}  // namespace qv
