/*
 * Collects error log lines by putting a temporary default logger, with one more sink, in place of
 * the current one while a piece of work runs.
 */
#include "content/validate/logged_build.h"

#include <memory>
#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace qv::validate {

namespace {

class ErrorSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> lines;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The payload is a view into the message being logged, so the text is copied to outlive the
    // call.
    if (msg.level >= spdlog::level::err) lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}
};

}  // namespace

std::vector<std::string> collect_log_errors(const std::function<void()>& work) {
  auto previous = spdlog::default_logger();
  auto sink = std::make_shared<ErrorSink>();
  // The old sinks stay attached, so normal output goes on. The old level is kept as well, so lines
  // it filters out are not collected.
  std::vector<spdlog::sink_ptr> sinks(previous->sinks().begin(), previous->sinks().end());
  sinks.push_back(sink);
  auto logger = std::make_shared<spdlog::logger>(previous->name(), sinks.begin(), sinks.end());
  logger->set_level(previous->level());
  spdlog::set_default_logger(logger);
  work();
  spdlog::set_default_logger(previous);
  return sink->lines;
}

LoggedBuild build_with_log(const CatalogueSources& sources) {
  LoggedBuild out;
  out.errors = collect_log_errors([&] { out.catalogue = build_catalogue(sources); });
  return out;
}

}  // namespace qv::validate
