/*
 * Runs the platform layer with the game's hooks; its status becomes the exit code.
 */
#include "core/game.h"

int main(int argc, char** argv) { return zb::app_main(argc, argv, zb::make_game_hooks()); }
