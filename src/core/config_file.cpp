#include "core/config_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <limits>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <toml++/toml.h>

#include "core/files.h"
#include "core/toml_scan.h"
#include "core/utf8.h"

namespace qv {

namespace {

constexpr std::string_view PAIR_TAG = "@pair";
constexpr std::string_view NULL_TAG = "@null";

std::string escape_key(std::string_view k) {
  return !k.empty() && k[0] == '@' ? "@" + std::string(k) : std::string(k);
}

std::string unescape_key(std::string_view k) {
  return k.size() >= 2 && k[0] == '@' && k[1] == '@' ? std::string(k.substr(1)) : std::string(k);
}

// ---- reading ---------------------------------------------------------------------------------

// Fills a dictionary in order with a hash index beside it: the ordered record's own lookup is a scan,
// so inserting n keys through it costs n². A key set again keeps its place and takes the later value,
// as the record's own operator[] does (toml++ has refused duplicates already; what is left are an
// "@x" and an "@@x", which both read back as "@x", and a [""] header repeating a loose key).
class ObjectBuilder {
 public:
  explicit ObjectBuilder(size_t expected = 0) { object_.reserve(expected); }

  void set(std::string key, Value v) {
    auto [it, inserted] = index_.try_emplace(key, object_.size());
    if (inserted)
      object_.emplace_back(std::move(key), std::move(v));
    else
      (object_.begin() + std::ptrdiff_t(it->second))->second = std::move(v);
  }
  bool contains(const std::string& key) const { return index_.count(key) != 0; }
  bool empty() const { return object_.empty(); }
  const Value::object_t& entries() const { return object_; }
  Value take() {
    Value out = Value::object();
    out.get_ref<Value::object_t&>() = std::move(object_);
    return out;
  }

 private:
  Value::object_t object_;
  std::unordered_map<std::string, size_t> index_;
};

// Table entries in the order they stand in the text (toml++ keeps its tables sorted by key).
std::vector<std::pair<std::string_view, const toml::node*>> entries_in_file_order(const toml::table& t) {
  std::vector<std::pair<std::string_view, const toml::node*>> out;
  out.reserve(t.size());
  for (auto&& [k, v] : t) out.emplace_back(k.str(), &v);
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    const auto& pa = a.second->source().begin;
    const auto& pb = b.second->source().begin;
    return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
  });
  return out;
}

// False when nested too deep.
// `depth` counts the arrays and dictionaries around and including n, as a Value would hold them:
// a tag's own table and array do not count, so what loads is exactly what set_value would take.
bool from_node(const toml::node& n, int depth, Value& out) {
  switch (n.type()) {
    case toml::node_type::string:
      out = n.as_string()->get();
      return true;
    case toml::node_type::integer:
      out = int64_t(n.as_integer()->get());
      return true;
    case toml::node_type::floating_point:
      out = n.as_floating_point()->get();
      return true;
    case toml::node_type::boolean:
      out = n.as_boolean()->get();
      return true;
    case toml::node_type::date:
    case toml::node_type::time:
    case toml::node_type::date_time: {
      // The game writes none; a hand-edited file keeps the text.
      std::ostringstream os;
      if (auto d = n.as_date()) os << d->get();
      if (auto t = n.as_time()) os << t->get();
      if (auto dt = n.as_date_time()) os << dt->get();
      out = os.str();
      return true;
    }
    case toml::node_type::array: {
      if (depth > ConfigFile::MAX_DEPTH) return false;
      const toml::array& a = *n.as_array();
      Value::array_t items;
      items.reserve(a.size());
      for (const toml::node& e : a) {
        Value v;
        if (!from_node(e, depth + 1, v)) return false;
        items.push_back(std::move(v));
      }
      out = Value::array();
      out.get_ref<Value::array_t&>() = std::move(items);
      return true;
    }
    case toml::node_type::table: {
      const toml::table& t = *n.as_table();
      if (t.size() == 1) {
        auto first = t.begin();  // its entry refers into the iterator, so keep it alive
        auto&& [k, v] = *first;
        if (k.str() == PAIR_TAG) {
          const toml::array* a = v.as_array();
          if (a && a->size() == 2 && (*a)[0].is_integer() && (*a)[1].is_integer()) {
            out = int_pair_value((*a)[0].as_integer()->get(), (*a)[1].as_integer()->get());
            return true;
          }
        } else if (k.str() == NULL_TAG && v.is_boolean() && v.as_boolean()->get()) {
          out = nullptr;
          return true;
        }
      }
      if (depth > ConfigFile::MAX_DEPTH) return false;
      ObjectBuilder object(t.size());
      for (auto [k, v] : entries_in_file_order(t)) {
        Value child;
        if (!from_node(*v, depth + 1, child)) return false;
        object.set(unescape_key(k), std::move(child));
      }
      out = object.take();
      return true;
    }
    default:
      out = nullptr;
      return true;
  }
}

