// The trace written field by field prints exactly what a JSON document of the same values
// prints: numbers, NaN and infinities, escapes, sorted keys and a repeated key's last value.
#include "platform/trace_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>
#include <variant>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/runtime.h"
#include "support/scenario.h"

namespace zb {
namespace {

TEST(trace_line, numbers_and_strings_print_as_the_json_library_prints_them) {
  const double inf = std::numeric_limits<double>::infinity();
  const double numbers[] = {0.0, -0.0, 1.0, -1.0, 50.0, 0.1, 1.0 / 3, 2.5e-5, 1e-7, 123456.789, 1e15, 1e16, 1e17,
                            1.7976931348623157e308, 5e-324, 2.2250738585072014e-308, -640.0000000000001,
                            std::nan(""), inf, -inf};
  for (double v : numbers) {
    std::string ours;
    json_append_number(ours, v);
    EXPECT_EQ(ours, std::isfinite(v) ? nlohmann::json(v).dump() : "null") << v;
  }
  // Whole numbers take a path of their own: every one near the edges of it, and a wide spread of
  // others, whole and not, print as the library prints them.
  std::vector<double> table;
  for (double edge : {0.0, 1.0, 9.0, 10.0, 1e6, 4503599627370496.0 / 8, 1e14, 1e15, 1e16, 9007199254740992.0})
    for (double near = -3; near <= 3; ++near)
      for (double at : {edge + near, std::nextafter(edge + near, 0.0), std::nextafter(edge + near, 2e16)})
        table.push_back(at), table.push_back(-at);
  std::uint64_t bits = 0x9e3779b97f4a7c15u;
  for (int i = 0; i < 200000; ++i) {
    bits = bits * 6364136223846793005u + 1442695040888963407u;
    const double scale = std::ldexp(1.0, static_cast<int>(bits >> 58));  // 1 .. 2^63
    const double v = static_cast<double>(static_cast<std::int64_t>(bits >> 11) % 2000001 - 1000000) / 1000000 * scale;
    table.push_back(std::round(v));
    table.push_back(v);
    table.push_back(std::round(v * 8) / 8);
    double raw = 0;
    std::memcpy(&raw, &bits, sizeof raw);
    table.push_back(raw);
  }
  for (double v : table) {
    if (!std::isfinite(v)) continue;
    std::string ours;
    json_append_number(ours, v);
    char theirs[64];
    ASSERT_EQ(ours, std::string(theirs, nlohmann::detail::to_chars(theirs, theirs + sizeof theirs, v))) << v;
  }
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{-7}, std::numeric_limits<std::int64_t>::max(),
                         std::numeric_limits<std::int64_t>::min()}) {
    std::string ours;
    json_append_integer(ours, v);
    EXPECT_EQ(ours, nlohmann::json(v).dump());
  }
  const char* texts[] = {"", "ro_game", "say \"hi\"", "back\\slash", "tab\tnew\nline\rret", "\b\f",
                         std::string("nul\0byte", 8).c_str(), "\x01\x1f\x7f", "caf\xc3\xa9 \xe2\x80\x99 \xf0\x9f\x8e\xae"};
  for (std::string_view t : {std::string_view(texts[0]), std::string_view(texts[1]), std::string_view(texts[2]),
                             std::string_view(texts[3]), std::string_view(texts[4]), std::string_view(texts[5]),
                             std::string_view("nul\0byte", 8), std::string_view(texts[7]), std::string_view(texts[8])}) {
    std::string ours;
    json_append_string(ours, t);
    EXPECT_EQ(ours, nlohmann::json(std::string(t)).dump()) << t;
  }
  // Bytes that are no UTF-8 would make the library throw; the line stays JSON instead.
  std::string bad;
  json_append_string(bad, "a\xff" "b");
  EXPECT_FALSE(nlohmann::json::parse(bad, nullptr, false).is_discarded()) << bad;
}

