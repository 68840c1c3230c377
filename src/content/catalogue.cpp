/*
 * Turns embedded JSON texts and the expansion's tables into one catalogue of game content, in two
 * stages. load_catalogue_sources parses the files by name and gathers the results, together with
 * the problems found, in a CatalogueSources. build_catalogue then merges those sources into tables
 * and leaves the sources unchanged. Order decides which row wins: base rows go in first, expansion
 * rows replace or follow them, and the card rework runs on the merged cards. A file that fails to
 * parse, or whose root is not an object, is logged, recorded and read as an empty object, so
 * loading goes on.
 */
#include "content/catalogue.h"

#include <unordered_map>
#include <unordered_set>

#include "content/archetype_rework_data.h"
#include "content/enemy_tables.h"
#include "content/event_texts.h"
#include "content/relic_tables.h"
#include "core/log.h"
#include "expansion/new_character_data.h"

namespace qv {

namespace embedded {
// A const at namespace scope has internal linkage unless declared extern, so these declarations
// are what let the definitions live in another source file. A new data file needs its declaration
// here and its entry in embedded_data_files.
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
extern const std::string_view enemies_normal_0_json;
extern const std::string_view enemies_normal_1_json;
extern const std::string_view enemies_normal_2_json;
extern const std::string_view enemies_elite_0_json;
extern const std::string_view enemies_elite_1_json;
extern const std::string_view enemies_elite_2_json;
extern const std::string_view enemies_boss_0_json;
extern const std::string_view enemies_boss_1_json;
extern const std::string_view enemies_boss_2_json;
extern const std::string_view enemy_pools_json;
extern const std::string_view relics_json;
extern const std::string_view event_titles_json;
extern const std::string_view event_texts_json;
}  // namespace embedded

namespace {

// Each `extra` row, in its order, replaces the row of that id in place or is appended.
void merge_into(Table<Value>& result, const Table<Value>& extra) {
  for (const auto& [id, row] : extra) result.put(id, row);
}

// Returns a reference, never a copy: either into `object`, which must outlive the use, or to one
// shared empty object when the key is absent or `object` is not an object. Callers can therefore
// loop over the result without a null test.
const Value& member(const Value& object, std::string_view key) {
  static const Value empty = Value::object();
  if (!object.is_object()) return empty;
  auto it = object.find(key);
  return it == object.end() ? empty : *it;
}

// Builds the parsed value as the text is read, like the library's own DOM parser, and reports every
// key an object holds twice (the later value stands, at the first one's place). Inserting a key already
// searches the object, so the check costs nothing extra.
class TableBuilder {
 public:
  using number_integer_t = Value::number_integer_t;
  using number_unsigned_t = Value::number_unsigned_t;
  using number_float_t = Value::number_float_t;
  using string_t = Value::string_t;
  using binary_t = Value::binary_t;

  // Keeps a view of the file name and a reference to the problem list, so both must outlive the
  // builder.
  TableBuilder(std::string_view file, std::vector<LoadProblem>& problems)
      : file_(file), problems_(problems) {}

