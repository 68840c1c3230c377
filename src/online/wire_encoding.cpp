/*
 * Translates between Value trees and the JSON texts sent between members, and reads single fields
 * out of received records. encode_wire_message first tries the direct writer, write_compact, and
 * falls back to the library's dump when a text is not valid UTF-8. decode_wire_message runs
 * WireReader and accepts objects alone. Integers too large for a double to hold exactly travel as
 * decimal text, and wire_int turns such text back into a number, so both sides depend on that
 * convention. The wire_ getters answer a missing or unsuitable field with the caller's default
 * instead of failing.
 */
#include "online/wire_encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// Returns a converted copy and descends into arrays and objects. 9007199254740993, which is 2^53 +
// 1, becomes the text "9007199254740993", because a reader that keeps numbers as doubles would
// round it. Smaller integers, reals, texts and the rest keep their kind.
Value json_safe_value(const Value& value) {
  if (value.is_number_integer()) {
    // is_number_integer is true for unsigned values as well, so these are picked out first: read
    // as int64_t, one above 2^63 - 1 would turn negative and be written wrongly.
    if (value.is_number_unsigned()) {
      const uint64_t u = value.get<uint64_t>();
      if (u > static_cast<uint64_t>(MAX_SAFE_JSON_INTEGER)) return std::to_string(u);
      return value;
    }
    const int64_t n = value.get<int64_t>();
    if (n > MAX_SAFE_JSON_INTEGER || n < -MAX_SAFE_JSON_INTEGER) return std::to_string(n);
    return value;
  }
  if (value.is_array()) {
    Value out = Value::array();
    for (const Value& v : value) out.push_back(json_safe_value(v));
    return out;
  }
  if (value.is_object()) {
    Value out = Value::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = json_safe_value(it.value());
    return out;
  }
  return value;
}

namespace {

// Whether json_safe_value would change anything: most messages carry no integer beyond 2^53 - 1,
// and those are written as they are, without a converted copy.
bool has_unsafe_integer(const Value& value) {
  // Same order as in json_safe_value, for the same reason.
  if (value.is_number_unsigned()) return value.get<uint64_t>() > static_cast<uint64_t>(MAX_SAFE_JSON_INTEGER);
  if (value.is_number_integer()) {
    const int64_t n = value.get<int64_t>();
    return n > MAX_SAFE_JSON_INTEGER || n < -MAX_SAFE_JSON_INTEGER;
  }
  if (value.is_array() || value.is_object()) {
    // For an object this visits the member values; keys are texts and need no check.
    for (const Value& v : value)
      if (has_unsafe_integer(v)) return true;
  }
  return false;
}

// The length of the well-formed UTF-8 sequence `text` starts with (its first byte at least 0x80),
// 0 when it is not one.
size_t utf8_sequence_length(std::string_view text) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = b(0);
  size_t length = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only begin an overlong form of a character below
  // 0x80.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    // The second byte carries the remaining limits: after 0xE0 and 0xF0 a higher minimum bars
    // overlong forms, after 0xED a lower maximum bars the surrogates U+D800 to U+DFFF, and after
    // 0xF4 it ends the range at U+10FFFF. So ED A0 80, which would be U+D800, fails because A0 is
    // above 9F.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // The length is tested first, so a sequence cut off by the end of the text is refused before its
  // second byte is read.
  if (text.size() < length || b(1) < lo || b(1) > hi) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  }
  return length;
}

bool write_text(std::string_view text, std::string& out);

