// The asset store: what the manifest says arrives intact with no renderer, broken manifests are
// refused without losing what was loaded, and missing things become placeholders.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/log.h"
#include "save_folder.h"

namespace zb {
namespace {

// Drives the asset store through assets_load, either with the small fixture manifest or with one
// written into a save_folder, then reads the records back with sprite, font and sound. The store
// is shared by the whole process, so a test that depends on a certain manifest loads it first.
// References are compared directly to show that two lookups reach the same record. Where a message
// matters, the log is captured around the calls and switched back before the test ends.
const std::filesystem::path fixture = std::filesystem::path(ZB_TEST_DATA) / "assets_fixture";

// Replaces what the file held. The temporary stream closes at the end of the statement, so a load
// that follows sees the full text.
void write_text(const std::filesystem::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::size_t count(std::string_view haystack, std::string_view needle) {
  std::size_t n = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (auto at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

TEST(assets, manifest_gives_metadata_without_a_renderer) {
  std::string error;
  ASSERT_TRUE(assets_load(fixture, &error)) << error;
  EXPECT_EQ(assets_folder(), fixture);

  sprite_ref box = sprite("spr_box");
  EXPECT_FALSE(box->placeholder);
  EXPECT_EQ(box->frames, 2);
  EXPECT_EQ(box->width, 8);
  EXPECT_EQ(box->height, 8);
  EXPECT_EQ(box->xorigin, 4);
  EXPECT_EQ(box->yorigin, 4);
  EXPECT_EQ(box->mask.left, 1);
  EXPECT_EQ(box->mask.top, 2);
  EXPECT_EQ(box->mask.right, 7);
  EXPECT_EQ(box->mask.bottom, 8);

  sprite_ref whole = sprite("spr_box_whole");
  EXPECT_EQ(whole->xorigin, 0);
  EXPECT_EQ(whole->mask.right, 8) << "no mask: the whole frame";
  EXPECT_EQ(whole->mask.bottom, 8);

  // A failed size check must stop the test here, since index 2 is read next. The sprite without a
  // picture file is listed as well.
  ASSERT_EQ(all_sprites().size(), 3u);
  EXPECT_EQ(all_sprites()[0]->name, "spr_box");
  EXPECT_EQ(all_sprites()[2]->name, "spr_lost");

  EXPECT_EQ(font("fnt_test")->size, 32);
  EXPECT_DOUBLE_EQ(sound("snd_jump")->seconds, 0.21);
  EXPECT_FALSE(sound("snd_jump")->music);
  EXPECT_TRUE(sound("snd_theme")->music);
  EXPECT_EQ(all_sounds().size(), 2u);
}

TEST(assets, a_missing_file_keeps_the_manifests_sizes) {
  // Capture starts before the load, so a report is caught whether it is made while loading or at
  // the lookup.
  debug_log_capture(true);
  ASSERT_TRUE(assets_load(fixture));
  sprite_ref lost = sprite("spr_lost");
  EXPECT_TRUE(sprite_known("spr_lost"));
  EXPECT_TRUE(lost->placeholder);
  EXPECT_EQ(lost->frames, 3);
  EXPECT_EQ(lost->mask.right, 16) << "collisions must not change because a picture is missing";
  EXPECT_TRUE(font("fnt_lost")->placeholder);
  EXPECT_EQ(font("fnt_lost")->size, 20);
  EXPECT_TRUE(sound("snd_theme")->placeholder);
  EXPECT_DOUBLE_EQ(sound("snd_theme")->seconds, 61.5) << "sound timing stays exact without the file";
  EXPECT_NE(debug_log_captured().find("spr_lost.png"), std::string_view::npos);
  debug_log_capture(false);
}

TEST(assets, unknown_names_give_a_logged_placeholder_once) {
  ASSERT_TRUE(assets_load(fixture));
  debug_log_capture(true);
  sprite_ref a = sprite("spr_never_listed");
  sprite_ref b = sprite("spr_never_listed");
  EXPECT_EQ(a, b);
  EXPECT_FALSE(sprite_known("spr_never_listed"));
  EXPECT_TRUE(a->placeholder);
  EXPECT_EQ(a->mask.right - a->mask.left, 64);
  EXPECT_EQ(a->mask.bottom - a->mask.top, 64);
  EXPECT_TRUE(font("fnt_never_listed")->placeholder);
  EXPECT_TRUE(sound("snd_never_listed")->placeholder);
  EXPECT_EQ(sound("snd_never_listed")->seconds, 0);
  // Two lookups but one log line: the first leaves a record that the second finds, so a name asked
  // for every frame does not flood the log.
  EXPECT_EQ(count(debug_log_captured(), "spr_never_listed"), 1u);
  EXPECT_EQ(count(debug_log_captured(), "fnt_never_listed"), 1u);
  debug_log_capture(false);
}

TEST(assets, a_damaged_manifest_is_refused_and_loses_nothing) {
  // One broken manifest and the words its error must contain; only a part is compared, so the rest
  // of the message may change.
  struct damaged_case {
    const char* name;
    const char* manifest;
    const char* message;  // a part of the error
  };
  // Entry errors give the list, the index counted from zero and, once it is known, the name. A
  // duplicate is reported at its second entry, hence fonts[1]. Masks are left, top, right, bottom,
  // so [4, 0, 0, 4] puts the right edge left of the left one.
  const damaged_case cases[] = {
      {"not json", "{\"sprites\": [", "not valid JSON"},
      {"not an object", "[1, 2]", "must be an object"},
      {"sprites not a list", "{\"sprites\": {}}", "'sprites' must be a list"},
      {"entry not an object", "{\"sprites\": [3]}", "sprites[0]: must be an object"},
      {"no name", "{\"sprites\": [{\"file\": \"a.png\", \"width\": 1, \"height\": 1}]}",
       "'name' must be a text"},
      {"no width", "{\"sprites\": [{\"name\": \"spr_a\", \"file\": \"a.png\", \"height\": 4}]}",
       "sprites[0] \"spr_a\": 'width' is missing"},
      {"no frames left",
       "{\"sprites\": [{\"name\": \"spr_a\", \"file\": \"a.png\", \"frames\": 0, "
       "\"width\": 4, \"height\": 4}]}",
       "'frames' is out of range"},
      {"fractional width",
       "{\"sprites\": [{\"name\": \"spr_a\", \"file\": \"a.png\", \"width\": 4.5, "
       "\"height\": 4}]}",
       "'width' must be a whole number"},
      {"short mask",
       "{\"sprites\": [{\"name\": \"spr_a\", \"file\": \"a.png\", \"width\": 4, "
       "\"height\": 4, \"mask\": [0, 0, 4]}]}",
       "'mask' must be a list of four numbers"},
      {"inside-out mask",
       "{\"sprites\": [{\"name\": \"spr_a\", \"file\": \"a.png\", \"width\": 4, "
       "\"height\": 4, \"mask\": [4, 0, 0, 4]}]}",
       "'mask' right and bottom"},
      {"twice the same name",
       "{\"fonts\": [{\"name\": \"fnt_a\", \"file\": \"a.ttf\"}, "
       "{\"name\": \"fnt_a\", \"file\": \"b.ttf\"}]}",
       "fonts[1] \"fnt_a\": the name appears twice"},
      {"font size zero", "{\"fonts\": [{\"name\": \"fnt_a\", \"file\": \"a.ttf\", \"size\": 0}]}",
       "'size' must be at least 1"},
      {"negative length", "{\"sounds\": [{\"name\": \"snd_a\", \"file\": \"a.wav\", \"seconds\": -1}]}",
       "'seconds' must be at least 0"},
      {"music not a flag", "{\"sounds\": [{\"name\": \"snd_a\", \"file\": \"a.wav\", \"music\": 1}]}",
       "'music' must be true or false"},
  };
  testing::save_folder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading the fixture again in each round keeps the cases independent, and gives the refused
    // load something to lose.
    ASSERT_TRUE(assets_load(fixture));
    write_text(folder / "manifest.json", c.manifest);
    std::string error;
    EXPECT_FALSE(assets_load(folder.path(), &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("manifest.json"), std::string::npos) << error;
    EXPECT_TRUE(sprite_known("spr_box")) << "the loaded manifest stays";
    EXPECT_EQ(assets_folder(), fixture);
  }
}

TEST(assets, a_file_counts_as_there_only_when_it_is_a_regular_file) {
  testing::save_folder folder;
  std::filesystem::create_directories(folder / "sprites" / "folder.png");
  // Gives "deep/here.png" a folder that exists but lacks the file, next to "nowhere/here.png",
  // whose folder does not exist either.
  std::filesystem::create_directories(folder / "deep" / "er");
  // The contents are plain text, no picture, so the rows marked as there show that loading a
  // manifest does not decode the files.
  for (const char* file : {"sprites/here.png", "deep/er/here.png", "top.png", "outside.png"})
    write_text(folder / file, "not read");
  // A link's relative target is resolved from the link's own folder, so this one reaches
  // sprites/here.png and the next one points at nothing.
  std::filesystem::create_symlink("here.png", folder / "sprites" / "link.png");
  std::filesystem::create_symlink("none.png", folder / "sprites" / "dangling.png");
  const std::string outside = (folder / "outside.png").string();
  // Paths are relative to the manifest's folder unless absolute, as `outside` is. Links are
  // followed and ".." is resolved, while a folder or an empty path does not count as a file.
  const struct {
    std::string file;
    bool there;
  } rows[] = {
      {"sprites/here.png", true},      {"sprites/gone.png", false},   {"sprites/folder.png", false},
      {"deep/er/here.png", true},      {"deep/here.png", false},      {"sprites/../top.png", true},
      {"./sprites/here.png", true},    {"sprites/link.png", true},    {"sprites/dangling.png", false},
      {outside, true},                 {"nowhere/here.png", false},   {"sprites", false},
      {"", false},
  };
  std::string manifest = R"({"sprites": [)";
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    // Each row's index becomes its sprite name, so the loop below can match them up again.
    // Building the entry as JSON escapes whatever the temporary path contains.
    nlohmann::json entry = {
        {"name", "spr_" + std::to_string(i)}, {"file", rows[i].file}, {"width", 4}, {"height", 4}};
    manifest += (i ? "," : "") + entry.dump();
  }
  write_text(folder / "manifest.json", manifest + "]}");
  ASSERT_TRUE(assets_load(folder.path()));
  for (std::size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(sprite("spr_" + std::to_string(i))->placeholder, !rows[i].there) << "'" << rows[i].file << "'";
}

TEST(assets, a_missing_manifest_is_an_error) {
  testing::save_folder folder;
  std::string error;
  // The save folder exists but "nowhere" was never made in it; the error must still name the file
  // that was looked for.
  EXPECT_FALSE(assets_load(folder / "nowhere", &error));
  EXPECT_NE(error.find("manifest.json"), std::string::npos) << error;
}

TEST(assets, a_reload_keeps_references_valid) {
  ASSERT_TRUE(assets_load(fixture));
  sprite_ref box = sprite("spr_box");
  sprite_ref whole = sprite("spr_box_whole");
  // Copied as a number, because box refers to the live record and its revision changes with the
  // reload.
  int revision = box->revision;
  testing::save_folder folder;
  std::filesystem::create_directories(folder / "sprites");
  std::filesystem::copy_file(fixture / "sprites" / "spr_box.png", folder / "sprites" / "spr_box.png");
  write_text(
      folder / "manifest.json",
      R"({"sprites": [{"name": "spr_box", "file": "sprites/spr_box.png", "frames": 1, "width": 16, "height": 8}]})");
  // The new manifest keeps spr_box, now one frame of 16 pixels instead of two of 8, and drops
  // spr_box_whole, so one reload covers both an update and a removal.
  ASSERT_TRUE(assets_load(folder.path()));
  EXPECT_EQ(sprite("spr_box"), box) << "the same record, updated in place";
  EXPECT_EQ(box->frames, 1);
  EXPECT_EQ(box->width, 16);
  EXPECT_GT(box->revision, revision) << "attached pixels must be read again";
  EXPECT_FALSE(sprite_known("spr_box_whole"));
  EXPECT_TRUE(whole->placeholder) << "a dropped name stays a valid, visible placeholder";
  // The dropped record can still be reached through its old reference, but it is no longer listed.
  EXPECT_EQ(all_sprites().size(), 1u);
}

TEST(assets, a_sprites_2x_picture_lies_in_the_twin_of_its_first_folder) {
  testing::save_folder folder;
  // The empty list is enough: the load is only needed to set the folder that sprite_file_at
  // resolves against.
  write_text(folder / "manifest.json", R"({"sprites": []})");
  ASSERT_TRUE(assets_load(folder.path()));
  struct file_case {
    std::string file, twice;  // empty: no 2x picture can exist
  };
  // Only the first folder gets the @2x suffix; deeper ones stay as they are. A name without a
  // folder, or an absolute path, has no twin.
  const file_case cases[] = {{"sprites/spr_coin.png", "sprites@2x/spr_coin.png"},
                             {"sprites/menu/spr_a.png", "sprites@2x/menu/spr_a.png"},
                             {"spr_top.png", ""},
                             {(folder / "card.png").string(), ""},
                             {"", ""}};
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.file);
    sprite_asset s;
    s.file = c.file;
    EXPECT_EQ(sprite_file_at(s, 1), folder / c.file);
    // No twin must give an empty path. Joining the folder with an empty name would give the folder
    // itself instead.
    EXPECT_EQ(sprite_file_at(s, 2), c.twice.empty() ? std::filesystem::path() : folder / c.twice);
  }
}

TEST(assets, sprite_add_png_reads_the_size_and_rereads_the_same_file) {
  testing::save_folder folder;
  auto write_png = [&](int w, int h) {
    // Four bytes a pixel, so 40 x 20 takes 3200. Widening w first makes the whole product a
    // size_t.
    std::vector<unsigned char> rgba(std::size_t(w) * h * 4, 200);
    ASSERT_TRUE(stbi_write_png((folder / "card.png").string().c_str(), w, h, 4, rgba.data(), w * 4));
  };
  write_png(40, 20);
  sprite_ref card = sprite_add_png(folder / "card.png", 20, 10);
  EXPECT_FALSE(card->placeholder);
  EXPECT_EQ(card->width, 40);
  EXPECT_EQ(card->height, 20);
  EXPECT_EQ(card->frames, 1);
  EXPECT_EQ(card->xorigin, 20);
  EXPECT_EQ(card->mask.right, 40);
  EXPECT_EQ(card->mask.bottom, 20);
  int revision = card->revision;

  write_png(30, 12);
  // The path identifies the record: the same file gives the same reference, with the size read
  // afresh.
  EXPECT_EQ(sprite_add_png(folder / "card.png", 0, 0), card)
      << "the game adds the rewritten file every game over";
  EXPECT_EQ(card->width, 30);
  EXPECT_GT(card->revision, revision);

  debug_log_capture(true);
  // This file exists but cannot be decoded. Unlike a manifest entry, an added picture has no
  // listed size to fall back on, so it gets the 64-pixel placeholder.
  write_text(folder / "broken.png", "not a picture");
  sprite_ref broken = sprite_add_png(folder / "broken.png", 0, 0);
  EXPECT_TRUE(broken->placeholder);
  EXPECT_EQ(broken->mask.right, 64);
  EXPECT_NE(debug_log_captured().find("broken.png"), std::string_view::npos);
  debug_log_capture(false);
}

}  // namespace
}  // namespace zb
