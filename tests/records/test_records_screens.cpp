// The records screens: the highscore list as the table holds it, the achievements list with its
// flags fixed when it is built, and paging with the arrow keys and the page arrows.
#include <string>

#include "core/room_change.h"
#include "platform/ini_file.h"
#include "records/local_achievement_item.h"
#include "records/local_achievement_scroll_button.h"
#include "records/local_camera.h"
#include "records/local_data.h"
#include "records/local_data_ctrl.h"
#include "records/local_highscore_item.h"
#include "support/records_file.h"
#include "support/scenario.h"
#include "ui/buttons.h"
#include "ui/slide_up_buttons.h"

namespace zb {

namespace {

const local_achievement_item* entry(world& w, int id) {
  const local_achievement_item* found = nullptr;
  w.each<local_achievement_item>([&](local_achievement_item& i) {
    if (i.n == id) found = &i;
  });
  return found;
}

local_camera& camera(world& w) {
  local_camera* c = w.first<local_camera>();
  EXPECT_NE(c, nullptr);
  return *c;
}

}  // namespace

TEST(highscore_screen, a_fresh_install_shows_ten_no_name_rows_fading_down) {
  test::scenario s(test::scenario_options().room("ro_local_highscore"));
  s.run(8);
  EXPECT_EQ(s.w().count<local_highscore_item>(), 1);
  EXPECT_EQ(s.w().count<back_button>(), 1);
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    const auto row = local_highscore_item::row_at(i);
    EXPECT_EQ(row.name, "NO NAME");
    EXPECT_EQ(row.value, "0");
    EXPECT_NEAR(row.alpha, 1 - 0.1 * (i - 1), 1e-9);
  }
  s.run(40);
  EXPECT_EQ(s.w().first<local_highscore_item>()->y, 176);
}

TEST(highscore_screen, values_carry_thousands_separators_and_arrows_do_nothing) {
  test::scenario s(test::scenario_options().room("ro_local_highscore").script("20 key_down right\n"));
  s.run(6);
  local_highscore_add("Zog", 25000);
  local_highscore_add("Bim", 999);
  EXPECT_EQ(local_highscore_item::row_at(1).name, "Zog");
  EXPECT_EQ(local_highscore_item::row_at(1).value, "25,000");
  EXPECT_EQ(local_highscore_item::row_at(2).value, "999");
  s.run(40);
  EXPECT_EQ(camera(s.w()).xtarget, 0);
  EXPECT_EQ(s.w().view.x, 0);
  EXPECT_FALSE(s.w().exists<local_achievement_scroll_button>());
}

TEST(achievement_screen, shows_achieved_ids_apart_and_fixes_flags_when_built) {
  test::temp_dir d;
  {
    ini_file ini = test::full_records_file();
    ini.set_number("zogbim_data", "ac[3]", 1);
    ini.set_number("zogbim_data", "ac[25]", 1);
    ASSERT_TRUE(save_ini_file(ini, d.path() / "zogbim_local_data.ini"));
  }
  test::scenario s(test::scenario_options().room("ro_local_achievement").saves_in(d.path()));
  s.run(9);
  ASSERT_EQ(s.w().count<local_achievement_item>(), 25);  // id 25 has no entry, achieved or not
  EXPECT_EQ(entry(s.w(), 25), nullptr);
  EXPECT_EQ(s.w().count<local_achievement_scroll_button>(), 2);
  EXPECT_EQ(s.w().count<back_button>(), 1);
  const local_achievement_item* done = entry(s.w(), 3);
  const local_achievement_item* undone = entry(s.w(), 4);
  ASSERT_TRUE(done && undone);
  EXPECT_EQ(done->done, 1);
  EXPECT_EQ(done->heading(), "4. Expert");
  EXPECT_EQ(done->caption, "200 Game");
  EXPECT_EQ(done->icon(), sprite("spr_local_achievement_item"));
  EXPECT_EQ(done->alpha(), 1);
  EXPECT_EQ(undone->done, 0);
  EXPECT_EQ(undone->icon(), sprite("spr_local_achievement_item_undone"));
  EXPECT_EQ(undone->alpha(), 0.5);
  // Page 2, fourth row.
  const local_achievement_item* e13 = entry(s.w(), 13);
  EXPECT_EQ(e13->x, 640 + 2 * 1280);
  EXPECT_EQ(e13->y, 176 + 78 * 3);

  // Granted while the list shows: the entry keeps its flag until the list is opened again.
  new_achievement(7);
  s.run(2);
  EXPECT_EQ(entry(s.w(), 7)->done, 0);
  room_change(ro_local_achievement, room_speed() / 3);
  ASSERT_TRUE(s.run_until([&] { return !s.w().exists<room_transation>(); }, 80));
  EXPECT_EQ(s.w().count<local_achievement_item>(), 25);
  EXPECT_EQ(entry(s.w(), 7)->done, 1);
  EXPECT_EQ(s.w().count<local_achievement_scroll_button>(), 2);
}

