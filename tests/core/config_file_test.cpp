#include "core/config_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "core/files.h"
#include "core/rng.h"
#include "core/utf8.h"
#include "temp_dir.h"

namespace qv {
namespace {

bool same(const Value& a, const Value& b) {
  return values_identical(a, b);
}

ConfigFile reloaded(const ConfigFile& cfg, const std::string& path) {
  EXPECT_TRUE(cfg.save(path));
  ConfigFile back;
  EXPECT_TRUE(back.load(path)) << back.last_error() << "\n" << read_file(path).value_or("<none>");
  return back;
}

TEST(ConfigFile, EveryTypeReadsBackAsWritten) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Value value;
  };
  std::vector<Case> cases = {
      {"true", true},
      {"false", false},
      {"zero", 0},
      {"negative", -42},
      {"above_2^53", int64_t(9007199254740993LL)},
      {"int64_max", std::numeric_limits<int64_t>::max()},
      {"int64_min", std::numeric_limits<int64_t>::min()},
      {"one_point_zero", 1.0},  // stays a float
      {"minus_zero", -0.0},
      {"tenth", 0.1},
      {"pi", 3.141592653589793},
      {"tiny", 5e-324},
      {"large", 1.7976931348623157e308},
      {"whole_large", 1e22},
      {"inf", inf},
      {"minus_inf", -inf},
      {"empty_string", ""},
      {"chinese", "挡住了去路。"},
      {"escapes", "quote \" backslash \\ newline \n tab \t cr \r bell \x07 del \x7f"},
      {"emoji", "墨 🖌️"},
      {"looks_like_toml", "[section]\nkey = 1 # not a comment"},
      {"at_string", "@pair"},
      {"empty_array", Value::array()},
      {"mixed_array", Value::array({1, "two", 3.0, false})},
      {"nested_arrays", Value::parse("[[1, [2, [3, []]]], [[[\"deep\"]]]]")},
      {"empty_dict", Value::object()},
      {"chinese_dict", Value{{"中文键", "值"}, {"key with spaces", 1}, {"", "empty key"}}},
      {"dict_order", Value::parse(R"({"zeta": 1, "alpha": 2, "mid": 3})")},
      {"list_dict_list",
       Value::parse(R"([{"cards": [1, 2, {"ids": ["打击", "防御"], "w": [0.5, 1.0]}]}, {}])")},
      {"pair", int_pair_value(1280, 720)},
      {"pair_extremes",
       int_pair_value(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max())},
      {"pairs_inside", Value{{"cells", Value::array({int_pair_value(0, 0), int_pair_value(-1, 2)})}}},
      {"tag_lookalike_dict", Value{{"@pair", Value::array({1, 2})}}},  // a plain dict, never a pair
      {"null_lookalike_dict", Value{{"@null", true}}},
      {"at_keys", Value{{"@", 1}, {"@@x", 2}, {"a@", 3}}},
      {"nested_nulls", Value::parse(R"([1, null, {"k": null, "arr": [null]}])")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    ConfigFile cfg;
    ASSERT_TRUE(cfg.set_value("section", c.name, c.value));
    ConfigFile back = reloaded(cfg, dir.file("one.cfg"));
    EXPECT_TRUE(same(back.get_value("section", c.name), c.value))
        << back.get_value("section", c.name).dump() << " vs " << c.value.dump();
  }

  // All of them in one file, under a Chinese section name and in the loose "" section, too.
  test::TempDir dir;
  ConfigFile all;
  for (const auto& c : cases) {
    all.set_value("设置", c.name, c.value);
    all.set_value("", c.name, c.value);
  }
  ConfigFile back = reloaded(all, dir.file("all.cfg"));
  // The loose section stands first in a file, whenever it was set.
  EXPECT_EQ(back.get_sections(), (std::vector<std::string>{"", "设置"}));
  EXPECT_TRUE(same(back.data()[""], all.data()[""]));
  EXPECT_TRUE(same(back.data()["设置"], all.data()["设置"]));
}

TEST(ConfigFile, NanAndOutsizeUnsignedAreKeptAsFloats) {
  test::TempDir dir;
  ConfigFile cfg;
  cfg.set_value("s", "nan", std::nan(""));
  cfg.set_value("s", "u64", Value(std::numeric_limits<uint64_t>::max()));
  cfg.set_value("s", "u_small", Value(uint64_t(7)));
  ConfigFile back = reloaded(cfg, dir.file("f.cfg"));
  EXPECT_TRUE(std::isnan(back.get_value("s", "nan").get<double>()));
  EXPECT_TRUE(back.get_value("s", "u64").is_number_float());
  EXPECT_DOUBLE_EQ(back.get_value("s", "u64").get<double>(), 18446744073709551615.0);
  EXPECT_TRUE(back.get_value("s", "u_small").is_number_integer());
  EXPECT_EQ(back.get_value("s", "u_small").get<int64_t>(), 7);
}

TEST(ConfigFile, WritesSectionsAndKeysInTheGamesOrder) {
  ConfigFile cfg;
  cfg.set_value("video", "window_resolution", int_pair_value(1280, 720));
  cfg.set_value("video", "fullscreen", false);
  cfg.set_value("audio", "music_volume_db", -6.5);
  cfg.set_value("video", "vsync", true);
  cfg.set_value("", "version", 3);
  cfg.set_value("general", "language", "zh_CN");
  auto text = cfg.to_toml();
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "version = 3\n"
            "\n[video]\n"
            "window_resolution = { \"@pair\" = [1280, 720] }\n"
            "fullscreen = false\n"
            "vsync = true\n"
            "\n[audio]\n"
            "music_volume_db = -6.5\n"
            "\n[general]\n"
            "language = \"zh_CN\"\n");

