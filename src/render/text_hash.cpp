#include "render/text_hash.h"

namespace qv {

// The hash lives in the header so tables can use it in constant expressions; these pin it.
static_assert(text_hash("") == 2166136261u);
static_assert(text_hash("a") == 0xe40c292cu);

}  // namespace qv
