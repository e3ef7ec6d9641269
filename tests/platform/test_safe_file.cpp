// Saves never lose the previous file; damaged files are moved aside; failures keep the old file.
#include "platform/safe_file.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "save_folder.h"

namespace zb {
namespace {

using testing::read_bytes;
using testing::save_folder;
using testing::write_bytes;

// A store whose valid content starts with "good:"; it remembers what it took.
struct toy_store {
  std::string content;
  int takes = 0;

  file_check take() {
    return [this](std::string_view bytes) -> std::string {
      ++takes;
      if (!bytes.starts_with("good:")) return "not good";
      content = bytes;
      return {};
    };
  }
  static std::string check(std::string_view bytes) {
    return bytes.starts_with("good:") ? "" : "not good";
  }
};

class safe_file_test : public ::testing::Test {
 protected:
  void SetUp() override { debug_log_capture(true); }
  void TearDown() override { debug_log_capture(false); }

  bool save(std::string_view bytes) { return save_file_safely(file, bytes, toy_store::check); }
  load_source load(toy_store& store) { return load_file_safely(file, store.take()); }

  save_folder folder;
  std::filesystem::path file = folder / "zogbim_data.json";
};

TEST_F(safe_file_test, MissingFileIsAnEmptyStoreNotADamagedOne) {
  toy_store store;
  EXPECT_EQ(load(store), load_source::none);
  EXPECT_EQ(store.takes, 0);
  EXPECT_TRUE(folder.names().empty());
}

TEST_F(safe_file_test, BackupHoldsThePreviousGoodVersion) {
  ASSERT_TRUE(save("good:1"));
  EXPECT_FALSE(std::filesystem::exists(backup_path(file)));
  ASSERT_TRUE(save("good:2"));
  ASSERT_TRUE(save("good:3"));
  EXPECT_EQ(read_bytes(file), "good:3");
  EXPECT_EQ(read_bytes(backup_path(file)), "good:2");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"zogbim_data.json", "zogbim_data.json.bak"}));
}

TEST_F(safe_file_test, DamagedFileIsMovedAsideAndTheBackupLoads) {
  ASSERT_TRUE(save("good:1"));
  ASSERT_TRUE(save("good:2"));
  write_bytes(file, "garbage");
  toy_store store;
  EXPECT_EQ(load(store), load_source::backup);
  EXPECT_EQ(store.content, "good:1");
  EXPECT_EQ(read_bytes(folder / "zogbim_data.json.damaged-1"), "garbage");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_NE(debug_log_captured().find("damaged"), std::string_view::npos);

  // The next save starts a new file and leaves both the backup and the damaged file alone.
  ASSERT_TRUE(save("good:3"));
  EXPECT_EQ(read_bytes(file), "good:3");
  EXPECT_EQ(read_bytes(backup_path(file)), "good:1");
  EXPECT_EQ(read_bytes(folder / "zogbim_data.json.damaged-1"), "garbage");
}

TEST_F(safe_file_test, DamagedFileAndDamagedBackupLeaveAnEmptyStoreAndKeepBoth) {
  write_bytes(file, "bad main");
  write_bytes(backup_path(file), "bad backup");
  toy_store store;
  EXPECT_EQ(load(store), load_source::damaged);
  EXPECT_EQ(store.content, "");
  EXPECT_EQ(read_bytes(folder / "zogbim_data.json.damaged-1"), "bad main");
  EXPECT_EQ(read_bytes(folder / "zogbim_data.json.bak.damaged-1"), "bad backup");
}

TEST_F(safe_file_test, MissingFileWithABackupLoadsTheBackup) {
  write_bytes(backup_path(file), "good:old");
  toy_store store;
  EXPECT_EQ(load(store), load_source::backup);
  EXPECT_EQ(store.content, "good:old");
}

TEST_F(safe_file_test, DamagedNamesAreNeverReused) {
  write_bytes(folder / "zogbim_data.json.damaged-1", "first");
  write_bytes(folder / "zogbim_data.json.damaged-2", "second");
  write_bytes(file, "third");
  toy_store store;
  EXPECT_EQ(load(store), load_source::damaged);
  EXPECT_EQ(read_bytes(folder / "zogbim_data.json.damaged-1"), "first");
  EXPECT_EQ(read_bytes(folder / "zogbim_data.json.damaged-2"), "second");
  EXPECT_EQ(read_bytes(folder / "zogbim_data.json.damaged-3"), "third");
}

TEST_F(safe_file_test, FileDamagedSinceTheLoadIsMovedAsideBySaveNotBackedUp) {
  ASSERT_TRUE(save("good:1"));
  ASSERT_TRUE(save("good:2"));
  write_bytes(file, "garbage");
  ASSERT_TRUE(save("good:3"));
  EXPECT_EQ(read_bytes(file), "good:3");
  EXPECT_EQ(read_bytes(backup_path(file)), "good:1");
  EXPECT_EQ(read_bytes(folder / "zogbim_data.json.damaged-1"), "garbage");
}