  // Loading keeps the file's order, so a load and a save change nothing.
  ConfigFile back;
  ASSERT_TRUE(back.parse(*text));
  EXPECT_EQ(back.get_sections(), (std::vector<std::string>{"", "video", "audio", "general"}));
  EXPECT_EQ(back.get_section_keys("video"),
            (std::vector<std::string>{"window_resolution", "fullscreen", "vsync"}));
  EXPECT_EQ(back.to_toml(), text);
}

TEST(ConfigFile, ReadsAHandEditedFile) {
  ConfigFile cfg;
  ASSERT_TRUE(cfg.parse(R"(# a player's edit
top = 'literal \n string'
[display]
  scale = 1.25   # trailing comment
  size = { "@pair" = [1920, 1080] }
  not_a_pair = { "@pair" = [1, 2, 3] }
  hex = 0xff
  under = 1_000
  date = 1979-05-27
  nested.deep = "dotted"
[display.sub]
x = 1
[[runs]]
floor = 3
[[runs]]
floor = 5
[""]
late_loose = 1
top = "the earlier one stays"
)")) << cfg.last_error();
  EXPECT_EQ(cfg.get_section_keys(""), (std::vector<std::string>{"top", "runs", "late_loose"}));
  EXPECT_EQ(cfg.get_value("", "top"), "literal \\n string");
  EXPECT_EQ(cfg.get_value("display", "scale"), 1.25);
  EXPECT_EQ(as_int_pair(cfg.get_value("display", "size")), (IntPair{1920, 1080}));
  EXPECT_TRUE(cfg.get_value("display", "not_a_pair").is_object());
  EXPECT_EQ(cfg.get_value("display", "hex"), 255);
  EXPECT_EQ(cfg.get_value("display", "under"), 1000);
  EXPECT_EQ(cfg.get_value("display", "date"), "1979-05-27");
  EXPECT_EQ(cfg.get_value("display", "nested"), (Value{{"deep", "dotted"}}));
  EXPECT_EQ(cfg.get_value("display", "sub"), (Value{{"x", 1}}));
  EXPECT_EQ(cfg.get_value("", "runs"), Value::parse(R"([{"floor": 3}, {"floor": 5}])"));
}

TEST(ConfigFile, SectionAndKeyOperations) {
  ConfigFile cfg;
  EXPECT_TRUE(cfg.empty());
  EXPECT_EQ(cfg.get_value("a", "k", 5), 5);
  EXPECT_TRUE(cfg.get_value("a", "k").is_null());
  cfg.set_value("a", "k", 1);
  cfg.set_value("a", "j", 2);
  cfg.set_value("b", "k", 3);
  EXPECT_TRUE(cfg.has_section("a"));
  EXPECT_TRUE(cfg.has_section_key("a", "j"));
  EXPECT_FALSE(cfg.has_section_key("b", "j"));
  EXPECT_FALSE(cfg.has_section("c"));
  EXPECT_EQ(cfg.get_sections(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(cfg.get_section_keys("a"), (std::vector<std::string>{"k", "j"}));
  EXPECT_TRUE(cfg.get_section_keys("zzz").empty());

  cfg.set_value("a", "k", "replaced");  // keeps its place
  EXPECT_EQ(cfg.get_section_keys("a"), (std::vector<std::string>{"k", "j"}));
  EXPECT_EQ(cfg.get_value("a", "k"), "replaced");

  EXPECT_TRUE(cfg.set_value("a", "k", nullptr));  // null erases
  EXPECT_FALSE(cfg.has_section_key("a", "k"));
  cfg.erase_section_key("a", "j");  // the last key takes the section with it
  EXPECT_FALSE(cfg.has_section("a"));
  cfg.erase_section_key("nope", "nope");
  cfg.erase_section("b");
  EXPECT_TRUE(cfg.empty());
  EXPECT_EQ(cfg.to_toml(), "");
  {
    test::TempDir dir;
    ConfigFile back = reloaded(cfg, dir.file("empty.cfg"));  // an empty store still loads back
    EXPECT_TRUE(back.empty());
  }

  // Values that cannot be kept are refused, and nothing is stored.
  EXPECT_FALSE(cfg.set_value("a", "bin", Value::binary({1, 2, 3})));
  Value deep = 1;
  for (int i = 0; i < ConfigFile::MAX_DEPTH + 1; ++i) deep = Value::array({deep});
  EXPECT_FALSE(cfg.set_value("a", "deep", deep));
  EXPECT_TRUE(cfg.empty());
  // The deepest value kept, with a pair and a null (tagged in the file) at the bottom.
  Value ok_deep = Value::array({int_pair_value(1, 2), nullptr});
  for (int i = 1; i < ConfigFile::MAX_DEPTH; ++i) ok_deep = Value::array({ok_deep});
  EXPECT_TRUE(cfg.set_value("a", "deep", ok_deep));
  test::TempDir dir;
  ConfigFile back = reloaded(cfg, dir.file("deep.cfg"));
  EXPECT_TRUE(same(back.get_value("a", "deep"), ok_deep));
}

TEST(ConfigFile, TextThatIsNotUtf8IsNeverWritten) {
  test::TempDir dir;
  std::string path = dir.file("s.cfg");
  ConfigFile good;
  good.set_value("s", "k", "old");
  ASSERT_TRUE(good.save(path));
  for (const char* bad : {"\xff", "ab\xc3", "\xed\xa0\x80" /* surrogate */, "\xc0\xaf" /* overlong */}) {
    ConfigFile cfg;
    cfg.set_value("s", "k", bad);
    EXPECT_FALSE(cfg.to_toml());
    EXPECT_FALSE(cfg.save(path));
    ConfigFile key;
    key.set_value(bad, "k", 1);
    EXPECT_FALSE(key.save(path));
  }
  EXPECT_EQ(read_file(path), good.to_toml());
}

TEST(ConfigFile, BadFilesLoadAsFailureAndLeaveTheStoreEmpty) {
  test::TempDir dir;
  std::string nested(300, '[');
  std::string deep_ok = "a = " + std::string(70, '[') + std::string(70, ']') + "\n";
  std::string dotted = "a";
  for (int i = 1; i < 40000; ++i) dotted += ".a";
  std::string many = "[s]\nk = [";
  for (size_t i = 0; i < ConfigFile::MAX_VALUES; ++i) many += "0,";
  many += "]\n";
  struct Case {
    const char* name;
    std::string bytes;
    ConfigLoadStatus status;
  };
  std::vector<Case> cases = {
      {"empty", "", ConfigLoadStatus::empty},
      {"white_space", " \n\t\r\n", ConfigLoadStatus::empty},
      {"garbage", "\x89PNG\r\n\x1a\n\0\0\0", ConfigLoadStatus::parse_error},
      {"not_toml", "this is not = = toml", ConfigLoadStatus::parse_error},
      {"cut_in_string", "[s]\nname = \"挡住了", ConfigLoadStatus::parse_error},
      {"cut_in_utf8", "[s]\nname = \"\xe6\x8c", ConfigLoadStatus::parse_error},
      {"cut_in_array", "[s]\nlist = [1, 2,", ConfigLoadStatus::parse_error},
      {"cut_in_inline_table", "[s]\nsize = { \"@pair\" = [12", ConfigLoadStatus::parse_error},
      {"cut_in_header", "[s]\na = 1\n[sec", ConfigLoadStatus::parse_error},
      {"cut_after_equals", "[s]\na =", ConfigLoadStatus::parse_error},
      {"bad_utf8", "[s]\na = \"\xff\xfe\"\n", ConfigLoadStatus::parse_error},
      {"nul_byte", std::string("[s]\na = 1\0\n", 11), ConfigLoadStatus::parse_error},
      {"duplicate_key", "[s]\na = 1\na = 2\n", ConfigLoadStatus::parse_error},
      {"duplicate_section", "[s]\na = 1\n[s]\nb = 2\n", ConfigLoadStatus::parse_error},
      {"nested_300", "a = " + nested, ConfigLoadStatus::unsupported},
      {"nested_70", deep_ok, ConfigLoadStatus::unsupported},
      {"dotted_key_of_40000_parts", dotted + " = 1\n", ConfigLoadStatus::unsupported},
      {"too_many_values", many, ConfigLoadStatus::unsupported},
      {"int_overflow", "[s]\na = 9223372036854775808\n", ConfigLoadStatus::parse_error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.file(std::string(c.name) + ".cfg");
    ASSERT_TRUE(write_file_atomic(path, c.bytes));
    ConfigFile cfg;
    cfg.set_value("left", "over", 1);  // a load replaces whatever was there
    EXPECT_FALSE(cfg.load(path));
    EXPECT_TRUE(cfg.empty());
    EXPECT_EQ(cfg.load_status(), c.status) << cfg.last_error();
    EXPECT_FALSE(cfg.last_error().empty());
  }

  ConfigFile cfg;
  EXPECT_FALSE(cfg.load(dir.file("missing.cfg")));
  EXPECT_EQ(cfg.load_status(), ConfigLoadStatus::missing);
  EXPECT_FALSE(cfg.load(dir.path()));  // a folder
  EXPECT_EQ(cfg.load_status(), ConfigLoadStatus::unreadable);
  ASSERT_TRUE(write_file_atomic(dir.file("big.cfg"), std::string(ConfigFile::MAX_FILE_BYTES + 1, '#')));
  EXPECT_FALSE(cfg.load(dir.file("big.cfg")));
  EXPECT_EQ(cfg.load_status(), ConfigLoadStatus::unreadable);
  EXPECT_TRUE(cfg.empty());
}

TEST(ConfigFile, EveryPrefixOfAFileLoadsOrFailsCleanly) {
  ConfigFile cfg;
  cfg.set_value("", "v", 1);
  cfg.set_value("战斗", "log", Value::array({"史莱姆 挡住了去路。", "造成 %d 点伤害"}));
  cfg.set_value("战斗", "deck", Value::parse(R"([{"id": "strike", "up": [1, 2.5]}, {"id": "@x"}])"));
  cfg.set_value("video", "size", int_pair_value(1280, 720));
  auto text = cfg.to_toml();
  ASSERT_TRUE(text);
  int loaded = 0;
  for (size_t n = 0; n < text->size(); ++n) {
    ConfigFile part;
    if (part.parse(std::string_view(*text).substr(0, n))) {
      ++loaded;  // cut at a line break: a shorter, valid file
      EXPECT_TRUE(part.to_toml());
    } else {
      EXPECT_TRUE(part.empty());
    }
  }
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, int(text->size()) / 4);
}

TEST(ConfigFile, AFailedOrInterruptedSaveLeavesTheOldFileWhole) {
  test::TempDir dir;
  std::string path = dir.file("settings.cfg");
  ConfigFile old_cfg;
  old_cfg.set_value("general", "language", "en");
  ASSERT_TRUE(old_cfg.save(path));
  const std::string old_bytes = *read_file(path);

  ConfigFile next;
  next.set_value("general", "language", "ja");
  next.set_value("general", "padding", std::string(100000, 'x'));
  for (WriteFault fault : {WriteFault::open, WriteFault::write, WriteFault::sync, WriteFault::rename,
                           WriteFault::crash_after_partial_write}) {
    SCOPED_TRACE(int(fault));
    set_write_fault_for_testing(fault);
    EXPECT_FALSE(next.save(path));
    set_write_fault_for_testing(WriteFault::none);
    EXPECT_EQ(read_file(path), old_bytes);
    ConfigFile back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.get_value("general", "language"), "en");
  }
  // Only the simulated crash leaves its temporary file, beside the untouched old file.
  auto names = list_dir(dir.path());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "settings.cfg");
  EXPECT_EQ(names[1].rfind("settings.cfg.tmp.", 0), 0u);

  // The next save works and replaces the file whole.
  ASSERT_TRUE(next.save(path));
  ConfigFile back;
  ASSERT_TRUE(back.load(path));
  EXPECT_EQ(back.get_value("general", "language"), "ja");
  EXPECT_EQ(list_dir(dir.path()).size(), 2u);
}

TEST(ConfigFile, SaveWhereNothingCanBeWrittenFails) {
  test::TempDir dir;
  ConfigFile cfg;
  cfg.set_value("s", "k", 1);
  ASSERT_TRUE(write_file_atomic(dir.file("plain_file"), "x"));
  EXPECT_FALSE(cfg.save(dir.file("no_such_folder/s.cfg")));
  EXPECT_FALSE(cfg.save(dir.file("plain_file/s.cfg")));  // a file where a folder should be
  EXPECT_FALSE(cfg.save(dir.path()));                    // a folder where the file should be
  EXPECT_FALSE(cfg.save(""));

  // A read-only folder (root ignores permission bits, so this part only runs for other users).
  if (::geteuid() != 0) {
    std::string ro = dir.file("ro");
    ASSERT_TRUE(make_dirs(ro));
    ASSERT_TRUE(cfg.save(ro + "/s.cfg"));
    std::string before = *read_file(ro + "/s.cfg");
    std::filesystem::permissions(ro, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ConfigFile other;
    other.set_value("s", "k", 2);
    EXPECT_FALSE(other.save(ro + "/s.cfg"));
    EXPECT_EQ(read_file(ro + "/s.cfg"), before);
    std::filesystem::permissions(ro, std::filesystem::perms::owner_all);
  }
}

// Each file is named for what it must give: ok_ loads, bad_ does not parse, unsupported_ is TOML the
// store refuses. Whatever loads saves, and what it saves loads back to the same values.
TEST(ConfigFile, RegressionInputsNeverCrashAndRoundTrip) {
  const char* env = std::getenv("QV_TEST_DATA");
  std::string root = env ? env : QV_SOURCE_DIR "/tests/data";
  std::string folder = root + "/config";
  auto names = list_dir(folder);
  ASSERT_FALSE(names.empty()) << folder;
  test::TempDir dir;
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    ConfigFile cfg;
    bool ok = cfg.load(folder + "/" + name);
    if (name.rfind("ok_", 0) == 0) {
      EXPECT_TRUE(ok) << cfg.last_error();
    }
    if (name.rfind("bad_", 0) == 0) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(cfg.load_status(), ConfigLoadStatus::parse_error) << cfg.last_error();
    }
    if (name.rfind("unsupported_", 0) == 0) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(cfg.load_status(), ConfigLoadStatus::unsupported) << cfg.last_error();
    }
    if (!ok) {
      EXPECT_TRUE(cfg.empty());
      continue;
    }
    std::string path = dir.file(name);
    ASSERT_TRUE(cfg.save(path)) << "loads but cannot be saved";
    ConfigFile back;
    ASSERT_TRUE(back.load(path)) << back.last_error() << "\n" << read_file(path).value_or("");
    EXPECT_TRUE(same(back.data(), cfg.data())) << back.data().dump() << " vs " << cfg.data().dump();
  }
}

