// The wire encoding: big integers as decimal text, and defensive decoding and reading.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "online/wire_encoding.h"

namespace qv {
namespace {

// 9007199254740993 is 2^53 + 1, which a double cannot hold: a reader that parses numbers as
// doubles would get 9007199254740992. The encoder therefore puts such integers in quotes and
// leaves 5 a plain number, and wire_int accepts both forms when reading.
TEST(WireEncoding, BigIntegersTravelAsTextAndReadBackExactly) {
  Value m = Value::object();
  m["seed"] = int64_t{9007199254740993};
  m["small"] = 5;
  m["members"] = Value::array({Value::object({{"steam_id", int64_t{76561197960265729}}})});
  const std::string text = encode_wire_message(m);
  // The searched text includes the quotes, so the same digits written as a plain number would fail
  // here.
  EXPECT_NE(text.find("\"9007199254740993\""), std::string::npos);
  EXPECT_NE(text.find("\"small\":5"), std::string::npos);
  auto back = decode_wire_message(text, 4096);
  ASSERT_TRUE(back);
  EXPECT_EQ(wire_int(*back, "seed"), 9007199254740993);
  EXPECT_EQ(wire_int((*back)["members"][0], "steam_id"), 76561197960265729);

  // A single big integer anywhere, however deep, still makes the whole message safe.
  struct Case {
    const char* name;
    Value message;
    const char* text;
  };
  // The fragments pin both sides of the boundary: 9007199254740991 (2^53 - 1) stays a number,
  // while -(2^53 + 1) and 2^64 - 1 become text. The last fragment spans the whole list, so a quote
  // around either element would break the match.
  const Case cases[] = {
      {"negative, in a list", Value{{"a", Value::array({1, int64_t{-9007199254740993}})}},
       "\"-9007199254740993\""},
      {"unsigned, three deep", Value{{"a", {{"b", {{"c", uint64_t{18446744073709551615ULL}}}}}}},
       "\"18446744073709551615\""},
      {"none", Value{{"a", Value::array({int64_t{9007199254740991}, -3})}}, "[9007199254740991,-3]"},
  };
  for (const Case& k : cases)
    EXPECT_NE(encode_wire_message(k.message).find(k.text), std::string::npos) << k.name;
}

TEST(WireEncoding, DecodingRefusesWhatItCannotTrust) {
  // Inside {"a":...} these 17 lists make 18 levels, which is refused. ok_depth has 15 lists plus
  // its object, 16 levels, and is accepted.
  const std::string deep = std::string(17, '[') + std::string(17, ']');
  const std::string ok_depth = "{\"a\":" + std::string(15, '[') + std::string(15, ']') + "}";
  struct Case {
    std::string text;
    size_t limit;
    bool decoded;
  };
  // Besides depth, the table pins these rules: the top level must be an object, the byte limit
  // refuses even valid JSON (7 bytes against 5), empty text is refused, and brackets inside a
  // string do not count as nesting.
  const Case cases[] = {
      {"{\"type\":\"chat\"}", 4096, true},
      {"[1,2]", 4096, false},
      {"\"text\"", 4096, false},
      {"{bad json", 4096, false},
      {"{\"a\":1}", 5, false},
      {"", 4096, false},
      {"{\"a\":" + deep + "}", 4096, false},
      {ok_depth, 4096, true},
      {"{\"s\":\"[[[[[[[[[[[[[[[[[[\"}", 4096, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode_wire_message(c.text, c.limit).has_value(), c.decoded) << c.text;
}

// The encoder writes what the library's compact dump writes, texts with escapes, non-ASCII and
// reals included; a text that is not UTF-8 is still written, its bad bytes replaced.
TEST(WireEncoding, EncodingAgreesWithTheLibrary) {
  const Value cases[] = {
      Value{{"type", "game"},
            {"sequence", 7},
            {"payload", {{"kind", "card_queue"}, {"entries", Value::array()}}}},
      Value{{"esc", "\"\\/\b\f\n\r\t\x01\x1f\x7f"}, {"zh", "中文 é 😀"}, {"empty", ""}},
      Value{{"n", Value::array({0, -1, int64_t{9007199254740991}, uint64_t{42}, 1.5, -0.25, 1e30, 3.0})}},
      Value{{"flags", Value::array({true, false, nullptr})}, {"nested", {{"a", {{"b", Value::object()}}}}}},
      Value{{"big", uint64_t{18446744073709551615ULL}}, {"neg", int64_t{-9007199254740993}}},
  };
  for (const Value& v : cases)
    EXPECT_EQ(encode_wire_message(v),
              json_safe_value(v).dump(-1, ' ', false, Value::error_handler_t::replace));
  Value bad = Value::object();
  // The byte 0xff cannot occur in UTF-8. This message holds no big integer, so its plain dump
  // already is the expected text, and the replacement leaves valid UTF-8 that decodes again.
  bad["t"] = std::string("ok \xff end");
  const std::string text = encode_wire_message(bad);
  EXPECT_EQ(text, bad.dump(-1, ' ', false, Value::error_handler_t::replace));
  EXPECT_TRUE(decode_wire_message(text, 4096).has_value());
}

// The decoder is our own reader: whatever it accepts must come back exactly as the library's parser
// gives it (values, number kinds, key order), and whatever the library refuses it must refuse.
TEST(WireEncoding, DecodingAgreesWithTheLibraryParser) {
  const std::string cases[] = {
      // accepted
      R"({"type":"game","sequence":12,"payload":{"kind":"card_commit","ok":true,"none":null}})",
      R"( {"a" : [ 1 , -2 , 3.5 , -0 , 0 , 1e3 , 2E-2 , -1.25e+2 ] } )",
      R"({"u":18446744073709551615,"over":18446744073709551616,"i":-9223372036854775808,"under":-9223372036854775809})",
      R"({"tiny":1e-400,"z":-0.0,"p":0.1})",
      R"({"esc":"\"\\\/\b\f\n\r\t","u":"\u00e9\u4e2d\u0000","pair":"\ud83d\ude00"})",
      "{\"raw\":\"\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80 \xc3\xa9 \x7f\"}",
      R"({"dup":1,"b":2,"dup":3})",
      R"({"nest":{"a":[{"b":[]},{}],"c":[[[]]]}})",
      // repeats inside and beside nested records, and a record of many members, each nested
      R"({"o":{"k":1,"n":{"k":2,"k":{"x":1,"k":0}},"k":3},"e":{},"o":[{"k":4,"k":5}],"z":{"k":6}})",
      R"({"m":{"a":{"v":1},"b":{"v":2},"c":{"v":3},"d":{"v":4},"e":{"v":5},"f":{"v":6},"g":{"v":7},"h":{"v":8},"i":{"v":9},"j":{"v":10},"k":{"v":11},"l":{"v":12},"n":{"v":13},"o":{"v":14},"p":{"v":15},"q":{"v":16},"r":{"v":17},"a":{"v":18}}})",
      "\xef\xbb\xbf{\"bom\":1}",
      "{\"ws\":\t\r\n1}",
      // refused
      R"({"a":01})",
      R"({"a":1.})",
      R"({"a":.5})",
      R"({"a":1e})",
      R"({"a":-})",
      R"({"a":+1})",
      R"({"a":1e400})",
      R"({"a":"\x"})",
      R"({"a":"\u12"})",
      R"({"a":"\udc00"})",
      R"({"a":"\ud800x"})",
      R"({"a":"\ud800\u0041"})",
      "{\"a\":\"\x01\"}",
      "{\"a\":\"\xc0\xaf\"}",
      "{\"a\":\"\xed\xa0\x80\"}",
      "{\"a\":\"\xf4\x90\x80\x80\"}",
      "{\"a\":\"\xe4\xb8\"}",
      "{\"a\":\"\xff\"}",
      R"({"a":1,})",
      R"({"a":[1,]})",
      R"({"a" 1})",
      R"({a:1})",
      R"({"a":tru})",
      R"({"a":nul})",
      R"({"a":1}x)",
      R"({"a":1} {})",
      R"({"a":"open)",
      "{\"a\":1",
      "\xef\xbb{\"a\":1}",
  };
  for (const std::string& text : cases) {
    // The false argument makes the library return a discarded value on bad input instead of
    // throwing.
    const Value expected = Value::parse(text, nullptr, false);
    const std::optional<Value> got = decode_wire_message(text, 4096);
    // The library also accepts lists and scalars at the top level, which the decoder refuses, so
    // acceptance needs an object as well.
    const bool accepted = !expected.is_discarded() && expected.is_object();
    ASSERT_EQ(got.has_value(), accepted) << text;
    if (!got) continue;
    // A signed 5 and an unsigned 5 print alike, so this line settles values and member order but
    // not number kinds.
    EXPECT_EQ(got->dump(), expected.dump()) << text;
    // Kinds too: a reader of ids treats signed, unsigned and real numbers differently.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      const Value& mine = (*got)[it.key()];
      EXPECT_EQ(mine.type(), it.value().type()) << text << " " << it.key();
      if (!it.value().is_array()) continue;
      // Kinds are compared for top-level members and the direct elements of their lists; deeper
      // values are compared through the dump alone.
      for (size_t i = 0; i < it.value().size(); ++i) {
        EXPECT_EQ(mine[i].type(), it.value()[i].type()) << text << " " << it.key() << "[" << i << "]";
      }
    }
  }
}