// Compact JSON of json_safe_value(value), byte for byte what the library writes of it; false
// for a text that is not valid UTF-8 (the library's replacement rules are its own, so such a rare
// message is left to it).
bool write_compact(const Value& value, std::string& out) {
  // Appends as it goes, so after a false result out holds a partial message and must be thrown
  // away, as encode_wire_message does.
  switch (value.type()) {
    case Value::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, member] : *value.get_ptr<const Value::object_t*>()) {
        if (!first) out.push_back(',');
        first = false;
        if (!write_text(key, out)) return false;
        out.push_back(':');
        if (!write_compact(member, out)) return false;
      }
      out.push_back('}');
      return true;
    }
    case Value::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const Value& item : *value.get_ptr<const Value::array_t*>()) {
        if (!first) out.push_back(',');
        first = false;
        if (!write_compact(item, out)) return false;
      }
      out.push_back(']');
      return true;
    }
    case Value::value_t::string:
      return write_text(*value.get_ptr<const std::string*>(), out);
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned: {
      // Beyond +-(2^53 - 1) as decimal text, as json_safe_value makes it.
      const bool unsafe = has_unsafe_integer(value);
      // The longest 64-bit values, 18446744073709551615 and -9223372036854775808, take 20
      // characters each, so the buffer always suffices.
      char digits[24];
      auto [end, ec] = value.is_number_unsigned()
                           ? std::to_chars(digits, digits + sizeof digits, value.get<uint64_t>())
                           : std::to_chars(digits, digits + sizeof digits, value.get<int64_t>());
      if (unsafe) out.push_back('"');
      out.append(digits, end);
      if (unsafe) out.push_back('"');
      return ec == std::errc();
    }
    case Value::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return true;
    case Value::value_t::null:
      out += "null";
      return true;
    default:
      // Reals (and anything rarer) in the library's own shortest form.
      out += value.dump();
      return true;
  }
}