// A [""] header is the loose section, so a hand-edited file can hold a loose key and a section of the
// same name, which TOML cannot write before the first header: the writer puts them under [""] then,
// and the file stays savable through later changes.
TEST(ConfigFile, LooseKeysNamedLikeASectionAreWrittenUnderTheEmptyHeader) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"[''.q]\n[q.e]\n", "[\"\"]\nq = {}\n\n[q]\ne = {}\n"},
      {"_._=9\n[\"\"]\n_=9\n", "[\"\"]\n_ = 9\n\n[_]\n_ = 9\n"},
      {"[q.-]\n[\"\".q]\n", "[\"\"]\nq = {}\n\n[q]\n- = {}\n"},
      {"[\"\"]\n\"@@s\" = 1\n[\"@@s\"]\nx = 2\n", "[\"\"]\n\"@@s\" = 1\n\n[\"@@s\"]\nx = 2\n"},
      // No clash: the loose keys stay before the first header.
      {"[\"\"]\na = 1\n[b]\nc = 2\n", "a = 1\n\n[b]\nc = 2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ConfigFile cfg;
    ASSERT_TRUE(cfg.parse(c.text)) << cfg.last_error();
    EXPECT_EQ(cfg.to_toml(), std::optional<std::string>(c.written));
    test::TempDir dir;
    ASSERT_TRUE(cfg.set_value("", "later", 1));
    ASSERT_TRUE(cfg.set_value("q", "later", 2));
    ConfigFile back = reloaded(cfg, dir.file("f.cfg"));
    EXPECT_TRUE(same(back.data(), cfg.data())) << back.data().dump() << " vs " << cfg.data().dump();
  }
}

