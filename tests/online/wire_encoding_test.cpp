// The wire encoding: big integers as decimal text, and defensive decoding and reading.
#include <gtest/gtest.h>

#include <string>

#include "online/wire_encoding.h"

namespace qv {
namespace {

TEST(WireEncoding, BigIntegersTravelAsTextAndReadBackExactly) {
  Value m = Value::object();
  m["seed"] = int64_t{9007199254740993};
  m["small"] = 5;
  m["members"] = Value::array({Value::object({{"steam_id", int64_t{76561197960265729}}})});
  const std::string text = encode_wire_message(m);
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
  const std::string deep = std::string(17, '[') + std::string(17, ']');
  const std::string ok_depth = "{\"a\":" + std::string(15, '[') + std::string(15, ']') + "}";
  struct Case {
    std::string text;
    size_t limit;
    bool decoded;
  };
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

TEST(WireEncoding, ReadersFallBackToDefaults) {
  const Value rec = Value::parse(
      R"({"big":1e30,"neg":-1e30,"huge":18446744073709551615,"text":" 42 ","bad":"4x","real":3.9,"flag":"true"})");
  EXPECT_EQ(wire_int(rec, "big", 7), 7);
  EXPECT_EQ(wire_int(rec, "neg", 7), 7);
  EXPECT_EQ(wire_int(rec, "huge", 7), 7);
  EXPECT_EQ(wire_int(rec, "text", 7), 42);
  EXPECT_EQ(wire_int(rec, "bad", 7), 7);
  EXPECT_EQ(wire_int(rec, "real", 7), 3);
  EXPECT_EQ(wire_int(rec, "missing", 7), 7);
  EXPECT_FALSE(wire_bool(rec, "flag", false));
  Value text_rec = Value::object();
  text_rec["id"] = "99999999999999999999999";
  EXPECT_EQ(wire_int(text_rec, "id", 0), 0);
}

}  // namespace
}  // namespace qv