TEST(WireEncoding, ReadersFallBackToDefaults) {
  const Value rec = Value::parse(
      R"({"big":1e30,"neg":-1e30,"huge":18446744073709551615,"text":" 42 ","bad":"4x","real":3.9,"flag":"true"})");
  // 1e30, -1e30 and 2^64 - 1 lie outside int64, so the default comes back rather than a clamped or
  // wrapped number.
  EXPECT_EQ(wire_int(rec, "big", 7), 7);
  EXPECT_EQ(wire_int(rec, "neg", 7), 7);
  EXPECT_EQ(wire_int(rec, "huge", 7), 7);
  // Spaces around the digits are allowed, but the rest must be a number: "4x" gives the default,
  // not 4.
  EXPECT_EQ(wire_int(rec, "text", 7), 42);
  EXPECT_EQ(wire_int(rec, "bad", 7), 7);
  // The fraction is cut off, not rounded.
  EXPECT_EQ(wire_int(rec, "real", 7), 3);
  EXPECT_EQ(wire_int(rec, "missing", 7), 7);
  EXPECT_FALSE(wire_bool(rec, "flag", false));
  Value text_rec = Value::object();
  // Digits alone are not enough: a number too large for int64 falls back to the default too.
  text_rec["id"] = "99999999999999999999999";
  EXPECT_EQ(wire_int(text_rec, "id", 0), 0);
}

}  // namespace
}  // namespace qv