TEST_F(safe_file_test, CrashBeforeTheRenameLeavesTheOldFileToLoad) {
  ASSERT_TRUE(save("good:1"));
  write_bytes(temp_path(file), "good:half writ");  // the save that never reached its rename
  toy_store store;
  EXPECT_EQ(load(store), load_source::file);
  EXPECT_EQ(store.content, "good:1");

  ASSERT_TRUE(save("good:2"));
  EXPECT_EQ(read_bytes(file), "good:2");
  EXPECT_FALSE(std::filesystem::exists(temp_path(file)));
}

// A fault that makes a save fail while it is armed. The old file, when there is one, is
// "good:old".
struct save_fault {
  const char* name;
  const char* file;  // inside the save folder
  bool old_file;
  std::function<void(const save_folder&)> arm;
  std::function<void(const save_folder&)> undo;
};

TEST_F(safe_file_test, FailedSaveKeepsTheOldFileReportsOnceAndReturnsFalse) {
  namespace fs = std::filesystem;
  const save_fault faults[] = {
      {"save folder is a path under a regular file", "not_a_folder/zogbim_data.json", false,
       [](const save_folder& f) { write_bytes(f / "not_a_folder", "x"); },
       [](const save_folder& f) {
         fs::remove(f / "not_a_folder");
         fs::create_directory(f / "not_a_folder");
       }},
      {"temp file cannot be created", "zogbim_data.json", true,
       [](const save_folder& f) { fs::create_directory(f / "zogbim_data.json.tmp"); },
       [](const save_folder& f) { fs::remove(f / "zogbim_data.json.tmp"); }},
  };
  for (const save_fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    save_folder f;
    debug_log_capture(true);
    const fs::path target = f / fault.file;
    if (fault.old_file) write_bytes(target, "good:old");

    for (const char* bytes : {"good:new", "good:newer"}) {
      fault.arm(f);
      EXPECT_FALSE(save_file_safely(target, bytes, toy_store::check));
      if (fault.old_file) {
        EXPECT_EQ(read_bytes(target), "good:old");
      }
    }
    const std::string_view log = debug_log_captured();
    EXPECT_NE(log.find("cannot save"), std::string_view::npos);
    EXPECT_EQ(log.find("cannot save"), log.rfind("cannot save")) << log;

    fault.undo(f);
    EXPECT_TRUE(save_file_safely(target, "good:new", toy_store::check));
    EXPECT_EQ(read_bytes(target), "good:new");
    if (fault.old_file) {
      EXPECT_EQ(read_bytes(backup_path(target)), "good:old");
    }
  }
}

// An output file hands its full buffers to a writer of its own: many megabytes written in lines
// of every size arrive whole and in order, and a failure of the writer is still reported by close.
TEST(output_file_test, LongOutputArrivesWholeInOrderAndFailuresReachClose) {
  save_folder folder;
  const auto path = folder / "long.txt";
  std::string expected;
  {
    output_file out;
    ASSERT_TRUE(out.open(path));
    for (int i = 0; i < 60000; ++i) {
      std::string line = std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + "\n";
      out.write(line);
      expected += line;
    }
    ASSERT_GT(expected.size(), std::size_t{3} << 20) << "several buffers' worth";
    EXPECT_TRUE(out.close());
  }
  EXPECT_EQ(read_bytes(path), expected);
  {
    output_file again;  // a shorter output over the long one leaves none of the old bytes
    ASSERT_TRUE(again.open(path));
    again.write("short\n");
    EXPECT_TRUE(again.close());
  }
  EXPECT_EQ(read_bytes(path), "short\n");

  output_file full;
  ASSERT_TRUE(full.open("/dev/full"));
  full.write(expected);
  full.write("more");
  EXPECT_FALSE(full.close());
  EXPECT_NE(full.error().find("cannot write '/dev/full'"), std::string::npos) << full.error();
}

// Kept texts go out by reference in their places among the buffer's bytes: each line with the
// text it was given, though the writer has since moved on to new ones, empty and huge ones too.
TEST(output_file_test, KeptTextsArriveInTheirPlacesAsTheyWereWhenWritten) {
  save_folder folder;
  const auto path = folder / "kept.txt";
  const auto huge = std::make_shared<const std::string>(std::string(std::size_t{3} << 19, 'k'));  // over a buffer
  std::string expected;
  {
    output_file out;
    ASSERT_TRUE(out.open(path));
    auto kept = std::make_shared<const std::string>("{\"counts\":0}");
    for (int i = 0; i < 20000; ++i) {
      if (i % 37 == 0) kept = std::make_shared<const std::string>(std::string(i % 5 == 0 ? 0 : 100 + i % 3000, static_cast<char>('a' + i % 26)));
      for (int twice = 0; twice < (i % 3 == 0 ? 2 : 1); ++twice) {
        out.write_kept(kept);
        expected += *kept;
      }
      if (i == 9000) {
        out.write_kept(huge);
        expected += *huge;
      }
      const std::string tail = "," + std::to_string(i) + "\n";
      out.buffer() += tail;
      expected += tail;
      out.written_to();
    }
    EXPECT_TRUE(out.close());
  }
  EXPECT_EQ(read_bytes(path), expected);

  output_file full;
  ASSERT_TRUE(full.open("/dev/full"));
  full.write_kept(huge);
  full.written_to();
  EXPECT_FALSE(full.close());
  EXPECT_NE(full.error().find("cannot write '/dev/full'"), std::string::npos) << full.error();
}

}  // namespace
}  // namespace zb