// Writes the quotes itself and serves keys and values alike. Bytes that need no escape are
// appended a run at a time; each stop then handles one escape or one multi-byte sequence.
bool write_text(std::string_view text, std::string& out) {
  static constexpr char HEX[] = "0123456789abcdef";
  out.push_back('"');
  size_t i = 0;
  while (i < text.size()) {
    // Plain bytes in one run.
    const size_t run = i;
    while (i < text.size()) {
      const unsigned char b = static_cast<unsigned char>(text[i]);
      // 0x7F counts as plain, since JSON demands escapes just for bytes below 0x20, the quote and
      // the backslash.
      if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') break;
      ++i;
    }
    out.append(text.data() + run, i - run);
    if (i == text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t length = utf8_sequence_length(text.substr(i));
      if (length == 0) return false;
      out.append(text.data() + i, length);
      i += length;
      // i already stands past the whole sequence; the increment at the loop's end is for single
      // escaped bytes.
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(HEX[c >> 4]);
          out.push_back(HEX[c & 0xF]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
  out.push_back('"');
  return true;
}

}  // namespace

// The slow path starts over and does not use the partial text. There the library puts a
// replacement character where the bytes are invalid, -1 keeps the output on one line, and false
// leaves non-ASCII text unescaped. The tree is copied by json_safe_value only if it holds an
// integer that needs it.
std::string encode_wire_message(const Value& message) {
  std::string out;
  out.reserve(512);
  if (write_compact(message, out)) return out;
  if (!has_unsafe_integer(message)) return message.dump(-1, ' ', false, Value::error_handler_t::replace);
  return json_safe_value(message).dump(-1, ' ', false, Value::error_handler_t::replace);
}

// A scan without parsing or recursion, so even very deep text costs no stack. Brackets inside
// strings do not count: {"a":[1,"[["]} gives 2, and text without brackets gives 0.
int json_nesting_depth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

namespace {

// A strict JSON reader for wire texts, which every member runs on every message it receives: it
// accepts exactly what the library's parser accepts (RFC 8259, valid UTF-8, a leading byte-order
// mark, finite numbers; a repeated key keeps its first place and its last value) and gives the
// same values with the same number kinds, at a fraction of the library's cost.
class WireReader {
 public:
  // Keeps pointers into text, which must therefore outlive the reader; the values produced own
  // their strings.
  explicit WireReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  // After the one value only blanks may follow, so {} {} is refused. On failure out may be partly
  // filled and has to be dropped.
  bool read_document(Value& out) {
    if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF &&
        static_cast<unsigned char>(p_[1]) == 0xBB && static_cast<unsigned char>(p_[2]) == 0xBF)
      p_ += 3;
    if (!read_value(out, 0)) return false;
    skip_blanks();
    return p_ == end_;
  }

 private:
  void skip_blanks() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  bool literal(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    return true;
  }

  // depth counts the containers around this value. Only the two container cases raise it, so a
  // number or text inside the deepest permitted array still reads.
  bool read_value(Value& out, int depth) {
    skip_blanks();
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return read_object(out, depth + 1);
      case '[':
        return read_array(out, depth + 1);
      case '"': {
        std::string s;
        if (!read_string(s)) return false;
        out = std::move(s);
        return true;
      }
      // The value is assigned before the word is checked. That does no harm, because a failed
      // literal fails the whole document.
      case 't':
        out = true;
        return literal("true");
      case 'f':
        out = false;
        return literal("false");
      case 'n':
        out = nullptr;
        return literal("null");
      // Anything else must be a number; read_number turns down every first character but a minus
      // sign or a digit.
      default:
        return read_number(out);
    }
  }

  // Expects p_ at the opening brace. The limit is tested before going deeper, which bounds the
  // recursion: MAX_WIRE_DEPTH nested containers pass, one more fails.
  bool read_object(Value& out, int depth) {
    if (depth > MAX_WIRE_DEPTH) return false;
    ++p_;
    out = Value::object();
    skip_blanks();
    // The empty object needs its own exit because the loop below demands a key. For the same
    // reason {"a":1,} fails: after a comma another key must come.
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    // The members wait on the reader's stack (nested objects above them) and move into the object
    // once all are read: the object's own store copies every value it holds whenever it grows (its
    // keys are const), nested records included.
    const size_t first = pending_.size();
    while (true) {
      skip_blanks();
      if (p_ == end_ || *p_ != '"') return false;
      std::string key;
      if (!read_string(key)) return false;
      skip_blanks();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      Value value;
      if (!read_value(value, depth)) return false;
      // Searched after read_value, since nested objects may make pending_ grow and would leave an
      // earlier iterator dangling. Starting at first keeps an equal key of an outer object from
      // matching. With {"a":1,"b":2,"a":3} the result is a = 3, then b = 2.
      auto same = std::find_if(pending_.begin() + static_cast<std::ptrdiff_t>(first), pending_.end(),
                               [&key](const auto& member) { return member.first == key; });
      if (same != pending_.end()) {
        same->second = std::move(value);
      } else {
        pending_.emplace_back(std::move(key), std::move(value));
      }
      skip_blanks();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != '}') return false;
      ++p_;
      auto& members = *out.get_ptr<Value::object_t*>();
      // Room for the final count is taken at once, so the store does not grow while it is filled.
      // emplace_back does not look for an equal key, which is why duplicates had to be settled in
      // pending_.
      members.reserve(pending_.size() - first);
      for (size_t i = first; i < pending_.size(); ++i)
        members.emplace_back(std::move(pending_[i].first), std::move(pending_[i].second));
      // Returns the stack to the state the enclosing object left. The failing exits skip this,
      // because a failure ends the whole read.
      pending_.resize(first);
      return true;
    }
  }

  bool read_array(Value& out, int depth) {
    if (depth > MAX_WIRE_DEPTH) return false;
    ++p_;
    out = Value::array();
    auto& items = *out.get_ptr<Value::array_t*>();
    skip_blanks();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    while (true) {
      // Reads straight into the new element. The reference stays valid meanwhile, as nested reads
      // fill the element's own array and items grows again only in the next round. [1,] fails
      // here, because a closing bracket begins no value.
      if (!read_value(items.emplace_back(), depth)) return false;
      skip_blanks();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != ']') return false;
      ++p_;
      return true;
    }
  }

  static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Takes exactly four digits of either case and moves p_ only when all four are good.
  bool read_hex4(uint32_t& code) {
    if (end_ - p_ < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = hex_digit(p_[i]);
      if (d < 0) return false;
      code = code * 16 + static_cast<uint32_t>(d);
    }
    p_ += 4;
    return true;
  }

  // Expects a code point up to U+10FFFF that is no surrogate; read_string sees to both. U+00E9
  // takes the two-byte branch: 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
  static void append_utf8(std::string& s, uint32_t code) {
    if (code < 0x80) {
      s.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      s.push_back(static_cast<char>(0xC0 | (code >> 6)));
      s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      s.push_back(static_cast<char>(0xE0 | (code >> 12)));
      s.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      s.push_back(static_cast<char>(0xF0 | (code >> 18)));
      s.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      s.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  // One raw UTF-8 sequence starting at p_ (its first byte at least 0x80), copied when well formed.
  bool copy_utf8(std::string& s) {
    const size_t length = utf8_sequence_length(std::string_view(p_, static_cast<size_t>(end_ - p_)));
    if (length == 0) return false;
    s.append(p_, length);
    p_ += length;
    return true;
  }

  // Expects p_ at the opening quote and leaves it after the closing one. Text is appended to s in
  // runs, so on failure s holds the part read so far.
  bool read_string(std::string& s) {
    ++p_;  // the opening quote
    while (true) {
      // Plain bytes in one run.
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
             static_cast<unsigned char>(*p_) < 0x80)
        ++p_;
      s.append(run, static_cast<size_t>(p_ - run));
      if (p_ == end_) return false;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      // Control bytes must come escaped; a raw line break inside a string refuses the message.
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (!copy_utf8(s)) return false;
        continue;
      }
      // An escape.
      ++p_;
      if (p_ == end_) return false;
      // Moves past the escape letter at once, so for u the four digits begin at p_.
      const char e = *p_++;
      switch (e) {
        case '"':
          s.push_back('"');
          break;
        case '\\':
          s.push_back('\\');
          break;
        case '/':
          s.push_back('/');
          break;
        case 'b':
          s.push_back('\b');
          break;
        case 'f':
          s.push_back('\f');
          break;
        case 'n':
          s.push_back('\n');
          break;
        case 'r':
          s.push_back('\r');
          break;
        case 't':
          s.push_back('\t');
          break;
        case 'u': {
          uint32_t code = 0;
          if (!read_hex4(code)) return false;
          if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low half alone
          // Characters beyond U+FFFF come as two escapes, and a high half without its low half is
          // refused. For D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The largest pair
          // gives 0x10FFFF, the limit append_utf8 expects.
          if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!read_hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          append_utf8(s, code);
          break;
        }
        default:
          return false;
      }
    }
  }

  // Walks the JSON grammar first and converts afterwards, because from_chars is laxer: it would
  // take 01 or 1. as numbers. Here 1. is refused at once, while 01 reads as 0 and leaves the 1
  // behind, which no caller accepts.
  bool read_number(Value& out) {
    const char* start = p_;
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    } else {
      return false;
    }
    bool real = false;
    if (p_ != end_ && *p_ == '.') {
      real = true;
      ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      real = true;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (!real) {
      // Integers as the library keeps them: negative ones signed, others unsigned, and a real
      // when beyond 64 bits.
      if (negative) {
        int64_t n = 0;
        auto [at, ec] = std::from_chars(start, p_, n);
        if (ec == std::errc() && at == p_) {
          out = n;
          return true;
        }
      } else {
        uint64_t u = 0;
        auto [at, ec] = std::from_chars(start, p_, u);
        if (ec == std::errc() && at == p_) {
          out = u;
          return true;
        }
      }
    }
    double d = 0;
    auto [at, ec] = std::from_chars(start, p_, d);
    // Out of range is let through for now, since from_chars reports it both for numbers too large
    // and for numbers too close to zero.
    if (at != p_ || (ec != std::errc() && ec != std::errc::result_out_of_range)) return false;
    if (ec == std::errc::result_out_of_range) {
      // Rare: read again as the library does, so a result too small comes out as it does there and
      // one too large is refused below.
      const std::string digits(start, p_);
      // strtod needs a terminated text, which the copy provides; the message itself goes on after
      // the number.
      d = std::strtod(digits.c_str(), nullptr);
    }
    // 1e400 arrives as infinity and is refused; 1e-400 arrives as 0 and is kept.
    if (!std::isfinite(d)) return false;
    out = d;
    return true;
  }

  // The next unread byte. It only moves forward: no method goes back to try another reading.
  const char* p_;
  const char* end_;
  // The members of the objects being read, innermost last.
  std::vector<std::pair<std::string, Value>> pending_;
};

}  // namespace

