// The save thread: saves land in the order they were handed over, a load or a folder listing
// sees what is still pending, and a failure is reported once and keeps the file on disk.
#include "platform/save_queue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/log.h"
#include "save_folder.h"

namespace zb {
namespace {

using testing::read_bytes;
using testing::save_folder;
using testing::write_bytes;
namespace fs = std::filesystem;

// What the save thread did, in its order: each save's check sees the file's content just before
// that save replaces it. The first check can hold the thread until the test lets it go.
class save_log {
 public:
  file_check check() {
    return [this](std::string_view current) -> std::string {
      std::unique_lock lock(mutex_);
      seen_.emplace_back(current);
      released_.wait(lock, [this] { return !holding_; });
      return current.starts_with("good:") ? "" : "not good";
    };
  }
  void hold() {
    const std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void release() {
    {
      const std::lock_guard lock(mutex_);
      holding_ = false;
    }
    released_.notify_all();
  }
  std::vector<std::string> seen() {
    const std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool holding_ = false;
  std::vector<std::string> seen_;
};

class save_queue_test : public ::testing::Test {
 protected:
  void SetUp() override {
    debug_log_capture(true);
    saves_in_background(true);
  }
  void TearDown() override {
    log.release();
    saves_in_background(false);
    debug_log_capture(false);
  }

  std::string load(const fs::path& file) {
    std::string got = "(none)";
    load_save(file, [&](std::string_view bytes) {
      got = bytes;
      return std::string();
    });
    return got;
  }

  save_folder folder;
  save_log log;
};

TEST_F(save_queue_test, pending_saves_are_what_loads_and_listings_see_and_land_in_their_order) {
  const fs::path a = folder / "a", b = folder / "b", gone = folder / "gone", fresh = folder / "fresh";
  for (const fs::path& f : {a, b, gone}) write_bytes(f, "good:0 " + f.filename().string());

  log.hold();  // the thread stops in the first save, before it writes anything
  store_save(a, "good:1 a", log.check());
  store_save(b, "good:1 b", log.check());
  store_save(a, "good:2 a", log.check());  // behind b: it must not jump ahead
  store_save(a, "good:3 a", log.check());  // replaces the save just before it, which nothing follows
  remove_save(gone);
  store_save(fresh, "good:1 fresh", log.check());

  EXPECT_EQ(load(a), "good:3 a");
  EXPECT_EQ(load(b), "good:1 b");
  EXPECT_EQ(load(gone), "(none)");
  EXPECT_EQ(load(fresh), "good:1 fresh");
  EXPECT_EQ(read_bytes(a), "good:0 a") << "the held thread has written nothing yet";
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(saves_in_folder(folder.path()), (std::vector<fs::path>{a, b, fresh}));

  log.release();
  saves_wait();
  // a, then b, then a once more (seeing the first a), and never the replaced "good:2 a".
  EXPECT_EQ(log.seen(), (std::vector<std::string>{"good:0 a", "good:0 b", "good:1 a"}));
  EXPECT_EQ(read_bytes(a), "good:3 a");
  EXPECT_EQ(read_bytes(backup_path(a)), "good:1 a");
  EXPECT_EQ(read_bytes(b), "good:1 b");
  EXPECT_EQ(read_bytes(fresh), "good:1 fresh");
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"a", "a.bak", "b", "b.bak", "fresh"}));
}

TEST_F(save_queue_test, a_failed_save_is_reported_once_and_the_file_and_later_saves_are_kept) {
  const fs::path a = folder / "a", b = folder / "b";
  write_bytes(a, "good:old");
  fs::create_directory(temp_path(a));  // a's temp file cannot be made
  store_save(a, "good:new", log.check());
  store_save(b, "good:b", log.check());
  store_save(a, "good:newer", log.check());
  saves_wait();
  EXPECT_EQ(read_bytes(a), "good:old");
  EXPECT_EQ(read_bytes(b), "good:b") << "a failure holds up no other save";
  const std::string_view said = debug_log_captured();
  EXPECT_NE(said.find("cannot save " + a.string()), std::string_view::npos) << said;
  EXPECT_EQ(said.find("cannot save"), said.rfind("cannot save")) << said;

  fs::remove(temp_path(a));
  store_save(a, "good:newest", log.check());
  saves_in_background(false);  // the save thread's end writes what is pending
  EXPECT_EQ(read_bytes(a), "good:newest");
  EXPECT_EQ(read_bytes(backup_path(a)), "good:old");
}

}  // namespace
}  // namespace zb