  // Each value event ends in put or open, which store it at the current position. Returning true
  // tells the parser to go on, and false stops it.
  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(number_integer_t v) { return put(v); }
  bool number_unsigned(number_unsigned_t v) { return put(v); }
  bool number_float(number_float_t v, const string_t&) { return put(v); }
  // The parser hands over its string by mutable reference, so the text can be moved into the value
  // instead of copied.
  bool string(string_t& v) { return put(std::move(v)); }
  bool binary(binary_t& v) { return put(Value::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(Value::object()); }
  bool start_array(std::size_t) { return open(Value::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  // Reserves the slot for the value that comes next, with null until it arrives. On a repeated key
  // emplace returns the existing entry, so the slot points at the old value and the next event
  // overwrites it whole: {"a": {"x": 1}, "a": {"y": 2}} ends as {"a": {"y": 2}}, not as a mix of
  // the two.
  bool key(string_t& k) {
    auto& object = frames_.back().value->get_ref<Value::object_t&>();
    auto [it, inserted] = object.emplace(std::move(k), nullptr);
    if (!inserted) {
      std::string message = "duplicate key \"" + it->first + "\" in " + path();
      log_error("Data file {}: {}", file_, message);
      problems_.push_back({std::string(file_), std::move(message)});
    }
    // Both pointers refer to the entry inside the open object. They are used for the very next
    // value, before another key can be added and move the entries.
    slot_ = &it->second;
    slot_key_ = &it->first;
    return true;
  }

  // Keeps the library's message for parse_table_text to report, and ends the parse without
  // throwing.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    error_ = std::string("does not parse: ") + ex.what();
    return false;
  }

  // Complete only after a successful parse; after a stop it holds whatever had been built so far.
  // The reference is mutable so that the caller can move the value out.
  Value& result() { return root_; }
  // Why the parse stopped: "does not parse: ...", or the nesting bound.
  const std::string& error() const { return error_; }

 private:
  // One container that has been opened and not yet closed. The frames form a stack from the root
  // to the innermost container, and the last one receives the next value.
  struct Frame {
    Value* value;
    const std::string* key;  // the key it stands under in its parent object, or nullptr
  };

  // Stores a value where the text is: the root, the slot of the last key, or the end of an array.
  // Parents change only after their children close, so the pointers on the stack stay valid.
  Value* place(Value&& v) {
    // With no open container the value is the root itself, which may be a scalar; parse_table_text
    // rejects a root that is not an object.
    if (frames_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Value* parent = frames_.back().value;
    if (parent->is_array()) {
      auto& array = parent->get_ref<Value::array_t&>();
      array.push_back(std::move(v));
      // The address holds until the next push_back, which may move the elements. In [[1], [2]] the
      // frame of the first inner array is popped before the second is added, so no frame is left
      // pointing at a moved element.
      return &array.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  bool put(Value&& v) {
    place(std::move(v));
    return true;
  }
  bool open(Value&& container) {
    // Tested before the container is stored, so exactly MAX_DATA_DEPTH containers may be open at
    // once, the root included. The path in the message names the parent, since the refused
    // container has no frame yet.
    if (frames_.size() >= MAX_DATA_DEPTH) {
      // Stop before the value grows deeper: the copies the catalogue makes of it recurse per level.
      error_ = "is nested deeper than " + std::to_string(MAX_DATA_DEPTH) + " levels, at " + path();
      return false;
    }
    // slot_key_ belongs to this container only if the parent is an object. Inside an array it
    // would still be the last key read, so elements get nullptr and show as "[]" in a path.
    const std::string* key = !frames_.empty() && frames_.back().value->is_object() ? slot_key_ : nullptr;
    // place runs while the argument is being built, before the push, so frames_.back() is still
    // the parent that must receive the container.
    frames_.push_back({place(std::move(container)), key});
    return true;
  }
  bool close() {
    frames_.pop_back();
    return true;
  }

  // The path of the object being filled: "/" for the table itself, "/strike" for a row.
  std::string path() const {
    // Starts at 1 because the root has no key. An object inside the list "effects" of the row
    // "strike" gives "/strike/effects/[]".
    std::string out;
    for (size_t i = 1; i < frames_.size(); ++i) {
      out += '/';
      out += frames_[i].key ? *frames_[i].key : "[]";
    }
    return out.empty() ? "/" : out;
  }

  // root_ owns the whole value under construction, while frames_, slot_ and slot_key_ hold plain
  // pointers into it. Copying or moving a builder in the middle of a parse would leave them
  // pointing into the old one.
  std::string_view file_;
  std::vector<LoadProblem>& problems_;
  Value root_;
  std::vector<Frame> frames_;
  Value* slot_ = nullptr;
  const std::string* slot_key_ = nullptr;
  std::string error_;
};

// A section of a file that holds several tables; a section of the wrong type is a problem.
Value section(Value& file_value, std::string_view file, std::string_view key,
              std::vector<LoadProblem>& problems) {
  // A missing section is no problem here and reads as an empty object; only one of the wrong type
  // is reported.
  auto it = file_value.find(key);
  if (it == file_value.end()) return Value::object();
  if (!it->is_object()) {
    std::string message = std::string(key) + " is not an object";
    log_error("Data file {}: {}", file, message);
    problems.push_back({std::string(file), std::move(message)});
    return Value::object();
  }
  // Moves the section out of the parsed file to avoid copying it, so each section can be taken
  // once.
  return std::move(*it);
}

}  // namespace

// Merges the top level only: a key in both inputs takes the whole value from `extra`. Merging
// {"a": {"x": 1}} with {"a": {"y": 2}} gives {"a": {"y": 2}}. An input that is not an object
// counts as empty.
Value _merge_dictionaries(const Value& base, const Value& extra) {
  Value result = base.is_object() ? base : Value::object();
  if (extra.is_object()) {
    for (const auto& [key, value] : extra.items()) result[key] = value;
  }
  return result;
}

// The same rule for tables, working on a copy so that both inputs stay as they were.
Table<Value> _merge_dictionaries(const Table<Value>& base, const Table<Value>& extra) {
  Table<Value> result = base;
  merge_into(result, extra);
  return result;
}

// Puts the rows in the object's own iteration order; anything but an object gives an empty table.
Table<Value> table_from_object(const Value& object) {
  Table<Value> table;
  if (!object.is_object()) return table;
  for (const auto& [id, row] : object.items()) table.put(id, row);
  return table;
}

// Fixes the order of the base cards: neutral rows first, then each owner's, with the cards named
// in its character list ahead of the rest. With rows a, b, c and the list c, a, c, x, the owner's
// cards come out as c, a, b. An id held by two owners keeps one row, the later owner's.
Table<Value> base_cards(const CatalogueSources& sources) {
  Table<Value> out;
  for (const auto& [id, row] : member(sources.base_cards_by_owner, "neutral").items()) out.put(id, row);
  for (std::string_view owner : BASE_CARD_OWNERS) {
    if (owner == "neutral") continue;
    const Value& rows = member(sources.base_cards_by_owner, owner);
    if (!rows.is_object() || rows.empty()) continue;
    // The views and pointers borrow from the keys and rows inside `sources`, which is const and
    // outlives this function, so no row is copied just to be looked up.
    std::unordered_map<std::string_view, const Value*> by_id;
    for (const auto& [id, row] : rows.items()) by_id.emplace(id, &row);
    std::unordered_set<std::string_view> placed;
    const Value& list = member(sources.base_character_cards, owner);
    if (list.is_array()) {
      for (const Value& id : list) {
        if (!id.is_string()) continue;
        auto it = by_id.find(id.get_ref<const std::string&>());
        // Skips an id that has no row under this owner and an id listed twice. The insert both
        // tests and records the id, so the loop below knows which rows are already in place.
        if (it == by_id.end() || !placed.insert(it->first).second) continue;
        out.put(std::string(it->first), *it->second);
      }
    }
    // Rows that the character list does not name are still kept, after the listed ones and in file
    // order.
    for (const auto& [id, row] : rows.items()) {
      if (!placed.count(id)) out.put(id, row);
    }
  }
  return out;
}

// Flattens the patches of all owners into one object keyed by card id. If two owners patch the
// same id, the later one in CARD_PATCH_OWNERS replaces the earlier patch whole; their fields are
// not combined.
Value card_patches(const CatalogueSources& sources) {
  Value out = Value::object();
  for (std::string_view owner : CARD_PATCH_OWNERS) {
    const Value& rows = member(sources.card_patches_by_owner, owner);
    if (!rows.is_object()) continue;
    for (const auto& [id, row] : rows.items()) out[id] = row;
  }
  return out;
}

// Base tables are filled before the expansion is merged over them, so an expansion row with a base
// id takes over that row. This replaces whole rows: a character's card list from the expansion is
// not joined to the base list.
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
  // Must come after the expansion merge, because the pass works on the table as it stands and
  // would otherwise never see the expansion's rows.
  ArchetypeReworkData::apply_in_place(cat.cards, rework);

  cat.character_starter_cards = table_from_object(sources.base_character_starter_cards);
  merge_into(cat.character_starter_cards, sources.expansion_character_starter_cards);

  cat.character_cards = table_from_object(sources.base_character_cards);
  merge_into(cat.character_cards, sources.expansion_character_cards);

  cat.priest_archetypes = table_from_object(sources.priest_archetypes);
  cat.swordsman_archetypes = table_from_object(sources.swordsman_archetypes);
  cat.merchant_archetypes = table_from_object(sources.merchant_archetypes);
  cat.talent_archetypes = table_from_object(sources.talent_archetypes);

  build_enemy_tables(sources, cat);
  build_relic_tables(sources, cat);
  build_event_texts(sources, cat);

  cat.expansion_character_ids = sources.expansion_character_ids;
  cat.route_for_talent = sources.route_for_talent;
  cat.starter_cards_for_route = sources.starter_cards_for_route;
  return cat;
}

// The names are what load_catalogue_sources searches for, and a name that does not match makes
// that table load empty without a recorded problem. The list is built once, on the first call.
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
      {"enemies_normal_0.json", embedded::enemies_normal_0_json},
      {"enemies_normal_1.json", embedded::enemies_normal_1_json},
      {"enemies_normal_2.json", embedded::enemies_normal_2_json},
      {"enemies_elite_0.json", embedded::enemies_elite_0_json},
      {"enemies_elite_1.json", embedded::enemies_elite_1_json},
      {"enemies_elite_2.json", embedded::enemies_elite_2_json},
      {"enemies_boss_0.json", embedded::enemies_boss_0_json},
      {"enemies_boss_1.json", embedded::enemies_boss_1_json},
      {"enemies_boss_2.json", embedded::enemies_boss_2_json},
      {"enemy_pools.json", embedded::enemy_pools_json},
      {"relics.json", embedded::relics_json},
      {"event_titles.json", embedded::event_titles_json},
      {"event_texts.json", embedded::event_texts_json},
  };
  return files;
}

// Returns an object in every case. Duplicate keys are recorded but do not fail the file, whereas a
// syntax error, excessive nesting or a root of another type yields an empty object and a problem
// entry.
Value parse_table_text(std::string_view file, std::string_view text, std::vector<LoadProblem>& problems) {
  const size_t before = problems.size();
  TableBuilder builder(file, problems);
  if (!Value::sax_parse(text.begin(), text.end(), &builder)) {
    // Cuts the list back to its length at entry, so problems of files parsed earlier stay. The
    // duplicates have already been logged by then; only their entries go.
    problems.resize(before);  // duplicates found before the fault are moot
    std::string message = builder.error().empty() ? "does not parse" : builder.error();
    log_error("Data file {}: {}", file, message);
    problems.push_back({std::string(file), std::move(message)});
    return Value::object();
  }
  if (!builder.result().is_object()) {
    log_error("Data file {}: is not an object", file);
    problems.push_back({std::string(file), "is not an object"});
    return Value::object();
  }
  return std::move(builder.result());
}

// Takes the files as a parameter, so a caller can load another set than the embedded one. Problems
// are listed in the order the files are parsed here, not in the order of `files`.
CatalogueSources load_catalogue_sources(const std::vector<DataFile>& files) {
  CatalogueSources s;
  auto text_of = [&](std::string_view name) -> const DataFile* {
    // If two entries share a name, the first one is used.
    for (const DataFile& f : files) {
      if (f.name == name) return &f;
    }
    return nullptr;
  };
  // Captures `s` by reference so that every parse adds to the same problem list, including those
  // made by the enemy, relic and event loaders that receive this function below.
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

  // Kept in a local variable because section moves its parts out; what remains of the file is
  // dropped at the end of the function.
  Value routes = parse("routes.json");
  s.priest_archetypes = section(routes, "routes.json", "PRIEST_ARCHETYPES", s.problems);
  s.swordsman_archetypes = section(routes, "routes.json", "SWORDSMAN_ARCHETYPES", s.problems);
  s.merchant_archetypes = section(routes, "routes.json", "MERCHANT_ARCHETYPES", s.problems);
  s.talent_archetypes = section(routes, "routes.json", "TALENT_ARCHETYPES", s.problems);

  Value lists = parse("character_cards.json");
  s.base_character_cards = section(lists, "character_cards.json", "BASE_CHARACTER_CARDS", s.problems);
  s.base_character_starter_cards =
      section(lists, "character_cards.json", "BASE_CHARACTER_STARTER_CARDS", s.problems);

  load_enemy_sources(parse, s);
  load_relic_sources(parse, s);
  load_event_text_sources(parse, s);

  s.expansion_character_ids = NewCharacterData::CHARACTER_IDS();
  s.expansion_characters = NewCharacterData::CHARACTERS();
  s.expansion_talents = NewCharacterData::TALENTS();
  s.expansion_cards = NewCharacterData::CARDS();
  s.expansion_character_cards = NewCharacterData::CHARACTER_CARDS();
  s.expansion_character_starter_cards = NewCharacterData::CHARACTER_STARTER_CARDS();
  // These two are function addresses rather than tables; build_catalogue passes them on, so a
  // catalogue calls the expansion's code for route questions.
  s.route_for_talent = &NewCharacterData::route_for_talent;
  s.starter_cards_for_route = &NewCharacterData::starter_cards_for_route;
  return s;
}

// Parses the embedded files once, on the first call, and returns the same object from then on. The
// language makes this initialisation safe when several threads call at once, and the problems
// found stay readable in the result.
const CatalogueSources& default_catalogue_sources() {
  static const CatalogueSources sources = load_catalogue_sources(embedded_data_files());
  return sources;
}

}  // namespace qv
