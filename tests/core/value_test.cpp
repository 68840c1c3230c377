/*
 * Checks the typed readers over Value by looking up keys or indexes and comparing the result with
 * the value expected after conversion, clamping or falling back to the default. Three tests read
 * one record that sample() parses afresh on each call, so no state passes between tests; the
 * others build small values inline for their edge cases. The later tests cover the merge of one
 * dictionary over another, a comparison stricter than ==, and the integer pair, which is stored as
 * a value of its own and not as an array or dictionary.
 */
#include "core/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

// Holds a value of each JSON kind, so the tables can try every conversion against one record. The
// number under big is 2^53 + 1, the first integer a double cannot hold, and huge is the largest
// uint64_t.
Value sample() {
  return Value::parse(R"({
    "int": 7, "neg": -3, "big": 9007199254740993, "huge": 18446744073709551615,
    "float": 2.75, "negf": -2.75, "bool": true, "str": "挡住了去路", "null": null,
    "arr": [1, "two", 3.5], "dict": {"a": 1}, "nan_is_not_here": 0
  })");
}

TEST(Value, IntReaderTable) {
  Value rec = sample();
  struct Case {
    const char* key;
    int64_t def, expected;
  };
  // Rows that should fall back use a default of -1 or 42, so a fallback cannot be mistaken for a
  // conversion that yields 0. Rows that should convert use a default of 0 and expect something
  // else.
  for (Case c : std::vector<Case>{
           {"int", 0, 7},
           {"neg", 0, -3},
           {"big", 0, 9007199254740993LL},  // above 2^53: no trip through double
           {"huge", 0, INT64_MAX},          // unsigned beyond int64 clamps
           {"float", 0, 2},                 // truncated toward zero
           {"negf", 0, -2},
           {"bool", 0, 1},
           {"str", -1, -1},
           {"null", -1, -1},
           {"arr", -1, -1},
           {"dict", -1, -1},
           {"missing", 42, 42},
       }) {
    EXPECT_EQ(get_int(rec, c.key, c.def), c.expected) << c.key;
  }
  // Floats outside the int64 range clamp; non-finite floats read as the default.
  Value f = {{"up", 1e300}, {"down", -1e300}, {"inf", std::numeric_limits<double>::infinity()}};
  // Casting an out-of-range double to int64_t is undefined in C++, so the bounds must be applied
  // before the cast. Infinity is not handled as a very large number: it gives the default 5, not
  // INT64_MAX.
  EXPECT_EQ(get_int(f, "up"), INT64_MAX);
  EXPECT_EQ(get_int(f, "down"), INT64_MIN);
  EXPECT_EQ(get_int(f, "inf", 5), 5);
}

TEST(Value, FloatBoolStringReaders) {
  Value rec = sample();
  EXPECT_DOUBLE_EQ(get_float(rec, "float"), 2.75);
  EXPECT_DOUBLE_EQ(get_float(rec, "int"), 7.0);
  // The readers differ on booleans: get_int turns true into 1, while get_float rejects it and
  // returns 0.5.
  EXPECT_DOUBLE_EQ(get_float(rec, "bool", 0.5), 0.5);
  EXPECT_DOUBLE_EQ(get_float(rec, "str", 0.5), 0.5);
  EXPECT_DOUBLE_EQ(get_float(rec, "missing", -1.0), -1.0);

  EXPECT_TRUE(get_bool(rec, "bool"));
  EXPECT_TRUE(get_bool(rec, "int"));
  EXPECT_FALSE(get_bool(rec, "nan_is_not_here", true));  // 0 reads false
  // The same string is read with both defaults, which shows that the answer is the default and not
  // the truth of a non-empty string.
  EXPECT_TRUE(get_bool(rec, "str", true));
  EXPECT_FALSE(get_bool(rec, "str", false));

  EXPECT_EQ(get_string(rec, "str"), "挡住了去路");
  EXPECT_EQ(get_string(rec, "int", "fallback"), "fallback");
  EXPECT_EQ(get_string(rec, "missing"), "");

  // Readers on something that is not a dictionary read as the default, never throw.
  for (const Value& v : {Value(), Value(3), Value("x"), Value::array({1, 2})}) {
    EXPECT_EQ(get_int(v, "int", 9), 9);
    EXPECT_EQ(get_string(v, "str", "d"), "d");
    EXPECT_FALSE(has(v, "int"));
  }
}

TEST(Value, HasArrayDictAndIndexReaders) {
  Value rec = sample();
  EXPECT_TRUE(has(rec, "null"));  // present, even though null
  EXPECT_FALSE(has(rec, "missing"));

  EXPECT_EQ(get_array(rec, "arr").size(), 3u);
  // A key of the wrong type gives an empty container of the requested type, not null, so callers
  // can iterate over the result without a check.
  EXPECT_TRUE(get_array(rec, "dict").is_array());
  EXPECT_TRUE(get_array(rec, "dict").empty());
  EXPECT_EQ(get_dict(rec, "dict"), (Value{{"a", 1}}));
  EXPECT_TRUE(get_dict(rec, "arr").is_object());
  EXPECT_TRUE(get_dict(rec, "arr").empty());

  // The copy is deep: changing it leaves the record alone.
  Value copy = get_dict(rec, "dict");
  copy["a"] = 2;
  EXPECT_EQ(rec["dict"]["a"], 1);

  Value arr = rec["arr"];
  EXPECT_EQ(get_int(arr, 0), 1);
  EXPECT_EQ(get_int(arr, 1, -1), -1);
  EXPECT_EQ(get_int(arr, 2), 3);
  EXPECT_EQ(get_int(arr, 99, -1), -1);
  EXPECT_EQ(get_string(arr, 1), "two");
  EXPECT_EQ(get_string(arr, 0, "d"), "d");
  EXPECT_EQ(get_int(rec, size_t(0), -1), -1);  // a dictionary is not an array
}

