#include "platform/share.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/draw.h"
#include "platform/log.h"
#include "platform/url.h"
#include "platform/world.h"

namespace zb {
namespace {

std::filesystem::path env_path(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::filesystem::path(v) : std::filesystem::path();
}

// "/home/ann/Pictures/x.png" as "~/Pictures/x.png": the message is short and the player knows home.
std::string shown_path(const std::filesystem::path& file) {
  const std::filesystem::path home = env_path("HOME");
  const std::string f = file.string(), h = home.string();
  if (!h.empty() && f.size() > h.size() && f.compare(0, h.size(), h) == 0 && (f[h.size()] == '/' || f[h.size()] == '\\'))
    return std::string("~").append(f, h.size());  // appended: GCC 12 at -O3 warns falsely on "~" + ...
  return f;
}

share_result share_on_desktop(const share_request& r) {
  share_result out;
  const std::filesystem::path folder = pictures_folder();
  std::string error = "no home folder to find the pictures folder in";
  if (!folder.empty()) out.saved_picture = save_dated_picture(r.image, folder, std::time(nullptr), &error);
  if (out.saved_picture.empty()) {
    debug_log("share: the picture was not saved: " + error);
    out.message = "The picture could not be saved";
  } else {
    debug_log("share: picture saved as " + out.saved_picture.string());
    out.message = "Picture saved: " + shown_path(out.saved_picture);
  }
  // The text goes out through the social network's post page either way.
  const bool opened = !r.post_page.empty() && open_url(r.post_page);
  out.handed_on = opened || !out.saved_picture.empty();
  return out;
}

share_result share_on_phone(const share_request& r) {
  fake_share_sheet_state& sheet = fake_share_sheet();
  share_result out;
  if (sheet.fail) {
    debug_log("share: the share sheet did not open");
    return out;
  }
  sheet.shared.push_back(r);
  out.handed_on = true;
  return out;
}

share_result share_in_browser(const share_request& r) {
  share_result out;
#ifdef __EMSCRIPTEN__
  // The page shares asynchronously (the Web Share API answers with a promise); it reads the
  // picture from the file system itself.
  const int handed = EM_ASM_INT(
      {
        if (!Module.zbShare) return 0;
        Module.zbShare(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2), UTF8ToString($3));
        return 1;
      },
      r.image.string().c_str(), r.text.c_str(), r.url.c_str(), r.post_page.c_str());
  out.handed_on = handed != 0;
  if (!out.handed_on) debug_log("share: this page has no share facility");
#else
  // The browser flavour simulated on a desktop build: there is no page to hand the share to.
  debug_log("share: " + r.image.string() + " | " + r.text + " | " + r.url);
  out.handed_on = true;
#endif
  return out;
}

}  // namespace

fake_share_sheet_state& fake_share_sheet() {
  static fake_share_sheet_state sheet;
  return sheet;
}

share_result share_image(const share_request& request) {
  std::error_code ec;
  picture_wait(request.image);  // the game may have saved it a moment ago
  if (!std::filesystem::is_regular_file(request.image, ec)) {
    debug_log("share: no picture at " + request.image.string() + "; nothing shared");
    return {};
  }
  if (!is_web_url(request.url)) {
    debug_log("share: the link is not a web address; nothing shared");
    return {};
  }
  const world* w = world::current_or_null();
  switch (w ? w->platform : platform_kind::os_linux) {
    case platform_kind::os_android: return share_on_phone(request);
    case platform_kind::os_browser: return share_in_browser(request);
    case platform_kind::os_linux:
    case platform_kind::os_windows: break;
  }
  return share_on_desktop(request);
}

std::filesystem::path xdg_pictures_dir(std::string_view user_dirs, const std::filesystem::path& home) {
  std::istringstream in{std::string(user_dirs)};
  std::string line, found;
  bool named = false;
  while (std::getline(in, line)) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string_view l = std::string_view(line).substr(start);
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    if (l.substr(0, key.size()) != key) continue;
    std::string_view value = l.substr(key.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    // The file's own format: a quoted "$HOME/..." or absolute path. The last line wins, as in a shell.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    if (value.substr(0, 5) == "$HOME" && (value.size() == 5 || value[5] == '/')) {
      found = home.string() + std::string(value.substr(5));
    } else if (!value.empty() && value.front() == '/') {
      found = std::string(value);
    } else {
      continue;
    }
    named = true;
  }
  if (!named) return {};
  auto trimmed = [](std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  found = trimmed(found);
  // xdg-user-dirs writes "$HOME/" for a folder the user switched off.
  if (found == trimmed(home.string())) return {};
  return found;
}

std::filesystem::path pictures_folder() {
#ifdef _WIN32
  const std::filesystem::path profile = env_path("USERPROFILE");
  return profile.empty() ? profile : profile / "Pictures";
#else
  // A session that exports the folder (and the tests, which keep the player's own folder clean) wins.
  if (std::filesystem::path exported = env_path("XDG_PICTURES_DIR"); exported.is_absolute()) return exported;
  const std::filesystem::path home = env_path("HOME");
  if (home.empty()) return {};
  std::filesystem::path config = env_path("XDG_CONFIG_HOME");
  if (config.empty() || config.is_relative()) config = home / ".config";
  std::ifstream in(config / "user-dirs.dirs", std::ios::binary);
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    if (std::filesystem::path named = xdg_pictures_dir(text.str(), home); !named.empty()) return named;
  }
  return home / "Pictures";
#endif
}

std::filesystem::path save_dated_picture(const std::filesystem::path& image, const std::filesystem::path& folder,
                                         std::time_t when, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    *error = "cannot make " + folder.string() + ": " + ec.message();
    return {};
  }
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &when);
#else
  localtime_r(&when, &local);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "zogbim-%Y-%m-%d-%H%M%S", &local);
  for (int n = 1; n < 1000; ++n) {
    std::string name(stamp);
    if (n > 1) name.append("-").append(std::to_string(n));
    const std::filesystem::path target = folder / name.append(".png");
    // copy_file with skip_existing never replaces a picture of the same second.
    if (std::filesystem::exists(target, ec)) continue;
    if (std::filesystem::copy_file(image, target, std::filesystem::copy_options::skip_existing, ec)) return target;
    if (ec) {
      *error = "cannot copy the picture to " + target.string() + ": " + ec.message();
      return {};
    }
  }
  *error = "too many pictures of that second in " + folder.string();
  return {};
}

}  // namespace zb
