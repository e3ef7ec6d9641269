// Feeds arbitrary bytes to the readers of outside files that drive a run: the input script
// (--input) and the recording (--replay). Whatever they take must print back as lines that
// read again as the same events, so a recording of a replay is the same recording.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app.h"
#include "platform/input.h"

namespace {

bool same(const zb::input_event& a, const zb::input_event& b) {
  return a.frame == b.frame && a.kind == b.kind && a.key == b.key && a.index == b.index &&
         zb::format_input_event(a) == zb::format_input_event(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::vector<zb::input_event> events;
  std::string error;
  if (zb::parse_input_script(text, events, &error)) {
    std::string printed;
    for (const zb::input_event& e : events) printed += zb::format_input_event(e) + "\n";
    std::vector<zb::input_event> again;
    if (!zb::parse_input_script(printed, again, &error) || again.size() != events.size()) __builtin_trap();
    for (std::size_t i = 0; i < events.size(); ++i)
      if (!same(events[i], again[i])) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }

  zb::app_options options;
  error.clear();
  if (!zb::parse_recording(text, options, &error) && error.empty()) __builtin_trap();
  return 0;
}
