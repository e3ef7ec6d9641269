// The character gift: which character it gives, what it saves and in which order, the price of
// the next gift, the opening under a held finger, the burst and the play button, and the
// game-over plate that opens it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "characters/gift_piece.h"
#include "characters/unlock_new_character.h"
#include "core/room_change.h"
#include "gameover/game_end_text.h"
#include "play/player.h"
#include "play/player_piece.h"
#include "support/scenario.h"
#include "ui/slide_up_buttons.h"

namespace zb {
namespace {

constexpr int quiet = 10;  // frames into a room where nothing else answers the pointer

std::string hold(int from, int to, double x = 640, double y = 300) {
  return std::to_string(from) + " mouse_down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(to) + " mouse_up " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// Leaves exactly the listed characters (and 0 and 1) unlocked.
void unlock_only(const std::vector<int>& list) {
  auto& u = state().unlocked_character;
  std::fill(u.begin(), u.end(), 0);
  u[0] = u[1] = 1;
  for (int i : list) u[static_cast<std::size_t>(i)] = 1;
}

int unlocked_count() {
  const auto& u = state().unlocked_character;
  return static_cast<int>(std::count(u.begin() + 1, u.end(), 1.0));
}

std::filesystem::file_time_type written(const std::filesystem::path& f) { return std::filesystem::last_write_time(f); }

TEST(gift, unlocks_exactly_one_locked_character_and_prefers_40) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    test::scenario s(test::scenario_options().room("ro_credits").with_seed(seed));
    s.run(quiet);
    // Half the strip open, 40 among it: the pick is a draw among the locked ones.
    std::vector<int> open{40};
    for (int i = 2; i < 49; i += 2) open.push_back(i);
    unlock_only(open);
    const auto before = state().unlocked_character;
    const auto& gift = instance_create<unlock_new_character>(640, 436);
    ASSERT_GE(gift.new_chr, 1);
    ASSERT_LT(gift.new_chr, 49);
    EXPECT_EQ(before[static_cast<std::size_t>(gift.new_chr)], 0) << "an unlocked character was given again";
    EXPECT_EQ(gift.new_txt, state().name_character[static_cast<std::size_t>(gift.new_chr)]);
    for (std::size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(state().unlocked_character[i], static_cast<int>(i) == gift.new_chr ? 1 : before[i]) << i;

    // While 40 is locked it comes first, whatever the draw.
    unlock_only({});
    EXPECT_EQ(instance_create<unlock_new_character>(640, 436).new_chr, 40);
  }
}

TEST(gift, the_next_price_follows_the_count_of_unlocked_characters) {
  struct price_case {
    int unlocked_after;  // from 1 to 48, the new one included
    double price;
  };
  const price_case cases[] = {{2, 100}, {24, 100}, {25, 150}, {32, 150}, {33, 200}, {48, 200}};
  for (const price_case& c : cases) {
    SCOPED_TRACE(c.unlocked_after);
    test::scenario s(test::scenario_options().room("ro_credits"));
    s.run(quiet);
    std::vector<int> open;
    for (int i = 2; static_cast<int>(open.size()) + 2 < c.unlocked_after; ++i) open.push_back(i);
    unlock_only(open);
    ASSERT_EQ(unlocked_count(), c.unlocked_after - 1);
    instance_create<unlock_new_character>(640, 436);
    EXPECT_EQ(unlocked_count(), c.unlocked_after);
    EXPECT_EQ(state().char_coins_value, c.price);
  }
}

TEST(gift, saves_the_character_file_then_the_settings_and_both_survive_a_restart) {
  test::temp_dir saves;
  const auto chars = saves.path() / "zogbim_data_characters.json";
  const auto settings = saves.path() / "zogbim_data.json";
  int given = -1;
  {
    test::scenario s(test::scenario_options().room("ro_credits").saves_in(saves.path()));
    s.run(quiet);
    EXPECT_EQ(state().char_coins_value, 50);  // a fresh install's first gift
    ASSERT_FALSE(std::filesystem::exists(chars));
    ASSERT_FALSE(std::filesystem::exists(settings));
    given = instance_create<unlock_new_character>(640, 436).new_chr;
    ASSERT_TRUE(std::filesystem::exists(chars));
    ASSERT_TRUE(std::filesystem::exists(settings));
    EXPECT_LE(written(chars), written(settings));
    EXPECT_EQ(state().char_coins_value, 100);
  }
  test::scenario again(test::scenario_options().saves_in(saves.path()));
  EXPECT_EQ(state().unlocked_character[static_cast<std::size_t>(given)], 1);
  EXPECT_EQ(unlocked_count(), 2);
  EXPECT_EQ(state().char_coins_value, 100);
  EXPECT_EQ(state().current_character, 0);  // the gift does not choose the character
}

TEST(gift, with_every_character_unlocked_nothing_is_given_or_saved) {
  test::scenario s(test::scenario_options().room("ro_credits"));
  s.run(quiet);
  for (double& u : state().unlocked_character) u = 1;
  const double price = state().char_coins_value;
  instance_create<unlock_new_character>(640, 436);
  s.run(1);
  EXPECT_FALSE(s.w().exists<unlock_new_character>());
  EXPECT_EQ(state().char_coins_value, price);
  EXPECT_FALSE(std::filesystem::exists(s.save_dir() / "zogbim_data_characters.json"));
}

TEST(gift, a_steady_hold_opens_the_box_in_a_second_and_the_play_button_plays_it) {
  constexpr int start = quiet;  // the first frame after the setup
  // Sound effects off: the gift's own sounds play anyway.
  test::scenario s(test::scenario_options().room("ro_credits").script(hold(start, start + 60) +
                                                                       hold(start + 100, start + 101, 640, 628)));
  s.run(quiet);
  instance_destroy_all<back_button>();  // the credits' own button rises where the play button will
  state().sfx = 0;
  state().music = 0;
  const auto id = instance_create<unlock_new_character>(640, 436).id;
  auto gift = [&] { return s.w().find<unlock_new_character>(id); };
  s.run(1);
  EXPECT_DOUBLE_EQ(gift()->clicks_left, 98);
  EXPECT_TRUE(audio_is_playing(sound("snd_gift_open_process")));
  s.run(48);
  EXPECT_DOUBLE_EQ(gift()->clicks_left, 2);
  EXPECT_FALSE(s.w().exists<gift_piece>());
  s.run(1);  // the 50th held frame bursts the box
  EXPECT_LE(gift()->clicks_left, 0);
  EXPECT_EQ(s.w().count<gift_piece>(), 4);
  EXPECT_TRUE(audio_is_playing(sound("snd_gift_open_finish")));
  s.run(1);
  EXPECT_EQ(gift()->txt, gift()->new_txt);
  EXPECT_EQ(s.w().count<player_piece>(), 45);  // the confetti
  ASSERT_TRUE(s.w().exists<new_play_button>());
  EXPECT_EQ(s.w().first<new_play_button>()->new_chr, gift()->new_chr);
  // Holding on changes nothing: no progress and no opening sound.
  const double left = gift()->clicks_left;
  s.run(5);
  EXPECT_EQ(gift()->clicks_left, left);
  EXPECT_FALSE(audio_is_playing(sound("snd_gift_open_process")));
  EXPECT_EQ(s.w().count<new_play_button>(), 1);

  const int won = gift()->new_chr;
  s.run(start + 102 - s.frame());
  EXPECT_EQ(state().current_character, won);
  ASSERT_TRUE(s.w().exists<room_transation>());
  EXPECT_EQ(s.w().first<room_transation>()->room_target, ro_game);
}

TEST(gift, a_released_finger_loses_progress_at_half_speed_down_to_nothing) {
  constexpr int start = quiet;  // the first frame after the setup
  test::scenario s(test::scenario_options().room("ro_credits").script(hold(start, start + 10)));
  s.run(quiet);
  const auto id = instance_create<unlock_new_character>(640, 436).id;
  s.run(10);
  auto* gift = s.w().find<unlock_new_character>(id);
  EXPECT_DOUBLE_EQ(gift->clicks_left, 80);
  s.run(10);
  EXPECT_DOUBLE_EQ(gift->clicks_left, 90);
  EXPECT_FALSE(audio_is_playing(sound("snd_gift_open_process")));
  s.run(30);
  EXPECT_DOUBLE_EQ(gift->clicks_left, 100);  // never past the start
  EXPECT_EQ(gift->shake_amount, 0);
  EXPECT_FALSE(s.w().exists<gift_piece>());
}

// A game lost at frame 100 with 3 coins and a full gift counter: the plate offers the prize.
struct lost_game {
  explicit lost_game(std::string script, bool all_unlocked = false)
      : s(test::scenario_options().room("ro_game").script(std::move(script))) {
    s.run(100);
    state().coins = 3;
    state().coins_gift = 100;
    if (all_unlocked)
      for (double& u : state().unlocked_character) u = 1;
    player& p = *s.w().first<player>();
    p.x = 640;
    p.y = 570;
    p.hspd = 0;
    p.vspd = -p.grv;
  }
  test::scenario s;
};

TEST(gift, the_game_over_plate_opens_it_where_it_stands) {
  lost_game g(hold(150, 151, 640, 436));
  g.s.run(152 - g.s.frame());
  const auto* plate = g.s.w().first<game_end_text>();
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(state().coins_gift, 0);
  ASSERT_EQ(g.s.w().count<unlock_new_character>(), 1);
  const auto* gift = g.s.w().first<unlock_new_character>();
  EXPECT_DOUBLE_EQ(gift->xstart, plate->x);
  EXPECT_DOUBLE_EQ(gift->ystart, plate->y);
  EXPECT_EQ(unlocked_count(), 2);
}

TEST(gift, nothing_is_offered_once_every_character_is_unlocked) {
  lost_game g(hold(150, 151, 640, 436), true);
  g.s.run(160 - g.s.frame());
  EXPECT_EQ(g.s.w().first<game_end_text>()->i, 3);
  EXPECT_FALSE(g.s.w().exists<unlock_new_character>());
}

}  // namespace
}  // namespace zb
