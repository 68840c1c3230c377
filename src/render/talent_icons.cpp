#include "render/talent_icons.h"

#include "render/pictures.h"

namespace qv {

void TalentIcons::draw(Canvas&, std::string_view, Vec2) {}

void paint_talent_icon(Canvas& c, const PictureInput& in) {
  TalentIcons::draw(c, in.variant, in.size);
}

}  // namespace qv
