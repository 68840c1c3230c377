/*
 * Swaps spdlog's default logger for one that stores messages in memory, and puts the previous
 * logger back on destruction. Tests then read the stored messages by level from the same object.
 */
#pragma once
// Collects what the code under test logs, while in scope.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace qv::testing {

// Not copyable, since each copy would restore the logger again. Nested captures must end in
// reverse order, as scopes do.
class LogCapture {
 public:
  // previous_ is taken in the initialiser list, before the body replaces the default logger.
  LogCapture() : sink_(std::make_shared<Sink>()), previous_(spdlog::default_logger()) {
    auto logger = std::make_shared<spdlog::logger>("capture", sink_);
    // A new spdlog logger starts at info and would drop debug and trace messages.
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
  }
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Messages at this level, in order.
  std::vector<std::string> at(spdlog::level::level_enum level) const {
    std::lock_guard<std::mutex> lock(sink_->lines_mutex);
    std::vector<std::string> out;
    for (const auto& [lvl, text] : sink_->lines) {
      if (lvl == level) out.push_back(text);
    }
    return out;
  }
  std::vector<std::string> errors() const { return at(spdlog::level::err); }
  std::vector<std::string> warnings() const { return at(spdlog::level::warn); }

 private:
  struct Sink : spdlog::sinks::base_sink<std::mutex> {
    // base_sink holds its own mutex only around sink_it_, while at() reads from outside, so the
    // lines need a lock that both sides take.
    std::mutex lines_mutex;
    std::vector<std::pair<spdlog::level::level_enum, std::string>> lines;

   protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
      std::lock_guard<std::mutex> lock(lines_mutex);
      // The payload is a view that is valid only during this call, hence the copy.
      lines.emplace_back(msg.level, std::string(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}
  };

  std::shared_ptr<Sink> sink_;
  std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace qv::testing
