"""One timed run of a program, the same way for ours and the peers: the program started as a fresh
process, the time from its start to its first window mapped on the X server, and to idle (the CPU time
of its process tree stops growing), the resident size of the tree at idle; or the time to its exit.
"""

import ctypes
import ctypes.util
import os
import signal
import subprocess
import threading
import time

IDLE_QUIET = 0.5         # seconds without CPU growth that make a program idle
# Growth up to one clock tick in the quiet window still counts as none: a caret blinking is idle.
CLOCK_TICK = 1.0 / os.sysconf("SC_CLK_TCK")
SAMPLE_INTERVAL = 0.02
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class _XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", _XMapEvent), ("pad", ctypes.c_long * 24)]


class MapWatcher:
    """Tells when a top-level window is mapped on the display: the window manager's frame (or a window
    it does not manage) appearing as a child of the root. Menus and tooltips (override-redirect) do not
    count."""

    def __init__(self, display):
        self._x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self._x.XOpenDisplay.restype = ctypes.c_void_p
        self._x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x.XDefaultRootWindow.restype = ctypes.c_ulong
        self._x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self._x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self._x.XPending.argtypes = [ctypes.c_void_p]
        self._x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
        self._x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._dpy = self._x.XOpenDisplay(display.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open display {display}")
        self._x.XSelectInput(self._dpy, self._x.XDefaultRootWindow(self._dpy), SUBSTRUCTURE_NOTIFY_MASK)
        self._x.XSync(self._dpy, 0)

    def drain(self):
        """Forgets the events so far (windows of an earlier run)."""
        self.mapped()

    def mapped(self):
        """Whether a top-level window was mapped since the last call."""
        seen = False
        event = _XEvent()
        while self._x.XPending(self._dpy):
            self._x.XNextEvent(self._dpy, ctypes.byref(event))
            if event.type == MAP_NOTIFY and not event.xmap.override_redirect:
                seen = True
        return seen

    def close(self):
        if self._dpy:
            self._x.XCloseDisplay(self._dpy)
            self._dpy = None


def _children():
    """Parent process id -> child ids, for every process now."""
    tree = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        parent = int(stat[stat.rindex(")") + 2:].split()[1])
        tree.setdefault(parent, []).append(int(name))
    return tree


def process_tree(pid):
    """The process and its descendants now."""
    tree = _children()
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(tree.get(p, []))
    return found


def tree_cpu_seconds(pids):
    """User and system time of the processes and of their children already waited for."""
    total = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        total += sum(int(v) for v in fields[11:15])  # utime stime cutime cstime
    return total * CLOCK_TICK


def tree_rss_mb(pids):
    total_kb = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total_kb += int(line.split()[1])
        except OSError:
            continue
    return total_kb / 1024


class OpenResult:
    def __init__(self, window, idle, rss_mb):
        self.window = window    # seconds from start to the first window mapped
        self.idle = idle        # seconds from start to idle
        self.rss_mb = rss_mb    # resident size of the process tree at idle


def end_tree(process, grace=15):
    """Ends a run: SIGTERM to the program, SIGKILL after `grace` seconds; then any descendant it left."""
    pids = process_tree(process.pid)
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    for p in pids[1:]:
        try:
            os.kill(p, signal.SIGKILL)
        except OSError:
            pass


def time_open(command, env, cwd, watcher, log, timeout=300, on_idle=None):
    """Starts `command` and waits for its first window and for idle. `on_idle(process)` runs at idle,
    before the program is ended (a screenshot). Raises RuntimeError when the program ends or the time
    runs out first."""
    watcher.drain()
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, cwd=cwd, stdout=log, stderr=subprocess.STDOUT)
    window = None
    last_cpu = 0.0
    last_growth = start
    try:
        while True:
            now = time.monotonic()
            if window is None and watcher.mapped():
                window = now - start
            if process.poll() is not None:
                raise RuntimeError(f"{command[0]} ended with {process.returncode} before it was idle")
            pids = process_tree(process.pid)
            cpu = tree_cpu_seconds(pids)
            if cpu - last_cpu > CLOCK_TICK + 1e-9:
                last_cpu = cpu
                last_growth = now
            elif window is not None and now - last_growth >= IDLE_QUIET:
                rss = tree_rss_mb(pids)
                if on_idle:
                    on_idle(process)
                return OpenResult(window, max(window, last_growth - start), rss)
            if now - start > timeout:
                raise RuntimeError(f"{command[0]} not idle after {timeout} s (window: {window})")
            time.sleep(SAMPLE_INTERVAL)
    finally:
        end_tree(process)


def time_run(command, env, cwd, log, timeout=600):
    """Seconds from start to a successful exit of `command`; RuntimeError on a failure or time-out."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, cwd=cwd, stdout=log, stderr=subprocess.STDOUT)
    # A blocking wait, so the exit is seen when it happens: a wait with a time-out polls, with sleeps
    # that grow to 50 ms, and would add up to that much to what is measured. A timer ends a run that
    # takes too long.
    expired = threading.Event()

    def expire():
        expired.set()
        end_tree(process, grace=2)

    timer = threading.Timer(timeout, expire)
    timer.start()
    try:
        code = process.wait()
    finally:
        timer.cancel()
    elapsed = time.monotonic() - start
    if expired.is_set():
        raise RuntimeError(f"{command[0]} still running after {timeout} s")
    if code != 0:
        raise RuntimeError(f"{command[0]} ended with {code}")
    return elapsed
