#!/usr/bin/env python3
"""The program's figures beside their floors, in one table.

    bench/figures.py [--build-dir build/release] [--runs 5] [--tray-seconds 60]
                     [--figure-lines FILE]

Runs the measurement scripts on a release build and prints each figure
beside its floor, the ratio and the target it is held to:

  --headless         start and resident memory against a bare QCoreApplication
                     with a one-second timer (bench/shell/startup_footprint.py)
  hidden desktop     start to the tray icon, resident memory and idle CPU
                     against a bare Qt tray program with a one-second timer,
                     under Xvfb and trayer (bench/shell/tray_idle.py)
  --list             of 10,000 items against a bare Qt Core program that
                     reads, sorts by time and prints the same file
                     (bench/cli/list_large_day.py, bench/cli/tq-list-floor)
  backlog            the lines "figure: LABEL | PROGRAM | FLOOR | RATIO | TARGET" that
                     a benchmark printed into FILE (make bench keeps the
                     output of every bench_* program there); "not measured"
                     while none did

A figure whose script could not run (a missing tool) says why instead.
Nothing is asserted: the figures are for reading beside the targets.
"""

import argparse
import datetime
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LIST_ITEMS = 10000


def run_script(script, arguments, json_path):
    """Runs a measurement script; its figures from its JSON file, or the
    reason it gave none."""
    done = subprocess.run([sys.executable, os.path.join(HERE, script), *arguments,
                           "--json", json_path], capture_output=True, text=True)
    if done.returncode != 0 or not os.path.exists(json_path):
        lines = (done.stdout + done.stderr).strip().splitlines()
        return None, lines[-1] if lines else f"ended with status {done.returncode}"
    with open(json_path) as f:
        return json.load(f), None


def ratio(value, floor):
    return f"{value / floor:.2f}x" if floor else "-"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build/release")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--tray-seconds", type=int, default=60)
    parser.add_argument("--figure-lines", help="a file with the figure: lines of other benchmarks")
    args = parser.parse_args()
    build = os.path.abspath(args.build_dir)

    rows = []  # (figure, program, floor, ratio, target)
    with tempfile.TemporaryDirectory(prefix="tq-figures-") as work:
        print("measuring --headless and its floor ...", file=sys.stderr, flush=True)
        start, why = run_script("shell/startup_footprint.py",
                                ["--build-dir", build, "--runs", str(args.runs)],
                                os.path.join(work, "start.json"))
        if start:
            headless, floor = start["headless"], start["floor"]
            rows.append(("--headless start (ms)", f"{headless['start_ms']:.0f}",
                         f"{floor['start_ms']:.0f}", ratio(headless["start_ms"], floor["start_ms"]),
                         "<= 2x"))
            rows.append(("--headless resident memory (MiB)", f"{headless['rss_kib'] / 1024:.1f}",
                         f"{floor['rss_kib'] / 1024:.1f}", ratio(headless["rss_kib"], floor["rss_kib"]),
                         "<= 1.3x"))
        else:
            rows.append(("--headless start and memory", "not measured: " + why, "", "", ""))

        print("measuring the hidden desktop program and a bare tray program ...", file=sys.stderr,
              flush=True)
        tray, why = run_script("shell/tray_idle.py",
                               ["--build-dir", build, "--seconds", str(args.tray_seconds)],
                               os.path.join(work, "tray.json"))
        if tray:
            program, floor = tray["program"], tray["floor"]
            seconds = tray["seconds"]
            ticks = f"CPU over {seconds} s (ticks)"
            per_minute = 60 / seconds
            rows.append(("hidden desktop: start to tray icon (ms)",
                         f"{program['start to tray (ms)']:.0f}", f"{floor['start to tray (ms)']:.0f}",
                         ratio(program["start to tray (ms)"], floor["start to tray (ms)"]), "<= 1.1x"))
            rows.append(("hidden desktop: resident memory (MB)", f"{program['RSS (MB)']:.1f}",
                         f"{floor['RSS (MB)']:.1f}", ratio(program["RSS (MB)"], floor["RSS (MB)"]),
                         "<= 1.25x"))
            rows.append(("hidden desktop: idle CPU (ticks/min)",
                         f"{program[ticks] * per_minute:.1f}", f"{floor[ticks] * per_minute:.1f}",
                         f"{(program[ticks] - floor[ticks]) * per_minute:+.1f}", "<= +1 tick"))
        else:
            rows.append(("hidden desktop", "not measured: " + why, "", "", ""))

        print(f"measuring --list of {LIST_ITEMS} items and its floor ...", file=sys.stderr,
              flush=True)
        listing, why = run_script("cli/list_large_day.py",
                                  ["--build-dir", build, "--items", str(LIST_ITEMS), "--runs",
                                   str(args.runs), "--floor",
                                   os.path.join(build, "bench", "cli", "tq-list-floor")],
                                  os.path.join(work, "list.json"))
        if listing:
            program, floor = listing["--list"]["wall"] * 1000, listing["floor"]["wall"] * 1000
            rows.append((f"--list of {listing['items']:,} items (ms)", f"{program:.0f}",
                         f"{floor:.0f}", ratio(program, floor), "<= 1.2x"))
        else:
            rows.append(("--list", "not measured: " + why, "", "", ""))

    backlog = []
    if args.figure_lines and os.path.exists(args.figure_lines):
        with open(args.figure_lines, errors="replace") as f:
            for line in f:
                if line.startswith("figure:"):
                    cells = [cell.strip() for cell in line[len("figure:"):].split("|")]
                    backlog.append(tuple((cells + [""] * 5)[:5]) if len(cells) >= 4 else
                                   (cells[0], " ".join(cells[1:]), "", "", ""))
    rows.extend(backlog or [("backlog", "not measured", "", "", "")])

    print(f"Figures beside their floors ({datetime.date.today()}, {os.cpu_count()} cores, {build}; "
          f"medians of {args.runs} runs, the tray over {args.tray_seconds} s)")
    headings = ("figure", "program", "floor", "ratio", "target")
    widths = [max(len(str(row[i])) for row in [headings, *rows]) for i in range(5)]
    for row in [headings, *rows]:
        print(f"{row[0]:<{widths[0]}}  " + "  ".join(
            f"{row[i]:>{widths[i]}}" for i in range(1, 5)).rstrip())
    return 0


if __name__ == "__main__":
    sys.exit(main())
