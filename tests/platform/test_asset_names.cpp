// Every sprite, font and sound the game's code names is in the manifest, and its file loads.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_truetype.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <set>
#include <sstream>

#include "platform/assets.h"

namespace zb {

namespace {

// Searches the game's source text for asset names, then checks each against the loaded manifest
// and the file on disk. names_in_code gathers the names as a set, and the prefix picks the check:
// pictures are measured, fonts opened, sounds timed, with stb or SDL reading the files directly.
// Manifest and sources are both found from this one path, so src must lie beside the assets
// folder.
const std::filesystem::path assets_dir = ZB_SOURCE_ASSETS;

// The names the code spells out: every quoted "spr_", "fnt_" or "snd_" literal under src/.
std::set<std::string> names_in_code() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets_dir.parent_path() / "src")) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // Every quote is tried as an opening one, closing quotes too, which spares the scan from
    // tracking where strings begin and end.
    for (std::size_t at = s.find('"'); at != std::string::npos; at = s.find('"', at + 1)) {
      std::size_t end = at + 1;
      // The cast keeps bytes above 127 from reaching islower as negative values, which it does not
      // accept.
      while (end < s.size() && (std::islower(static_cast<unsigned char>(s[end])) ||
                                std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '_'))
        ++end;
      const std::string word = s.substr(at + 1, end - at - 1);
      // A word counts only when a quote ends it: "spr_a.png" stops at the dot and is dropped. The
      // length test drops a bare "spr_".
      if (end < s.size() && s[end] == '"' &&
          (word.starts_with("spr_") || word.starts_with("fnt_") || word.starts_with("snd_")) && word.size() > 4)
        names.insert(word);
    }
  }
  return names;
}

std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(asset_names, every_name_in_the_code_is_in_the_manifest_and_its_file_loads) {
  std::string error;
  ASSERT_TRUE(assets_load(assets_dir, &error)) << error;
  const auto names = names_in_code();
  ASSERT_GT(names.size(), 40u);  // the scan found the code
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    if (name.starts_with("spr_")) {
      ASSERT_TRUE(sprite_known(name));
      const sprite_asset& s = *sprite(name);
      int w = 0, h = 0, n = 0;
      ASSERT_TRUE(stbi_info((assets_dir / s.file).string().c_str(), &w, &h, &n)) << s.file;
      // Frames lie side by side in one strip: two frames of 8 pixels need a picture 16 wide.
      EXPECT_EQ(w, s.width * s.frames);
      EXPECT_EQ(h, s.height);
      // The 2x set: the same frames at twice the size, or the window falls back to the 1x picture.
      const auto twice = sprite_file_at(s, 2);
      ASSERT_TRUE(stbi_info(twice.string().c_str(), &w, &h, &n)) << twice;
      EXPECT_EQ(w, 2 * s.width * s.frames);
      EXPECT_EQ(h, 2 * s.height);
    } else if (name.starts_with("fnt_")) {
      ASSERT_TRUE(font_known(name));
      const std::string ttf = read_all(assets_dir / font(name)->file);
      const auto* data = reinterpret_cast<const unsigned char*>(ttf.data());
      stbtt_fontinfo info;
      // The emptiness test comes first so that stb_truetype never reads from an empty buffer.
      EXPECT_TRUE(!ttf.empty() && stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)));
    } else {
      ASSERT_TRUE(sound_known(name));
      const sound_asset& s = *sound(name);
      const auto file = (assets_dir / s.file).string();
      if (s.file.ends_with(".ogg")) {
        int err = 0;
        stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &err, nullptr);
        ASSERT_NE(v, nullptr) << file;
        EXPECT_NEAR(stb_vorbis_stream_length_in_seconds(v), s.seconds, 0.05);
        stb_vorbis_close(v);
      } else {
        SDL_AudioSpec wav_format;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        ASSERT_NE(SDL_LoadWAV(file.c_str(), &wav_format, &buf, &len), nullptr) << file;
        // 16-bit stereo has 16 / 8 * 2 = 4 bytes a frame, so 176400 bytes at 44100 Hz last one
        // second.
        const double frame_bytes = SDL_AUDIO_BITSIZE(wav_format.format) / 8.0 * wav_format.channels;
        EXPECT_NEAR(len / frame_bytes / wav_format.freq, s.seconds, 0.05);
        SDL_FreeWAV(buf);
      }
    }
  }
}

}  // namespace zb
