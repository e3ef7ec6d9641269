// The game-over screen: the panel that drops in after a death, the paid continue and the new
// game, the way back to the menu, the message plate and the gift counter it shows.
#include <string>

#include "characters/unlock_new_character.h"
#include "core/game_state.h"
#include "core/room_change.h"
#include "core/rooms.h"
#include "enemies/enemy_parent.h"
#include "gameover/continue_game_rythm_slower.h"
#include "gameover/countdown_321.h"
#include "gameover/game_continue.h"
#include "gameover/game_end_text.h"
#include "gameover/game_end_text_beside.h"
#include "gameover/newhighscore_effect_end.h"
#include "play/block.h"
#include "play/game_ctrl.h"
#include "play/player.h"
#include "play/player_dead.h"
#include "play/player_piece.h"
#include "records/local_data.h"
#include "support/scenario.h"
#include "ui/buttons.h"
#include "ui/menu_text_tag.h"

namespace zb {

// An enemy standing still, out of the player's way.
class test_bystander : public enemy_parent {
  ZB_KIND(test_bystander, enemy_parent)
 public:
  void on_create() override {
    color = rgb{10, 200, 30};
    sprite_index = sprite("spr_enemy_mask");
  }
};

namespace {

constexpr double water_line = 560;
constexpr int death_frame = 100;  // the player drops in at 80
constexpr int settled = 150;      // the panel and the plate are in place by then

std::string press(int frame, const std::string& key) {
  return std::to_string(frame) + " key_down " + key + "\n" + std::to_string(frame + 1) + " key_up " + key + "\n";
}

std::string tap(int frame, double x, double y) {
  return std::to_string(frame) + " mouse_down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(frame + 1) + " mouse_up " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// A game in which the player drowns at frame 100 holding `coins`; `before_death` runs just
// before, to set up the state the panel reads.
struct lost_game {
  template <class F>
  lost_game(double coins, std::string script, F before_death)
      : s(test::scenario_options().room("ro_game").script(std::move(script))) {
    s.run(death_frame);
    EXPECT_TRUE(s.w().exists<player>());
    state().coins = coins;
    before_death();
    drown();
  }
  lost_game(double coins, std::string script = "") : lost_game(coins, std::move(script), [] {}) {}

  void drown() {
    player& p = *s.w().first<player>();
    p.x = 640;
    p.y = water_line + 10;
    p.hspd = 0;
    p.vspd = -p.grv;
    s.run(1);
    EXPECT_TRUE(s.w().exists<player_dead>());
  }
  void run_to(int frame) { s.run(frame - s.frame()); }
  game_continue* panel() { return s.w().first<game_continue>(); }
  game_end_text* plate() { return s.w().first<game_end_text>(); }

  test::scenario s;
};

TEST(game_over, the_panel_and_its_buttons_drop_in_after_a_death) {
  lost_game g(9, "", [] { state().points = 12; });
  ASSERT_NE(g.panel(), nullptr);
  ASSERT_NE(g.plate(), nullptr);
  EXPECT_EQ(g.panel()->cond, 0);
  EXPECT_EQ(g.panel()->image_index, 0);  // the new-game face
  EXPECT_DOUBLE_EQ(g.panel()->y, -320);
  EXPECT_EQ(g.s.w().count<button_parent>(), 3);
  const achievment_button* a = g.s.w().first<achievment_button>();
  const characters_button* c = g.s.w().first<characters_button>();
  ASSERT_TRUE(a && c && g.s.w().exists<settings_button>());
  EXPECT_EQ(a->x, 530);
  EXPECT_EQ(c->x, 750);
  EXPECT_EQ(a->y, 350);
  // A first game above 0 beats the best score: the badge comes, the tag text does not.
  const newhighscore_effect_end* badge = g.s.w().first<newhighscore_effect_end>();
  ASSERT_NE(badge, nullptr);
  EXPECT_FALSE(g.s.w().exists<menu_text_tag>());

  g.s.run(24);  // half a second above the room, then a third of a second down
  EXPECT_DOUBLE_EQ(g.panel()->y, -320);
  g.run_to(settled);
  EXPECT_DOUBLE_EQ(g.panel()->x, 640);
  EXPECT_DOUBLE_EQ(g.panel()->y, 228);
  EXPECT_DOUBLE_EQ(g.plate()->y, 436);
  EXPECT_DOUBLE_EQ(badge->y, 128);
}

TEST(game_over, without_a_new_best_the_tag_text_shows_the_record) {
  lost_game g(0, "", [] {
    state().highscore = 500;
    state().points = 500;  // equal is not better
  });
  EXPECT_FALSE(g.s.w().exists<newhighscore_effect_end>());
  const menu_text_tag* tag = g.s.w().first<menu_text_tag>();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->x, 640);
  EXPECT_EQ(tag->y, 132);
}

TEST(game_over, enter_with_ten_coins_continues_the_same_game) {
  lost_game g(12, press(settled, "enter"), [] {});
  ASSERT_EQ(g.panel()->cond, 1);
  EXPECT_EQ(g.panel()->image_index, 1);  // the continue face
  const std::int64_t ctrl = g.s.w().first<game_ctrl>()->id;
  const double continues = state().total_continue;
  g.s.w().create<test_bystander>(300, 500);
  g.s.w().create<test_bystander>(900, 500);
  g.s.w().each<block>([](block& b) { b.visible = false; });
  g.run_to(settled);
  const int pieces = g.s.w().count<player_piece>();

  g.s.run(1);
  EXPECT_EQ(state().coins, 2);
  EXPECT_EQ(state().total_continue, continues + 1);
  EXPECT_TRUE(achieved(22));
  EXPECT_FALSE(achieved(23));
  const player_dead* body = g.s.w().first<player_dead>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->vspd, -28);  // flung up
  EXPECT_EQ(static_cast<int>(body->alarm[7]), whole_frames(room_speed()));
  EXPECT_FALSE(g.s.w().exists<enemy_parent>());
  EXPECT_GE(g.s.w().count<player_piece>(), pieces + 20);  // both enemies burst into "jump" debris
  const continue_game_rythm_slower* slower = g.s.w().first<continue_game_rythm_slower>();
  ASSERT_NE(slower, nullptr);
  EXPECT_EQ(slower->hits, 5);
  g.s.w().each<block>([](block& b) { EXPECT_TRUE(b.visible); });
  EXPECT_EQ(g.panel()->die, 1);
  EXPECT_EQ(g.plate()->die, 1);
  g.s.w().each<button_parent>([](button_parent& b) { EXPECT_EQ(b.die, 1); });