// The store's own lookup is a scan; a file of many keys must still load in one pass, every key in
// its place (the speed itself is measured in bench/config_load_bench.cpp).
TEST(ConfigFile, ManyKeysLoadInOrderAndRepeatedEscapedKeysKeepOnePlace) {
  std::string text = "[s]\n";
  for (int i = 0; i < 5000; ++i) text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  ConfigFile cfg;
  ASSERT_TRUE(cfg.parse(text)) << cfg.last_error();
  auto keys = cfg.get_section_keys("s");
  ASSERT_EQ(keys.size(), 5000u);
  EXPECT_EQ(keys[4321], "k4321");
  EXPECT_EQ(cfg.get_value("s", "k4321"), 4321);

  // "@x" and "@@x" both read as "@x": one key, at the first one's place, with the later value.
  ASSERT_TRUE(cfg.parse("[s]\n\"@x\" = 1\nb = 2\n\"@@x\" = 3\n")) << cfg.last_error();
  EXPECT_EQ(cfg.get_section_keys("s"), (std::vector<std::string>{"@x", "b"}));
  EXPECT_EQ(cfg.get_value("s", "@x"), 3);
}

// Strings are escaped by the store's own writer, which must keep the text toml++ used to write: every
// code point, in runs of 512 per string, written as a value and as a key, reads the same as before
// and reads back as itself.
TEST(ConfigFile, StringsAreWrittenAsTomlPlusPlusWroteThem) {
  auto toml_plus_plus = [](const std::string& s) {
    std::ostringstream os;
    os << toml::toml_formatter{toml::value<std::string>{s}, toml::format_flags::allow_unicode_strings};
    return os.str();
  };
  for (char32_t first = 0; first <= 0x10FFFF; first += 512) {
    std::string text;
    for (char32_t cp = first; cp < first + 512 && cp <= 0x10FFFF; ++cp)
      if (cp < 0xD800 || cp > 0xDFFF) utf8_append(text, cp);
    if (text.empty()) continue;
    SCOPED_TRACE(fmt::format("from U+{:04X}", static_cast<uint32_t>(first)));
    ConfigFile cfg;
    ASSERT_TRUE(cfg.set_value("s", "k", text));
    ASSERT_TRUE(cfg.set_value("s", text, 1));
    const std::string quoted = toml_plus_plus(text);
    ASSERT_EQ(cfg.to_toml(), "[s]\nk = " + quoted + "\n" + quoted + " = 1\n");
    ConfigFile back;
    ASSERT_TRUE(back.parse(*cfg.to_toml())) << back.last_error();
    EXPECT_EQ(back.get_value("s", "k"), text);
    EXPECT_EQ(back.get_value("s", text), 1);
  }
}

