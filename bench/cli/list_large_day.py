#!/usr/bin/env python3
"""What listing a large day file costs on the command line.

    bench/cli/list_large_day.py [--build-dir build/release | --program PATH]
                                [--megabytes 50 | --items N] [--runs 1]
                                [--floor PATH] [--json FILE]

Writes a day file of about the given size (one-time items of 15 March 2024,
times in no order, so the day list has to sort them) into temporary XDG
folders and runs the real program on it, once for each of

  --list 2024-03-15
  --list --json 2024-03-15

reporting for each the wall time, the CPU time (user + system), the peak
resident set size of the process and the bytes it wrote to standard output
(written to a file in the temporary folder, which is removed at the end).
With --runs N every figure is the median of N runs. Nothing is asserted.
--items N writes exactly N items instead of a size. --floor runs the floor
program (BUILD/bench/cli/tq-list-floor: a bare Qt Core program that reads,
sorts by time and prints the same file) the same way, as a third row;
--json writes the medians to FILE for bench/figures.py.

`cmake --build --preset release --target bench_cli_list` runs it on the
release build's program.
"""

import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAM = "tamsel-quorvane"
DATE = "2024-03-15"
DAY_FILE = "20240315.pdt"


def write_day_file(path, megabytes, items=None):
    """Records "hh:mm","MESSAGE" CR LF in random time order, to the size
    asked, or exactly `items` of them."""
    target = megabytes * 1024 * 1024
    generator = random.Random(15032024)
    written = 0
    number = 0
    with open(path, "wb") as file:
        while (number < items) if items is not None else (written < target):
            lines = []
            for _ in range(10000 if items is None else min(10000, items - number)):
                minute = generator.randrange(24 * 60)
                lines.append(b'"%02d:%02d","CALL HOME %08d"\r\n' % (minute // 60, minute % 60, number))
                number += 1
            chunk = b"".join(lines)
            file.write(chunk)
            written += len(chunk)
    return number


def run_once(program, arguments, environment, output_path):
    with open(output_path, "wb") as output:
        started = time.monotonic()
        process = subprocess.Popen([*program, *arguments], env=environment, stdout=output,
                                   stderr=subprocess.PIPE)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.monotonic() - started
    process.returncode = os.waitstatus_to_exitcode(status)
    errors = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if process.returncode != 0:
        sys.exit(f"{' '.join(arguments)} ended with status {process.returncode}: {errors}")
    return {
        "wall": wall,
        "cpu": usage.ru_utime + usage.ru_stime,
        "rss": usage.ru_maxrss * 1024,  # ru_maxrss is in KiB on Linux
        "out": os.path.getsize(output_path),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-dir", default="build/release")
    parser.add_argument("--program", help="the program to run (default BUILD/bin/%s)" % PROGRAM)
    parser.add_argument("--megabytes", type=int, default=50)
    parser.add_argument("--items", type=int, help="exactly this many items (instead of a size)")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--floor", help="the floor program (tq-list-floor) to run beside it")
    parser.add_argument("--json", help="write the medians to this file")
    options = parser.parse_args()
    program = options.program or os.path.join(options.build_dir, "bin", PROGRAM)
    if not os.access(program, os.X_OK):
        sys.exit(f"no program at {program}: build it first")
    if options.floor and not os.access(options.floor, os.X_OK):
        sys.exit(f"no floor program at {options.floor}: build it first")

    with tempfile.TemporaryDirectory(prefix="tq-bench-cli-") as root:
        environment = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            environment.pop(name, None)
        for name in ("DATA", "CONFIG", "STATE"):
            folder = os.path.join(root, name.lower())
            os.makedirs(folder)
            environment[f"XDG_{name}_HOME"] = folder
        program_folder = os.path.join(root, "data", PROGRAM)
        os.makedirs(program_folder)
        day_file = os.path.join(program_folder, DAY_FILE)
        items = write_day_file(day_file, options.megabytes, options.items)
        print(f"{program}: {DAY_FILE} of {os.path.getsize(day_file) / 1e6:.1f} MB, "
              f"{items} items, median of {options.runs} run(s)")
        print(f"{'':16}{'wall':>9}{'CPU':>9}{'peak RSS':>12}{'output':>11}")
        rows = [("--list", [program], ["--list", DATE]),
                ("--list --json", [program], ["--list", "--json", DATE])]
        if options.floor:
            rows.append(("floor", [options.floor], [day_file]))
        figures = {"items": items}
        for label, command, arguments in rows:
            # One run first to warm the file cache, as every run after it finds it.
            run_once(command, arguments, environment, os.path.join(root, "out"))
            runs = [run_once(command, arguments, environment, os.path.join(root, "out"))
                    for _ in range(options.runs)]
            median = {key: statistics.median(run[key] for run in runs) for key in runs[0]}
            figures[label] = median
            print(f"{label:16}{median['wall']:8.3f}s{median['cpu']:8.3f}s"
                  f"{median['rss'] / 1e6:9.1f} MB{median['out'] / 1e6:8.2f} MB")
        if options.json:
            with open(options.json, "w") as f:
                json.dump(figures, f)


if __name__ == "__main__":
    main()
