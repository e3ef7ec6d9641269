// The phone's services: sign-in and the leaderboard it leads to, the advert, what a failure does,
// and that desktop and the browser never call a service. A phone is simulated, so the services
// are the fake, set up before each boot.
#include "core/game_settings.h"
#include "platform/services.h"
#include "services/ads_android.h"
#include "services/googleplay_async_ctrl.h"
#include "services/googleplay_ctrl.h"
#include "support/scenario.h"

namespace zb {
namespace {

class services : public ::testing::Test {
 protected:
  fake_play_services& fake = fake_services();
  void TearDown() override { fake.reset(); }  // later tests start from a clean fake

  test::scenario phone(fake_services_script script, std::string input = {}) {
    fake.reset(std::move(script));
    return test::scenario(test::scenario_options().on(platform_kind::os_android).script(std::move(input)));
  }
  // Results the receiver has taken; -1 when it is gone.
  static int results(world& w) {
    const auto* r = w.first<googleplay_async_ctrl>();
    if (!r) ADD_FAILURE() << "no googleplay_async_ctrl";
    return r ? r->results : -1;
  }
  static int count_of_each(world& w) {
    EXPECT_EQ(w.count<googleplay_async_ctrl>(), w.count<googleplay_ctrl>());
    EXPECT_EQ(w.count<ads_android>(), w.count<googleplay_ctrl>());
    return w.count<googleplay_ctrl>();
  }
};

TEST_F(services, sign_in_success_loads_the_leaderboard_in_a_later_frame_whatever_room_shows) {
  fake_services_script script;
  script.sign_in_delay = 150;  // answers after the boot and the splash have moved on
  auto s = phone(script);
  // Asked for at boot; nothing is answered during the call.
  EXPECT_EQ(fake.sign_in_calls(), 1);
  EXPECT_FALSE(fake.signed_in());
  EXPECT_EQ(state().googleplay_leaderboard_id, leaderboard_id());

  s.run(149);
  EXPECT_NE(s.w().room(), ro_init);
  EXPECT_TRUE(fake.leaderboard_requests().empty());
  EXPECT_EQ(results(s.w()), 0);

  s.run(1);  // the 150th step: sign-in result and player information arrive and are answered
  EXPECT_TRUE(fake.signed_in());
  ASSERT_EQ(fake.leaderboard_requests().size(), 1u);
  EXPECT_EQ(fake.leaderboard_requests()[0], (leaderboard_request{leaderboard_id(), 1, 100, 0}));

  // The entries arrive later and lead nowhere: no second request, no further sign-in.
  s.run(30);
  EXPECT_EQ(results(s.w()), 3);
  EXPECT_EQ(fake.leaderboard_requests().size(), 1u);
  EXPECT_EQ(fake.sign_in_calls(), 1);
  EXPECT_EQ(fake.pending_answers(), 0u);
  EXPECT_EQ(count_of_each(s.w()), 1);
}

TEST_F(services, a_sign_in_that_fails_or_never_answers_changes_nothing) {
  for (fake_answer answer : {fake_answer::fail, fake_answer::never}) {
    SCOPED_TRACE(answer == fake_answer::fail ? "fails" : "never answers");
    fake_services_script script;
    script.sign_in = answer;
    script.sign_in_delay = 2;
    auto s = phone(script);
    ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_first_time; }, 400));  // the game goes on
    EXPECT_FALSE(fake.signed_in());
    EXPECT_EQ(fake.sign_in_calls(), 1);  // not asked again
    EXPECT_TRUE(fake.leaderboard_requests().empty());
    EXPECT_EQ(results(s.w()), answer == fake_answer::fail ? 1 : 0);
  }
}

TEST_F(services, a_player_already_signed_in_is_not_asked_again_also_after_a_restart) {
  fake_services_script script;
  script.already_signed_in = true;
  auto s = phone(script, "10 key_down r\n11 key_up r\n");
  s.run(30);
  EXPECT_EQ(fake.sign_in_calls(), 0);
  EXPECT_TRUE(fake.leaderboard_requests().empty());  // only the player's information leads there
  // The restart ran the boot again: one of each object, not two, and the advert set up twice.
  EXPECT_EQ(fake.ads_inits().size(), 2u);
  EXPECT_EQ(count_of_each(s.w()), 1);
}

TEST_F(services, the_advert_is_initialised_with_the_unit_and_its_number_and_one_interstitial_loaded) {
  const struct {
    fake_answer answer;
    interstitial_state after;
  } rows[] = {
      {fake_answer::succeed, interstitial_state::loaded},
      {fake_answer::fail, interstitial_state::failed},
      {fake_answer::never, interstitial_state::loading},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.answer));
    fake_services_script script;
    script.interstitial = row.answer;
    script.interstitial_delay = 5;
    auto s = phone(script);
    EXPECT_EQ(state().inter_id, ad_unit_id());
    ASSERT_EQ(fake.ads_inits().size(), 1u);
    EXPECT_EQ(fake.ads_inits()[0], (ads_init_request{ad_unit_id(), ad_unit_number(ad_unit_id())}));
    EXPECT_EQ(fake.interstitial_loads(), 1);
    EXPECT_EQ(fake.interstitial(), interstitial_state::loading);
    // Whatever becomes of the advert, the game goes on and nothing asks for another.
    ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_splash; }, 20));
    s.run(10);
    EXPECT_EQ(fake.interstitial(), row.after);
    EXPECT_EQ(fake.interstitial_loads(), 1);
  }
}

TEST_F(services, desktop_and_browser_call_no_service_but_keep_the_objects) {
  for (platform_kind p : {platform_kind::os_linux, platform_kind::os_windows, platform_kind::os_browser}) {
    SCOPED_TRACE(static_cast<int>(p));
    fake_services_script script;
    script.sign_in_delay = 1;
    fake.reset(script);
    test::scenario s(test::scenario_options().on(p));
    EXPECT_EQ(phone_services(), nullptr);
    ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_first_time; }, 400));
    EXPECT_EQ(fake.sign_in_calls(), 0);
    EXPECT_TRUE(fake.leaderboard_requests().empty());
    EXPECT_TRUE(fake.ads_inits().empty());
    EXPECT_EQ(fake.interstitial_loads(), 0);
    EXPECT_EQ(state().googleplay_leaderboard_id, leaderboard_id());
    // The receiver outlives the room changes all the same, and the others with it.
    EXPECT_EQ(count_of_each(s.w()), 1);
    EXPECT_EQ(results(s.w()), 0);
  }
}

TEST(ad_unit_number, is_the_whole_number_after_the_last_slash_or_zero) {
  const struct {
    const char* unit;
    std::int64_t number;
  } rows[] = {
      {"ca-app-pub-3940256099942544/1033173712", 1033173712},
      {"a/b/77", 77},
      {"ca-app-pub-1", 0},
      {"ca-app-pub-1/", 0},
      {"ca-app-pub-1/12a", 0},
      {"ca-app-pub-1/-5", 0},
      {"ca-app-pub-1/99999999999999999999", 0},
      {"", 0},
  };
  for (const auto& row : rows) EXPECT_EQ(ad_unit_number(row.unit), row.number) << row.unit;
}

}  // namespace
}  // namespace zb
