#pragma once
// The typed configuration-file store: sections of keys holding Values, kept as TOML.
//
// Types that read back as they were written: bool, 64-bit int (also beyond 2^53), float (1.0 stays
// a float), string (any UTF-8, Chinese included, keys too), arrays and dictionaries nested to any
// depth up to MAX_DEPTH, and integer pairs (int_pair_value). TOML has no null and no pair, so a
// value is tagged with a one-key inline table: a pair as { "@pair" = [x, y] }, a null inside an
// array or dictionary as { "@null" = true }. So that no dictionary of the game's can be taken for a
// tag, every key that starts with '@' is written with one more '@' and read back without it.
// A null set directly as a key's value erases the key instead (and an emptied section goes too).
//
// Order: sections and keys keep the order they were first set in (or the file's order after a
// load), and save() writes them in that order, so a file a player edits reads in the game's order.
// Strings are escaped as toml++ escapes them, floats written in their shortest form that reads back
// to the same double.
//
// Loading goes through a lexical check first (toml_scan.h) that keeps toml++ away from texts it
// mishandles and bounds their nesting and size; any file the game writes passes it. Whatever loads
// saves: a loaded store writes out as a file that loads back to the same values.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace qv {

enum class ConfigLoadStatus {
  ok,
  missing,      // no file there
  unreadable,   // not a regular file, unreadable, or larger than MAX_FILE_BYTES
  empty,        // zero bytes or only white space
  parse_error,  // not TOML (truncated, garbage, bad UTF-8)
  unsupported,  // TOML, but nested deeper than MAX_DEPTH (MAX_TEXT_DEPTH in the text) or holding more
                // than MAX_VALUES values
};

class ConfigFile {
 public:
  static constexpr size_t MAX_FILE_BYTES = size_t(16) << 20;
  static constexpr int MAX_DEPTH = 64;
  // Bounds on the text, checked before it is parsed, so that no file can overflow the stack or take
  // long to load. Tables and arrays around a value, counting header parts and dotted-key parts (a
  // file the game writes has a section and at most MAX_DEPTH levels inside it).
  static constexpr int MAX_TEXT_DEPTH = 2 * MAX_DEPTH;
  // Keys (each part of a dotted key or a header counts) and array elements in one file; the
  // game's own files hold a few thousand at most.
  static constexpr size_t MAX_VALUES = 200000;

  // Replaces the store with the file's contents. On any failure the store is left empty and
  // load_status()/last_error() tell why; never throws.
  bool load(const std::string& path);
  // The same from text already in memory.
  bool parse(std::string_view text, std::string_view source_name = "config");

  // Writes the whole store atomically (write_file_atomic); false leaves the old file untouched.
  // A store that could not be read back (a string that is not UTF-8, nesting beyond MAX_DEPTH, more
  // than MAX_VALUES values or MAX_FILE_BYTES of text) is not written: the writer checks each value
  // as it writes it, so every text it gives loads again. An empty store writes a file holding one comment,
  // which loads back as empty.
  bool save(const std::string& path) const;
  // The text save() writes, or nullopt when the store cannot be written.
  std::optional<std::string> to_toml() const;

  // Pieces of that text, for a writer that keeps the texts of values that did not change: a value as
  // it stands after "key = " (`depth`: the arrays and dictionaries around it in the file, plus one
  // when it is one itself), and a key of a section or dictionary. Each appends to `out` and adds
  // what loading counts of it to `values` (false beyond MAX_VALUES); false (with `out` partly
  // written) wherever save() would refuse the store. The caller keeps the whole text within
  // MAX_FILE_BYTES.
  static bool write_value_text(std::string& out, const Value& value, int depth, size_t& values);
  static bool write_key_text(std::string& out, std::string_view key, size_t& values);

  // The stored value, or `def` when the section or key is missing.
  Value get_value(std::string_view section, std::string_view key, const Value& def = Value()) const;
  // Stores a copy. Unsigned integers above INT64_MAX become floats. A null erases the key.
  // Returns false (storing nothing) for a value that cannot be kept: a binary other than a pair,
  // or nesting deeper than MAX_DEPTH.
  bool set_value(std::string_view section, std::string_view key, const Value& value);
  // The same, taking the value over instead of copying it.
  bool set_value(std::string_view section, std::string_view key, Value&& value);

  bool has_section(std::string_view section) const;
  bool has_section_key(std::string_view section, std::string_view key) const;
  void erase_section(std::string_view section);
  // Erases the key; the section goes too when it was the last.
  void erase_section_key(std::string_view section, std::string_view key);
  std::vector<std::string> get_sections() const;
  std::vector<std::string> get_section_keys(std::string_view section) const;

  void clear();
  bool empty() const { return data_.empty(); }
  // All sections as one dictionary of dictionaries, in order.
  const Value& data() const { return data_; }

  ConfigLoadStatus load_status() const { return status_; }
  // A readable reason for the last failed load ("" after a successful one).
  const std::string& last_error() const { return error_; }

 private:
  Value data_ = Value::object();
  ConfigLoadStatus status_ = ConfigLoadStatus::ok;
  std::string error_;
};

}  // namespace qv
