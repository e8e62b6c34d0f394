#!/usr/bin/env python3
"""CPU time from start to the first window frame, the game against the floor program.

    tools/startup_cpu.py FLOORWIN [--runs N] [--core C] [--spotdiff PATH]

FLOORWIN is the floor program drawing its screen in a window (floorwin.c, built as its
README says); it is run with the game's CJK font, a level picture and one frame. The game
runs in a window to its first drawn frame (checked in its --stats figures) and quits, with
its clean teardown; as a player starts it, without --offline (the time query goes out on the
second frame, which never comes). Each process's user + system time is what counts, for both,
twice: whole, from exec to exit (the game's clean teardown included, which the floor program
does not do), and from exec to the first window frame's present (tools/startup_first_present.c,
preloaded into both and built here with cc). Runs alternate (floor, game, floor, ...), pinned to one core, on the
display in $DISPLAY (an Xvfb of your own: the window's GL is then Mesa's software one).
Prints each pair and the medians and ranges of both and of their ratio.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FLOOR_PICTURE = os.path.join(ROOT, "res", "LvlPre", "Lvl-1-top.png")


def cjk_font():
    # The game's own match (platform/font_source.cpp) asks fontconfig the same way.
    found = subprocess.run(["fc-match", "-f", "%{file}", "sans-serif:lang=zh-cn"],
                           capture_output=True, text=True, check=True).stdout
    if not found or not os.path.exists(found):
        sys.exit("startup_cpu: no CJK font from fc-match")
    return found


def cpu_seconds(command, env, first_present_file):
    """User + system seconds of a process run to its end, and up to its first present; exits
    on a failed run."""
    if os.path.exists(first_present_file):
        os.remove(first_present_file)
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    stderr = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"startup_cpu: {' '.join(command)} ended with {process.returncode}:\n{stderr}")
    if not os.path.exists(first_present_file):
        sys.exit(f"startup_cpu: {' '.join(command)} presented no frame")
    with open(first_present_file) as f:
        first_present = float(f.read())
    return usage.ru_utime + usage.ru_stime, first_present


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[1])
    parser.add_argument("floorwin")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--core", type=int, default=0)
    parser.add_argument("--spotdiff", default=os.path.join(ROOT, "build", "spotdiff"))
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("startup_cpu: no DISPLAY (start an Xvfb of your own, e.g. Xvfb :87 &)")

    env = dict(os.environ)
    env.pop("SDL_VIDEODRIVER", None)
    env["SDL_AUDIODRIVER"] = "dummy"  # no sound device on the machines measured; both alike
    pin = ["taskset", "-c", str(args.core)]
    font = cjk_font()
    floor = pin + [args.floorwin, font, FLOOR_PICTURE, "1"]

    work = tempfile.mkdtemp(prefix="startup_cpu.")
    try:
        shim = os.path.join(work, "first_present.so")
        subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", shim,
                        os.path.join(ROOT, "tools", "startup_first_present.c"), "-ldl"],
                       check=True)
        first_present_file = os.path.join(work, "first_present.txt")
        env["LD_PRELOAD"] = shim
        env["FIRST_PRESENT_FILE"] = first_present_file
        script = os.path.join(work, "first_frame.txt")
        with open(script, "w") as out:
            # A window's wait runs frames until the time is over: the first frame, which
            # loads the title picture, outlasts a millisecond. The figures below check it.
            out.write("wait 0.001\nquit\n")
        stats = os.path.join(work, "stats.json")
        floors, games = [], []  # (whole, to the first present) a run
        for run in range(args.runs):
            floors.append(cpu_seconds(floor, env, first_present_file))
            saves = os.path.join(work, f"save{run}")
            os.mkdir(saves)  # a first start every time
            game = pin + [args.spotdiff, "--save-dir", saves, "--script", script, "--stats", stats]
            games.append(cpu_seconds(game, env, first_present_file))
            with open(stats) as f:
                figures = json.load(f)
            if figures["framesRun"] != 1 or figures["framesDrawn"] != 1:
                sys.exit(f"startup_cpu: the game ran {figures['framesRun']} frames and drew "
                         f"{figures['framesDrawn']}, not 1 and 1")
            (floor_whole, floor_first), (game_whole, game_first) = floors[-1], games[-1]
            print(f"run {run + 1}: whole: floor {floor_whole * 1000:.1f} ms, game "
                  f"{game_whole * 1000:.1f} ms, {game_whole / floor_whole:.2f}x; to the first "
                  f"present: floor {floor_first * 1000:.1f} ms, game {game_first * 1000:.1f} ms, "
                  f"{game_first / floor_first:.2f}x", flush=True)
    finally:
        shutil.rmtree(work)

    def summary(values, unit=1000, suffix=" ms"):
        return (f"median {statistics.median(values) * unit:.1f}{suffix} "
                f"(range {min(values) * unit:.1f}-{max(values) * unit:.1f})")

    for part, name in ((0, "whole"), (1, "to the first present")):
        floor_part = [f[part] for f in floors]
        game_part = [g[part] for g in games]
        ratios = [g / f for f, g in zip(floor_part, game_part)]
        print(f"{name}:")
        print(f"  floor: {summary(floor_part)}")
        print(f"  game:  {summary(game_part)}")
        print(f"  game / floor, per pair: median {statistics.median(ratios):.2f}x "
              f"(range {min(ratios):.2f}-{max(ratios):.2f}x)")


if __name__ == "__main__":
    main()
