#include "content/catalogue.h"

#include <unordered_map>
#include <unordered_set>

#include "content/archetype_rework_data.h"
#include "core/log.h"
#include "expansion/new_character_data.h"

namespace qv {

namespace embedded {
extern const std::string_view base_cards_neutral_json;
extern const std::string_view base_cards_witch_json;
extern const std::string_view base_cards_priest_json;
extern const std::string_view base_cards_ninja_json;
extern const std::string_view base_cards_merchant_json;
extern const std::string_view base_cards_swordsman_json;
extern const std::string_view rework_priest_json;
extern const std::string_view rework_ninja_json;
extern const std::string_view rework_swordsman_json;
extern const std::string_view rework_merchant_json;
extern const std::string_view characters_json;
extern const std::string_view buffs_json;
extern const std::string_view routes_json;
extern const std::string_view character_cards_json;
}  // namespace embedded

namespace {

// Each `extra` row, in its order, replaces the row of that id in place or is appended.
void merge_into(Table<Value>& result, const Table<Value>& extra) {
  for (const auto& [id, row] : extra) result.put(id, row);
}

const Value& member(const Value& object, std::string_view key) {
  static const Value empty = Value::object();
  if (!object.is_object()) return empty;
  auto it = object.find(key);
  return it == object.end() ? empty : *it;
}

// Reports every key that an object of the text holds twice (the parser would keep only the last).
class DuplicateKeyCheck {
 public:
  DuplicateKeyCheck(std::string_view file, std::vector<LoadProblem>& problems)
      : file_(file), problems_(problems) {}

