#pragma once
// RELICS and EVENT_TITLES: display tables only. What a relic does is coded by its id in the rules that
// test it; the events themselves belong to the event pages.

#include <functional>
#include <string_view>

#include "content/catalogue.h"

namespace qv {

inline constexpr std::string_view RELICS_FILE = "relics.json";
// An object holding one list, EVENT_TITLES: the title of each event index.
inline constexpr std::string_view EVENT_TITLES_FILE = "event_titles.json";
// An object holding one list, EVENT_TEXTS: the story text of each event index (content/event_texts.h).
inline constexpr std::string_view EVENT_TEXTS_FILE = "event_texts.json";

// Reads both files into the sources through `parse` (missing ones read as empty); an EVENT_TITLES that
// is not a list is recorded as a problem and reads as empty.
void load_relic_sources(const std::function<Value(std::string_view file)>& parse, CatalogueSources& s);

// RELICS in file order; EVENT_TITLES by index (an entry that is not a text reads as "", so the indexes
// after it keep their titles).
void build_relic_tables(const CatalogueSources& s, Catalogue& cat);

}  // namespace qv
