"""What a person does, sent through the X server with xdotool: pointer moves, clicks, drags, keys, text."""

import subprocess
import time


class Desktop:
    """Input on one X display. Every action waits a little afterwards so the program can react."""

    def __init__(self, display, settle=0.15):
        self.display = display
        self.settle = settle

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env={"DISPLAY": self.display}, capture_output=True,
                                text=True, timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout

    def pause(self, seconds=None):
        time.sleep(self.settle if seconds is None else seconds)

    def pointer(self):
        """Where the pointer is: (x, y) on the screen."""
        out = self.xdotool("getmouselocation", "--shell")
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def move(self, x, y):
        # xdotool's --sync waits for the pointer to leave where it was, so a move to where it already is
        # would wait out xdotool's own time-out of about 15 seconds before giving up.
        if self.pointer() != (int(x), int(y)):
            self.xdotool("mousemove", "--sync", int(x), int(y))

    def click(self, x, y, button=1, repeat=1):
        self.move(x, y)
        self.xdotool("click", "--repeat", repeat, "--delay", 80, button)
        self.pause()

    def double_click(self, x, y):
        self.click(x, y, repeat=2)

    def drag(self, points, button=1, step_delay=0.012):
        """Presses at the first point, moves through the others (each segment in small steps) and releases."""
        points = [(int(x), int(y)) for x, y in points]
        self.move(*points[0])
        self.xdotool("mousedown", button)
        time.sleep(0.05)
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            steps = max(1, int(max(abs(x1 - x0), abs(y1 - y0)) / 6))
            for k in range(1, steps + 1):
                self.xdotool("mousemove", x0 + (x1 - x0) * k // steps, y0 + (y1 - y0) * k // steps)
                time.sleep(step_delay)
        time.sleep(0.05)
        self.xdotool("mouseup", button)
        self.pause()

    def key(self, *keys):
        """Key chords in xdotool's spelling, e.g. "ctrl+z", "Return"."""
        for chord in keys:
            self.xdotool("key", "--clearmodifiers", chord)
            self.pause(0.1)
        self.pause()

    def type(self, text):
        self.xdotool("type", "--delay", 20, "--", text)
        self.pause()

    def scroll(self, x, y, clicks):
        """Wheel clicks at a point: positive scrolls down, negative up."""
        self.move(x, y)
        button = 5 if clicks > 0 else 4
        self.xdotool("click", "--repeat", abs(clicks), "--delay", 30, button)
        self.pause()

    def windows(self, name_class):
        out = self.xdotool("search", "--onlyvisible", "--class", name_class, check=False)
        return [w for w in out.split() if w]

    def window_pid(self, window):
        """The process that shows a window (its _NET_WM_PID), or None when it names none."""
        out = self.xdotool("getwindowpid", window, check=False).strip()
        return int(out) if out.isdigit() else None

    def wait_for_window(self, name_class, timeout=30.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.windows(name_class)
            if found:
                return found[-1]
            time.sleep(0.2)
        raise TimeoutError(f"no window of class {name_class} within {timeout:.0f} s")

    def active_window(self):
        """The id of the window holding the keyboard, as `windows` spells ids."""
        return self.xdotool("getactivewindow", check=False).strip()

    def window_names(self, name_class):
        names = []
        for window in self.windows(name_class):
            names.append(self.xdotool("getwindowname", window, check=False).strip())
        return names

    def place_window(self, window, x, y, width, height):
        self.xdotool("windowmove", "--sync", window, x, y, check=False)
        self.xdotool("windowsize", "--sync", window, width, height, check=False)
        self.xdotool("windowactivate", "--sync", window, check=False)
        self.pause(0.5)

    def window_geometry(self, window):
        """(x, y, width, height) of a window's inside, in screen coordinates."""
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])
