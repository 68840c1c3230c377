#pragma once
// EVENT_TEXTS: the one-sentence story text of each event, parallel to EVENT_TITLES by index. The
// event page shows it under the title; the collection shows it whole.

#include <functional>
#include <string_view>

#include "content/catalogue.h"

namespace qv {

// Reads EVENT_TEXTS_FILE into the sources through `parse` (a missing file reads as empty); an
// EVENT_TEXTS that is not a list is recorded as a problem and reads as empty.
void load_event_text_sources(const std::function<Value(std::string_view file)>& parse, CatalogueSources& s);

// EVENT_TEXTS by index (an entry that is not a text reads as "", so the indexes after it keep theirs).
void build_event_texts(const CatalogueSources& s, Catalogue& cat);

}  // namespace qv