// The size is checked before parsing, and a text of exactly max_bytes still passes. A valid array
// or bare number at the top is refused as well, so a caller that gets a value may rely on an
// object.
std::optional<Value> decode_wire_message(std::string_view text, size_t max_bytes) {
  if (text.empty() || text.size() > max_bytes) return std::nullopt;
  Value v;
  WireReader reader(text);
  if (!reader.read_document(v) || !v.is_object()) return std::nullopt;
  return v;
}

// Accepts every form in which a number may arrive: either integer kind, a real, or decimal text.
// Reals lose their fraction towards zero, so 3.9 gives 3 and -3.9 gives -3. Booleans, null,
// arrays, objects and values outside int64_t give def.
int64_t wire_int(const Value& rec, std::string_view key, int64_t def) {
  if (!rec.is_object()) return def;
  auto it = rec.find(std::string(key));
  if (it == rec.end()) return def;
  const Value& v = *it;
  // Tested before the general integer case, which is true for unsigned values too and would wrap a
  // large one into a negative number.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? def : static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    // The range has to be checked first, since converting a double that does not fit is undefined.
    // The lower bound itself passes: -2^63 is a valid int64_t.
    const double d = v.get<double>();
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return def;
    return static_cast<int64_t>(d);
  }
  if (!v.is_string()) return def;
  // The way back for large integers: "9007199254740993" returns as exactly that number.
  return wire_int_text(v.get_ref<const std::string&>(), def);
}

