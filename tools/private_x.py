"""A private X session to run the desktop program in: a virtual display
(Xvfb) on a free display number, a tray host (trayer) on it, the temporary
folders the program keeps its files in, and the processes started for it.

The end-to-end tests, the shell's measurements and `make run` without a
display build on Session: it starts processes, waits for them to be ready and
ends them all the same way, whatever the caller measures or checks.
start_display and start_tray_host take the caller's spawn(argv,
**popen_arguments), which starts a process and keeps it to be ended with the
rest of what the caller started."""

import os
import select
import shutil
import subprocess
import tempfile
import time

DISPLAY_SIZE = "1024x768x24"
# How long a process has to end after SIGTERM before it gets SIGKILL.
END_WAIT = 10
# The folders a session's programs keep their files in, below its root.
FOLDERS = ("config", "data", "state", "runtime", "home")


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


def end(process, timeout=END_WAIT):
    """Ends a process that still runs: SIGTERM, and SIGKILL after `timeout`
    seconds; waits until it is gone either way, so no zombie stays behind."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def first_line(process):
    """The first line a process started with stdout=PIPE (text) writes: the
    modem simulator's device once it is ready for a program."""
    return process.stdout.readline().strip()


class Session:
    """A temporary root folder, the environment of the programs run in it and
    every process started for it, ended in reverse order on close."""

    def __init__(self, prefix, quiet=False, own_groups=False):
        """`quiet`: what the processes write goes nowhere unless a spawn says
        otherwise; `own_groups`: each process leads a process group of its
        own, so that ending it ends whatever it started."""
        self.root = tempfile.mkdtemp(prefix=prefix)
        self.processes = []
        self.spawn_defaults = {"stdin": subprocess.DEVNULL}
        if quiet:
            self.spawn_defaults.update(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if own_groups:
            self.spawn_defaults["start_new_session"] = True
        self.display = None
        self.env = None

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def spawn(self, argv, **kwargs):
        kwargs.setdefault("env", self.env)
        for name, value in self.spawn_defaults.items():
            kwargs.setdefault(name, value)
        process = subprocess.Popen(argv, **kwargs)
        self.processes.append(process)
        return process

    def close(self, keep=False):
        """Ends every process still running and removes the root folder
        (unless `keep`)."""
        for process in reversed(self.processes):
            end(process)
        if not keep:
            shutil.rmtree(self.root, ignore_errors=True)

    def private_environment(self, folders=FOLDERS, **values):
        """This process's environment without the desktop's own folders,
        toolkit and bus settings, with HOME and the XDG folders in the root
        (made here, private) and `values` on top. "tmp" among `folders` is
        TMPDIR."""
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "QT_", "WAYLAND", "DBUS_SESSION"))}
        for name in folders:
            os.makedirs(self.path(name), mode=0o700, exist_ok=True)
            if name == "home":
                env["HOME"] = self.path(name)
            elif name == "tmp":
                env["TMPDIR"] = self.path(name)
            else:
                env[f"XDG_{name.upper()}_HOME" if name != "runtime"
                    else "XDG_RUNTIME_DIR"] = self.path(name)
        env.update(values)
        return env

    def start_display(self):
        """Xvfb on a free display number; self.display once it is ready."""
        self.display = start_display(self.spawn)
        return self.display

    def x(self, *argv, env=None):
        """The output of an X tool run on the session's display."""
        return subprocess.run(list(argv), env=env or self.env, capture_output=True, text=True,
                              timeout=30).stdout.strip()
