/*
 * Creates trait pictures and puts together their tooltips. add_passive_icon collects the localized
 * texts from the character data and the current run, wraps them and hands the result to
 * add_trait_icon as a finished tooltip. Called directly, add_trait_icon can localize the name and
 * description itself, but then it does not wrap them.
 */
#include "shell/trait_icon.h"

#include <vector>

#include "content/game_data.h"
#include "core/utf8.h"
#include "core/value.h"
#include "game/game.h"
#include "render/ink_canvas.h"
#include "shell/localize_text.h"

namespace qv {

namespace {

// The byte length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t sequence_length(unsigned char lead) {
  // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up count as 1, so malformed text still
  // moves forward. Example: "。" starts with 0xE3 and gives 3.
  if (lead >= 0xf0 && lead < 0xf8) return 4;
  if (lead >= 0xe0) return lead < 0xf0 ? 3 : 1;
  if (lead >= 0xc0) return 2;
  return 1;
}

bool ends_sentence(std::string_view cp) {
  return cp == "。" || cp == "；" || cp == "！" || cp == "？";
}

}  // namespace

std::string wrap_tooltip_text(std::string_view source, int max_line_length) {
  std::vector<std::string> out;
  size_t start = 0;
  // start may equal the size, which gives one last empty line that adds nothing. After the final
  // line start becomes size + 1 and the loop ends.
  while (start <= source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    const std::string_view line = source.substr(start, end - start);
    std::string current;
    int count = 0;
    for (size_t i = 0; i < line.size();) {
      // The clamp keeps a sequence cut off at the end of the line from reading past it; n is at
      // least 1, so the loop ends.
      const size_t n = std::min(sequence_length(static_cast<unsigned char>(line[i])), line.size() - i);
      const std::string_view cp = line.substr(i, n);
      current.append(cp);
      ++count;
      i += n;
      // With the limit 28, a line of 30 code points without a sentence mark becomes 28 and 2. A
      // mark in 29th place lands at the start of the next line.
      if (count >= max_line_length || ends_sentence(cp)) {
        out.push_back(std::move(current));
        current.clear();
        count = 0;
      }
    }
    // Empty source lines add nothing, so the "\n\n" between the sections of a passive tooltip
    // comes out as a single line break.
    if (!current.empty()) out.push_back(std::move(current));
    start = end + 1;
  }
  std::string joined;
  for (size_t i = 0; i < out.size(); ++i) {
    if (i) joined += '\n';
    joined += out[i];
  }
  return joined;
}

Control* add_trait_icon(Game& g, std::string_view character_id, std::string_view trait_name,
                        std::string_view trait_desc, Vec2 at, Control* parent, float icon_size,
                        bool description_is_tooltip) {
  Control* host = parent ? parent : g.nodes.root.get();
  if (!host) return nullptr;
  auto* icon = host->make_child<InkCanvas>();
  icon->setup("passive", std::string(character_id) + "|" + std::string(trait_name));
  icon->set_rect(Rect2(at, Vec2(icon_size, icon_size)));
  icon->set_mouse_filter(MouseFilter::stop);
  icon->set_tooltip_text(description_is_tooltip
                             ? std::string(trait_desc)
                             : localize_text(g, trait_name) + "\n" + localize_text(g, trait_desc));
  return icon;
}

Control* add_passive_icon(Game& g, std::string_view character_id, Vec2 at, Control* parent, float icon_size) {
  const Value* info = GameData::CHARACTERS().find(character_id);
  if (!info) return nullptr;
  const std::string name = get_string(*info, "passive_name");
  std::string text = localize_text(g, name) + "\n" + localize_text(g, get_string(*info, "passive_desc"));
  if (has(*info, "secondary_passive_name")) {
    text += "\n\n" + localize_text(g, get_string(*info, "secondary_passive_name")) + "\n" +
            localize_text(g, get_string(*info, "secondary_passive_desc"));
  }
  // The buff belongs to the run, so it is listed just for the character chosen in it; an empty or
  // non-object entry is left out.
  if (character_id == g.run.selected_character && !g.run.selected_buff_id.empty()) {
    const Value buff = GameData::character_buff(character_id, g.run.selected_buff_id);
    if (buff.is_object() && !buff.empty()) {
      text += "\n\n" + localize_text(g, get_string(buff, "name")) + "\n" +
              localize_text(g, get_string(buff, "desc"));
    }
  }
  // The text is already localized and contains the name, so the last argument makes add_trait_icon
  // take it unchanged.
  return add_trait_icon(g, character_id, name, wrap_tooltip_text(text), at, parent, icon_size, true);
}

}  // namespace qv