// The whole text must be a number once the blanks around it are gone: " 42 " gives 42, while
// "12abc", "4.5", blanks alone and numbers beyond int64_t give def.
int64_t wire_int_text(std::string_view raw, int64_t def) {
  const std::string text = trim_blanks(raw);
  if (text.empty()) return def;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars does not take a leading plus sign, so it is stepped over. A plus alone leaves an
  // empty range, which fails and gives def.
  if (*first == '+') ++first;
  int64_t out = 0;
  auto [ptr, ec] = std::from_chars(first, last, out);
  if (ec != std::errc() || ptr != last) return def;
  return out;
}

// Does not convert: a number under the key gives def, not its digits. The result is a copy,
// independent of rec.
std::string wire_text(const Value& rec, std::string_view key, std::string_view def) {
  if (!rec.is_object()) return std::string(def);
  auto it = rec.find(std::string(key));
  if (it == rec.end() || !it->is_string()) return std::string(def);
  return it->get<std::string>();
}

// Just as strict: 1 or "true" gives def.
bool wire_bool(const Value& rec, std::string_view key, bool def) {
  if (!rec.is_object()) return def;
  auto it = rec.find(std::string(key));
  if (it == rec.end() || !it->is_boolean()) return def;
  return it->get<bool>();
}

// Blanks inside the text stay. Once a first non-blank is found a last one exists too, so end needs
// no check; for a single character both are the same index and the length is 1.
std::string trim_blanks(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t\r\n\v\f");
  if (begin == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t\r\n\v\f");
  return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace qv
