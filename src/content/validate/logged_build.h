#pragma once
// Building a catalogue while keeping the error lines the build logs, so a check can report them.

#include <functional>
#include <string>
#include <vector>

#include "content/catalogue.h"

namespace qv::validate {

// Runs `work` with the log's error lines (and worse) also collected; returns them in order.
std::vector<std::string> collect_log_errors(const std::function<void()>& work);

struct LoggedBuild {
  Catalogue catalogue;
  std::vector<std::string> errors;  // error lines logged while building
};

LoggedBuild build_with_log(const CatalogueSources& sources);

}  // namespace qv::validate