// The trace's numbers are the library's digits, which are not always the shortest: a printer of
// the shortest round-trip digits (std::to_chars) differs on these, and on the edges of the ranges
// (powers of two, whose lower neighbour is nearer; subnormals; the exponent's switch points).
TEST(trace_line, numbers_keep_the_library_digits_where_shorter_ones_would_round_trip) {
  const std::pair<double, const char*> known[] = {
      {-0x1.1d0936e3c1dbep+9, "-570.0719876000001"},   {-0x1.f1cf6c01b0da2p+10, "-1991.2409671999999"},
      {-0x1.aa8824bd4eaa8p+7, "-213.26590529999999"},  {0x1.0d5409cff7fa8p+10, "1077.3130989000001"},
      {0x1.6cb893fe4f25ep+9, "729.4420164000001"},     {0x1.79c2f2357a3bap+55, "5.3165205877497296e+16"},
      {0x1.ead6fba7037acp+287, "4.7676958332152047e+86"}, {0x1.7bcbdc6f1ed6p+440, "4.2121991221021957e+132"},
  };
  for (const auto& [v, text] : known) {
    std::string ours;
    json_append_number(ours, v);
    EXPECT_EQ(ours, text);
  }
  std::vector<double> edges = {5e-324, 1e-5, 9.9999999999999995e-5, 1e-4, 0.001, 1e15 + 0.5, 1e16, 1e21, 1e22, 1e23};
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    edges.insert(edges.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p), std::nextafter(std::nextafter(p, 0.0), 0.0)});
  }
  std::uint64_t low = 0;
  for (; low < 4096; ++low) {  // the smallest subnormals, and their top end
    double v = 0, w = 0;
    const std::uint64_t high = 0x000FFFFFFFFFFFFFu - low;
    std::memcpy(&v, &low, sizeof v);
    std::memcpy(&w, &high, sizeof w);
    edges.insert(edges.end(), {v, w});
  }
  for (double v : edges) {
    for (double signed_v : {v, -v}) {
      std::string ours;
      json_append_number(ours, signed_v);
      char theirs[64];
      ASSERT_EQ(ours, std::string(theirs, nlohmann::detail::to_chars(theirs, theirs + sizeof theirs, signed_v))) << signed_v;
    }
  }
}

// A place whose name changes by one byte, anywhere in a name of any length, is renamed.
TEST(trace_line, a_field_renamed_by_one_byte_is_written_under_its_new_name) {
  for (std::size_t length = 1; length <= 24; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      sorted_fields fields;
      std::string name(length, 'a');
      for (int frame = 0; frame < 2; ++frame) {
        if (frame == 1) name[at] = 'b';
        fields.clear();
        fields.field(name, 1.5);
        std::string ours;
        fields.append_object(ours);
        ASSERT_EQ(ours, "{\"" + name + "\":1.5}") << "length " << length << ", byte " << at;
      }
    }
  }
}

TEST(trace_line, an_object_sorts_its_keys_and_keeps_a_repeated_key_last_value_frame_after_frame) {
  sorted_fields fields;
  for (int frame = 0; frame < 3; ++frame) {
    nlohmann::json expected = nlohmann::json::object();
    fields.clear();
    const auto both = [&](std::string_view name, double v) {
      fields.field(name, v);
      expected[std::string(name)] = std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
    };
    both("y", frame);
    both("x", 0.5);
    both("ac[10]", 1);
    both("ac[2]", std::nan(""));
    both("x", frame * 2.0);  // given again: the later value counts
    fields.field_integer("id", 100 + frame);
    expected["id"] = 100 + frame;
    fields.field("name", std::string_view("zog\n"));
    expected["name"] = "zog\n";
    if (frame == 2) both("b_new", 3);  // a field that appears later takes its sorted place
    std::string ours;
    fields.append_object(ours);
    EXPECT_EQ(ours, expected.dump()) << "frame " << frame;
  }
}

// The object's text is kept from frame to frame and only changed values are printed again:
// values that grow or shrink, change type, and fields that come, go or are renamed.
TEST(trace_line, an_object_kept_from_frame_to_frame_prints_each_frame_values) {
  using value = std::variant<double, std::int64_t, std::string>;
  using frame = std::vector<std::pair<std::string, value>>;
  const frame frames[] = {
      {{"b", 1.0}, {"a", 2.0}, {"c", std::string("x")}},
      {{"b", 1.0}, {"a", 2.5}, {"c", std::string("x")}},                    // the first value grows
      {{"b", 1e-7}, {"a", 2.0}, {"c", std::string("longer \"text\"")}},   // several change length
      {{"b", 1e-7}, {"a", std::int64_t{-40}}, {"c", 0.0}},                  // types change
      {{"b", 1e-7}, {"a", std::int64_t{-40}}, {"c", 0.0}},                  // nothing changes
      {{"b", 1e-7}, {"a", std::nan("")}},                                   // a field goes
      {{"b", 3.0}, {"z", std::nan("")}},                                    // one is renamed
      {{"b", 3.0}, {"z", 7.0}, {"b", 4.0}},                                 // given twice
      {{"b", 3.0}, {"z", 7.0}, {"b", 12.25}},                               // the later one changes
  };
  sorted_fields fields;
  int n = 0;
  for (const frame& f : frames) {
    nlohmann::json expected = nlohmann::json::object();
    fields.clear();
    for (const auto& [name, v] : f) {
      if (const double* d = std::get_if<double>(&v)) {
        fields.field(name, *d);
        expected[name] = std::isfinite(*d) ? nlohmann::json(*d) : nlohmann::json(nullptr);
      } else if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) {
        fields.field_integer(name, *i);
        expected[name] = *i;
      } else {
        fields.field(name, std::string_view(std::get<std::string>(v)));
        expected[name] = std::get<std::string>(v);
      }
    }
    std::string ours = "before:";
    fields.append_object(ours);
    EXPECT_EQ(ours, "before:" + expected.dump()) << "frame " << n;
    ++n;
  }
}

