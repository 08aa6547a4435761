"""A private X session to run the desktop program in: a virtual display
(Xvfb) on a free display number and a tray host (trayer) on it.

The end-to-end tests, the shell's measurements and `make run` without a
display start their sessions through these two functions. Each takes the
caller's spawn(argv, **popen_arguments), which starts a process and keeps it
to be ended with the rest of what the caller started."""

import os
import select
import subprocess
import time

DISPLAY_SIZE = "1024x768x24"


def wait_for(predicate, timeout, interval=0.05):
    """Polls predicate until it returns something true; returns that or None."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


def start_display(spawn, timeout=15):
    """Starts Xvfb on a display number it finds free and returns the
    display's name (":5") once the server is ready for clients."""
    read_end, write_end = os.pipe()
    try:
        spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", DISPLAY_SIZE,
               "-nolisten", "tcp", "-noreset"],
              pass_fds=(write_end,), env=os.environ.copy(),
              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        os.close(write_end)
    try:
        number = b""
        deadline = time.monotonic() + timeout
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
            if not ready:
                raise RuntimeError("Xvfb did not report its display")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended before reporting its display")
            number += chunk
    finally:
        os.close(read_end)
    return ":" + number.decode().strip()


def start_tray_host(spawn, env, timeout=10, settle=0.5):
    """Starts trayer on env's display and returns once it holds the tray
    (`settle` seconds after its window shows: it takes the tray's selection
    after making the window)."""
    spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
           "--height", "24", "--expand", "true", "--transparent", "false"],
          env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + timeout
    while not subprocess.run(["xdotool", "search", "--class", "trayer"], env=env,
                             capture_output=True, text=True, timeout=30).stdout.strip():
        if time.monotonic() > deadline:
            raise RuntimeError("the tray host did not start")
        time.sleep(0.1)
    time.sleep(settle)
