#include "shell/card_description.h"

#include "content/card_text.h"
#include "content/game_data.h"
#include "expansion/new_character_data.h"
#include "game/game.h"
#include "shell/localize_text.h"

namespace qv {

namespace {

// The expansion character whose id prefixes the card id with "_"; "" when none does.
std::string expansion_character_of(const std::string& card_id) {
  for (const std::string& character : NewCharacterData::CHARACTER_IDS()) {
    if (card_id.size() > character.size() && card_id.compare(0, character.size(), character) == 0 &&
        card_id[character.size()] == '_') {
      return character;
    }
  }
  return {};
}

}  // namespace

std::string localized_card_description(const Game& g, const Value& entry) {
  if (!entry.is_object()) return {};
  const std::string id = get_string(entry, "id");
  if (id.empty()) return {};

  if (const Value* row = NewCharacterData::CARDS().find(id)) {
    Value card = *row;  // deep copy: the table stays as it is
    auto upgraded = entry.find("upgraded");
    if (upgraded != entry.end() && upgraded->is_boolean() && upgraded->get<bool>()) {
      auto up = row->find("upgrade");
      if (up != row->end() && up->is_object()) {
        for (auto it = up->begin(); it != up->end(); ++it) card[it.key()] = it.value();
      }
    }
    // The expansion's text is final in its language; it is not looked up again.
    return NewCharacterData::localized_card_description(expansion_character_of(id), card,
                                                        g.settings.language);
  }

  if (!GameData::CARDS().contains(id)) return {};
  const Value card = GameData::card_value(entry);
  auto desc = card.find("desc");
  const std::string tmpl = desc != card.end() && desc->is_string() ? desc->get<std::string>() : std::string();
  return fill_card_template(localize_text(g, tmpl), card);
}

}  // namespace qv
