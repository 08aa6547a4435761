#!/usr/bin/env python3
"""What the program costs while it waits hidden in the tray.

    bench/shell/tray_idle.py [--build-dir build/release] [--seconds 60]

Starts the real program (BUILD/bin/tamsel-quorvane, complete settings in
temporary XDG folders, the modem simulator behind COM port 1, no item due) in
a private X session (Xvfb with the tray host trayer) and measures, beside the
same figures for a bare Qt tray program with a one-second timer that this
script builds first (the floor):

  start to tray    time from starting the process to its tray icon being
                   embedded in the tray host
  CPU over N s     user + system CPU time spent while idle in the tray
  RSS, PSS         resident and proportional set size at the end
  context switches voluntary and involuntary, all threads, over N s

Needs Xvfb, trayer, xdotool, xwininfo, g++ and pkg-config (make check installs
them with the build's packages).
"""

import argparse
import datetime
import json
import os
import shutil
import subprocess
import sys
import textwrap
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                                "tools"))
from private_x import wait_for  # noqa: E402
import trial_profile  # noqa: E402
import private_x  # noqa: E402  (the private X session, shared with the end-to-end tests)

PROGRAM = "tamsel-quorvane"
TICKS = os.sysconf("SC_CLK_TCK")

FLOOR_SOURCE = textwrap.dedent("""\
    // The floor: a bare Qt program with a tray icon and a one-second timer.
    #include <QApplication>
    #include <QPainter>
    #include <QPixmap>
    #include <QSystemTrayIcon>
    #include <QTime>
    #include <QTimer>

    int main(int argc, char** argv) {
        QApplication app(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::darkBlue);
        QSystemTrayIcon tray{QIcon(pixmap)};
        tray.setToolTip(QStringLiteral("floor"));
        tray.show();
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1000);
        int seconds = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] { seconds = QTime::currentTime().second(); });
        timer.start();
        return app.exec();
    }
""")


def log(text):
    print(text, file=sys.stderr, flush=True)


class Bench(private_x.Session):
    def __init__(self, args):
        super().__init__("tq-bench-", quiet=True)
        self.args = args

    def start_x(self):
        display = self.start_display()
        self.env = self.private_environment(DISPLAY=display, QT_QPA_PLATFORM="xcb",
                                            LC_ALL="C.UTF-8", TZ="UTC")
        private_x.start_tray_host(self.spawn, self.env, settle=1)

    def build_floor(self):
        source = self.path("floor.cpp")
        with open(source, "w") as f:
            f.write(FLOOR_SOURCE)
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Widgets"],
                               capture_output=True, text=True, check=True).stdout.split()
        binary = self.path("tray-floor")
        subprocess.run(["g++", "-std=c++20", "-O2", "-fPIC", source, "-o", binary] + flags,
                       check=True)
        return binary

    def prepare_program_settings(self):
        """Complete settings, COM1 on the modem simulator; no items."""
        link = self.path("modem")
        modem = self.spawn([os.path.join(self.args.build_dir, "tools", "tq-modem-sim"),
                            "--link", link], stdout=subprocess.PIPE, text=True)
        private_x.first_line(modem)
        trial_profile.write_settings(self.path("config", PROGRAM), link, boxes_shown=False)

    def embedded_icon(self, program):
        """The program's tray icon window once it is embedded in the tray host
        (Qt names an icon made at start QSystemTrayIconSys, one made when the
        tray host arrives later after the program)."""
        name = os.path.basename(program)
        for window in self.x("xdotool", "search", "--class",
                             f"^(QSystemTrayIconSys|{name})$").split():
            tree = self.x("xwininfo", "-id", window, "-tree")
            ids = {line.split(":")[0].strip(): line.split()[3]
                   for line in tree.splitlines() if "window id:" in line}
            if ids.get("Parent window id") not in (None, ids.get("Root window id")):
                return window
        return None

    def measure(self, argv):
        started = time.monotonic()
        process = self.spawn(argv)
        icon = wait_for(lambda: self.embedded_icon(argv[0]), 30, 0.005)
        to_tray = time.monotonic() - started
        if not icon or process.poll() is not None:
            raise RuntimeError(f"{argv[0]}: no tray icon")
        time.sleep(2)  # let the start settle
        before = cpu_and_switches(process.pid)
        time.sleep(self.args.seconds)
        after = cpu_and_switches(process.pid)
        memory = memory_of(process.pid)
        private_x.end(process)
        return {
            "start to tray (ms)": f"{to_tray * 1000:.0f}",
            f"CPU over {self.args.seconds} s (ms)": f"{(after[0] - before[0]) * 1000 / TICKS:.0f}",
            f"CPU over {self.args.seconds} s (ticks)": f"{after[0] - before[0]}",
            "RSS (MB)": f"{memory[0] / 1024:.1f}",
            "PSS (MB)": f"{memory[1] / 1024:.1f}",
            f"voluntary switches / {self.args.seconds} s": f"{after[1] - before[1]}",
            f"involuntary switches / {self.args.seconds} s": f"{after[2] - before[2]}",
        }


def cpu_and_switches(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime + stime, all threads
    voluntary = involuntary = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    voluntary += int(line.split()[1])
                elif line.startswith("nonvoluntary_ctxt_switches:"):
                    involuntary += int(line.split()[1])
    return ticks, voluntary, involuntary


def memory_of(pid):
    rss = pss = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                pss = int(line.split()[1])
    return rss, pss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build/release")
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--json", help="also write the figures to this file (bench/figures.py)")
    args = parser.parse_args()
    program = os.path.join(args.build_dir, "bin", PROGRAM)
    missing = [t for t in ("Xvfb", "trayer", "xdotool", "xwininfo", "g++", "pkg-config")
               if shutil.which(t) is None]
    if missing or not os.access(program, os.X_OK):
        print("cannot measure: missing " + ", ".join(missing or [program]))
        return 1

    bench = Bench(args)
    try:
        bench.start_x()
        floor = bench.build_floor()
        bench.prepare_program_settings()
        log(f"measuring {program} for {args.seconds} s ...")
        real = bench.measure([os.path.abspath(program)])
        log(f"measuring the floor for {args.seconds} s ...")
        bare = bench.measure([floor])
    finally:
        bench.close()

    print(f"Idle in the tray under Xvfb + trayer ({datetime.date.today()}, "
          f"{os.cpu_count()} cores, {TICKS} ticks/s)")
    width = max(len(k) for k in real)
    print(f"{'':<{width}}  {'program':>10}  {'floor':>10}")
    for key in real:
        print(f"{key:<{width}}  {real[key]:>10}  {bare[key]:>10}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"seconds": args.seconds,
                       "program": {key: float(value) for key, value in real.items()},
                       "floor": {key: float(value) for key, value in bare.items()}}, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
