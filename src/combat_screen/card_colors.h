#pragma once
// The colours that tell card types and statuses apart, on cards, badges and keyword help.

#include <string_view>

#include "game/palette.h"

namespace qv {

// Attack red, defence blue-grey, anything else skill gold.
Color card_type_accent(std::string_view card_type);
Color card_type_fill(std::string_view card_type);
// The colour of a status in badges, keyword terms and keyword titles; BLUE_GRAY for ids without
// a group of their own (block, freeze, expansion resources, unknown ids).
Color status_accent(std::string_view status_id);

}  // namespace qv
