#!/usr/bin/env python3
"""The display goes away (its X server ends, as at a logout) just after a game over, while the
game over's saves still wait for a slow disk: the game writes them all before it ends (Xlib ends
the program through exit, whose end waits for the save thread).

  display_lost_xvfb.py GAME
Exit 77 (skipped) when Xvfb is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from xvfb_server import start_xvfb

SKIP = 77
# Seed 1 in the game room: steered into the water, the player dies at frame 501.
DIES = "60 key_down left\n75 key_up left\n"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_for(what, check, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return
        time.sleep(0.02)
    fail("timed out waiting for " + what)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if not shutil.which("Xvfb"):
        print("skipped: Xvfb is missing")
        sys.exit(SKIP)
    game = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        server, display = start_xvfb(1280, 720)
        try:
            if not display:
                fail("Xvfb did not start")
            script = os.path.join(tmp, "dies.txt")
            with open(script, "w") as f:
                f.write(DIES)
            saves = os.path.join(tmp, "saves")
            env = dict(os.environ, DISPLAY=f":{display}", SDL_AUDIODRIVER="dummy", ZB_SAVE_DELAY_MS="400")
            env.pop("WAYLAND_DISPLAY", None)
            env.pop("SDL_VIDEODRIVER", None)
            err_path = os.path.join(tmp, "stderr.txt")
            with open(err_path, "w") as err:
                player = subprocess.Popen([game, "--seed", "1", "--start-room", "ro_game", "--input", script,
                                           "--save-dir", saves, "--frames", "3000"],
                                          env=env, stdout=subprocess.DEVNULL, stderr=err)
            said = lambda: open(err_path).read()
            # The records' save prints every flag on the death's frame; the display ends at once.
            wait_for("the game over", lambda: "ac[25] = " in said() or player.poll() is not None, 90)
            if player.poll() is not None:
                fail("the game ended before its game over:\n" + said())
            server.terminate()
            server.wait(timeout=20)
            try:
                player.wait(timeout=30)
            except subprocess.TimeoutExpired:
                player.kill()
                fail("the game did not end when its display went away:\n" + said())
        finally:
            if server.poll() is None:
                server.kill()
                server.wait()
        records = os.path.join(saves, "zogbim_local_data.ini")
        replay = os.path.join(saves, "zogbim_replay_1.txt")
        for path in (records, replay):
            if not os.path.exists(path):
                fail(os.path.basename(path) + " was lost with the display:\n" + said())
        if "ac[0] = 1" not in open(records).read():
            fail("the records on disk miss the game over's achievement")
        if os.path.getsize(replay) == 0:
            fail("the kept replay is empty")
    print("ok: the game over's saves reached the disk after the display went away")


if __name__ == "__main__":
    main()