TEST(achievement_screen, arrow_keys_page_within_the_five_pages) {
  // Left at page 0 does nothing; four rights reach page 4; a fifth does nothing; one left back.
  test::scenario s(test::scenario_options().room("ro_local_achievement").script(
      "20 key_down left\n21 key_up left\n"
      "30 key_down right\n31 key_up right\n60 key_down right\n61 key_up right\n"
      "90 key_down right\n91 key_up right\n120 key_down right\n121 key_up right\n"
      "150 key_down right\n151 key_up right\n180 key_down left\n181 key_up left\n"));
  s.run(25);
  EXPECT_EQ(camera(s.w()).xtarget, 0);
  const auto* left = s.w().nth<local_achievement_scroll_button>(1);
  const auto* right = s.w().nth<local_achievement_scroll_button>(0);
  ASSERT_EQ(left->dir, -1);
  EXPECT_EQ(left->image_alpha, 0.7);
  EXPECT_EQ(right->image_alpha, 1);
  s.run(30);  // frame 55: the first slide has ended
  EXPECT_EQ(camera(s.w()).xtarget, 1280);
  EXPECT_EQ(s.w().view.x, 1280);
  // The arrows and the back button stay on the screen as it slides.
  EXPECT_EQ(right->x, 1280 + 640 + 320);
  EXPECT_EQ(left->x, 1280 + 640 - 320);
  EXPECT_EQ(s.w().first<back_button>()->x, 1280 + 640);
  EXPECT_EQ(left->image_alpha, 1);
  s.run(120);  // frame 175: the fifth right press was ignored
  EXPECT_EQ(camera(s.w()).xtarget, 4 * 1280);
  EXPECT_EQ(s.w().view.x, 4 * 1280);
  EXPECT_EQ(right->image_alpha, 0.7);
  s.run(30);
  EXPECT_EQ(camera(s.w()).xtarget, 3 * 1280);
  EXPECT_EQ(s.w().view.x, 3 * 1280);
}

TEST(achievement_screen, a_tapped_arrow_swells_and_pages_also_off_the_first_page) {
  // The right arrow rests at screen (960, 628); the second tap comes while page 1 shows.
  test::scenario s(test::scenario_options().room("ro_local_achievement").script(
      "60 mouse_down 960 628\n61 mouse_up 960 628\n100 mouse_down 960 628\n101 mouse_up 960 628\n"));
  s.run(62);
  const auto* right = s.w().nth<local_achievement_scroll_button>(0);
  EXPECT_EQ(right->scale_target, 1.5);
  EXPECT_EQ(camera(s.w()).xtarget, 1280);
  s.run(5);
  EXPECT_EQ(right->scale_target, 1);
  EXPECT_GT(right->scale, 1.1);
  s.run(40);
  EXPECT_EQ(camera(s.w()).xtarget, 2 * 1280);
}

TEST(achievement_screen, the_back_button_answers_a_tap_on_a_later_page) {
  // Where the button rests on screen once the view has paged on: a first run finds it.
  double bx = 0, by = 0;
  {
    test::scenario s(test::scenario_options().room("ro_local_achievement").script("20 key_down right\n21 key_up right\n"));
    s.run(150);
    const auto* b = s.w().first<back_button>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(s.w().view.x, 1280);
    bx = b->x - s.w().view.x;
    by = b->y - s.w().view.y;
  }
  const std::string at = std::to_string(bx) + " " + std::to_string(by);
  test::scenario s(test::scenario_options().room("ro_local_achievement").script(
      "20 key_down right\n21 key_up right\n150 mouse_down " + at + "\n151 mouse_up " + at + "\n"));
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_menu; }, 250));
}

TEST(achievement_screen, leads_to_the_highscores_from_its_top_corner_on_any_page) {
  for (const bool paged : {false, true}) {
    SCOPED_TRACE(paged ? "on the second page" : "on the first page");
    const std::string page = paged ? "20 key_down right\n21 key_up right\n" : "";
    test::scenario s(test::scenario_options().room("ro_local_achievement").script(
        page + "120 mouse_down 1192 88\n121 mouse_up 1192 88\n"));
    s.run(119);
    ASSERT_EQ(s.w().count<leaderboard_button>(), 1);
    EXPECT_EQ(s.w().view.x, paged ? 1280 : 0);
    ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_local_highscore; }, 80));
  }
}

// While the achievements list slides to the next page, the highscores button stays in the top
// corner of the view on every frame: it does not trail the scroll.
TEST(records_screens, the_highscores_button_stays_in_its_corner_while_the_list_scrolls) {
  test::scenario s(test::scenario_options().room("ro_local_achievement").script("60 key_down right\n61 key_up right\n"));
  s.run(59);
  ASSERT_EQ(s.w().count<leaderboard_button>(), 1);
  bool moved = false;
  for (int f = 0; f < 40; ++f) {
    const double before = s.w().view.x;
    s.run(1);
    moved = moved || s.w().view.x != before;
    const leaderboard_button* b = s.w().first<leaderboard_button>();
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->x - s.w().view.x, s.w().first<leaderboard_button>()->xstart) << "frame " << s.frame();
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(s.w().view.x, 1280);
}

TEST(records_screens, back_goes_to_the_menu_from_either) {
  for (const char* r : {"ro_local_highscore", "ro_local_achievement"}) {
    SCOPED_TRACE(r);
    test::scenario s(test::scenario_options().room(r).script("20 key_down backspace\n"));
    ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_menu; }, 80));
  }
}

}  // namespace zb
