#!/usr/bin/env python3
"""Benchmarks of the game against yardsticks, measured side by side and printed as ratios.

  bench/window.py headless [--runs N]   the active workload headless, with and without --trace
  bench/window.py window   [--runs N]   CPU per frame in a window under Xvfb, against bare_window
  bench/window.py startup  [--runs N]   start to first picture, against bare_window
  bench/window.py pacing   [--seconds S] steps per minute and repeated refreshes of a 60 Hz display
  bench/window.py all

Both sides of a ratio run in turn (A B A B ...) and the ratio is taken pair by pair, so a machine
whose speed drifts still gives a fair figure; the median of the pairs is printed. The game and the
bare SDL2 program are built first (build/, the default preset).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from contextlib import contextmanager

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build")
GAME = os.path.join(BUILD, "zogbim")
BARE = os.path.join(BUILD, "bare_window")
WORKLOAD = os.environ.get("ZB_BENCH_WORKLOAD", os.path.join(ROOT, "bench", "active-30k.txt"))
ACTIVE = ["--seed", "1", "--start-room", "ro_game", "--input", WORKLOAD]


def build():
    subprocess.run(["cmake", "--preset", "default"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "default", "-j8", "--target", "zogbim", "bare_window"],
                   cwd=ROOT, check=True, stdout=subprocess.DEVNULL)


def run(cmd, env=None):
    """Runs a command to its end; returns (wall seconds, CPU seconds of it and its children)."""
    start = time.monotonic()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"bench: {' '.join(cmd)} failed with {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_utime + usage.ru_stime


def paired(a, b, runs, measure):
    """Runs a and b in turn; returns the medians of a, of b, and of the pairwise ratios a/b."""
    a_values, b_values, ratios = [], [], []
    a(), b()  # warm-up: caches, the display server
    for _ in range(runs):
        x, y = measure(a()), measure(b())
        a_values.append(x)
        b_values.append(y)
        ratios.append(x / y)
    return statistics.median(a_values), statistics.median(b_values), statistics.median(ratios), ratios


def spread(ratios):
    return f"(pairs {min(ratios):.2f}..{max(ratios):.2f})"


@contextmanager
def xvfb():
    """A private X display of 1280 x 720 for the window benchmarks."""
    display = next(n for n in range(90, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    server = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.05)
        env = dict(os.environ, DISPLAY=f":{display}")
        env.pop("WAYLAND_DISPLAY", None)
        yield env
    finally:
        server.terminate()
        server.wait()


def read_presents(path):
    """The present log: (seconds, step, fraction between steps) a line."""
    out = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2:
                out.append((int(parts[0]) / 1e6, int(parts[1]), float(parts[2]) if len(parts) > 2 else 0.0))
    return out


def percentiles(presents):
    gaps = sorted((b[0] - a[0]) * 1000 for a, b in zip(presents, presents[1:]))
    pick = lambda q: gaps[min(len(gaps) - 1, int(q * len(gaps)))]
    return pick(0.5), pick(0.95), pick(0.99)


def bench_headless(args):
    frames = ["--frames", "30000"]
    with tempfile.TemporaryDirectory() as tmp:
        untraced = lambda: run([GAME, "--headless", *ACTIVE, *frames, "--save-dir", os.path.join(tmp, "u")])
        traced = lambda: run([GAME, "--headless", *ACTIVE, *frames, "--save-dir", os.path.join(tmp, "t"),
                              "--trace", os.path.join(tmp, "trace.jsonl")])
        t, u, ratio, ratios = paired(traced, untraced, args.runs, lambda r: r[0])
    game_seconds = 30000 / 50
    print(f"headless active workload, 30000 frames: untraced {u:.3f} s = {game_seconds / u:.0f}x real time "
          f"(goal >= 4000x); traced {t:.3f} s = {ratio:.2f}x the untraced {spread(ratios)} (goal <= 1.5x)")


def bench_window(args):
    n = args.frames
    with xvfb() as env, tempfile.TemporaryDirectory() as tmp:
        logs = {"game": os.path.join(tmp, "game.log"), "bare": os.path.join(tmp, "bare.log")}
        game_env = dict(env, ZB_PRESENT_LOG=logs["game"])
        game = lambda: run([GAME, *ACTIVE, "--frames", str(n), "--save-dir", os.path.join(tmp, "s")], game_env)
        bare = lambda: run([BARE, str(n), logs["bare"]], env)
        g, b, ratio, ratios = paired(game, bare, args.runs, lambda r: r[1] / n * 1000)
        gp, bp = percentiles(read_presents(logs["game"])), percentiles(read_presents(logs["bare"]))
    print(f"window under Xvfb, {n} frames: CPU per frame game {g:.2f} ms, bare SDL2 {b:.2f} ms, "
          f"ratio {ratio:.2f}x {spread(ratios)} (goal <= 2x)")
    print("  frame intervals p50/p95/p99: game " + "/".join(f"{x:.1f}" for x in gp) + " ms, bare " +
          "/".join(f"{x:.1f}" for x in bp) + " ms, p99 ratio " + f"{gp[2] / bp[2]:.2f}x")


def bench_startup(args):
    with xvfb() as env, tempfile.TemporaryDirectory() as tmp:
        game = lambda: run([GAME, "--frames", "1", "--save-dir", os.path.join(tmp, "s")], env)
        bare = lambda: run([BARE, "1"], env)
        g, b, ratio, ratios = paired(game, bare, args.runs, lambda r: r[0])
    print(f"start-up to the first picture in a window: game {g * 1000:.0f} ms, bare SDL2 {b * 1000:.0f} ms, "
          f"ratio {ratio:.2f}x {spread(ratios)} (goal <= 1.2x)")


def bench_pacing(args):
    seconds = args.seconds
    frames = int(seconds * 50) + 100
    with xvfb() as env, tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "game.log")
        run([GAME, *ACTIVE, "--frames", str(frames), "--save-dir", os.path.join(tmp, "s")],
            dict(env, ZB_PRESENT_LOG=log))
        presents = read_presents(log)
    t0 = presents[0][0]
    steps = len({p[1] for p in presents if p[0] - t0 < seconds})
    # A modelled 60 Hz display shows, at each refresh, the last picture presented before it.
    shown, i, repeats, refreshes = None, 0, 0, 0
    for k in range(1, int(seconds * 60)):
        t = t0 + k / 60
        while i + 1 < len(presents) and presents[i + 1][0] <= t:
            i += 1
        picture = presents[i][1:]
        refreshes += 1
        repeats += picture == shown
        shown = picture
    print(f"pacing over {seconds:.0f} s: {steps} steps ran of {seconds * 50:.0f} due "
          f"({steps / seconds * 60:.0f} a minute); a 60 Hz display repeats the picture on "
          f"{repeats} of {refreshes} refreshes ({100 * repeats / refreshes:.1f} %)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("which", choices=["headless", "window", "startup", "pacing", "all"])
    parser.add_argument("--runs", type=int, default=5, help="pairs of runs (default 5)")
    parser.add_argument("--frames", type=int, default=500, help="frames of the window benchmark")
    parser.add_argument("--seconds", type=float, default=60, help="length of the pacing check")
    parser.add_argument("--no-build", action="store_true")
    args = parser.parse_args()
    for tool in ["cmake"] + (["Xvfb"] if args.which != "headless" else []):
        if not shutil.which(tool):
            sys.exit(f"bench: {tool} is needed (scripts/install-deps.sh installs it)")
    if not args.no_build:
        build()
    todo = ["headless", "window", "startup", "pacing"] if args.which == "all" else [args.which]
    for name in todo:
        globals()["bench_" + name](args)


if __name__ == "__main__":
    main()