  // The body comes back as a player, the row stands again, the screen has shrunk away.
  ASSERT_TRUE(g.s.run_until([&] { return g.s.w().exists<player>(); }, 60));
  g.s.run(20);
  g.s.w().each<block>([](block& b) { EXPECT_DOUBLE_EQ(b.y, state().block_y); });
  EXPECT_FALSE(g.s.w().exists<game_continue>());
  EXPECT_FALSE(g.s.w().exists<game_end_text>());
  EXPECT_FALSE(g.s.w().exists<button_parent>());
  EXPECT_FALSE(g.s.w().exists<newhighscore_effect_end>());
  EXPECT_EQ(g.s.w().room(), ro_game);
  ASSERT_NE(g.s.w().first<game_ctrl>(), nullptr);
  EXPECT_EQ(g.s.w().first<game_ctrl>()->id, ctrl);
  EXPECT_FALSE(g.s.w().exists<countdown_321>());  // the room goes on: no second countdown
}

TEST(game_over, the_fiftieth_continue_grants_its_achievement) {
  lost_game g(10, press(settled, "enter"), [] { state().total_continue = 49; });
  g.run_to(settled + 1);
  EXPECT_EQ(state().coins, 0);
  EXPECT_EQ(state().total_continue, 50);
  EXPECT_TRUE(achieved(22));
  EXPECT_TRUE(achieved(23));
}

TEST(game_over, with_nine_coins_enter_or_a_tap_starts_a_new_game) {
  for (const std::string& input : {press(settled, "enter"), tap(settled, 640, 228)}) {
    SCOPED_TRACE(input);
    lost_game g(9, input, [] { state().points = 40; });
    const std::int64_t ctrl = g.s.w().first<game_ctrl>()->id;
    g.run_to(settled + 2);
    EXPECT_TRUE(g.s.w().exists<room_transation>());
    EXPECT_EQ(state().coins, 9);  // nothing spent
    EXPECT_TRUE(g.s.w().exists<player_dead>());
    ASSERT_TRUE(g.s.run_until(
        [&] {
          const game_ctrl* c = g.s.w().first<game_ctrl>();
          return c && c->id != ctrl;
        },
        120));
    EXPECT_EQ(g.s.w().room(), ro_game);
    EXPECT_EQ(state().points, 0);
    EXPECT_FALSE(g.s.w().exists<game_continue>());
    EXPECT_TRUE(g.s.w().exists<countdown_321>());  // a new game counts down again
  }
}

TEST(game_over, back_or_m_goes_to_the_menu) {
  for (const char* key : {"backspace", "m"}) {
    SCOPED_TRACE(key);
    lost_game g(12, press(settled, key));
    g.run_to(settled + 2);
    EXPECT_EQ(state().coins, 12);
    ASSERT_TRUE(g.s.run_until([&] { return g.s.w().room() == ro_menu; }, 120));
  }
}

// The small buttons stand just under the panel: a tap on a button's top edge works the button
// alone and never spends the coins on a continue.
TEST(game_over, a_tap_on_a_small_buttons_top_edge_opens_its_screen_and_keeps_the_coins) {
  struct row {
    double x;
    int room;
  } rows[] = {{640 - 110, ro_local_achievement}, {640, ro_settings}, {640 + 110, ro_characters}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.x);
    lost_game g(10, tap(settled, r.x, 305));  // the plates are drawn from 304
    g.run_to(settled + 2);
    EXPECT_EQ(state().coins, 10);
    EXPECT_FALSE(g.s.w().exists<player>());
    EXPECT_EQ(state().total_continue, 0);
    ASSERT_TRUE(g.s.run_until([&] { return g.s.w().room() == r.room; }, 60));
  }
}