  bool operator()(int /*depth*/, Value::parse_event_t event, Value& parsed) {
    switch (event) {
      case Value::parse_event_t::object_start:
      case Value::parse_event_t::array_start:
        frames_.push_back(Frame{event == Value::parse_event_t::object_start, {}, {}});
        break;
      case Value::parse_event_t::object_end:
      case Value::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case Value::parse_event_t::key:
        if (!frames_.empty() && parsed.is_string()) {
          Frame& top = frames_.back();
          top.last_key = parsed.get<std::string>();
          if (!top.keys.insert(top.last_key).second) {
            std::string message = "duplicate key \"" + top.last_key + "\" in " + path();
            log_error("Data file {}: {}", file_, message);
            problems_.push_back({std::string(file_), std::move(message)});
          }
        }
        break;
      case Value::parse_event_t::value:
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool is_object;
    std::unordered_set<std::string> keys;
    std::string last_key;
  };

  // The path of the object holding the key: "/" for the table itself, "/strike" for a row.
  std::string path() const {
    std::string out;
    for (size_t i = 0; i + 1 < frames_.size(); ++i) {
      out += '/';
      out += frames_[i].is_object ? frames_[i].last_key : "[]";
    }
    return out.empty() ? "/" : out;
  }

  std::string_view file_;
  std::vector<LoadProblem>& problems_;
  std::vector<Frame> frames_;
};

// A section of a file that holds several tables; a section of the wrong type is a problem.
Value section(const Value& file_value, std::string_view file, std::string_view key,
              std::vector<LoadProblem>& problems) {
  auto it = file_value.find(key);
  if (it == file_value.end()) return Value::object();
  if (!it->is_object()) {
    std::string message = std::string(key) + " is not an object";
    log_error("Data file {}: {}", file, message);
    problems.push_back({std::string(file), std::move(message)});
    return Value::object();
  }
  return *it;
}

}  // namespace

Value _merge_dictionaries(const Value& base, const Value& extra) {
  Value result = base.is_object() ? base : Value::object();
  if (extra.is_object()) {
    for (const auto& [key, value] : extra.items()) result[key] = value;
  }
  return result;
}

Table<Value> _merge_dictionaries(const Table<Value>& base, const Table<Value>& extra) {
  Table<Value> result = base;
  merge_into(result, extra);
  return result;
}

Table<Value> table_from_object(const Value& object) {
  Table<Value> table;
  if (!object.is_object()) return table;
  for (const auto& [id, row] : object.items()) table.put(id, row);
  return table;
}

Table<Value> base_cards(const CatalogueSources& sources) {
  Table<Value> out;
  for (const auto& [id, row] : member(sources.base_cards_by_owner, "neutral").items()) out.put(id, row);
  for (std::string_view owner : BASE_CARD_OWNERS) {
    if (owner == "neutral") continue;
    const Value& rows = member(sources.base_cards_by_owner, owner);
    if (!rows.is_object() || rows.empty()) continue;
    std::unordered_map<std::string_view, const Value*> by_id;
    for (const auto& [id, row] : rows.items()) by_id.emplace(id, &row);
    std::unordered_set<std::string_view> placed;
    const Value& list = member(sources.base_character_cards, owner);
    if (list.is_array()) {
      for (const Value& id : list) {
        if (!id.is_string()) continue;
        auto it = by_id.find(id.get_ref<const std::string&>());
        if (it == by_id.end() || !placed.insert(it->first).second) continue;
        out.put(std::string(it->first), *it->second);
      }
    }
    for (const auto& [id, row] : rows.items()) {
      if (!placed.count(id)) out.put(id, row);
    }
  }
  return out;
}

Value card_patches(const CatalogueSources& sources) {
  Value out = Value::object();
  for (std::string_view owner : CARD_PATCH_OWNERS) {
    const Value& rows = member(sources.card_patches_by_owner, owner);
    if (!rows.is_object()) continue;
    for (const auto& [id, row] : rows.items()) out[id] = row;
  }
  return out;
}

Catalogue build_catalogue(const CatalogueSources& sources) {
  Catalogue cat;
  cat.characters = table_from_object(sources.base_characters);
  merge_into(cat.characters, sources.expansion_characters);

  cat.character_buffs = table_from_object(sources.base_character_buffs);
  merge_into(cat.character_buffs, sources.expansion_talents);

  // The merge is already a copy of its inputs, so the pass may rebuild it in place.
  cat.cards = base_cards(sources);
  merge_into(cat.cards, sources.expansion_cards);
  ReworkTables rework;
  rework.card_patches = card_patches(sources);
  rework.merchant_card_rules = sources.merchant_card_rules;
  rework.merchant_archetypes = sources.merchant_archetypes;
  ArchetypeReworkData::apply_in_place(cat.cards, rework);

  cat.character_starter_cards = table_from_object(sources.base_character_starter_cards);
  merge_into(cat.character_starter_cards, sources.expansion_character_starter_cards);

  cat.character_cards = table_from_object(sources.base_character_cards);
  merge_into(cat.character_cards, sources.expansion_character_cards);

  cat.priest_archetypes = table_from_object(sources.priest_archetypes);
  cat.swordsman_archetypes = table_from_object(sources.swordsman_archetypes);
  cat.merchant_archetypes = table_from_object(sources.merchant_archetypes);
  cat.talent_archetypes = table_from_object(sources.talent_archetypes);

  cat.expansion_character_ids = sources.expansion_character_ids;
  cat.route_for_talent = sources.route_for_talent;
  cat.starter_cards_for_route = sources.starter_cards_for_route;
  return cat;
}

const std::vector<DataFile>& embedded_data_files() {
  static const std::vector<DataFile> files = {
      {"base_cards_neutral.json", embedded::base_cards_neutral_json},
      {"base_cards_witch.json", embedded::base_cards_witch_json},
      {"base_cards_priest.json", embedded::base_cards_priest_json},
      {"base_cards_ninja.json", embedded::base_cards_ninja_json},
      {"base_cards_merchant.json", embedded::base_cards_merchant_json},
      {"base_cards_swordsman.json", embedded::base_cards_swordsman_json},
      {"rework_priest.json", embedded::rework_priest_json},
      {"rework_ninja.json", embedded::rework_ninja_json},
      {"rework_swordsman.json", embedded::rework_swordsman_json},
      {"rework_merchant.json", embedded::rework_merchant_json},
      {"characters.json", embedded::characters_json},
      {"buffs.json", embedded::buffs_json},
      {"routes.json", embedded::routes_json},
      {"character_cards.json", embedded::character_cards_json},
  };
  return files;
}

Value parse_table_text(std::string_view file, std::string_view text, std::vector<LoadProblem>& problems) {
  const size_t before = problems.size();
  Value parsed = Value::parse(text.begin(), text.end(), DuplicateKeyCheck(file, problems),
                              /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    // Parse again without the check to name the place of the fault.
    std::string message = "does not parse";
    try {
      Value ignored = Value::parse(text.begin(), text.end());
      (void)ignored;
    } catch (const Value::parse_error& e) {
      message += ": ";
      message += e.what();
    }
    problems.resize(before);  // duplicates found before the fault are moot
    log_error("Data file {}: {}", file, message);
    problems.push_back({std::string(file), std::move(message)});
    return Value::object();
  }
  if (!parsed.is_object()) {
    log_error("Data file {}: is not an object", file);
    problems.push_back({std::string(file), "is not an object"});
    return Value::object();
  }
  return parsed;
}

CatalogueSources load_catalogue_sources(const std::vector<DataFile>& files) {
  CatalogueSources s;
  auto text_of = [&](std::string_view name) -> const DataFile* {
    for (const DataFile& f : files) {
      if (f.name == name) return &f;
    }
    return nullptr;
  };
  auto parse = [&](std::string_view name) {
    const DataFile* f = text_of(name);
    return f ? parse_table_text(f->name, f->text, s.problems) : Value::object();
  };

  for (std::string_view owner : BASE_CARD_OWNERS) {
    s.base_cards_by_owner[std::string(owner)] = parse("base_cards_" + std::string(owner) + ".json");
  }
  for (std::string_view owner : CARD_PATCH_OWNERS) {
    s.card_patches_by_owner[std::string(owner)] = parse("rework_" + std::string(owner) + ".json");
  }
  s.merchant_card_rules = parse("rework_merchant.json");
  s.base_characters = parse("characters.json");
  s.base_character_buffs = parse("buffs.json");

  const Value routes = parse("routes.json");
  s.priest_archetypes = section(routes, "routes.json", "PRIEST_ARCHETYPES", s.problems);
  s.swordsman_archetypes = section(routes, "routes.json", "SWORDSMAN_ARCHETYPES", s.problems);
  s.merchant_archetypes = section(routes, "routes.json", "MERCHANT_ARCHETYPES", s.problems);
  s.talent_archetypes = section(routes, "routes.json", "TALENT_ARCHETYPES", s.problems);

  const Value lists = parse("character_cards.json");
  s.base_character_cards = section(lists, "character_cards.json", "BASE_CHARACTER_CARDS", s.problems);
  s.base_character_starter_cards =
      section(lists, "character_cards.json", "BASE_CHARACTER_STARTER_CARDS", s.problems);

  s.expansion_character_ids = NewCharacterData::CHARACTER_IDS();
  s.expansion_characters = NewCharacterData::CHARACTERS();
  s.expansion_talents = NewCharacterData::TALENTS();
  s.expansion_cards = NewCharacterData::CARDS();
  s.expansion_character_cards = NewCharacterData::CHARACTER_CARDS();
  s.expansion_character_starter_cards = NewCharacterData::CHARACTER_STARTER_CARDS();
  s.route_for_talent = &NewCharacterData::route_for_talent;
  s.starter_cards_for_route = &NewCharacterData::starter_cards_for_route;
  return s;
}

const CatalogueSources& default_catalogue_sources() {
  static const CatalogueSources sources = load_catalogue_sources(embedded_data_files());
  return sources;
}

}  // namespace qv
