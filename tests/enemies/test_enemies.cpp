// The enemy family in the game room: the score-scaled counts, the shooter's burst and recoil, the
// bullets' endings, the explosion's ticks and burst, the shaker, the spike's strike, the laser's
// beam, the mover's passes and the table that raises them.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "enemies/enemy_explosion.h"
#include "enemies/enemy_explosion_bullet.h"
#include "enemies/enemy_laser.h"
#include "enemies/enemy_mover.h"
#include "enemies/enemy_screenshake.h"
#include "enemies/enemy_shooter.h"
#include "enemies/enemy_shooter_bullet.h"
#include "enemies/enemy_spike_touch.h"
#include "enemies/raise_enemy.h"
#include "gameover/countdown_321.h"
#include "play/block.h"
#include "play/player.h"
#include "play/player_dead.h"
#include "play/player_piece.h"
#include "play/screenshake_effect.h"
#include "support/scenario.h"

namespace zb {
namespace {

// A game room just entered, with the countdown taken away: a test puts in the player it needs.
class enemies : public ::testing::Test {
 protected:
  // Five frames take the scenario through the boot and into the game room, and one more follows
  // the removal of the countdown. block_floor_y becomes 720 + 288 = 1008, the height below the
  // room from which raised() starts its enemies; some tests write it out as 1008.
  void SetUp() override {
    s.run(5);
    s.w().each<countdown_321>([&](countdown_321& c) { s.w().destroy(c); });
    s.run(1);
    state().block_floor_y = room_height() + 288;  // as the first landing sets it
  }
  test::scenario s{test::scenario_options().room("ro_game")};