TEST(Value, ClampedReaders) {
  Value rec = {{"hp", 120}, {"vol", -3.5}, {"nan", std::nan("")}};
  EXPECT_EQ(get_int_clamped(rec, "hp", 0, 0, 99), 99);
  EXPECT_EQ(get_int_clamped(rec, "missing", 50, 0, 99), 50);
  EXPECT_EQ(get_int_clamped(rec, "missing", 500, 0, 99), 99);  // the default clamps too
  EXPECT_DOUBLE_EQ(get_float_clamped(rec, "vol", 0.0, -1.0, 1.0), -1.0);
  // NaN compares false with both bounds, so a plain clamp could let it through; it has to be
  // replaced by the default.
  EXPECT_DOUBLE_EQ(get_float_clamped(rec, "nan", 0.25, 0.0, 1.0), 0.25);
}

TEST(Value, OverlayCopiesEachKeyOverTheBase) {
  Value card =
      Value::parse(R"({"id": "strike", "damage": 6, "tags": ["attack"], "extra": {"a": 1, "b": 2}})");
  Value upgrade = Value::parse(R"({"damage": 9, "extra": {"a": 5}, "new_key": true})");
  Value up = overlay(card, upgrade);
  EXPECT_EQ(up["id"], "strike");
  EXPECT_EQ(up["damage"], 9);
  EXPECT_EQ(up["tags"], Value::array({"attack"}));
  EXPECT_EQ(up["extra"], (Value{{"a", 5}}));  // a key replaces the whole value, one level deep
  EXPECT_EQ(up["new_key"], true);
  // Key order: base keys first, in their order, then the new ones.
  std::vector<std::string> keys;
  for (auto it = up.begin(); it != up.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "damage", "tags", "extra", "new_key"}));
  // The base is untouched.
  EXPECT_EQ(card["damage"], 6);

  // An overlay that is not a dictionary changes nothing. A base that is not a dictionary counts as
  // empty, so the result is the overlay's keys alone.
  EXPECT_EQ(overlay(card, Value::array({1})), card);
  EXPECT_EQ(overlay(card, Value()), card);
  EXPECT_EQ(overlay(Value(3), Value{{"k", 1}}), (Value{{"k", 1}}));
}

TEST(Value, IdenticalMeansSameTypesAndOrder) {
  struct Case {
    Value a, b;
    bool identical;
  };
  const double nan = std::nan("");
  // The strict comparison departs from == both ways: 1 and 1.0 differ, yet NaN matches itself.
  // Signed and unsigned 1 still match, while 0.0 and -0.0 do not, and key order counts.
  for (const Case& c : std::vector<Case>{
           {1, 1, true},
           {Value(1), Value(uint64_t(1)), true},
           {1, 1.0, false},  // == calls these equal
           {nan, nan, true},
           {0.0, -0.0, false},
           {"a", "a", true},
           {Value::parse(R"({"a": 1, "b": 2})"), Value::parse(R"({"b": 2, "a": 1})"), false},
           {Value::parse(R"([1, [2.0]])"), Value::parse(R"([1, [2.0]])"), true},
           {Value::parse(R"([1, [2.0]])"), Value::parse(R"([1, [2]])"), false},
           {int_pair_value(1, 2), int_pair_value(1, 2), true},
           {int_pair_value(1, 2), int_pair_value(2, 1), false},
           {Value(), Value::object(), false},
       }) {
    EXPECT_EQ(values_identical(c.a, c.b), c.identical) << c.a.dump() << " / " << c.b.dump();
  }
}

TEST(Value, IntPairsAreTheirOwnType) {
  Value p = int_pair_value(1280, -720);
  EXPECT_TRUE(is_int_pair(p));
  EXPECT_EQ(as_int_pair(p), (IntPair{1280, -720}));
  Value rec = {{"size", p}, {"dict", {{"x", 1}, {"y", 2}}}, {"arr", Value::array({1, 2})}};
  EXPECT_EQ(get_int_pair(rec, "size"), (IntPair{1280, -720}));
  // Nothing else reads as a pair.
  for (const char* key : {"dict", "arr", "missing"})
    EXPECT_EQ(get_int_pair(rec, key, {7, 8}), (IntPair{7, 8}));
  // The right subtype on three bytes is not enough, and sixteen bytes without the subtype are
  // rejected as well.
  EXPECT_FALSE(is_int_pair(Value::binary({1, 2, 3}, INT_PAIR_SUBTYPE)));
  EXPECT_FALSE(is_int_pair(Value::binary(std::vector<uint8_t>(16))));
  EXPECT_FALSE(is_int_pair(rec["dict"]));
}

}  // namespace
}  // namespace qv
