/*
 * Turns three JSON texts into the tables the checks compare against, and flattens the skeleton
 * into one list of entries. The compiled-in texts are parsed once, on the first call to either
 * default accessor, and the result is shared for the rest of the run. Texts handed in by a caller
 * go through the same parse_expectations, so both paths treat a bad text alike.
 */
#include "content/validate/expectations.h"

namespace qv::validate_embedded {
extern const std::string_view counts_json;
extern const std::string_view skeleton_json;
extern const std::string_view facts_json;
}  // namespace qv::validate_embedded

namespace qv::validate {

namespace {

// Parsing runs with exceptions off, so bad syntax comes back as a discarded value. Valid JSON of
// another kind, such as [], is refused as well.
Value parse_object(std::string_view name, std::string_view text, std::vector<std::string>& problems) {
  Value v = Value::parse(text, nullptr, false);
  if (v.is_discarded() || !v.is_object()) {
    problems.push_back(std::string(name) + " does not parse as a JSON object");
    return Value::object();
  }
  return v;
}

struct Defaults {
  // Must stay declared before ex: members are built in this order, and the initializer of ex
  // writes to problems.
  std::vector<std::string> problems;
  Expectations ex;
  Defaults()
      : ex(parse_expectations(validate_embedded::counts_json, validate_embedded::skeleton_json,
                              validate_embedded::facts_json, problems)) {}
};

const Defaults& defaults() {
  static const Defaults d;
  return d;
}

}  // namespace

std::vector<SkeletonEntry> skeleton_entries(const Expectations& ex) {
  std::vector<SkeletonEntry> out;
  for (const auto& [table, rows] : ex.skeleton.items()) {
    if (!rows.is_array()) continue;
    for (size_t i = 0; i < rows.size(); ++i) {
      const Value& r = rows[i];
      SkeletonEntry e;
      e.id = get_string(r, "id");
      e.table = table;
      e.position = i;
      e.condition = get_string(r, "condition");
      e.value = r.contains("value") ? r["value"] : Value();
      e.exhaust = get_bool(r, "exhaust");
      e.stance = get_string(r, "stance");
      e.upgrade = get_string(r, "upgrade");
      e.route = get_string(r, "route");
      out.push_back(std::move(e));
    }
  }
  return out;
}

Expectations parse_expectations(std::string_view counts, std::string_view skeleton, std::string_view facts,
                                std::vector<std::string>& problems) {
  Expectations ex;
  ex.counts = parse_object("counts.json", counts, problems);
  ex.skeleton = parse_object("skeleton.json", skeleton, problems);
  ex.facts = parse_object("facts.json", facts, problems);
  return ex;
}

const Expectations& default_expectations() {
  return defaults().ex;
}
const std::vector<std::string>& default_expectation_problems() {
  return defaults().problems;
}

}  // namespace qv::validate
