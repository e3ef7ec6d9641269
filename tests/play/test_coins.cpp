// Coins: the pickup rule with its combo bonus table and cap, the coin achievements, and a
// missed coin breaking the chain.
#include <string>

#include "core/game_state.h"
#include "play/coin.h"
#include "play/player.h"
#include "play/text_effect.h"
#include "records/local_data.h"
#include "support/scenario.h"

namespace zb {
namespace {

// A game with the player just dropped in, before its first landing could place a coin.
struct game {
  game() : s(test::scenario_options().room("ro_game")) {
    EXPECT_TRUE(s.run_until([&] { return s.w().exists<player>(); }, 300));
  }
  player& p() { return *s.w().first<player>(); }
  // A coin hovering where the player is, so this step's end collects it.
  coin& coin_at_player() {
    p().y = 200;
    p().vspd = 0;
    coin& c = s.w().create<coin>(p().x, p().y + 10);
    c.xtarget = c.x;
    c.ytarget = c.y;
    return c;
  }
  test::scenario s;
};

TEST(coins, the_combo_bonus_doubles_up_to_the_cap) {
  struct row {
    double combo, bonus;
    const char* text;  // empty: no floating text
  };
  const row rows[] = {{0, 0, ""},           {1, 200, "+ 200"},       {2, 400, "+ 400"},
                      {4, 1600, "+ 1,600"}, {7, 12800, "+ 12,800"},  {8, 25000, "+ 25,000"},
                      {30, 25000, "+ 25,000"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.combo);
    game g;
    GameState& st = state();
    st.combo = r.combo;
    const double points = st.points, coins = st.coins, gift = st.coins_gift;
    g.coin_at_player();
    g.s.run(1);
    EXPECT_FALSE(g.s.w().exists<coin>());
    EXPECT_EQ(st.points - points, r.bonus);
    EXPECT_EQ(st.coins, coins + 1);
    EXPECT_EQ(st.coins_gift, gift + 1);
    EXPECT_EQ(st.combo, r.combo + 1);
    const text_effect* t = g.s.w().first<text_effect>();
    if (*r.text) {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->txt, r.text);
    } else {
      EXPECT_EQ(t, nullptr);
    }
    EXPECT_EQ(achieved(18), r.bonus == 25000);  // the cap's own achievement
  }
}

TEST(coins, each_coin_of_a_chain_sounds_higher) {
  for (const double combo : {0.0, 3.0}) {
    SCOPED_TRACE(combo);
    game g;
    state().combo = combo;
    g.coin_at_player();
    g.s.run(1);
    const sound_ref snd = sound("snd_coin_get");
    EXPECT_TRUE(audio_is_playing(snd));
    EXPECT_NEAR(audio_sound_get_pitch(snd), 1 + combo * 0.2, 1e-9);
    audio_stop_all();
  }
}

TEST(coins, the_bonus_text_rises_against_the_score_shake_and_fades_in_30_steps) {
  game g;
  state().combo = 1;
  const coin& c = g.coin_at_player();
  const double x0 = c.x, y0 = c.y;
  g.s.run(1);
  const text_effect* t = g.s.w().first<text_effect>();
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->xstart, x0);
  EXPECT_DOUBLE_EQ(t->y, y0);
  for (int step = 1; step < 30; ++step) {
    g.s.run(1);
    ASSERT_TRUE(g.s.w().exists<text_effect>()) << "step " << step;
    EXPECT_DOUBLE_EQ(t->y, y0 - step);
    EXPECT_NEAR(t->x, x0 + 640 - state().scorex, 1e-9);
    EXPECT_NEAR(t->alpha, 1.5 - 0.05 * step, 1e-9);
  }
  g.s.run(1);
  EXPECT_FALSE(g.s.w().exists<text_effect>());
}

TEST(coins, sound_off_still_counts_and_pays) {
  game g;
  state().sfx = 0;
  state().combo = 1;
  const double points = state().points;
  g.coin_at_player();
  g.s.run(1);
  EXPECT_FALSE(audio_is_playing(sound("snd_coin_get")));
  EXPECT_EQ(state().points - points, 200);
  EXPECT_TRUE(g.s.w().exists<text_effect>());
}

TEST(coins, the_game_coin_counts_grant_their_achievements) {
  struct row {
    double coins_before;
    int granted;
  };
  for (const row r : {row{4, 6}, row{9, 7}, row{19, 8}}) {
    SCOPED_TRACE(r.coins_before);
    game g;
    state().coins = r.coins_before;
    EXPECT_FALSE(achieved(r.granted));
    g.coin_at_player();
    g.s.run(1);
    EXPECT_TRUE(achieved(r.granted));
  }
}

TEST(coins, a_missed_coin_breaks_the_chain_but_a_rising_one_does_not) {
  game g;
  g.s.w().destroy(g.p());  // nobody to collect it
  state().combo = 3;
  // Created below the room like the drop schedule's coins: outside, but its target is inside.
  coin& c = g.s.w().create<coin>(300, 1008);
  c.xtarget = 300;
  c.ytarget = 720 - 448;
  g.s.run(2);
  ASSERT_TRUE(g.s.w().exists<coin>());
  EXPECT_EQ(state().combo, 3);
  // A second and a half of hovering, then it falls out of the room.
  g.s.run(70);
  ASSERT_TRUE(g.s.w().exists<coin>());
  EXPECT_NEAR(g.s.w().first<coin>()->y, 272, 1);
  ASSERT_TRUE(g.s.run_until([&] { return !g.s.w().exists<coin>(); }, 60));
  EXPECT_EQ(state().combo, 0);
}

}  // namespace
}  // namespace zb