// Fields given as tables (one call for many, names compared only when the table is another)
// print as the same fields given one by one: tables change places, give way to single fields
// and back, share a name with one, and the values change under them.
constexpr std::string_view table_a[] = {"speed", "x", "y"};
constexpr std::string_view table_b[] = {"mode", "x"};
constexpr std::string_view table_texts[] = {"music", "name"};

TEST(trace_line, fields_given_as_tables_print_as_fields_given_one_by_one) {
  // Per frame, in order: A and B the number tables (C is A with the same values every time), T
  // the texts' table, x "x" again after B, m "music" one by one, f "first" one by one (so what
  // follows is a place further on), s A's first name one by one, in A's first place.
  const std::string_view frames[] = {"AT", "AT", "Bxm", "fAT", "B", "fAT", "AT", "B", "Bxm", "C", "C", "s", "C", "C"};
  sorted_fields fields;
  int frame = 0;
  for (std::string_view script : frames) {
    nlohmann::json expected = nlohmann::json::object();
    fields.clear();
    const double a[] = {frame * 0.25, 1.0 / (frame + 1), frame % 3 == 0 ? -0.0 : 7.0};
    const double b[] = {static_cast<double>(frame % 2), 1e-7 * frame};
    const double same[] = {1, 2, 3};
    const std::string_view texts[] = {frame < 4 ? "snd_a" : "snd_longer_name", "zog"};
    const auto expect = [&](std::span<const std::string_view> names, const auto* values) {
      for (std::size_t i = 0; i < names.size(); ++i) expected[std::string(names[i])] = values[i];
    };
    for (char op : script) {
      if (op == 'A') fields.numbers(table_a, a), expect(table_a, a);
      if (op == 'B') fields.numbers(table_b, b), expect(table_b, b);
      if (op == 'C') fields.numbers(table_a, same), expect(table_a, same);
      if (op == 's') fields.field("speed", 99.0), expected["speed"] = 99.0;
      if (op == 'T') fields.texts(table_texts, texts), expect(table_texts, texts);
      if (op == 'x') fields.field("x", 3.5), expected["x"] = 3.5;
      if (op == 'm') fields.field("music", std::string_view("one by one")), expected["music"] = "one by one";
      if (op == 'f') fields.field("first", 1.0), expected["first"] = 1.0;
    }
    std::string ours;
    fields.append_object(ours);
    EXPECT_EQ(ours, expected.dump()) << "frame " << frame << ": " << script;
    ++frame;
  }
}

// Numbers printed before are copied from their kept text: values that come back, new ones,
// ones whose text is too long to keep, both zeros and the non-finite ones, over many frames.
TEST(trace_line, numbers_that_come_back_print_as_the_json_library_prints_them) {
  std::vector<double> pool = {0.0, -0.0, 0.1, -17.999999999999996, 413.25, 1e-7, -2.2250738585072014e-308,
                              1.7976931348623157e308, 5e-324, std::nan(""), std::numeric_limits<double>::infinity()};
  std::uint64_t bits = 0x2545F4914F6CDD1Du;
  const auto next = [&] { return bits = bits * 6364136223846793005u + 1442695040888963407u; };
  for (int i = 0; i < 200; ++i) pool.push_back(static_cast<double>(static_cast<std::int64_t>(next() >> 40)) / 4096);
  sorted_fields fields;
  for (int frame = 0; frame < 20000; ++frame) {
    double values[3];
    for (double& v : values) {
      const std::uint64_t pick = next();
      if (pick >> 62 == 0) {
        std::memcpy(&v, &bits, sizeof v);  // mostly a number never seen
        if (!std::isfinite(v)) v = 1.0 / 3;
      } else {
        v = pool[(pick >> 32) % pool.size()];
      }
    }
    fields.clear();
    fields.field("a", values[0]);
    fields.field("b", values[1]);
    fields.field("c", values[2]);
    std::string ours;
    fields.append_object(ours);
    std::string expected = "{";
    for (int k = 0; k < 3; ++k) {
      char text[64];
      expected += std::string(k > 0 ? ",\"" : "\"") + static_cast<char>('a' + k) + "\":";
      expected += std::isfinite(values[k])
                      ? std::string(text, nlohmann::detail::to_chars(text, text + sizeof text, values[k]))
                      : "null";
    }
    ASSERT_EQ(ours, expected + "}") << "frame " << frame;
  }
}