  // A player hanging in the air where it is put: no gravity, no steering pressed.
  player& hovering_player(double x, double y) {
    player& p = s.w().create<player>(x, y);
    p.grv = 0;
    return p;
  }
  // An enemy already settled at its target.
  template <class T>
  T& at_rest(double x, double y) {
    T& e = s.w().create<T>(x, y);
    e.xtarget = x;
    e.ytarget = y;
    return e;
  }
  // An enemy as the drop schedule raises it: from below the room toward its target.
  template <class T>
  T& raised(double x, double xtarget, double ytarget) {
    T& e = s.w().create<T>(x, state().block_floor_y);
    e.xtarget = xtarget;
    e.ytarget = ytarget;
    return e;
  }
  template <class T>
  std::vector<T*> all() {
    // Collects pointers first, so a caller can destroy instances inside its loop without
    // disturbing the walk over the world. Asking for enemy_parent also gives the derived kinds. A
    // pointer is good until its instance is removed.
    std::vector<T*> out;
    s.w().each<T>([&](T& i) { out.push_back(&i); });
    return out;
  }
  bool player_dead_now() { return !s.w().exists<player>() && s.w().exists<player_dead>(); }
};

// The thresholds are strict: 1000 points still give one fragment, 1001 give two. Shots rise past
// 5000, 50000, 100000 and 500000, fragments past 1000 as well, strikes past 10000 and 500000, and
// a mover's extra passes are one less than the strikes.
TEST_F(enemies, counts_are_read_once_at_creation_against_the_thresholds) {
  struct row {
    double points;
    int shots, fragments, strikes, extra_passes;
  };
  const row rows[] = {
      {0, 1, 1, 1, 0},           {1000, 1, 1, 1, 0},         {1001, 1, 2, 1, 0},
      {5000, 1, 2, 1, 0},        {5001, 2, 3, 1, 0},         {10000, 2, 3, 1, 0},
      {10001, 2, 3, 2, 1},       {50001, 3, 4, 2, 1},        {100001, 4, 5, 2, 1},
      {500000, 4, 5, 2, 1},      {500001, 5, 6, 3, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.points);
    state().points = r.points;
    auto& shooter = s.w().create<enemy_shooter>(640, 1008);
    auto& explosion = s.w().create<enemy_explosion>(640, 1008);
    auto& spike = s.w().create<enemy_spike_touch>(640, 1008);
    auto& laser = s.w().create<enemy_laser>(640, 1008);
    auto& mover = s.w().create<enemy_mover>(640, 1008);
    // Far above the last threshold, so a count read again during the frame would come out at its
    // maximum and fail the rows below it.
    state().points = 1e9;  // a later score does not change them
    s.run(1);
    EXPECT_EQ(shooter.bullets, r.shots);
    EXPECT_EQ(explosion.bullets, r.fragments);
    EXPECT_EQ(spike.moves, r.strikes);
    EXPECT_EQ(laser.moves, r.strikes);
    EXPECT_EQ(mover.moves, r.extra_passes);
    s.w().each<enemy_parent>([&](enemy_parent& e) { s.w().destroy(e); });
    s.run(1);
  }
}

// No frame runs here, so these are the values given at creation. Counting enemy_parent finds the
// eight through their base kind, which the sweeps in the other tests rely on.
TEST_F(enemies, every_kind_counts_as_a_family_member_and_starts_harmless_at_45_degrees) {
  state().points = 0;
  s.w().create<enemy_shooter>(640, 1008);
  s.w().create<enemy_explosion>(640, 1008);
  s.w().create<enemy_screenshake>(640, 1008);
  s.w().create<enemy_spike_touch>(640, 1008);
  s.w().create<enemy_mover>(640, 1008);
  s.w().create<enemy_laser>(640, 1008);
  s.w().create<enemy_shooter_bullet>(640, 300);
  s.w().create<enemy_explosion_bullet>(640, 300);
  EXPECT_EQ(s.w().count<enemy_parent>(), 8);
  for (enemy_parent* e : all<enemy_parent>()) {
    SCOPED_TRACE(e->kind_ref().name);
    const bool bullet = e->is<enemy_shooter_bullet>() || e->is<enemy_explosion_bullet>();
    EXPECT_EQ(e->can_kill, bullet ? 1 : 0);
    if (!e->is<enemy_shooter_bullet>()) {  // a shot points along its flight
      EXPECT_DOUBLE_EQ(e->image_angle, 45);
    }
  }
}

TEST_F(enemies, the_shooter_fires_its_burst_two_seconds_in_every_two_frames_then_sinks_lethal) {
  const player& p = hovering_player(1100, 120);
  state().points = 5001;  // two shots
  auto& shooter = at_rest<enemy_shooter>(300, 150);
  // Ids, not pointers, tell new shots from known ones: insert reports false for an id already
  // seen, so a shot is dated by the frame in which it first appears.
  std::set<std::int64_t> shots;
  std::vector<std::int64_t> shot_frames;
  for (int frame = 1; frame <= 160; ++frame) {
    s.run(1);
    for (enemy_shooter_bullet* b : all<enemy_shooter_bullet>()) {
      if (!shots.insert(b->id).second) continue;
      shot_frames.push_back(frame);
      // Aimed at the player: after its first step it still flies straight at it.
      EXPECT_NEAR(point_direction(b->x, b->y, p.x, p.y), b->dir, 1e-6);
      s.w().destroy(*b);  // spares the player for the rest of the timeline
    }
    EXPECT_EQ(shooter.can_kill, frame >= 150 ? 1 : 0) << frame;
  }
  EXPECT_EQ(shot_frames, (std::vector<std::int64_t>{100, 102}));
  EXPECT_GT(shooter.ytarget, 150 + 32 * 10);  // sinking since three seconds
}

TEST_F(enemies, after_the_players_death_every_shot_flies_in_a_random_direction) {
  state().points = 500001;  // five shots
  auto& shooter = at_rest<enemy_shooter>(640, 150);
  // Brings the first shot forward from frame 100 to the next frame. Five shots two frames apart
  // fall on frames 1, 3, 5, 7 and 9, so twelve frames hold the whole burst.
  shooter.alarm[0] = 1;
  std::set<std::int64_t> seen;
  std::vector<double> dirs;
  for (int i = 0; i < 12; ++i) {
    s.run(1);
    for (enemy_shooter_bullet* b : all<enemy_shooter_bullet>())
      if (seen.insert(b->id).second) dirs.push_back(b->dir);
  }
  ASSERT_EQ(dirs.size(), 5u);
  std::sort(dirs.begin(), dirs.end());
  EXPECT_GT(dirs.back() - dirs.front(), 30);  // aimed shots would all share one direction
  for (double d : dirs) {
    EXPECT_GE(d, 0);
    EXPECT_LT(d, 360);
  }
}

TEST_F(enemies, a_shot_kicks_back_only_the_shooter_that_fired_it) {
  hovering_player(640, 420);
  auto& firing = at_rest<enemy_shooter>(300, 150);
  auto& other = at_rest<enemy_shooter>(980, 150);
  firing.alarm[0] = 1;
  s.run(1);
  const auto shots = all<enemy_shooter_bullet>();
  ASSERT_EQ(shots.size(), 1u);
  const double dir = shots[0]->dir;
  // 44 pixels back along the line of fire, then this frame's rise takes a tenth of it back.
  EXPECT_NEAR(firing.x, 300 - 44 * dcos(dir) * 0.9, 1e-9);
  // Directions count with y upward while the room's y grows downward, so moving back adds the
  // sine. Here the shot goes at about 322 degrees, and the shooter ends 39.6 pixels back, near
  // (269, 125).
  EXPECT_NEAR(firing.y, 150 + 44 * dsin(dir) * 0.9, 1e-9);
  EXPECT_DOUBLE_EQ(other.x, 980);
  EXPECT_DOUBLE_EQ(other.y, 150);
}

TEST_F(enemies, bullets_end_in_the_water_or_on_a_block_with_the_matching_debris) {
  struct row {
    const char* name;
    bool shooter_bullet;
    int block_n;  // the bullet falls straight down over this block's x
    bool gap;     // the block is down, leaving a gap in the row
    int pieces;
    double min_piece_y;  // water debris starts below the water line
  };
  const row rows[] = {
      {"shot into a gap", true, 8, true, 20, 560},
      {"shot onto a block", true, 3, false, 4, 0},
      {"fragment into a gap", false, 8, true, 20, 560},
      {"fragment onto a block", false, 3, false, 4, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    block* b = nullptr;
    // Each row starts from a level row of blocks: a block lowered by the row before is put back
    // before a gap is opened.
    s.w().each<block>([&](block& k) {
      k.y = state().block_y;
      if (k.n == r.block_n) b = &k;
    });
    ASSERT_NE(b, nullptr);
    if (r.gap) b->y = state().block_floor_y;
    enemy_parent* bullet = nullptr;
    if (r.shooter_bullet) {
      auto& shot = s.w().create<enemy_shooter_bullet>(b->x, 300);
      shot.dir = 270;
      bullet = &shot;
    } else {
      bullet = &s.w().create<enemy_explosion_bullet>(b->x, 300);
    }
    // Copied while the bullet still lives; once it has ended the pointer may not be read, and the
    // pieces are compared with this.
    const rgb color = bullet->color;
    ASSERT_TRUE(s.run_until([&] { return !s.w().exists<enemy_parent>(); }, 80));
    const auto pieces = all<player_piece>();
    EXPECT_EQ(pieces.size(), static_cast<std::size_t>(r.pieces));
    for (const player_piece* piece : pieces) {
      EXPECT_EQ(piece->color, color);
      // The pieces have already moved when they are looked at, so the last step is taken off to
      // get back toward the height they started from. With 0 the block rows ask for no more than a
      // start below the room's top edge.
      EXPECT_GT(piece->y - piece->vspd, r.min_piece_y);
    }
    s.w().each<player_piece>([&](player_piece& piece) { s.w().destroy(piece); });
    s.run(1);
  }
}

TEST_F(enemies, the_explosion_ticks_eleven_times_never_sinks_nor_kills_and_bursts) {
  player& p = hovering_player(640, 150);
  state().points = 5001;  // three fragments
  auto& bomb = raised<enemy_explosion>(640, 640, 150);  // right on the player
  const std::int64_t bomb_id = bomb.id;
  int ticks = 0, frames = 0;
  // The bomb destroys itself, so it is looked up by id before and after a frame instead of through
  // the reference. The limit of 400 ends the loop if the burst does not come.
  while (s.w().find<enemy_explosion>(bomb_id)) {
    ASSERT_LT(frames, 400);
    s.run(1);
    ++frames;
    if (auto* e = s.w().find<enemy_explosion>(bomb_id)) {
      // Alarm 1 counts down after a tick, so it reads 4 in one frame per tick and counting that
      // value counts ticks. The larger scale lasts as long as it runs.
      if (e->alarm[1] == 4) ++ticks;
      EXPECT_DOUBLE_EQ(e->image_xscale, e->alarm[1].running() ? 0.5 : 0.2);
      EXPECT_DOUBLE_EQ(e->ytarget, 150);
      EXPECT_EQ(e->can_kill, 0);
      EXPECT_TRUE(s.w().exists<player>());
    }
  }
  // Each wait is nine tenths of the one before. After eleven ticks the twelfth wait is 7.85,
  // rounded up to 8, and ends in the burst, so the bomb lives 184 frames.
  EXPECT_EQ(ticks, 11);
  // 25, 22.5, 20.25 ... frames, each rounded up, down to the bursting firing below 8.
  EXPECT_EQ(frames, 25 + 23 + 21 + 19 + 17 + 15 + 14 + 12 + 11 + 10 + 9 + 8);
  (void)p;
  // The fragments are in the air from the burst on, starting upward: vspd -8, then one step of gravity.
  std::vector<double> hspds;
  for (const enemy_explosion_bullet* b : all<enemy_explosion_bullet>()) {
    hspds.push_back(b->hspd);
    EXPECT_DOUBLE_EQ(b->vspd, -8 + 0.5);
  }
  EXPECT_EQ(hspds, (std::vector<double>{-3, -0.5, 2}));
  EXPECT_TRUE(s.w().exists<screenshake_effect>());
}

TEST_F(enemies, an_explosion_taken_by_a_sweep_of_the_family_still_bursts_and_its_fragments_fly_on) {
  state().points = 100001;  // five fragments
  at_rest<enemy_explosion>(640, 150);
  at_rest<enemy_shooter>(300, 150);
  // The burst creates new members of the family while the family is being swept; they have to
  // outlive the sweep. The second count of five then shows that bomb and shooter are gone and
  // nothing but fragments remains.
  s.w().each<enemy_parent>([&](enemy_parent& e) { s.w().destroy(e); });
  s.run(1);
  EXPECT_EQ(s.w().count<enemy_explosion_bullet>(), 5);
  EXPECT_EQ(s.w().count<enemy_parent>(), 5);
}

TEST_F(enemies, the_shaker_drives_every_shake_and_its_hum_by_the_distance_to_the_player) {
  const player& p = hovering_player(640, 420);
  auto& shaker = at_rest<enemy_screenshake>(640, 120);
  s.run(1);  // the first frame brings in a shake of its own
  ASSERT_EQ(s.w().count<screenshake_effect>(), 1);
  s.w().create<screenshake_effect>(0, 0);  // any other shake is taken over too
  s.run(1);
  // The distance is measured between the bounding boxes, not the centres. A gap of 200 gives a
  // shake of 10 - 2 = 8 and a gain of 0.8; from 1000 on both are 0.
  const double d = world::bbox_distance(shaker.bounds(), p.bounds());
  ASSERT_GT(d, 0);
  EXPECT_NEAR(shaker.shake_amount, std::max(10 - d * 0.01, 0.0), 1e-9);
  for (const screenshake_effect* e : all<screenshake_effect>()) {
    EXPECT_DOUBLE_EQ(e->shake_amount, shaker.shake_amount);
    EXPECT_EQ(e->alarm[0], 6);
  }
  ASSERT_TRUE(audio_is_playing(shaker.my_voice));
  EXPECT_NEAR(audio_sound_get_gain(shaker.my_voice), shaker.shake_amount * 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(shaker.image_xscale, 0.5);
  EXPECT_EQ(shaker.can_kill, 0);
}

TEST_F(enemies, the_shaker_silences_itself_and_takes_every_shake_away_while_no_player_exists) {
  player& p = hovering_player(640, 420);
  auto& shaker = at_rest<enemy_screenshake>(640, 120);
  s.run(3);
  const voice_id hum = shaker.my_voice;
  ASSERT_TRUE(audio_is_playing(hum));
  s.w().destroy(p);
  s.run(1);
  EXPECT_FALSE(audio_is_playing(hum));
  EXPECT_FALSE(s.w().exists<screenshake_effect>());
  // The shake the end of a game starts is taken away in the next frame as well.
  s.w().create<screenshake_effect>(640, 420).shake_amount = 6;
  s.run(1);
  EXPECT_FALSE(s.w().exists<screenshake_effect>());
  EXPECT_DOUBLE_EQ(s.w().view.x, 0);
}

TEST_F(enemies, the_shaker_turns_lethal_and_sinks_after_three_seconds_and_stops_its_hum_on_leaving) {
  auto& shaker = raised<enemy_screenshake>(640, 640, 120);
  const voice_id hum = shaker.my_voice;
  const std::int64_t id = shaker.id;
  // Three seconds are 150 frames at 50 a second, so frame 149 is the last harmless one. In the
  // next frame it becomes lethal and its target already drops by the first 32.
  s.run(149);
  EXPECT_EQ(shaker.can_kill, 0);
  EXPECT_DOUBLE_EQ(shaker.ytarget, 120);
  s.run(1);
  EXPECT_EQ(shaker.can_kill, 1);
  EXPECT_DOUBLE_EQ(shaker.ytarget, 152);
  ASSERT_TRUE(s.run_until([&] { return !s.w().find<enemy_screenshake>(id); }, 200));
  EXPECT_FALSE(audio_is_playing(hum));
}

TEST_F(enemies, the_spike_dashes_to_where_the_player_was_at_the_strike_and_stays_lethal_there) {
  player& p = hovering_player(300, 300);
  auto& spike = raised<enemy_spike_touch>(640, 640, 150);
  // The strike is due at frame 100. Running 99 and then one pins both sides of it: unarmed with
  // its strike unused, then armed, aimed at (300, 300) and with moves at 0.
  s.run(99);
  EXPECT_EQ(spike.can_kill, 0);
  EXPECT_EQ(spike.moves, 1);
  s.run(1);
  EXPECT_EQ(spike.can_kill, 1);
  EXPECT_DOUBLE_EQ(spike.xtarget, 300);
  EXPECT_DOUBLE_EQ(spike.ytarget, 300);
  EXPECT_EQ(spike.moves, 0);
  p.x = 1000;  // the player moves on and is missed
  s.run(60);
  EXPECT_TRUE(s.w().exists<player>());
  EXPECT_NEAR(spike.x, 300, 1);
  EXPECT_NEAR(spike.y, 300, 1);
  EXPECT_EQ(spike.can_kill, 1);
  s.run(40);  // four seconds: no strike left, it sinks
  // The strike timer has come round at frames 100 and 200, taking moves from 1 to 0 to -1. Sinking
  // begins in the same frame as -1, which is why one more frame finds two steps of 32.
  EXPECT_EQ(spike.moves, -1);
  s.run(1);
  EXPECT_DOUBLE_EQ(spike.ytarget, 300 + 32 * 2);
}

TEST_F(enemies, strikes_and_shots_due_while_no_player_exists_are_skipped_but_counted) {
  auto& spike = raised<enemy_spike_touch>(300, 300, 150);
  auto& laser = raised<enemy_laser>(900, 900, 150);
  const double laser_length_before = laser.laser_length_target;
  // The aiming line's target grows by 15 in 74 frames, 1110 in total, and not in the 75th, where
  // the shot is due. A skipped shot uses up moves yet leaves can_laser at 0 and alarm 2 unset.
  s.run(75);  // the laser's shot is due
  EXPECT_EQ(laser.moves, 0);
  EXPECT_EQ(laser.can_laser, 0);
  EXPECT_EQ(laser.alarm[2], -1);
  EXPECT_DOUBLE_EQ(laser.laser_length_target, laser_length_before + 15 * 74);
  s.run(25);  // the spike's strike is due
  EXPECT_EQ(spike.moves, 0);
  EXPECT_DOUBLE_EQ(spike.xtarget, 300);
  EXPECT_DOUBLE_EQ(spike.ytarget, 150);
  EXPECT_EQ(spike.can_kill, 1);  // its arming does not depend on a strike
  s.run(50);
  EXPECT_EQ(laser.moves, -1);
  const std::int64_t laser_id = laser.id;
  // A laser whose last shot was skipped never turns its body lethal, down to its leaving.
  while (auto* l = s.w().find<enemy_laser>(laser_id)) {
    ASSERT_LT(s.frame(), 1000);
    EXPECT_EQ(l->can_kill, 0);
    s.run(1);
  }
}

// The beam is on from frame 75 to 105 and, 75 frames after its first start, from 150 to 180. The
// direction is mirrored after the first beam; the end of the last one instead sets the line's
// target length to 0 and makes the body lethal. At 225 the timer fires again and moves drops to
// -1.
TEST_F(enemies, the_laser_fires_mirrored_beams_and_turns_lethal_after_the_last) {
  state().points = 10001;  // two shots
  auto& laser = raised<enemy_laser>(640, 640, 100);
  // Level with the laser, 460 pixels off: never on a line 30 degrees or more from the horizontal.
  hovering_player(1100, 100);
  const double first_dir = laser.dir;
  // Taking the angle modulo 180 treats the beam as a line through the laser with no front or back.
  // At the flattest allowed angle, 30 degrees, the player 460 pixels off is still 460 * sin 30 =
  // 230 pixels from it, so the whole timeline can run.
  EXPECT_GE(std::fmod(first_dir, 180), 30);
  EXPECT_LT(std::fmod(first_dir, 180), 150);
  s.run(74);
  EXPECT_EQ(laser.can_laser, 0);
  EXPECT_GT(laser.laser_length, 1000);  // the aiming line has grown past the room by now
  s.run(1);
  EXPECT_EQ(laser.can_laser, 1);
  s.run(30);
  EXPECT_EQ(laser.can_laser, 0);
  EXPECT_DOUBLE_EQ(laser.dir, -first_dir);
  EXPECT_EQ(laser.can_kill, 0);
  s.run(45);
  EXPECT_EQ(laser.can_laser, 1);
  s.run(30);
  EXPECT_EQ(laser.can_laser, 0);
  EXPECT_DOUBLE_EQ(laser.dir, -first_dir);
  EXPECT_DOUBLE_EQ(laser.laser_length_target, 0);
  EXPECT_EQ(laser.can_kill, 1);
  EXPECT_TRUE(s.w().exists<player>());
  s.run(45);
  EXPECT_EQ(laser.moves, -1);
}

// 150 is 300 * cos 60 and 259.8 is 300 * sin 60, so that player stands 300 pixels out on the beam.
// The line runs toward positive y, which is down, so 60 degrees points below-right here and the
// same offset upward is missed.
TEST_F(enemies, only_the_beam_kills_and_it_reaches_1000_pixels_each_way) {
  struct row {
    const char* name;
    int beam_on;
    double dir, dx, dy;  // the player's offset from the laser
    bool kills;
  };
  const row rows[] = {
      {"990 pixels along the beam", 1, 0, 990, 0, true},
      {"990 pixels the other way", 1, 0, -990, 0, true},
      {"past the reach", 1, 0, 1000 + 26 + 2, 0, false},
      {"below-right on a 60 degree beam", 1, 60, 150, 259.8, true},
      {"its mirror above-right is not on it", 1, 60, 150, -259.8, false},
      {"the aiming line", 0, 0, 300, 0, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    auto& laser = at_rest<enemy_laser>(640, 100);
    // Stops the firing timer, so the beam state set by hand is still in force when the frame
    // checks for a hit.
    laser.alarm[1] = -1;
    laser.can_laser = r.beam_on;
    laser.dir = laser.dir_ac = r.dir;
    hovering_player(640 + r.dx, 100 + r.dy);
    const double deaths = state().total_die_enemy;
    s.run(1);
    EXPECT_EQ(player_dead_now(), r.kills);
    EXPECT_EQ(laser.ididit, r.kills ? 1 : 0);
    EXPECT_EQ(state().total_die_enemy, deaths + (r.kills ? 1 : 0));
    s.w().each<player>([&](player& p) { s.w().destroy(p); });
    s.w().each<player_dead>([&](player_dead& p) { s.w().destroy(p); });
    s.w().each<enemy_parent>([&](enemy_parent& e) { s.w().destroy(e); });
    s.run(1);
  }
}

// Both beams lie level at y 100, with the player 340 pixels from either laser. The first laser to
// act takes the player away, so the second finds none and leaves ididit at 0; the ten pieces of
// scale 0.2 are one death's debris, not two.
TEST_F(enemies, two_beams_crossing_the_player_in_one_frame_end_the_game_once) {
  std::vector<enemy_laser*> lasers;
  for (double x : {300.0, 980.0}) {
    auto& l = at_rest<enemy_laser>(x, 100);
    l.alarm[1] = -1;
    l.can_laser = 1;
    l.dir = l.dir_ac = 0;
    lasers.push_back(&l);
  }
  hovering_player(640, 100);
  const double deaths = state().total_die_enemy;
  s.run(1);
  EXPECT_EQ(s.w().count<player_dead>(), 1);
  EXPECT_EQ(state().total_die_enemy, deaths + 1);
  EXPECT_EQ(lasers[0]->ididit, 1);
  EXPECT_EQ(lasers[1]->ididit, 0);
  int die_enemy_pieces = 0;
  for (const player_piece* piece : all<player_piece>()) die_enemy_pieces += piece->image_xscale == 0.2;
  EXPECT_EQ(die_enemy_pieces, 10);
}

// The mover picks its side when it is created, in place of the 640 handed in. Sixteen are made so
// that both columns turn up; 30 frames with xtarget at 640 show that x is left out of the easing.
TEST_F(enemies, a_mover_always_starts_in_a_side_column_whatever_block_it_rose_from) {
  std::set<double> columns;
  for (int i = 0; i < 16; ++i) {
    auto& mover = raised<enemy_mover>(640, 640, 414);
    EXPECT_TRUE(mover.x == 64 || mover.x == 1216) << mover.x;
    EXPECT_DOUBLE_EQ(mover.my_x, mover.x);
    EXPECT_DOUBLE_EQ(mover.my_other_x, mover.x == 64 ? 1216 : 64);
    columns.insert(mover.x);
    const double x = mover.x;
    s.run(30);
    EXPECT_DOUBLE_EQ(mover.x, x);  // x never eases toward xtarget
    s.w().destroy(mover);
  }
  EXPECT_EQ(columns.size(), 2u);
}

// It turns lethal at frame 90 and is given 90 frames for a crossing. With an extra pass the two
// columns swap, and another 90 bring it back. moves starts at 0 or 1, so it is 0 in both rows when
// the sinking is checked.
TEST_F(enemies, the_mover_slides_across_and_back_for_each_extra_pass_then_sinks) {
  struct row {
    double points;
    int passes;
  };
  for (const row r : {row{0, 1}, row{10001, 2}}) {
    SCOPED_TRACE(r.passes);
    state().points = r.points;
    auto& mover = raised<enemy_mover>(640, 64, 414);
    const double start = mover.x, far = mover.my_other_x;
    s.run(89);
    EXPECT_EQ(mover.can_kill, 0);
    EXPECT_DOUBLE_EQ(mover.x, start);
    s.run(1);
    EXPECT_EQ(mover.can_kill, 1);
    s.run(90);  // 3.6 seconds
    EXPECT_NEAR(mover.x, far, 1);
    const double sinking_from = mover.ytarget;
    if (r.passes == 2) {
      EXPECT_DOUBLE_EQ(mover.my_x, far);
      EXPECT_DOUBLE_EQ(mover.my_other_x, start);
      s.run(90);
      EXPECT_NEAR(mover.x, start, 1);
    }
    s.run(2);
    EXPECT_EQ(mover.moves, 0);
    EXPECT_GT(mover.ytarget, sinking_from);
    s.w().destroy(mover);
    s.run(1);
  }
}

TEST_F(enemies, enemy_sounds_play_only_with_sound_effects_on) {
  const char* const sounds[] = {"snd_enemy_shooter_shoot", "snd_enemy_explosion_tic",
                                "snd_enemy_explosion_explosion", "snd_enemy_spike_touch",
                                "snd_enemy_laser", "snd_enemy_mover_move", "snd_piece_hit"};
  // The silent row runs first, so no voice started by the loud one can be playing in it.
  for (double sfx : {0.0, 1.0}) {
    SCOPED_TRACE(sfx);
    state().sfx = sfx;
    hovering_player(1100, 120);  // the shaker hums, the spike strikes and the laser fires only then
    auto& shaker = at_rest<enemy_screenshake>(640, 120);
    // Alarms set to 1 go off in the next frame, which brings the sounds of the different kinds
    // into the single frame that is checked.
    at_rest<enemy_shooter>(300, 150).alarm[0] = 1;
    at_rest<enemy_explosion>(400, 300).alarm[0] = 1;  // a tick
    auto& bursting = at_rest<enemy_explosion>(800, 300);
    // With its timer run down to 8 this one bursts, while the other, fresh from creation, just
    // ticks.
    bursting.timer = 8;
    bursting.alarm[0] = 1;
    at_rest<enemy_spike_touch>(900, 400).alarm[1] = 1;
    auto& laser = at_rest<enemy_laser>(640, 400);
    laser.dir = 90;  // an upright beam, well clear of the player
    laser.alarm[1] = 1;
    at_rest<enemy_mover>(64, 414).alarm[0] = 1;
    s.w().create<enemy_shooter_bullet>(-200, 300).dir = 180;  // ends outside the room
    s.run(1);
    EXPECT_EQ(audio_is_playing(shaker.my_voice), sfx == 1);
    for (const char* name : sounds) EXPECT_EQ(audio_is_playing(sound(name)), sfx == 1) << name;
    // Destroying the explosion that has so far just ticked makes it burst, so a second sweep is
    // needed for its fragments.
    s.w().each<enemy_parent>([&](enemy_parent& e) { s.w().destroy(e); });
    s.w().each<enemy_parent>([&](enemy_parent& e) { s.w().destroy(e); });  // burst fragments
    s.w().each<player>([&](player& p) { s.w().destroy(p); });
    audio_stop_all();
    s.run(1);
  }
}

TEST_F(enemies, a_shot_speeds_up_by_a_hundredth_a_frame_and_a_fragment_falls_under_gravity) {
  auto& shot = s.w().create<enemy_shooter_bullet>(200, 100);
  shot.dir = 0;
  auto& fragment = s.w().create<enemy_explosion_bullet>(900, 200);
  fragment.hspd = 2;
  fragment.vspd = -8;
  // The first frame in numbers: speed 22 * 1.01 = 22.22, so x is 222.22; fall speed -8 + 0.5 =
  // -7.5, so y is 192.5. Moving before the update would give 222 and 192.
  double shot_x = 200, spd = 22, fragment_x = 900, fragment_y = 200, vspd = -8;
  for (int frame = 1; frame <= 4; ++frame) {
    SCOPED_TRACE(frame);
    s.run(1);
    spd *= 1.01;  // faster first, then the move
    shot_x += spd;
    vspd += 0.5;  // gravity first, then the move
    fragment_x += 2;
    fragment_y += vspd;
    EXPECT_NEAR(shot.spd, spd, 1e-9);
    EXPECT_NEAR(shot.x, shot_x, 1e-9);
    EXPECT_NEAR(shot.y, 100, 1e-9);
    EXPECT_NEAR(fragment.x, fragment_x, 1e-9);
    EXPECT_NEAR(fragment.y, fragment_y, 1e-9);
  }
}

// The enemy table, row by row: the world's generator is reseeded until its next pick is the
// row's (and, for a substitute row, the substitute's), so each row is raised on purpose.
TEST_F(enemies, the_enemy_table_raises_each_row_and_its_substitutes) {
  struct row {
    const char* name;
    int c;
    std::vector<const kind_info*> present;
    int substitute;        // -1 for a plain row
    const char* creates;   // nullptr: nothing rises
    double y_min, y_max;   // the target height
  };
  const double block_x = 280;
  const row rows[] = {
      {"explosion", 0, {}, -1, "enemy_explosion", 120, 170},
      {"explosion present: shooter", 0, {&enemy_explosion::kind()}, 0, "enemy_shooter", 120, 170},
      {"explosion present: second spike", 0, {&enemy_explosion::kind(), &enemy_spike_touch::kind()}, 1,
       "enemy_spike_touch", 120, 170},
      {"explosion present: laser", 0, {&enemy_explosion::kind()}, 2, "enemy_laser", 120, 170},
      {"explosion present: second shaker", 0, {&enemy_explosion::kind(), &enemy_screenshake::kind()}, 3,
       "enemy_screenshake", 120, 170},
      {"shaker", 1, {}, -1, "enemy_screenshake", 120, 120},
      {"shaker present: nothing", 1, {&enemy_screenshake::kind()}, -1, nullptr, 0, 0},
      {"shooter", 2, {&enemy_shooter::kind()}, -1, "enemy_shooter", 120, 220},
      {"mover", 3, {}, -1, "enemy_mover", 414, 414},
      {"mover present: nothing", 3, {&enemy_mover::kind()}, -1, nullptr, 0, 0},
      {"spike", 4, {}, -1, "enemy_spike_touch", 120, 220},
      {"spike present: shooter", 4, {&enemy_spike_touch::kind()}, 0, "enemy_shooter", 120, 170},
      {"spike present: second explosion", 4, {&enemy_spike_touch::kind(), &enemy_explosion::kind()}, 1,
       "enemy_explosion", 120, 170},
      {"spike present: laser", 4, {&enemy_spike_touch::kind()}, 2, "enemy_laser", 120, 170},
      {"spike present: shaker", 4, {&enemy_spike_touch::kind()}, 3, "enemy_screenshake", 120, 170},
      {"laser", 5, {&enemy_laser::kind()}, -1, "enemy_laser", 120, 220},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (const kind_info* k : r.present) {
      if (k == &enemy_explosion::kind()) raised<enemy_explosion>(640, 640, 150);
      if (k == &enemy_spike_touch::kind()) raised<enemy_spike_touch>(640, 640, 150);
      if (k == &enemy_screenshake::kind()) raised<enemy_screenshake>(640, 640, 150);
      if (k == &enemy_mover::kind()) raised<enemy_mover>(640, 640, 150);
      if (k == &enemy_shooter::kind()) raised<enemy_shooter>(640, 640, 150);
      if (k == &enemy_laser::kind()) raised<enemy_laser>(640, 640, 150);
    }
    bool found = false;
    for (std::uint64_t seed = 1; seed < 1000 && !found; ++seed) {
      // A copy of the generator is tried, so the search leaves the real one alone until a seed
      // fits. The picks must be drawn in the order raise_enemy draws them, first of six, then of
      // four: "spike present: laser" needs 4 and then 2, one chance in 24.
      random_source next = s.w().random;
      next.reseed(seed);
      found = next.choose({0, 1, 2, 3, 4, 5}) == r.c &&
              (r.substitute < 0 || next.choose({0, 1, 2, 3}) == r.substitute);
      if (found) s.w().random.reseed(seed);
    }
    ASSERT_TRUE(found);
    // Newer instances get higher ids, so the highest one before the call separates what
    // raise_enemy makes from the enemies already there.
    std::int64_t newest = 0;
    s.w().each<enemy_parent>([&](enemy_parent& e) { newest = std::max(newest, e.id); });
    const int before = s.w().count<enemy_parent>();
    // Starting from 7 tells both outcomes apart from doing nothing: hits goes to 0 when an enemy
    // rises and to 5 when none does.
    state().hits = 7;
    raise_enemy(block_x);
    enemy_parent* made = nullptr;
    s.w().each<enemy_parent>([&](enemy_parent& e) {
      if (e.id > newest) made = &e;
    });
    if (!r.creates) {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(s.w().count<enemy_parent>(), before);
      EXPECT_EQ(state().hits, 5);
    } else {
      ASSERT_NE(made, nullptr);
      EXPECT_STREQ(made->kind_ref().name, r.creates);
      EXPECT_EQ(state().hits, 0);
      EXPECT_GE(made->ytarget, r.y_min);
      EXPECT_LE(made->ytarget, r.y_max);
      EXPECT_DOUBLE_EQ(made->y, state().block_floor_y);
      if (made->is<enemy_mover>()) {
        EXPECT_TRUE(made->xtarget == 64 || made->xtarget == 1216);
      } else {
        EXPECT_DOUBLE_EQ(made->x, block_x);
        EXPECT_DOUBLE_EQ(made->xtarget, block_x);
      }
    }
    s.w().each<enemy_parent>([&](enemy_parent& e) { s.w().destroy(e); });
    s.run(1);
    s.w().each<enemy_parent>([&](enemy_parent& e) { s.w().destroy(e); });  // burst fragments
    s.run(1);
  }
}

}  // namespace
}  // namespace zb
