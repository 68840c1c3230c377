/*
 * Takes the EVENT_TEXTS list out of its parsed file into the sources, then copies it into the
 * catalogue, one string for each index.
 */
#include "content/event_texts.h"

#include "content/relic_tables.h"
#include "core/log.h"

namespace qv {

void load_event_text_sources(const std::function<Value(std::string_view file)>& parse, CatalogueSources& s) {
  Value file = parse(EVENT_TEXTS_FILE);
  // Set before the lookup, so the early return and the wrong-type path both leave an empty list.
  s.event_texts = Value::array();
  auto it = file.find("EVENT_TEXTS");
  if (it == file.end()) return;
  if (it->is_array()) {
    s.event_texts = std::move(*it);
    return;
  }
  const std::string message = "EVENT_TEXTS is not a list";
  log_error("Data file {}: {}", EVENT_TEXTS_FILE, message);
  s.problems.push_back({std::string(EVENT_TEXTS_FILE), message});
}

void build_event_texts(const CatalogueSources& s, Catalogue& cat) {
  if (!s.event_texts.is_array()) return;
  for (size_t i = 0; i < s.event_texts.size(); ++i) cat.event_texts.push_back(get_string(s.event_texts, i));
}

}  // namespace qv