// A trace file's lines, up to the first that is not exactly what the JSON library prints for it.
std::vector<nlohmann::json> trace_lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || j.dump() != line) {
      ADD_FAILURE() << "line " << lines.size() + 1 << " is not as the JSON library prints it: " << line;
      break;
    }
    lines.push_back(std::move(j));
  }
  return lines;
}

TEST(trace_line, a_real_run_prints_every_line_as_the_json_library_prints_it) {
  test::temp_dir d;
  const std::filesystem::path trace = d.path() / "t.jsonl";
  {
    app_options a;
    a.seed = 1;
    a.headless = true;
    a.start_room = "ro_game";
    a.save_dir = d.path();
    a.trace_file = trace;
    a.trace_kinds = {"block", "player", "enemy_parent", "coin", "block"};
    std::string error;
    ASSERT_TRUE(parse_input_script("60 key_down left\n140 key_up left\n150 key_down right\n400 key_up right\n",
                                   a.input, &error));
    session s(a, make_game_hooks());
    ASSERT_TRUE(s.init(&error)) << error;
    s.run_frames(900);
    ASSERT_EQ(s.close_outputs(), "");
  }
  EXPECT_EQ(trace_lines(trace).size(), 900u);
}

// Sparks come and go in numbers that gain and lose digits, and a flag kind named after them
// flips each frame: each line's counts, kept from line to line, are the frame's own.
class rt_counted_spark : public instance {
  ZB_KIND(rt_counted_spark, instance)
};
class rt_counted_zflag : public instance {
  ZB_KIND(rt_counted_zflag, instance)
};
constexpr int spark_counts[] = {5, 9, 10, 12, 100, 3, 0, 11, 10, 1};
int sparks_at(std::int64_t frame) { return spark_counts[frame / 3 % std::size(spark_counts)]; }
class rt_counted_in_b : public instance {
  ZB_KIND(rt_counted_in_b, instance)
};
class rt_count_driver : public instance {
  ZB_KIND(rt_count_driver, instance)
 public:
  void on_step() override {
    // Between the rooms and then a new game: what a room leaves behind is counted no more,
    // though nothing of it is destroyed.
    if (rt().frame() == 30 || rt().frame() == 70) room_goto(1);
    if (rt().frame() == 50) room_goto(0);
    if (rt().frame() == 84) game_restart();
    int have = rt().count<rt_counted_spark>();
    for (; have < sparks_at(rt().frame()); ++have) instance_create<rt_counted_spark>(0, 0);
    rt().each<rt_counted_spark>([&](rt_counted_spark& s) {
      if (have > sparks_at(rt().frame())) instance_destroy(s), --have;
    });
    if (rt().frame() % 2 == 0) instance_create<rt_counted_zflag>(0, 0);
    else instance_destroy_all<rt_counted_zflag>();
  }
};

TEST(trace_line, each_line_counts_the_kinds_of_its_own_frame) {
  test::temp_dir d;
  const std::filesystem::path trace = d.path() / "t.jsonl";
  game_hooks hooks;
  hooks.rooms = [] {
    return std::vector<room_def>{room_def{"ro_count", 640, 360, 50, [] { instance_create<rt_count_driver>(0, 0); }},
                                 room_def{"ro_count_b", 640, 360, 50, [] {
                                            instance_create<rt_count_driver>(0, 0);
                                            instance_create<rt_counted_in_b>(0, 0);
                                          }}};
  };
  {
    app_options a;
    a.headless = true;
    a.save_dir = d.path();
    a.trace_file = trace;
    session s(a, hooks);
    std::string error;
    ASSERT_TRUE(s.init(&error)) << error;
    s.run_frames(90);
    ASSERT_EQ(s.close_outputs(), "");
  }
  const std::vector<nlohmann::json> lines = trace_lines(trace);
  for (const nlohmann::json& j : lines) {
    const std::int64_t frame = j["frame"];
    EXPECT_EQ(j["counts"]["rt_counted_spark"], sparks_at(frame)) << "frame " << frame;
    EXPECT_EQ(j["counts"]["rt_counted_zflag"], frame % 2 == 0 ? 1 : 0) << "frame " << frame;
    EXPECT_EQ(j["counts"]["rt_count_driver"], 1) << "frame " << frame;
    const bool in_b = (frame > 30 && frame <= 50) || (frame > 70 && frame <= 84);
    EXPECT_EQ(j["room"], in_b ? "ro_count_b" : "ro_count") << "frame " << frame;
    // Counted from the first time one is made.
    EXPECT_EQ(j["counts"].value("rt_counted_in_b", 0), in_b ? 1 : 0) << "frame " << frame;
  }
  EXPECT_EQ(lines.size(), 90u);
}

}  // namespace
}  // namespace zb