// ---- writing ---------------------------------------------------------------------------------
//
// The writer never produces a text that would not load: strings are checked for UTF-8 and escaped
// as they are written, nesting is bounded as it is on loading, keys are bare only when ASCII letters,
// digits, '_' and '-', and the counts and size that loading bounds are kept here too. Nothing else
// in a written text can fail to parse, so the text is not parsed again.

bool is_bare_key(std::string_view k) {
  return !k.empty() && std::all_of(k.begin(), k.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

constexpr std::string_view CONTROL_ESCAPES[0x20] = {
    "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
    "\\b",     "\\t",     "\\n",     "\\u000B", "\\f",     "\\r",     "\\u000E", "\\u000F",
    "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
    "\\u0018", "\\u0019", "\\u001A", "\\u001B", "\\u001C", "\\u001D", "\\u001E", "\\u001F",
};

class TomlWriter {
 public:
  explicit TomlWriter(size_t values = 0) : values_(values) {}

  std::string out;

  // A TOML basic string, escaped as toml++ escapes one (so files keep the text they always had):
  // control characters, '"', '\\', DEL and the line separators U+0085, U+2028 and U+2029. False for
  // text that is not UTF-8.
  bool string(std::string_view s) {
    if (!utf8_valid(s)) return false;
    out += '"';
    size_t plain = 0;  // start of the run not yet copied
    for (size_t i = 0; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      std::string_view escape;
      size_t length = 1;
      if (c < 0x20) {
        escape = CONTROL_ESCAPES[c];
      } else if (c == '"') {
        escape = "\\\"";
      } else if (c == '\\') {
        escape = "\\\\";
      } else if (c == 0x7F) {
        escape = "\\u007F";
      } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x85) {
        escape = "\\u0085";
        length = 2;
      } else if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                 (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xA8) {
        escape = static_cast<unsigned char>(s[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
        length = 3;
      } else {
        continue;
      }
      out.append(s.substr(plain, i - plain));
      out += escape;
      i += length - 1;
      plain = i + 1;
    }
    out.append(s.substr(plain));
    out += '"';
    return true;
  }

  // Every key part counts against MAX_VALUES, as loading counts it.
  bool key(std::string_view k) {
    if (!counted()) return false;
    if (is_bare_key(k)) {
      out += k;
      return true;
    }
    return string(k);
  }

  void floating(double d) {
    // The shortest text that reads back as the same double (toml++ would write 17 digits).
    const size_t from = out.size();
    fmt::format_to(std::back_inserter(out), "{}", d);
    if (std::string_view(out).substr(from).find_first_of(".eEn") == std::string_view::npos) out += ".0";
  }

  void integer(int64_t n) { fmt::format_to(std::back_inserter(out), "{}", n); }

  // `depth` counts the arrays and dictionaries around and including v.
  bool value(const Value& v, int depth) {
    if (v.is_structured() && depth > ConfigFile::MAX_DEPTH) return false;
    switch (v.type()) {
      case Value::value_t::null:
        out += "{ ";
        if (!key("@null")) return false;
        out += " = true }";
        return true;
      case Value::value_t::boolean:
        out += v.get<bool>() ? "true" : "false";
        return true;
      case Value::value_t::number_integer:
        integer(v.get<int64_t>());
        return true;
      case Value::value_t::number_unsigned: {
        const uint64_t u = v.get<uint64_t>();
        if (u <= uint64_t(std::numeric_limits<int64_t>::max()))
          integer(int64_t(u));
        else
          floating(double(u));
        return true;
      }
      case Value::value_t::number_float:
        floating(v.get<double>());
        return true;
      case Value::value_t::string:
        return string(v.get_ref<const std::string&>());
      case Value::value_t::binary: {
        auto pair = as_int_pair(v);
        if (!pair) return false;
        out += "{ ";
        if (!key("@pair") || !counted() || !counted()) return false;
        fmt::format_to(std::back_inserter(out), " = [{}, {}] }}", pair->x, pair->y);
        return true;
      }
      case Value::value_t::array: {
        out += '[';
        bool first = true;
        // The containers themselves: the value's own iterators cost more than the writing.
        for (const Value& e : v.get_ref<const Value::array_t&>()) {
          if (!first) out += ", ";
          first = false;
          if (!counted() || !value(e, depth + 1)) return false;
        }
        out += ']';
        return true;
      }
      case Value::value_t::object: {
        if (v.empty()) {
          out += "{}";
          return true;
        }
        out += "{ ";
        bool first = true;
        for (const auto& [k, e] : v.get_ref<const Value::object_t&>()) {
          if (!first) out += ", ";
          first = false;
          if (!escaped_key(k)) return false;
          out += " = ";
          if (!value(e, depth + 1)) return false;
        }
        out += " }";
        return true;
      }
      default:
        return false;
    }
  }

  bool section_body(const Value& section) {
    for (const auto& [k, e] : section.get_ref<const Value::object_t&>()) {
      if (!escaped_key(k)) return false;
      out += " = ";
      if (!value(e, 1)) return false;
      out += '\n';
    }
    return true;
  }

  // Loading refuses more than these; a store holding more is not written.
  bool within_limits() const { return out.size() <= ConfigFile::MAX_FILE_BYTES; }
  size_t values() const { return values_; }

  // A key of a dictionary or section, with the '@' escape.
  bool escaped_key(std::string_view k) {
    if (!k.empty() && k[0] == '@') {
      std::string escaped = "@";
      escaped += k;
      return key(escaped);
    }
    return key(k);
  }

 private:
  bool counted() { return ++values_ <= ConfigFile::MAX_VALUES; }

  size_t values_ = 0;
};

// ---- storing ---------------------------------------------------------------------------------

// The value as the store keeps it, or false when it cannot be kept.
bool normalize(Value& v, int depth) {
  if (v.is_structured() && depth > ConfigFile::MAX_DEPTH) return false;
  switch (v.type()) {
    case Value::value_t::number_unsigned: {
      uint64_t u = v.get<uint64_t>();
      if (u <= uint64_t(std::numeric_limits<int64_t>::max()))
        v = int64_t(u);
      else
        v = double(u);
      return true;
    }
    case Value::value_t::binary:
      return is_int_pair(v);
    case Value::value_t::discarded:
      return false;
    case Value::value_t::array:
      for (Value& e : v.get_ref<Value::array_t&>())
        if (!normalize(e, depth + 1)) return false;
      return true;
    case Value::value_t::object:
      for (auto& entry : v.get_ref<Value::object_t&>())
        if (!normalize(entry.second, depth + 1)) return false;
      return true;
    default:
      return true;
  }
}

bool only_white_space(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

void ConfigFile::clear() {
  data_ = Value::object();
}

bool ConfigFile::load(const std::string& path) {
  clear();
  if (!file_exists(path)) {
    std::error_code ec;
    bool something =
        std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(path), ec));
    status_ = something ? ConfigLoadStatus::unreadable : ConfigLoadStatus::missing;
    error_ = something ? "not a regular file: " + path : "no such file: " + path;
    return false;
  }
  auto bytes = read_file(path, MAX_FILE_BYTES);
  if (!bytes) {
    status_ = ConfigLoadStatus::unreadable;
    error_ = "cannot read (or larger than the limit): " + path;
    return false;
  }
  return parse(*bytes, path);
}

bool ConfigFile::parse(std::string_view text, std::string_view source_name) {
  clear();
  status_ = ConfigLoadStatus::ok;
  error_.clear();
  auto fail = [&](ConfigLoadStatus status, std::string why) {
    clear();
    status_ = status;
    error_ = std::move(why);
    return false;
  };
  if (text.size() > MAX_FILE_BYTES) return fail(ConfigLoadStatus::unreadable, "file too large");
  if (only_white_space(text)) return fail(ConfigLoadStatus::empty, "empty file");
  switch (scan_toml_text(text, {MAX_TEXT_DEPTH, MAX_VALUES})) {
    case TomlScan::ok:
      break;
    case TomlScan::refused:
      return fail(ConfigLoadStatus::parse_error,
                  "not TOML (a character out of place, or an unclosed string)");
    case TomlScan::too_deep:
      return fail(ConfigLoadStatus::unsupported,
                  fmt::format("tables and arrays nested deeper than {}", MAX_TEXT_DEPTH));
    case TomlScan::too_large:
      return fail(ConfigLoadStatus::unsupported, fmt::format("more than {} values", MAX_VALUES));
  }
  try {
    toml::table root;
#if TOML_EXCEPTIONS
    try {
      root = toml::parse(text, source_name);
    } catch (const toml::parse_error& e) {
      return fail(ConfigLoadStatus::parse_error, fmt::format("{} (line {}, column {})", e.description(),
                                                             e.source().begin.line, e.source().begin.column));
    }
#else
    toml::parse_result result = toml::parse(text, source_name);
    if (!result) {
      const auto& e = result.error();
      return fail(ConfigLoadStatus::parse_error, fmt::format("{} (line {}, column {})", e.description(),
                                                             e.source().begin.line, e.source().begin.column));
    }
    root = std::move(result).table();
#endif
    ObjectBuilder loose;  // keys before the first header: section ""
    ObjectBuilder sections;
    for (auto [k, v] : entries_in_file_order(root)) {
      const toml::table* t = v->as_table();
      if (t && !t->is_inline()) {
        ObjectBuilder section(t->size());
        for (auto [sk, sv] : entries_in_file_order(*t)) {
          Value child;
          if (!from_node(*sv, 1, child)) return fail(ConfigLoadStatus::unsupported, "values nested too deep");
          section.set(unescape_key(sk), std::move(child));
        }
        sections.set(std::string(k), section.take());
      } else {
        Value child;
        if (!from_node(*v, 1, child)) return fail(ConfigLoadStatus::unsupported, "values nested too deep");
        loose.set(unescape_key(k), std::move(child));
      }
    }
    // A hand-written [""] header is the loose section too; its keys join those before any header.
    Value rest = sections.take();
    if (auto it = rest.find(""); it != rest.end()) {
      for (auto& [key, value] : it->get_ref<Value::object_t&>())
        if (!loose.contains(key)) loose.set(key, std::move(value));
      rest.erase(it);
    }
    auto& out = data_.get_ref<Value::object_t&>();
    if (!loose.empty()) out.emplace_back("", loose.take());
    // Section names are the root table's keys, so they are unique: no search needed.
    for (auto& [name, section] : rest.get_ref<Value::object_t&>()) {
      // An empty [header] holds nothing to keep.
      if (!section.empty()) out.emplace_back(name, std::move(section));
    }
    return true;
  } catch (const std::exception& e) {
    return fail(ConfigLoadStatus::parse_error, e.what());
  } catch (...) {
    return fail(ConfigLoadStatus::parse_error, "unreadable file");
  }
}

std::optional<std::string> ConfigFile::to_toml() const {
  try {
    TomlWriter w;
    if (auto it = data_.find(""); it != data_.end()) {
      // Loose keys stand before the first header, in the root table, unless one of them shares its
      // name with a section (a file with a [""] header can hold both): then they go under [""].
      std::unordered_set<std::string_view> names;
      for (auto s = data_.begin(); s != data_.end(); ++s) names.insert(s.key());
      bool clash = false;
      for (auto k = it->begin(); k != it->end() && !clash; ++k) {
        const std::string written = escape_key(k.key());
        clash = !written.empty() && names.count(written);
      }
      if (clash) {
        w.out += '[';
        if (!w.key("")) return std::nullopt;
        w.out += "]\n";
      }
      if (!w.section_body(*it)) return std::nullopt;
    }
    for (auto it = data_.begin(); it != data_.end(); ++it) {
      if (it.key().empty()) continue;
      if (!w.out.empty()) w.out += '\n';
      w.out += '[';
      if (!w.key(it.key())) return std::nullopt;
      w.out += "]\n";
      if (!w.section_body(it.value())) return std::nullopt;
    }
    if (!w.within_limits()) return std::nullopt;
    return std::move(w.out);
  } catch (...) {
    return std::nullopt;
  }
}

bool ConfigFile::write_value_text(std::string& out, const Value& value, int depth, size_t& values) {
  TomlWriter w(values);
  w.out = std::move(out);
  bool ok = false;
  try {
    ok = w.value(value, depth);
  } catch (...) {
    ok = false;
  }
  out = std::move(w.out);
  values = w.values();
  return ok;
}

bool ConfigFile::write_key_text(std::string& out, std::string_view key, size_t& values) {
  TomlWriter w(values);
  w.out = std::move(out);
  const bool ok = w.escaped_key(key);
  out = std::move(w.out);
  values = w.values();
  return ok;
}

bool ConfigFile::save(const std::string& path) const {
  auto text = to_toml();
  if (!text) return false;
  // An empty file reads as a failed load; a store with nothing in it must still load back.
  if (text->empty()) *text = "# nothing stored\n";
  return write_file_atomic(path, *text);
}

Value ConfigFile::get_value(std::string_view section, std::string_view key, const Value& def) const {
  auto s = data_.find(section);
  if (s == data_.end()) return def;
  auto k = s->find(key);
  return k == s->end() ? def : *k;
}

bool ConfigFile::set_value(std::string_view section, std::string_view key, const Value& value) {
  if (value.is_null()) {
    erase_section_key(section, key);
    return true;
  }
  return set_value(section, key, Value(value));
}

bool ConfigFile::set_value(std::string_view section, std::string_view key, Value&& value) {
  if (value.is_null()) {
    erase_section_key(section, key);
    return true;
  }
  if (!normalize(value, 1)) return false;
  data_[std::string(section)][std::string(key)] = std::move(value);
  return true;
}

bool ConfigFile::has_section(std::string_view section) const {
  return data_.contains(section);
}

bool ConfigFile::has_section_key(std::string_view section, std::string_view key) const {
  auto s = data_.find(section);
  return s != data_.end() && s->contains(key);
}

void ConfigFile::erase_section(std::string_view section) {
  auto s = data_.find(section);
  if (s != data_.end()) data_.erase(s);
}

void ConfigFile::erase_section_key(std::string_view section, std::string_view key) {
  auto s = data_.find(section);
  if (s == data_.end()) return;
  auto k = s->find(key);
  if (k != s->end()) s->erase(k);
  if (s->empty()) data_.erase(s);
}

std::vector<std::string> ConfigFile::get_sections() const {
  std::vector<std::string> out;
  for (auto it = data_.begin(); it != data_.end(); ++it) out.push_back(it.key());
  return out;
}

std::vector<std::string> ConfigFile::get_section_keys(std::string_view section) const {
  std::vector<std::string> out;
  auto s = data_.find(section);
  if (s == data_.end()) return out;
  for (auto it = s->begin(); it != s->end(); ++it) out.push_back(it.key());
  return out;
}

}  // namespace qv