TEST(game_over, back_is_ignored_while_the_panel_shrinks_away) {
  lost_game g(12, press(settled, "enter") + press(settled + 3, "backspace") + press(settled + 6, "m"));
  g.run_to(settled + 1);
  ASSERT_EQ(g.panel()->die, 1);
  g.run_to(settled + 40);
  EXPECT_EQ(g.s.w().room(), ro_game);
  EXPECT_FALSE(g.s.w().exists<room_transation>());
}

TEST(game_over, the_open_gift_screen_keeps_the_panel_from_answering) {
  lost_game g(12, press(settled, "backspace") + press(settled + 3, "m") + press(settled + 6, "enter") +
                      tap(settled + 9, 640, 228));
  g.run_to(settled - 1);
  g.s.w().create<unlock_new_character>(640, 436);
  g.run_to(settled + 40);
  EXPECT_EQ(g.s.w().room(), ro_game);
  EXPECT_FALSE(g.s.w().exists<room_transation>());
  EXPECT_EQ(state().coins, 12);
  EXPECT_EQ(g.panel()->die, 0);
}

TEST(game_over, a_continued_game_lost_again_shows_the_panel_again) {
  lost_game g(25, press(settled, "enter"));
  g.run_to(settled + 1);
  ASSERT_TRUE(g.s.run_until([&] { return g.s.w().exists<player>() && !g.s.w().exists<game_continue>(); }, 80));
  g.drown();
  ASSERT_NE(g.panel(), nullptr);
  EXPECT_EQ(g.panel()->die, 0);
  EXPECT_EQ(g.panel()->cond, 1);  // 15 coins left: one more continue
  EXPECT_EQ(g.s.w().count<game_continue>(), 1);
  EXPECT_EQ(g.s.w().count<button_parent>(), 3);
  EXPECT_EQ(g.s.w().count<player_dead>(), 1);
}

