#pragma once
// Findings of the content checks. Every check has two forms: the partial form (what exists is right and
// no count is exceeded), whose findings always fail a run, and the full form (counts exact, every listed
// row present), whose findings are the "to author" lists and fail a run only for the sections asked to
// be strict.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::validate {

enum class Form { partial, full };

struct Finding {
  std::string section;  // "shape", "cards.witch", "rework.merchant", ...
  std::string subject;  // a card id, a count, a character, ...
  std::string check;    // what was checked
  std::string expected;
  std::string actual;
  Form form = Form::partial;
};

// A count of the full form with what is present so far; printed as the remaining budget.
struct Budget {
  std::string section;
  std::string name;
  int64_t expected = 0;
  int64_t present = 0;
};

enum class SectionState { checked, absent, skipped };

struct SectionStatus {
  std::string name;
  SectionState state = SectionState::checked;
  std::string note;  // why it is absent or skipped
};

struct Report {
  std::vector<Finding> findings;
  std::vector<Budget> budgets;
  std::vector<SectionStatus> sections;

  void partial(std::string section, std::string subject, std::string check, std::string expected,
               std::string actual);
  void full(std::string section, std::string subject, std::string check, std::string expected,
            std::string actual);
  void budget(std::string section, std::string name, int64_t expected, int64_t present);
  void section(std::string name, SectionState state = SectionState::checked, std::string note = {});

  size_t count(Form form) const;
  // Findings of one form whose section the selector names.
  std::vector<const Finding*> select(Form form, std::string_view selector) const;
};

// A selector names a section and its owner parts: "cards" takes "cards" and "cards.witch".
bool section_matches(std::string_view section, std::string_view selector);

// Whether a run fails: any partial finding, or a full finding of a strict section.
bool report_fails(const Report& report, const std::vector<std::string>& strict_sections);

}  // namespace qv::validate
