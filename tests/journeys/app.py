"""The programs under test: started as a person would from a terminal, each over its own data folder."""

import glob
import os
import signal
import subprocess
import time


# A dark colour scheme in the desktop settings file Qt's platform theme reads (red, green, blue).
DARK_COLOURS = """[Colors:Window]
BackgroundNormal=35,35,38
ForegroundNormal=230,230,232
ForegroundInactive=150,150,155

[Colors:View]
BackgroundNormal=28,28,30
BackgroundAlternate=40,40,44
ForegroundNormal=230,230,232
ForegroundInactive=150,150,155

[Colors:Button]
BackgroundNormal=58,58,62
ForegroundNormal=230,230,232
ForegroundInactive=150,150,155

[Colors:Selection]
BackgroundNormal=10,132,255
ForegroundNormal=255,255,255

[Colors:Tooltip]
BackgroundNormal=58,58,62
ForegroundNormal=230,230,232
"""


class DataFolder:
    """An empty home for one journey: the data, settings, caches and runtime folders the programs use
    (through the XDG variables Qt's standard paths read), kept across the restarts of that journey."""

    def __init__(self, root):
        self.root = root
        self.dark = False
        self.bus_address = None  # a session bus of this folder's own (services.Keyring), else none
        for name in ("home", "data", "config", "cache", "runtime"):
            os.makedirs(os.path.join(root, name), exist_ok=True)
        os.chmod(os.path.join(root, "runtime"), 0o700)
        # JOURNEYS_DARK=1 runs every journey on the dark desktop, to look at each screen in dark colours.
        if os.environ.get("JOURNEYS_DARK") == "1":
            self.use_dark_desktop()

    def use_dark_desktop(self):
        """Programs started from now on run on a desktop with a dark colour scheme, as a person who chose
        one in the desktop's settings has it: Qt reads the scheme's colours from the settings folder."""
        with open(os.path.join(self.path("config"), "kdeglobals"), "w") as out:
            out.write(DARK_COLOURS)
        self.dark = True

    def path(self, name):
        return os.path.join(self.root, name)

    def environment(self, display):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "WAYLAND_", "QT_", "DBUS_SESSION"))}
        env.update(HOME=self.path("home"), XDG_DATA_HOME=self.path("data"), XDG_CONFIG_HOME=self.path("config"),
                   XDG_CACHE_HOME=self.path("cache"), XDG_RUNTIME_DIR=self.path("runtime"), DISPLAY=display,
                   QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                   # A desktop has a session bus. With no address at all the bus library forks a launcher
                   # for one, and in the sanitizer build such a child of a busy process can stop for good
                   # on an allocator lock held at the fork, leaving the start waiting with no window. An
                   # address nobody listens on is refused at once, with nothing forked.
                   DBUS_SESSION_BUS_ADDRESS=self.bus_address or "unix:path=" + self.path("runtime") + "/no-session-bus",
                   # Two programs of a journey write into one log: each line names its process.
                   QT_MESSAGE_PATTERN="%{pid} %{message}")
        if self.dark:
            env.update(XDG_CURRENT_DESKTOP="KDE", KDE_SESSION_VERSION="5", KDE_FULL_SESSION="true")
        return env

    def store(self, file_name):
        """The path of a store file ("cloud.sqlite", "local.sqlite", "shared.sqlite"), or None."""
        found = glob.glob(os.path.join(self.path("data"), "**", file_name), recursive=True)
        return found[0] if found else None


class Program:
    """One run of a built program. The window class is the executable's name."""

    def __init__(self, executable, folder, display, log_path, arguments=()):
        self.executable = executable
        self.name = os.path.basename(executable)
        self.log_path = log_path
        self._log = open(log_path, "a")
        self._log.write(f"--- {self.name} {' '.join(arguments)}\n")
        self._log.flush()
        self.process = subprocess.Popen([executable, *arguments], env=folder.environment(display), stdout=self._log,
                                        stderr=subprocess.STDOUT, cwd=folder.path("home"))
        self._log.write(f"--- {self.name} is process {self.process.pid}\n")
        self._log.flush()

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout):
        """The exit code, or raises TimeoutError."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired as error:
            raise TimeoutError(f"{self.name} still running after {timeout:.0f} s") from error

    def kill(self):
        """SIGKILL: the process ends at once, as on a crash or power loss."""
        if self.running():
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()

    def close(self):
        """Ends a run left behind by a failed journey, gently first."""
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.kill()
        self._log.close()


def wait_until(condition, timeout, interval=0.2):
    """Polls condition() until it returns something true; returns that, or None at the time-out."""
    deadline = time.time() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.time() >= deadline:
            return None
        time.sleep(interval)
