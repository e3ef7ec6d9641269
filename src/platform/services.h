// The phone's outside services as the game sees them: Google Play Games (sign-in status, sign-in,
// leaderboard loading) and the interstitial advert service (initialise, load one advert).
//
// Calls return at once; what Google Play Games answers comes back later as results, each a small
// key-value map, queued here and handed to the game only when it polls from inside the frame
// loop. The queue takes results from any thread, since a phone's service answers on its own;
// the game never sees them outside its frame.
//
// Only phones have these services. On this machine a phone is simulated (--platform android),
// and the services are a fake whose answers are fixed in advance: tests set them up through
// fake_services() before booting the game.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zb {

// The kinds of result, carried under the key "id". Only the player's own information matters to
// the game: it arrives after a successful sign-in.
inline constexpr int gpg_sign_in_result = 1001;   // "success": 1 or 0
inline constexpr int gpg_player_info = 1002;      // "playerId", "displayName"
inline constexpr int gpg_leaderboard_result = 1003;  // "success", "leaderboardId", "entries"

// One result: a map of numbers and texts, as the service hands it over.
struct service_event {
  std::map<std::string, double> numbers;
  std::map<std::string, std::string> texts;

  double number(const std::string& key, double fallback) const {
    auto it = numbers.find(key);
    return it == numbers.end() ? fallback : it->second;
  }
  std::string text(const std::string& key) const {
    auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
  }
};

class play_services {
 public:
  virtual ~play_services() = default;

  // Google Play Games.
  virtual bool signed_in() const = 0;
  virtual void sign_in() = 0;
  virtual void load_leaderboard(const std::string& leaderboard_id, int first_rank, int last_rank, int filter) = 0;

  // The interstitial advert service: unit_number is the number that ends the unit identifier.
  virtual void ads_init(const std::string& unit_id, std::int64_t unit_number) = 0;
  virtual void ads_load_interstitial() = 0;

  // Hands every result that has arrived to `deliver`, oldest first, each once. Results that
  // arrive while it delivers (answers to calls made by `deliver`) wait for the next poll.
  void poll(const std::function<void(const service_event&)>& deliver);

 protected:
  // Queues a result; safe from any thread.
  void post(service_event e);
  // Called by poll, on the game's thread, before the queue is emptied: lets an implementation
  // move answers that have become due into the queue.
  virtual void advance() {}

 private:
  std::mutex mutex_;
  std::vector<service_event> queue_;
};

// The services of this run: the phone's on phones, none (nullptr) on desktop and in the browser.
play_services* phone_services();

// The number after the last slash of an ad unit identifier ("ca-app-pub-…/1033173712" gives
// 1033173712); 0, with a debug line, when there is none or it is not a whole number.
std::int64_t ad_unit_number(const std::string& unit_id);

// --- The fake that stands in for a phone's services on this machine. ---

enum class fake_answer { succeed, fail, never };

// How the fake behaves. A delay of n means the answer comes with the n-th poll after the call
// (a frame of the game each); 0 counts as 1, since nothing is answered during the call.
struct fake_services_script {
  bool already_signed_in = false;
  fake_answer sign_in = fake_answer::succeed;
  int sign_in_delay = 25;
  fake_answer leaderboard = fake_answer::succeed;
  int leaderboard_delay = 10;
  fake_answer interstitial = fake_answer::succeed;
  int interstitial_delay = 10;
  std::string player_id = "fake-player-1";
  std::string player_name = "Fake Player";
  int leaderboard_entries = 3;  // entries in a successful load
};

struct leaderboard_request {
  std::string leaderboard_id;
  int first_rank = 0, last_rank = 0, filter = 0;
  bool operator==(const leaderboard_request&) const = default;
};

struct ads_init_request {
  std::string unit_id;
  std::int64_t unit_number = 0;
  bool operator==(const ads_init_request&) const = default;
};

enum class interstitial_state { none, loading, loaded, failed };

class fake_play_services final : public play_services {
 public:
  // Forgets every call and pending answer and starts over with this behaviour.
  void reset(fake_services_script script = {});

  bool signed_in() const override { return signed_in_; }
  void sign_in() override;
  void load_leaderboard(const std::string& leaderboard_id, int first_rank, int last_rank, int filter) override;
  void ads_init(const std::string& unit_id, std::int64_t unit_number) override;
  void ads_load_interstitial() override;

  // What the game asked for, for tests.
  int sign_in_calls() const { return sign_in_calls_; }
  const std::vector<leaderboard_request>& leaderboard_requests() const { return leaderboards_; }
  const std::vector<ads_init_request>& ads_inits() const { return ads_inits_; }
  int interstitial_loads() const { return interstitial_loads_; }
  interstitial_state interstitial() const { return interstitial_; }
  // Calls made and not yet answered (answers that will never come are not counted).
  std::size_t pending_answers() const { return pending_.size(); }

 protected:
  void advance() override;

 private:
  struct pending {
    int polls_left;
    std::function<void()> answer;
  };
  void later(int polls, std::function<void()> answer);

  fake_services_script script_;
  bool signed_in_ = false;
  bool ads_ready_ = false;
  int sign_in_calls_ = 0;
  int interstitial_loads_ = 0;
  std::vector<leaderboard_request> leaderboards_;
  std::vector<ads_init_request> ads_inits_;
  interstitial_state interstitial_ = interstitial_state::none;
  std::vector<pending> pending_;
};

// The one fake of the process, which phone_services() returns when the program runs as a phone.
fake_play_services& fake_services();

}  // namespace zb
