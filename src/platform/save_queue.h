// The player's saves, written in the order the game makes them.
//
// In a window the disk work of a save (the backup copy, the temp file, the flush, the rename:
// tens of milliseconds on a busy disk) is done by a save thread of its own, so the frame that
// saves only hands over the bytes. The game's memory stays the truth, and what is handed over is
// the disk's future: a load of a file with a save still pending takes the pending bytes, and a
// folder's listing shows the files as they will be. Saves are written strictly in the order they
// were handed over; a save of the file that was handed over last, and is not being written yet,
// takes that save's place, so nothing ever moves ahead of another file's earlier save.
//
// Headless runs write each save at once on the caller's thread, as the game always has: they are
// read right after a step by tests and tools, and their debug lines stay in one order. The
// browser has no threads, and its save folder lives in memory anyway (IndexedDB follows).
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/safe_file.h"

namespace zb {

// Whether saves go to the save thread (a window) or are written at once. Turning it off writes
// what is pending and ends the thread: every way the program ends passes there first.
void saves_in_background(bool on);

// load_file_safely, seeing a save that is handed over and not yet written.
load_source load_save(const std::filesystem::path& file, const file_check& take,
                      std::size_t max_bytes = max_save_bytes);

// save_file_safely in turn after every earlier save. `check` runs on the save thread, later: it
// must own everything it uses. Written at once, the result is the save's; in the background it
// is true (handed over), and a failure is reported on the debug console once, the file on disk
// staying as it was.
bool store_save(const std::filesystem::path& file, std::string bytes, file_check check,
                std::size_t max_bytes = max_save_bytes);

// Whether a save or removal of the file is handed over and not yet done.
bool save_pending(const std::filesystem::path& file);

// Removes a save and its backup, in turn after every earlier save.
void remove_save(const std::filesystem::path& file);

// The entries of a folder, sorted, as they will be once every pending save is written.
std::vector<std::filesystem::path> saves_in_folder(const std::filesystem::path& folder);

// Waits until every save handed over is written (or has failed and been reported).
void saves_wait();

}  // namespace zb