TEST(game_over, the_slow_down_after_a_continue_counts_down_one_hit_a_second) {
  test::scenario s(test::scenario_options().room("ro_game"));
  s.run(10);
  const auto& slower = s.w().create<continue_game_rythm_slower>(0, 0);
  const std::int64_t id = slower.id;
  for (double hits : {5, 4, 3, 2, 1}) {
    ASSERT_NE(s.w().find<continue_game_rythm_slower>(id), nullptr);
    EXPECT_EQ(s.w().find<continue_game_rythm_slower>(id)->hits, hits);
    s.run(50);
  }
  EXPECT_EQ(s.w().find<continue_game_rythm_slower>(id), nullptr);
}

// The plate under the panel: what it offers depends on the gift counter and the coins held.
struct plate_case {
  double coins, coins_gift;
  bool all_unlocked;
  int i;
};

TEST(game_end_text, shows_progress_the_due_gift_or_the_revive_hint) {
  const plate_case cases[] = {
      {12, 40, false, 1},   // a continue is possible: progress
      {12, 100, false, 3},  // a due gift waits while a continue can be paid
      {3, 100, false, 2},   // no continue: the gift is offered
      {12, 100, true, 3},   // nothing left to win: the counter is emptied
      {3, 100, true, 3},
  };
  for (const plate_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coins << " coins, gift " << c.coins_gift << ", all " << c.all_unlocked);
    lost_game g(c.coins, "", [&] {
      state().coins_gift = c.coins_gift;
      if (c.all_unlocked)
        for (double& u : state().unlocked_character) u = 1;
    });
    EXPECT_EQ(g.plate()->i, 0);
    g.s.run(3);
    EXPECT_EQ(g.plate()->i, c.i);
    EXPECT_EQ(achieved(25), c.all_unlocked);
    EXPECT_EQ(state().coins_gift, c.all_unlocked ? 0 : c.coins_gift);
    if (c.i == 2) {
      EXPECT_EQ(g.plate()->txt, "Open a prize!");
    } else if (c.i == 3) {
      EXPECT_EQ(g.plate()->txt, " revive needs 10 coins");
    }
  }
}

TEST(game_end_text, a_tap_on_the_due_gift_empties_the_counter_once) {
  lost_game g(3, tap(settled, 640, 436) + tap(settled + 10, 640, 436), [] { state().coins_gift = 100; });
  g.run_to(settled + 2);
  EXPECT_EQ(state().coins_gift, 0);
  EXPECT_EQ(g.plate()->i, 2);  // it keeps offering, but the counter is empty
  EXPECT_EQ(g.plate()->txt, "Open a prize!");
  g.run_to(settled + 12);
  EXPECT_EQ(state().coins_gift, 0);
}

TEST(game_end_text, each_tap_on_the_progress_replaces_the_reply_line) {
  lost_game g(12, tap(settled, 640, 436) + tap(settled + 10, 640, 436), [] { state().coins_gift = 30; });
  g.run_to(settled + 2);
  ASSERT_EQ(g.plate()->i, 1);
  ASSERT_EQ(g.s.w().count<game_end_text_beside>(), 1);
  const game_end_text_beside* reply = g.s.w().first<game_end_text_beside>();
  EXPECT_EQ(reply->txt, std::to_string(static_cast<int>(state().char_coins_value) - 30) + " Coins left");
  EXPECT_EQ(reply->y, 436 + 48);
  g.run_to(settled + 12);
  EXPECT_EQ(g.s.w().count<game_end_text_beside>(), 1);
  g.s.run(100);
  EXPECT_FALSE(g.s.w().exists<game_end_text_beside>());  // two seconds
}

}  // namespace
}  // namespace zb
