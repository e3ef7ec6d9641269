/*
 * Serves achievement texts from one fixed array indexed by id, with a shared blank entry for ids
 * outside it. Lookups return references to these constants, so callers may keep them for the whole
 * run.
 */
#include "records/achievements.h"

namespace zb {

namespace {
// The row's position is its id: inserting or reordering rows gives saved progress another title.
// Row 0 is "First hop", row 24 "Billionaire".
constexpr achievement table[ac_n] = {
    {"First hop", "1 Game"},
    {"No tutorial needed", "10 Games"},
    {"It\u2019s just the beginning", "50 Game"},
    {"Expert", "200 Game"},
    {"Professional", "500 Game"},
    {"Game Owner", "1000 Game"},
    {"Poor", "Collect 5 coins in one game"},
    {"Determined?", "Collect 10 coins in one game"},
    {"$$$$$", "Collect 20 coins in one game"},
    {"Beginner", "Play for 10 minutes"},
    {"Hey there?!", "Play for 30 minutes"},
    {"Take  A Break?", "Play for 60 minutes"},
    {"Oxygen needed", "Fall in water 100 times"},
    {"Hateful colors", "lose from enemy 200 times"},
    {"Thanks!", "Visit krevgames page"},
    {"1", "Get only one point"},
    {"Hop Hop !", "Wall jump 100 times"},
    {"Hop Hop again !", "Wall jump 1k times"},
    {"COMBO", "Reach max combo"},
    {"50k", "score 50,000 points"},
    {"100k", "score 100,000 points"},
    {"500k", "score 500,000 points"},
    {"Lose?", "Continue 1 time"},
    {"Zombie", "Continue 50 times"},
    {"Billionaire", "Total points of 1,000,000,000"},
    {"", ""},
};
constexpr achievement none{"", ""};
}  // namespace

// Ids -1 and 26 both fail the range test and get the blank entry.
const achievement& achievement_info(int id) { return id >= 0 && id < ac_n ? table[id] : none; }

}  // namespace zb
