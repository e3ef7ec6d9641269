// The result queue of the phone's services, the choice of services for the platform, and the fake
// that answers in place of Google Play Games and the advert service on this machine.
#include "platform/services.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/log.h"
#include "platform/world.h"

namespace zb {

void play_services::post(service_event e) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(e));
}

void play_services::poll(const std::function<void(const service_event&)>& deliver) {
  advance();
  std::vector<service_event> due;
  {
    std::lock_guard lock(mutex_);
    due.swap(queue_);
  }
  // Outside the lock: delivering may call the service, which may post.
  for (const service_event& e : due) deliver(e);
}

play_services* phone_services() {
  const world* w = world::current_or_null();
  if (!w || w->platform != platform_kind::os_android) return nullptr;
  // No phone can be built here, so a phone is always the simulated one and its services the fake.
  return &fake_services();
}

std::int64_t ad_unit_number(const std::string& unit_id) {
  const auto slash = unit_id.rfind('/');
  if (slash != std::string::npos && slash + 1 < unit_id.size()) {
    const char* first = unit_id.data() + slash + 1;
    const char* last = unit_id.data() + unit_id.size();
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(first, last, n);
    if (ec == std::errc() && end == last && *first != '-') return n;
  }
  debug_log("services: the ad unit \"" + unit_id + "\" does not end in a slash and a number; using 0");
  return 0;
}

// --- fake ---

namespace {

service_event result(int id) {
  service_event e;
  e.numbers["id"] = id;
  return e;
}

}  // namespace

void fake_play_services::reset(fake_services_script script) {
  script_ = std::move(script);
  signed_in_ = script_.already_signed_in;
  ads_ready_ = false;
  sign_in_calls_ = 0;
  interstitial_loads_ = 0;
  leaderboards_.clear();
  ads_inits_.clear();
  interstitial_ = interstitial_state::none;
  pending_.clear();
  poll([](const service_event&) {});  // drops results of an earlier run still queued
}

void fake_play_services::later(int polls, std::function<void()> answer) {
  // Never during the call itself: the earliest answer comes with the next poll.
  pending_.push_back({std::max(1, polls), std::move(answer)});
}

void fake_play_services::advance() {
  // Answers made due by this poll run in the order their calls were made; an answer may add
  // new pending answers, which wait for later polls.
  std::vector<pending> now;
  std::vector<pending> still;
  for (pending& p : pending_) {
    if (--p.polls_left <= 0) now.push_back(std::move(p));
    else still.push_back(std::move(p));
  }
  pending_ = std::move(still);
  for (pending& p : now) p.answer();
}

void fake_play_services::sign_in() {
  ++sign_in_calls_;
  debug_log("services: signing in to Google Play Games");
  if (script_.sign_in == fake_answer::never) return;
  const bool ok = script_.sign_in == fake_answer::succeed;
  later(script_.sign_in_delay, [this, ok] {
    signed_in_ = ok;
    service_event e = result(gpg_sign_in_result);
    e.numbers["success"] = ok ? 1 : 0;
    post(std::move(e));
    if (!ok) return;
    service_event info = result(gpg_player_info);
    info.texts["playerId"] = script_.player_id;
    info.texts["displayName"] = script_.player_name;
    post(std::move(info));
  });
}

void fake_play_services::load_leaderboard(const std::string& leaderboard_id, int first_rank, int last_rank,
                                          int filter) {
  leaderboards_.push_back({leaderboard_id, first_rank, last_rank, filter});
  debug_log("services: loading leaderboard " + leaderboard_id);
  if (script_.leaderboard == fake_answer::never) return;
  const bool ok = script_.leaderboard == fake_answer::succeed;
  later(script_.leaderboard_delay, [this, ok, leaderboard_id, first_rank, last_rank] {
    // Google refuses leaderboards to a player who is not signed in.
    const bool loaded = ok && signed_in_;
    service_event e = result(gpg_leaderboard_result);
    e.numbers["success"] = loaded ? 1 : 0;
    e.texts["leaderboardId"] = leaderboard_id;
    const int room = last_rank - first_rank + 1;
    e.numbers["entries"] = loaded ? std::max(0, std::min(script_.leaderboard_entries, room)) : 0;
    post(std::move(e));
  });
}

void fake_play_services::ads_init(const std::string& unit_id, std::int64_t unit_number) {
  ads_inits_.push_back({unit_id, unit_number});
  ads_ready_ = true;
  debug_log("services: advert unit " + unit_id);
}

void fake_play_services::ads_load_interstitial() {
  ++interstitial_loads_;
  if (!ads_ready_) {
    // The advert service refuses to load before it is initialised.
    interstitial_ = interstitial_state::failed;
    return;
  }
  interstitial_ = interstitial_state::loading;
  if (script_.interstitial == fake_answer::never) return;
  const bool ok = script_.interstitial == fake_answer::succeed;
  later(script_.interstitial_delay,
        [this, ok] { interstitial_ = ok ? interstitial_state::loaded : interstitial_state::failed; });
}

fake_play_services& fake_services() {
  static fake_play_services fake;
  return fake;
}

}  // namespace zb
