#!/usr/bin/env python3
"""Benchmarks of the game against yardsticks, measured side by side and printed as ratios.

  bench/window.py headless [--runs N]   the active workload headless, with and without --trace
  bench/window.py window   [--runs N]   CPU per picture in a window under Xvfb, against bare_window
  bench/window.py startup  [--runs N]   start to the first picture shown, against bare_window
  bench/window.py pacing   [--seconds S] [--hz 60 120 144]  steps per minute, and refreshes of a
                                        display that repeat a picture or jump, a picture a step and
                                        pictures between steps
  bench/window.py captures [--runs N] [--against GAME]
                                        the frames that save the screen (pause, death) against their
                                        neighbours; with --against, side by side with another build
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
FIRST_PRESENT = os.path.join(BUILD, "first_present.so")
WORKLOAD = os.environ.get("ZB_BENCH_WORKLOAD", os.path.join(ROOT, "bench", "active-30k.txt"))
ACTIVE = ["--seed", "1", "--start-room", "ro_game", "--input", WORKLOAD]


def build():
    subprocess.run(["cmake", "--preset", "default"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "default", "-j8", "--target", "zogbim", "bare_window", "first_present"],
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
        trace = os.path.join(tmp, "trace.jsonl")

        def traced():
            result = run([GAME, "--headless", *ACTIVE, *frames, "--save-dir", os.path.join(tmp, "t"), "--trace", trace])
            # Gone before the next run, so the system does not write its 87 MB back to disk meanwhile.
            os.remove(trace)
            return result

        t, u, ratio, ratios = paired(traced, untraced, args.runs, lambda r: r[0])
    game_seconds = 30000 / 50
    print(f"headless active workload, 30000 frames: untraced {u:.3f} s = {game_seconds / u:.0f}x real time "
          f"(goal >= 4000x); traced {t:.3f} s = {ratio:.2f}x the untraced {spread(ratios)} (goal <= 1.5x)")


def bench_window(args):
    """CPU per picture shown: both programs present once for each refresh of the display (the game
    draws between its steps), the same number of pictures, so a frame is one refresh for both.
    Also the game's CPU per step against the bare program presenting once a step, 50 times a
    second: the yardstick as it was when the game drew a picture a step."""
    n = args.frames
    with xvfb() as env, tempfile.TemporaryDirectory() as tmp:
        logs = {"game": os.path.join(tmp, "game.log"), "bare": os.path.join(tmp, "bare.log")}
        game_env = dict(env, ZB_PRESENT_LOG=logs["game"])
        steps, at_50 = [], []

        def shown(cmd, which, run_env):
            wall, cpu = run(cmd, run_env)
            return wall, cpu, len(read_presents(logs[which]))

        def game():
            r = shown([GAME, *ACTIVE, "--frames", str(n), "--save-dir", os.path.join(tmp, "s")], "game", game_env)
            steps.append(r[1] / n * 1000)
            return r

        def bare():
            # As many pictures as the game's run before it showed: the same time on the display.
            r = shown([BARE, str(len(read_presents(logs["game"]))), logs["bare"]], "bare", env)
            at_50.append(run([BARE, str(n), "", "50"], env)[1] / n * 1000)
            return r

        g, b, ratio, ratios = paired(game, bare, args.runs, lambda r: r[1] / r[2] * 1000)
        game_pictures = len(read_presents(logs["game"]))
        gp, bp = percentiles(read_presents(logs["game"])), percentiles(read_presents(logs["bare"]))
    print(f"window under Xvfb, {n} steps: CPU per picture shown game {g:.2f} ms, bare SDL2 {b:.2f} ms, "
          f"ratio {ratio:.2f}x {spread(ratios)} (goal <= 2x)")
    # The first of each is the warm-up's.
    per_step = [x / y for x, y in zip(steps[1:], at_50[1:])]
    print(f"  the game draws {game_pictures / n:.2f} pictures a step: CPU per step {statistics.median(steps[1:]):.2f} ms, "
          f"the bare program's per frame at 50 a second {statistics.median(at_50[1:]):.2f} ms, "
          f"ratio {statistics.median(per_step):.2f}x {spread(per_step)}")
    print("  frame intervals p50/p95/p99: game " + "/".join(f"{x:.1f}" for x in gp) + " ms, bare " +
          "/".join(f"{x:.1f}" for x in bp) + " ms, p99 ratio " + f"{gp[2] / bp[2]:.2f}x")


def first_picture(cmd, env, note):
    """Runs a program with first_present.so preloaded; returns (seconds from its start to the
    return of its first SDL_RenderPresent, seconds to its end)."""
    if os.path.exists(note):
        os.unlink(note)
    start = time.monotonic()  # CLOCK_MONOTONIC, the clock the preloaded library reads
    wall, _ = run(cmd, dict(env, LD_PRELOAD=FIRST_PRESENT, ZB_FIRST_PRESENT_FILE=note))
    if not os.path.exists(note):
        sys.exit(f"bench: {' '.join(cmd)} ended without showing a picture")
    with open(note) as f:
        return float(f.read()) - start, wall


def bench_startup(args):
    with xvfb() as env, tempfile.TemporaryDirectory() as tmp:
        note, log = os.path.join(tmp, "first-present"), os.path.join(tmp, "presents.log")
        gaps = []

        def game():
            # A few steps, so that the game reaches its first refresh whatever the machine's load;
            # and the longest wait between its pictures meanwhile.
            r = first_picture([GAME, "--frames", "10", "--save-dir", os.path.join(tmp, "s")],
                              dict(env, ZB_PRESENT_LOG=log), note)
            times = [p[0] for p in read_presents(log)]
            gaps.append(max((b - a for a, b in zip(times, times[1:])), default=0))
            return r

        bare = lambda: first_picture([BARE, "1"], env, note)
        game(), bare()  # warm-up: caches, the display server
        gaps.clear()
        pairs = [(game(), bare()) for _ in range(args.runs)]
    median = statistics.median
    g, b = median(p[0][0] for p in pairs), median(p[1][0] for p in pairs)
    ratios = [p[0][0] / p[1][0] for p in pairs]
    print(f"start-up to the first picture in a window: game {g * 1000:.0f} ms, bare SDL2 {b * 1000:.0f} ms, "
          f"ratio {median(ratios):.2f}x {spread(ratios)} (goal <= 1.2x)")
    # The same runs to their end: the game's ten steps take a fifth of a second, the bare one's 20 ms.
    print(f"  start to the end of the run: game {median(p[0][1] for p in pairs) * 1000:.0f} ms (10 steps), "
          f"bare SDL2 {median(p[1][1] for p in pairs) * 1000:.0f} ms (1 frame)")
    print(f"  the game's longest wait between two pictures in its first 10 steps: {median(gaps) * 1000:.0f} ms "
          f"(runs {min(gaps) * 1000:.0f}..{max(gaps) * 1000:.0f} ms)")


def pacing_run(env, tmp, frames, interpolate, hz):
    """The active workload in a window; the present log as (seconds, step, fraction, picture)."""
    log = os.path.join(tmp, f"game-{interpolate}-{hz}.log")
    game_env = dict(env, ZB_PRESENT_LOG=log, ZB_INTERPOLATE="1" if interpolate else "0")
    if hz:  # else the display's own rate, and its vsync
        game_env["ZB_REFRESH_HZ"] = str(hz)
    run([GAME, *ACTIVE, "--frames", str(frames), "--save-dir", os.path.join(tmp, f"s-{interpolate}-{hz}")], game_env)
    out = []
    with open(log) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 4:
                out.append((int(parts[0]) / 1e6, int(parts[1]), float(parts[2]), float(parts[3])))
    return out


def pacing_figures(presents, seconds, hz, interpolate):
    """Steps run, and of the display's refreshes how many repeat the picture before and how many
    jump (move on by more than one and a half refreshes' worth of steps)."""
    t0 = presents[0][0]
    window = [p for p in presents if p[0] - t0 < seconds]
    steps = window[-1][1] - window[0][1] + 1
    per_refresh = 50 / hz
    # What each refresh of the display shows, in steps of the game.
    shown = []
    if interpolate:
        # The game presents once a refresh (vsync, or its own wait where vsync does not hold it); a
        # refresh it missed shows the picture before again.
        for a, b in zip(window, window[1:]):
            missed = max(0, round((b[0] - a[0]) * hz) - 1)
            shown += [a[3]] * (1 + missed)
        shown.append(window[-1][3])
    else:
        # A picture a step on the step clock: a display shows, at each refresh, the last presented.
        i = 0
        for k in range(1, int(seconds * hz)):
            t = t0 + k / hz
            while i + 1 < len(window) and window[i + 1][0] <= t:
                i += 1
            shown.append(window[i][3])
    advances = [b - a for a, b in zip(shown, shown[1:])]
    repeats = sum(1 for d in advances if d <= 0)
    jumps = sum(1 for d in advances if d > 1.5 * per_refresh)
    return steps, len(advances), repeats, jumps


def bench_pacing(args):
    seconds = args.seconds
    frames = int(seconds * 50) + 100
    print(f"pacing over {seconds:.0f} s of the active workload in a window under Xvfb (at a modelled rate the "
          f"game waits for each refresh itself, vsync off)")
    with xvfb() as env, tempfile.TemporaryDirectory() as tmp:
        for hz in args.hz:
            for interpolate in (False, True):
                presents = pacing_run(env, tmp, frames, interpolate, hz)
                steps, refreshes, repeats, jumps = pacing_figures(presents, seconds, hz or 60, interpolate)
                mode = "between steps" if interpolate else "a picture a step"
                rate = f"{hz:3d} Hz" if hz else "Xvfb's 60 Hz vsync"
                print(f"  {rate}, {mode:16s}: {steps} steps ran of {seconds * 50:.0f} due "
                      f"({steps / seconds * 60:.0f} a minute); of {refreshes} refreshes {repeats} repeat the "
                      f"picture ({100 * repeats / refreshes:.1f} %), {jumps} jump ({100 * jumps / refreshes:.1f} %)")


def first_frames(trace, kinds):
    """The first frame of the trace at which each kind has an instance."""
    import json
    found = {}
    with open(trace) as f:
        for line in f:
            frame = json.loads(line)
            for k in kinds:
                if k not in found and frame["counts"].get(k, 0) > 0:
                    found[k] = frame["frame"]
    return found


def step_gaps(presents):
    """For each step, the time from the last present before it ran to the first after: its cost
    as the player sees it."""
    gaps = {}
    for (t, step, *_), nxt in zip(presents, presents[1:]):
        if nxt[1] > step:
            gaps[nxt[1]] = (nxt[0] - t) * 1000
    return gaps


def bench_captures(args):
    """The frames that save a picture of the screen (the pause, the death capture and the share
    card) against their neighbours, in a window."""
    with open(WORKLOAD) as f:
        playing = "".join(line for line in f if line.strip() and int(line.split()[0]) < 225)
    scripts = {
        "pause": playing + "225 key_down backspace\n226 key_up backspace\n",
        # Into the water at 501; the share card, grown in by 551, saves the death picture.
        "death": "60 key_down left\n75 key_up left\n551 mouse_down 208 476\n552 mouse_up 208 476\n",
    }
    events = {"pause": ["pause"], "death": ["player_dead", "screenshot_share"]}
    with xvfb() as env, tempfile.TemporaryDirectory() as tmp:
        for name, script in scripts.items():
            path = os.path.join(tmp, name + ".txt")
            with open(path, "w") as f:
                f.write(script)
            common = ["--seed", "1", "--start-room", "ro_game", "--input", path, "--frames", "620"]
            trace = os.path.join(tmp, name + ".jsonl")
            run([GAME, "--headless", *common, "--save-dir", os.path.join(tmp, name + "h"), "--trace", trace])
            at = first_frames(trace, events[name])
            games = {"": GAME} if not args.against else {"": GAME, " (against)": args.against}
            ratios = {(g, k): [] for g in games for k in at}
            costs = {(g, k): [] for g in games for k in at}
            for r in range(args.runs):
                # Side by side, in turn, each starting first every other run.
                for label in (list(games) if r % 2 == 0 else list(games)[::-1]):
                    log = os.path.join(tmp, f"{name}{r}{len(label)}.log")
                    run([games[label], *common, "--save-dir", os.path.join(tmp, f"{name}{r}{len(label)}")],
                        dict(env, ZB_PRESENT_LOG=log))
                    gaps = step_gaps(read_presents(log))
                    for kind, frame in at.items():
                        # The step that made the instance runs in the step after the frame the trace saw
                        # it at; the wider window takes in the frame that reads the screen.
                        own = max(gaps.get(s, 0) for s in range(frame - 1, frame + 3))
                        around = [gaps[s] for s in list(range(frame - 40, frame - 5)) + list(range(frame + 8, frame + 40))
                                  if s in gaps]
                        costs[label, kind].append(own)
                        ratios[label, kind].append(own / statistics.median(around))
            for kind in at:
                for label in games:
                    print(f"{name}{label}: the frame of {kind} (step {at[kind]}) takes "
                          f"{statistics.median(costs[label, kind]):.1f} ms between pictures, "
                          f"{statistics.median(ratios[label, kind]):.2f}x its neighbours' median "
                          f"{spread(ratios[label, kind])} (goal: no longer than its neighbours)")
                if args.against:
                    pairs = [a / b for a, b in zip(costs["", kind], costs[" (against)", kind])]
                    print(f"{name}: the frame of {kind}, this build / the other: {statistics.median(pairs):.2f}x "
                          f"{spread(pairs)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("which", choices=["headless", "window", "startup", "pacing", "captures", "all"])
    parser.add_argument("--runs", type=int, default=5, help="pairs of runs (default 5)")
    parser.add_argument("--frames", type=int, default=500, help="frames of the window benchmark")
    parser.add_argument("--seconds", type=float, default=60, help="length of the pacing check")
    parser.add_argument("--hz", type=int, nargs="+", default=[60, 120, 144], help="display rates of the pacing check, modelled; 0: the display's own (60 Hz under Xvfb) on vsync")
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("--against", help="captures: another build of the game, run side by side")
    args = parser.parse_args()
    for tool in ["cmake"] + (["Xvfb"] if args.which != "headless" else []):
        if not shutil.which(tool):
            sys.exit(f"bench: {tool} is needed (scripts/install-deps.sh installs it)")
    if not args.no_build:
        build()
    todo = ["headless", "window", "startup", "pacing", "captures"] if args.which == "all" else [args.which]
    for name in todo:
        globals()["bench_" + name](args)


if __name__ == "__main__":
    main()
