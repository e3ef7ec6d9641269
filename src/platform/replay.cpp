/*
 * Turns a replay into lines of text and back, and runs the tape that holds one game's input. The
 * writer puts the version first and the end line last; the reader insists on both and refuses a
 * keyword it does not know. The tape is in one mode at a time, as starting to record or to play
 * stops it first. Recorded events are stored relative to the game's first frame, and playing turns
 * them back into frames of the running game.
 */
#include "platform/replay.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace zb {

namespace {

constexpr std::string_view magic = "zogbim-replay";

// Seventeen significant digits let a double read back as exactly the same value: 0.1 is written as
// 0.10000000000000001.
std::string number_text(double v) {
  std::ostringstream out;
  out.precision(17);
  out << v;
  return out.str();
}

// The whole word must be the number: in "1.5x" reading stops at the x, so p falls short of end.
// from_chars also takes "inf" and "nan", which isfinite turns away.
bool parse_number(std::string_view word, double& out) {
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

template <class T>
bool parse_whole(std::string_view word, T& out) {
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && p == end && out >= 0;
}

// The words are views into the line, so its text must outlive them. Several spaces in a row make
// one gap.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

}  // namespace

std::string format_replay(const replay& r) {
  std::ostringstream out;
  out << magic << ' ' << replay_version << '\n';
  out << "name " << r.name << '\n';
  out << "score " << number_text(r.score) << '\n';
  out << "game_overs " << r.game_overs << '\n';
  out << "frames " << r.frames << '\n';
  out << "random " << r.random << '\n';
  // The name must be a single word, since the reader wants exactly three words on this line.
  for (const auto& [name, v] : r.values) out << "value " << name << ' ' << number_text(v) << '\n';
  for (const auto& [name, list] : r.lists) {
    out << "list " << name;
    for (double v : list) out << ' ' << number_text(v);
    out << '\n';
  }
  // Without the "held" in front, the reader would take these for ordinary events.
  for (const input_event& e : r.held) out << "held " << format_input_event(e) << '\n';
  for (const input_event& e : r.events) out << format_input_event(e) << '\n';
  out << "end\n";
  return out.str();
}

bool parse_replay(std::string_view text, replay& out, std::string* error) {
  out = replay{};
  std::size_t start = 0, number = 0;
  bool versioned = false, ended = false, has_name = false, has_score = false, has_random = false;
  // Blank lines are counted too, so the number matches what a text editor shows.
  auto fail = [&](const std::string& why) {
    if (error) *error = (number ? "line " + std::to_string(number) + ": " : "") + why;
    return false;
  };
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (ended) return fail("text after the end");
    const auto words = words_of(line);
    const std::string_view key = words[0];
    if (!versioned) {
      int version = 0;
      if (key != magic || words.size() != 2 || !parse_whole(words[1], version))
        return fail("not a replay (it should start with '" + std::string(magic) + " N')");
      if (version != replay_version)
        return fail("a replay of version " + std::to_string(version) + ", which this game cannot play (it plays version " +
                    std::to_string(replay_version) + ")");
      versioned = true;
      continue;
    }
    if (key[0] >= '0' && key[0] <= '9') {
      std::string why;
      auto e = parse_input_line(line, &why);
      if (!e) return fail(why);
      // Equal frames are fine, as several events can share one: 5, 5, 7 passes, 5, 4 does not.
      if (!out.events.empty() && e->frame < out.events.back().frame) return fail("frames must not go backwards");
      out.events.push_back(*e);
    } else if (key == "held") {
      std::string why;
      auto e = parse_input_line(line.substr(4), &why);
      if (!e) return fail(why);
      out.held.push_back(*e);
    } else if (key == "name") {
      // Taken from the line and not from its words, so spaces inside the name survive. A bare
      // "name" gives an empty name, which still counts as present.
      out.name = line.size() > 5 ? std::string(line.substr(5)) : std::string();
      has_name = true;
    } else if (key == "score") {
      if (words.size() != 2 || !parse_number(words[1], out.score)) return fail("bad score");
      has_score = true;
    } else if (key == "game_overs") {
      if (words.size() != 2 || !parse_whole(words[1], out.game_overs) || out.game_overs < 1)
        return fail("bad game_overs");
    } else if (key == "frames") {
      if (words.size() != 2 || !parse_whole(words[1], out.frames)) return fail("bad frames");
    } else if (key == "random") {
      out.random = std::string(line.substr(line.find(' ') == std::string_view::npos ? line.size() : line.find(' ') + 1));
      has_random = !out.random.empty();
    } else if (key == "value") {
      double v = 0;
      if (words.size() != 3 || !parse_number(words[2], v)) return fail("bad value");
      out.values.emplace_back(std::string(words[1]), v);
    } else if (key == "list") {
      if (words.size() < 2) return fail("bad list");
      std::vector<double> list;
      for (std::size_t i = 2; i < words.size(); ++i) {
        double v = 0;
        if (!parse_number(words[i], v)) return fail("bad number in list '" + std::string(words[1]) + "'");
        list.push_back(v);
      }
      out.lists.emplace_back(std::string(words[1]), std::move(list));
    } else if (key == "end") {
      ended = true;
    } else {
      return fail("unknown line '" + std::string(key) + "'");
    }
  }
  // These last checks concern the whole text, so their messages carry no line number.
  number = 0;
  if (!versioned) return fail("empty: not a replay");
  if (!ended) return fail("cut off before its end line");
  if (!has_name || !has_score || !has_random) return fail("lacks its name, score or random state");
  // The order is already checked, so the last event has the highest frame and stands for them all.
  if (!out.events.empty() && out.events.back().frame > out.frames) return fail("an event after the last frame");
  return true;
}

void replay_tape::start_recording(std::int64_t first_frame) {
  stop();
  recording_ = true;
  first_frame_ = first_frame;
}

void replay_tape::note(const input_event& e) {
  if (!recording_) return;
  input_event r = e;
  // With a first frame of 1200, an event at 1215 is kept as 15; one at 1199 would be -1 and is
  // dropped.
  r.frame = e.frame - first_frame_;
  if (r.frame >= 0) recorded_.push_back(r);
}

void replay_tape::start_playing(std::vector<input_event> events, std::int64_t first_frame) {
  stop();
  playing_ = true;
  first_frame_ = first_frame;
  playing_events_ = std::move(events);
  // Reset here and not in stop(), so the results of a played game can still be read after it
  // stops.
  game_overs = 0;
  score = 0;
}

void replay_tape::take_due(std::int64_t frame, std::vector<input_event>& out) {
  if (!playing_) return;
  const std::int64_t f = frame - first_frame_;
  // Relies on the events being in frame order. Using <= also hands over events from frames that
  // were skipped: at f = 15, those of 14 and 15 both go out, stamped with the current frame.
  while (next_ < playing_events_.size() && playing_events_[next_].frame <= f) {
    input_event e = playing_events_[next_++];
    e.frame = frame;
    out.push_back(e);
  }
}

// Clears the recorded events as well, so they must be copied before this call. The queued replay
// stays.
void replay_tape::stop() {
  recording_ = playing_ = false;
  recorded_.clear();
  playing_events_.clear();
  next_ = 0;
  speed = 1;
  live = input_state{};
}

}  // namespace zb
