/*
 * Gathers what the checks find and decides whether a run fails. Findings, budgets and section
 * states are appended in call order, and select keeps that order. Both select and report_fails
 * match sections through section_matches, so a selector means the same in each.
 */
#include "content/validate/report.h"

#include <utility>

namespace qv::validate {

void Report::partial(std::string section, std::string subject, std::string check, std::string expected,
                     std::string actual) {
  findings.push_back({std::move(section), std::move(subject), std::move(check), std::move(expected),
                      std::move(actual), Form::partial});
}

void Report::full(std::string section, std::string subject, std::string check, std::string expected,
                  std::string actual) {
  findings.push_back({std::move(section), std::move(subject), std::move(check), std::move(expected),
                      std::move(actual), Form::full});
}

void Report::budget(std::string section, std::string name, int64_t expected, int64_t present) {
  budgets.push_back({std::move(section), std::move(name), expected, present});
}

void Report::section(std::string name, SectionState state, std::string note) {
  sections.push_back({std::move(name), state, std::move(note)});
}

size_t Report::count(Form form) const {
  size_t n = 0;
  for (const auto& f : findings) n += f.form == form ? 1 : 0;
  return n;
}

// The pointers refer into findings, so adding a finding afterwards can leave them dangling.
std::vector<const Finding*> Report::select(Form form, std::string_view selector) const {
  std::vector<const Finding*> out;
  for (const auto& f : findings) {
    if (f.form == form && section_matches(f.section, selector)) out.push_back(&f);
  }
  return out;
}

bool section_matches(std::string_view section, std::string_view selector) {
  if (section == selector) return true;
  // The dot must follow directly: "rework" takes "rework.merchant" but not "reworks". The size
  // test comes first and keeps the index in range.
  return section.size() > selector.size() && section.substr(0, selector.size()) == selector &&
         section[selector.size()] == '.';
}

bool report_fails(const Report& report, const std::vector<std::string>& strict_sections) {
  for (const auto& f : report.findings) {
    if (f.form == Form::partial) return true;
    for (const auto& s : strict_sections) {
      if (section_matches(f.section, s)) return true;
    }
  }
  return false;
}

}  // namespace qv::validate
