// The replay file and what it is built from: the text round-trips exactly, damaged or foreign
// files are refused with a message naming the fault, the generator's state restores its stream,
// and a held input state rebuilds from its events.
#include <gtest/gtest.h>

#include <string>

#include "platform/highscore_table.h"
#include "platform/random.h"
#include "platform/replay.h"

namespace zb {
namespace {

// The refusal test edits this replay's text by searching for exact pieces such as "400 fps 31" or
// "frames 900", so a value changed here must be changed there too. The last event, at 900, sits
// exactly on the frame count, which is still accepted.
replay sample() {
  replay r;
  r.name = "KREV Games";  // names may hold spaces
  r.score = 1234567;
  r.game_overs = 2;
  r.frames = 900;
  random_source g(42);
  // One draw moves the generator off its freshly seeded state, so the text has to carry a position
  // in the stream.
  g.real(0, 1);
  r.random = g.state();
  // 0.1 has no exact binary form, so it comes back equal only if enough digits are written.
  r.values = {{"control_method", 1}, {"block_y", 504.25}, {"highscore", 0.1}};
  r.lists = {{"unlocked_character", {1, 1, 0, 1}}, {"empty", {}}};
  std::string error;
  for (const char* line : {"0 key_down left", "0 tilt 0.3333333333333333"})
    r.held.push_back(*parse_input_line(line, &error));
  for (const char* line : {"0 key_up left", "12 touch_down 1 640.5 300", "12 mouse_up 3 4", "13 stick -0.75",
                           "400 fps 31", "900 key_down enter"})
    r.events.push_back(*parse_input_line(line, &error));
  return r;
}

TEST(replay_file, round_trips_every_field_exactly) {
  const replay r = sample();
  const std::string text = format_replay(r);
  EXPECT_EQ(text.rfind("zogbim-replay 1\n", 0), 0u) << "the version line comes first";
  replay back;
  std::string error;
  ASSERT_TRUE(parse_replay(text, back, &error)) << error;
  EXPECT_EQ(back.name, r.name);
  EXPECT_EQ(back.score, r.score);
  EXPECT_EQ(back.game_overs, 2);
  EXPECT_EQ(back.frames, 900);
  EXPECT_EQ(back.random, r.random);
  EXPECT_EQ(back.values, r.values);
  EXPECT_EQ(back.lists, r.lists);
  ASSERT_EQ(back.events.size(), r.events.size());
  for (std::size_t i = 0; i < r.events.size(); ++i)
    EXPECT_EQ(format_input_event(back.events[i]), format_input_event(r.events[i]));
  ASSERT_EQ(back.held.size(), 2u);
  EXPECT_EQ(back.held[1].x, 0.3333333333333333);
  EXPECT_EQ(format_replay(back), text) << "formatting what was read gives the same file";
}

TEST(replay_file, refuses_damaged_and_foreign_files_with_a_message) {
  const std::string good = format_replay(sample());
  // If the line is not in the text, find gives npos and erase throws std::out_of_range, so a stale
  // row fails loudly instead of testing an undamaged file; replace in the next helper does the
  // same.
  const auto without = [&](const std::string& line) {
    std::string t = good;
    t.erase(t.find(line), line.size());
    return t;
  };
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct row {
    const char* name;
    std::string text;
    const char* message;
  };
  // Moving "400 fps 31" to frame 4 puts it behind the stick event at 13, and lowering frames to
  // 899 leaves the key event at 900 one frame past the end.
  const row rows[] = {
      {"another version", replaced("zogbim-replay 1", "zogbim-replay 2"), "version 2"},
      {"not a replay", "12 key_down left\n", "not a replay"},
      {"empty", "", "empty"},
      {"cut off", good.substr(0, good.size() / 2), "line"},
      {"no end line", without("end\n"), "cut off"},
      {"no random state", without("random " + sample().random + "\n"), "random state"},
      {"bad event", replaced("13 stick -0.75", "13 stick fast"), "'fast' is not a number"},
      {"frames backwards", replaced("400 fps 31", "4 fps 31"), "backwards"},
      {"event past the end", replaced("frames 900", "frames 899"), "after the last frame"},
      {"unknown line", replaced("game_overs 2", "lives 2"), "unknown line 'lives'"},
      {"bad score", replaced("score 1234567", "score lots"), "bad score"},
      {"text after the end", good + "1 key_down up\n", "after the end"},
  };
  for (const row& c : rows) {
    replay r;
    std::string error;
    EXPECT_FALSE(parse_replay(c.text, r, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

TEST(replay_file, a_restored_generator_state_continues_the_same_stream) {
  random_source a(7);
  for (int i = 0; i < 1000; ++i) a.below(100);
  const std::string saved = a.state();
  // Another seed, so that the equal draws below come from the restored state.
  random_source b(99);
  ASSERT_TRUE(b.set_state(saved));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.real(0, 1), b.real(0, 1));

  random_source c(5);
  const std::string before = c.state();
  EXPECT_FALSE(c.set_state("not a state"));
  // A whole valid state with one number too many must be refused as well, so a reader that stops
  // after the numbers it needs is not enough.
  EXPECT_FALSE(c.set_state(saved + " 12"));
  EXPECT_EQ(c.state(), before) << "a refused state leaves the generator as it was";
}

TEST(replay_file, held_input_rebuilds_without_edges) {
  input_state live;
  std::string error;
  // Key a goes down and up again, so it must leave nothing held, while left stays down.
  for (const char* line : {"0 key_down left", "0 key_down a", "0 key_up a", "0 mouse_down 10 20", "0 tilt -0.5",
                           "0 stick 0.25", "0 fps 30", "0 touch_down 1 5 6", "0 pad_down x", "0 focus_lost"})
    live.apply(*parse_input_line(line, &error), true);
  input_state rebuilt;
  for (const input_event& e : live.held_events()) rebuilt.apply(e, true);
  // The checks below hold once a frame has begun: the key, mouse and focus states stay, while the
  // edges that came with the applied events are gone.
  rebuilt.begin_frame();
  EXPECT_TRUE(rebuilt.key_held(vk_left));
  EXPECT_FALSE(rebuilt.key_held(static_cast<key_code>('a')));
  EXPECT_FALSE(rebuilt.key_pressed(vk_left)) << "held from before, not pressed now";
  EXPECT_TRUE(rebuilt.mouse().held);
  EXPECT_FALSE(rebuilt.mouse().pressed);
  EXPECT_EQ(rebuilt.mouse().x, 10);
  EXPECT_TRUE(rebuilt.touch(1).held);
  EXPECT_EQ(rebuilt.touch(1).y, 6);
  EXPECT_EQ(rebuilt.tilt(), -0.5);
  EXPECT_EQ(rebuilt.stick_x(), 0.25);
  EXPECT_EQ(rebuilt.measured_fps(), 30);
  EXPECT_TRUE(rebuilt.key_held(vk_pad_x));
  EXPECT_FALSE(rebuilt.focused());
  EXPECT_FALSE(rebuilt.focus_lost()) << "lost before, not in this frame";
  // Every rebuilding event can be written to a replay file and read back.
  for (const input_event& e : live.held_events())
    EXPECT_TRUE(parse_input_line(format_input_event(e), &error)) << format_input_event(e) << ": " << error;

  input_state untouched;
  for (const input_event& e : untouched.held_events()) EXPECT_NE(e.kind, input_kind::tilt) << "no tilt reading yet";
}

TEST(replay_file, a_tape_plays_events_at_their_frames_from_the_games_start) {
  replay_tape tape;
  tape.start_recording(100);
  std::string error;
  tape.note(*parse_input_line("99 key_down up", &error));  // before the game: not kept
  tape.note(*parse_input_line("100 key_down left", &error));
  tape.note(*parse_input_line("130 key_up left", &error));
  // Kept frames count from the start given, so 100 is stored as 0 and 130 as 30.
  ASSERT_EQ(tape.recorded().size(), 2u);
  EXPECT_EQ(tape.recorded()[1].frame, 30);

  const std::vector<input_event> kept = tape.recorded();
  tape.start_playing(kept, 500);
  std::vector<input_event> due;
  // Played from 500, the kept frames 0 and 30 fall due at 500 and 530. Asking first at 529 still
  // yields the first event, late and stamped with the frame asked for, while the second waits.
  tape.take_due(529, due);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].frame, 529);
  due.clear();
  tape.take_due(530, due);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].kind, input_kind::key_up);
}

TEST(highscore_table_position, add_tells_where_the_entry_went) {
  highscore_table t;
  EXPECT_EQ(t.add("a", 10), 1);
  EXPECT_EQ(t.add("b", 30), 1);
  EXPECT_EQ(t.add("c", 10), 3) << "below the equal older entry";
  // Seven entries of 20 go between b's 30 and the two 10s, which makes ten: b, the seven, a, c. An
  // equal score goes below older ones, so e's 10 would come eleventh and gets 0, as d's 5 does.
  for (int i = 0; i < 7; ++i) t.add("x", 20);
  EXPECT_EQ(t.add("d", 5), 0) << "below a full table";
  EXPECT_EQ(t.add("e", 10), 0) << "equal to the tenth of a full table";
}

}  // namespace
}  // namespace zb
