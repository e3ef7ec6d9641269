// Replays of single games: what a game needs to be played again exactly, as a plain-text file,
// and the tape the frame loop records a game's input on or plays a kept game's input from.
//
// A game is its generator's state at its first frame, the starting values the game's rules read
// (named by the game), the input state held at that moment and every input event after it, with
// frames counted from the game's first frame (0). The file starts with a version line, so a
// later version can refuse a replay it would play wrong, and ends with "end", so a cut-off file
// is known as damaged.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input.h"

namespace zb {

constexpr int replay_version = 1;

struct replay {
  std::string name;         // the highscore entry's name
  double score = 0;         // the points at the last game over
  int game_overs = 1;       // one, plus one per continue taken
  std::int64_t frames = 0;  // frames from the game's first frame to its last game over
  std::string random;       // the generator's state (random_source::state)
  std::vector<std::pair<std::string, double>> values;             // starting values by name
  std::vector<std::pair<std::string, std::vector<double>>> lists;  // starting lists by name
  std::vector<input_event> held;    // input_state::held_events at the start
  std::vector<input_event> events;  // frames from 0, in order
};

std::string format_replay(const replay& r);
// On failure returns false with a message naming the line; `out` is then unspecified.
bool parse_replay(std::string_view text, replay& out, std::string* error);

// Owned by the world. While recording, the frame loop notes every input event it applies; while
// playing, it takes the events due from the tape instead of the live ones, which go to `live`
// (for the controls of whoever watches).
class replay_tape {
 public:
  void start_recording(std::int64_t first_frame);
  void note(const input_event& e);
  // The events so far, frames counted from the game's first frame.
  const std::vector<input_event>& recorded() const { return recorded_; }
  bool recording() const { return recording_; }

  void start_playing(std::vector<input_event> events, std::int64_t first_frame);
  bool playing() const { return playing_; }
  void take_due(std::int64_t frame, std::vector<input_event>& out);
  std::int64_t played_frames(std::int64_t frame) const { return frame - first_frame_; }

  void stop();  // neither recording nor playing; the speed goes back to 1

  int speed = 1;  // frames run per shown frame while playing
  input_state live;
  // The kept game that the next game to start plays, and what the game played so far did:
  // its game overs and the points at the last of them.
  std::optional<replay> queued;
  int game_overs = 0;
  double score = 0;

 private:
  bool recording_ = false, playing_ = false;
  std::int64_t first_frame_ = 0;
  std::vector<input_event> recorded_, playing_events_;
  std::size_t next_ = 0;
};

}  // namespace zb
