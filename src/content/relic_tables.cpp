/*
 * Reads the relics and event titles into the sources, then builds both tables from them. Only the
 * titles are checked for their type while loading; the relics go on as parsed to
 * table_from_object.
 */
#include "content/relic_tables.h"

#include "core/log.h"

namespace qv {

void load_relic_sources(const std::function<Value(std::string_view file)>& parse, CatalogueSources& s) {
  s.relics = parse(RELICS_FILE);
  Value events = parse(EVENT_TITLES_FILE);
  s.event_titles = Value::array();
  auto it = events.find("EVENT_TITLES");
  // A file without the key is not recorded as a problem; the empty list set above stands.
  if (it == events.end()) return;
  if (it->is_array()) {
    s.event_titles = std::move(*it);
    return;
  }
  const std::string message = "EVENT_TITLES is not a list";
  log_error("Data file {}: {}", EVENT_TITLES_FILE, message);
  s.problems.push_back({std::string(EVENT_TITLES_FILE), message});
}

void build_relic_tables(const CatalogueSources& s, Catalogue& cat) {
  cat.relics = table_from_object(s.relics);
  if (!s.event_titles.is_array()) return;
  for (size_t i = 0; i < s.event_titles.size(); ++i)
    cat.event_titles.push_back(get_string(s.event_titles, i));
}

}  // namespace qv