// What loading refuses, the writer refuses: a store at the value bound writes a file that loads, one
// value more is not written and the old file stays. Pairs and nulls count as their tags are written.
TEST(ConfigFile, AStoreBeyondTheLoadBoundsIsNeverWritten) {
  struct Case {
    const char* name;
    Value element;
    size_t values_each;  // counted in the text: the element, and its tag's key and numbers
  };
  const Case cases[] = {
      {"integers", 7, 1},
      {"pairs", int_pair_value(3, 4), 4},
      {"nulls", nullptr, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The section header and the key count too.
    const size_t fit = (ConfigFile::MAX_VALUES - 2) / c.values_each;
    Value list = Value::array();
    list.get_ref<Value::array_t&>().assign(fit, c.element);
    test::TempDir dir;
    const std::string path = dir.file("f.cfg");
    ConfigFile cfg;
    ASSERT_TRUE(cfg.set_value("s", "k", list));
    ConfigFile back = reloaded(cfg, path);
    EXPECT_EQ(back.get_value("s", "k").size(), fit);
    const auto before = read_file(path);
    list.push_back(c.element);
    ASSERT_TRUE(cfg.set_value("s", "k", std::move(list)));
    EXPECT_FALSE(cfg.to_toml());
    EXPECT_FALSE(cfg.save(path));
    EXPECT_EQ(read_file(path), before);
  }

  // A text longer than a file may be.
  const std::string frame = "[s]\nk = \"\"\n";
  std::string longest(ConfigFile::MAX_FILE_BYTES - frame.size(), 'x');
  ConfigFile cfg;
  ASSERT_TRUE(cfg.set_value("s", "k", longest));
  test::TempDir dir;
  EXPECT_EQ(reloaded(cfg, dir.file("long.cfg")).get_value("s", "k").get_ref<const std::string&>().size(),
            longest.size());
  longest += 'x';
  ASSERT_TRUE(cfg.set_value("s", "k", std::move(longest)));
  EXPECT_FALSE(cfg.to_toml());
}

// Random stores of every kind of value, keys and texts with every escape among them: each writes a
// text that loads back to the same values and writes the same text again.
TEST(ConfigFile, RandomStoresRoundTrip) {
  Rng rng(20261231);
  const char32_t awkward[] = {0,      '\t',   '\n',    '\r',     '"', '\\', 0x7F, 0x85,
                              0x2028, 0x2029, '@',     '.',      '=', '#',  '[',  ' ',
                              0xFEFF, 0x4E2D, 0x1F58C, 0x10FFFF, 'a', '_',  '-'};
  auto text = [&] {
    std::string s;
    const int n = static_cast<int>(rng.randi_range(0, 6));
    for (int i = 0; i < n; ++i)
      utf8_append(s, awkward[rng.randi_range(0, static_cast<int64_t>(std::size(awkward)) - 1)]);
    return s;
  };
  std::function<Value(int)> value = [&](int depth) -> Value {
    switch (rng.randi_range(0, depth < 4 ? 9 : 7)) {
      case 0:
        return rng.randi_range(0, 1) == 1;
      case 1:
        return rng.randi_range(std::numeric_limits<int64_t>::min() / 2,
                               std::numeric_limits<int64_t>::max() / 2);
      case 2: {
        const uint64_t bits = (uint64_t(rng.randi()) << 32) | rng.randi();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
      case 3:
        return static_cast<double>(rng.randi_range(-1000, 1000)) / 8.0;
      case 4:
      case 5:
        return text();
      case 6:
        return int_pair_value(rng.randi_range(-5, 5), rng.randi_range(-5, 5));
      case 7:
        return nullptr;
      case 8: {
        Value a = Value::array();
        for (int64_t i = rng.randi_range(0, 4); i > 0; --i) a.push_back(value(depth + 1));
        return a;
      }
      default: {
        Value o = Value::object();
        for (int64_t i = rng.randi_range(0, 4); i > 0; --i) o[text()] = value(depth + 1);
        return o;
      }
    }
  };
  for (int round = 0; round < 300; ++round) {
    ConfigFile cfg;
    for (int64_t i = rng.randi_range(1, 6); i > 0; --i) {
      const std::string section = rng.randi_range(0, 3) == 0 ? std::string() : text();
      Value v = value(1);
      while (v.is_null()) v = value(1);  // a null would erase the key
      ASSERT_TRUE(cfg.set_value(section, text(), v));
    }
    const auto written = cfg.to_toml();
    ASSERT_TRUE(written) << cfg.data().dump();
    ConfigFile back;
    ASSERT_TRUE(back.parse(*written)) << back.last_error() << "\n" << *written;
    // The loose section comes back first, wherever it was set.
    Value expected = Value::object();
    if (cfg.has_section("")) expected[""] = cfg.data()[""];
    for (const auto& [name, section] : cfg.data().items())
      if (!name.empty()) expected[name] = section;
    EXPECT_TRUE(same(back.data(), expected)) << *written;
    EXPECT_EQ(back.to_toml(), written);
  }
}

}  // namespace
}  // namespace qv
