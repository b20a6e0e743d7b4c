"""The X server the journeys run on: Xvfb with openbox as window manager, and screenshots of it.

Screenshots are read with Xlib's XGetImage through ctypes and written as PNG with zlib, so nothing
beyond the X server itself is needed; the same pixels answer the journeys' questions about the screen.
"""

import ctypes
import ctypes.util
import os
import shutil
import struct
import subprocess
import time
import zlib

# JOURNEYS_SCREEN=WIDTHxHEIGHT runs every journey on a screen of that size (a large monitor, a small
# laptop's), to look at the screens there; the journeys' own checks are written for the default.
SCREEN_WIDTH, SCREEN_HEIGHT = (int(n) for n in os.environ.get("JOURNEYS_SCREEN", "1280x800").split("x"))


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage; only these are read.
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
    ]


class Image:
    """An RGB picture of the screen: width, height and rows of bytes, three per pixel."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb  # bytes, row after row

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def crop_count(self, left, top, right, bottom, predicate):
        """How many pixels of the rectangle satisfy predicate((r, g, b))."""
        count = 0
        for y in range(max(0, top), min(self.height, bottom)):
            row = y * self.width * 3
            for x in range(max(0, left), min(self.width, right)):
                i = row + x * 3
                if predicate((self.rgb[i], self.rgb[i + 1], self.rgb[i + 2])):
                    count += 1
        return count

    def save_png(self, path):
        raw = bytearray()
        stride = self.width * 3
        for y in range(self.height):
            raw.append(0)
            raw += self.rgb[y * stride:(y + 1) * stride]

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 3))
                      + chunk(b"IEND", b""))


class XSession:
    """Xvfb on a free display number with openbox on it. Use as a context manager."""

    def __init__(self, work_dir):
        self.work_dir = work_dir
        self.display = None
        self._server = None
        self._wm = None
        self._xlib = None
        self._dpy = None

    def __enter__(self):
        for tool in ("Xvfb", "openbox", "xdotool"):
            if not shutil.which(tool):
                raise RuntimeError(f"{tool} is missing: run scripts/bootstrap")
        os.makedirs(self.work_dir, exist_ok=True)
        for number in range(140, 200):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            log = open(os.path.join(self.work_dir, "xvfb.log"), "w")
            self._server = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24", "-nolisten", "tcp",
                 "-noreset"], stdout=log, stderr=subprocess.STDOUT)
            deadline = time.time() + 10
            while time.time() < deadline and self._server.poll() is None:
                if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                    break
                time.sleep(0.05)
            if self._server.poll() is None and self._holds_lock(number):
                self.display = f":{number}"
                break
            # Another server took the number meanwhile (its socket is what showed): ours is ended and the
            # next number tried.
            if self._server.poll() is None:
                self._server.terminate()
            self._server.wait()
        if not self.display:
            raise RuntimeError("no X server could be started")
        env = dict(os.environ, DISPLAY=self.display)
        wm_log = open(os.path.join(self.work_dir, "openbox.log"), "w")
        self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=wm_log, stderr=subprocess.STDOUT)
        self._open_xlib()
        time.sleep(0.5)
        return self

    def _holds_lock(self, number):
        """Whether display `number` is our server's: the lock file the X server writes names its process.
        Two runs starting at once may both find a number free; only one server gets its lock."""
        try:
            with open(f"/tmp/.X{number}-lock") as lock:
                return lock.read().strip() == str(self._server.pid)
        except (OSError, ValueError):
            return False

    def __exit__(self, *exc):
        if self._dpy:
            self._xlib.XCloseDisplay(self._dpy)
            self._dpy = None
        for proc in (self._wm, self._server):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        return False

    def _open_xlib(self):
        self._xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self._xlib.XOpenDisplay.restype = ctypes.c_void_p
        self._xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self._xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self._xlib.XGetImage.restype = ctypes.POINTER(_XImage)
        self._xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                         ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self._xlib.XFree.argtypes = [ctypes.c_void_p]
        self._xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._dpy = self._xlib.XOpenDisplay(self.display.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open display {self.display}")

    def grab(self):
        """The whole screen as an Image."""
        root = self._xlib.XDefaultRootWindow(self._dpy)
        ximage = self._xlib.XGetImage(self._dpy, root, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0xFFFFFFFF, 2)
        if not ximage:
            raise RuntimeError("XGetImage failed")
        image = ximage.contents
        if image.bits_per_pixel != 32:
            raise RuntimeError(f"unexpected screen depth {image.bits_per_pixel}")
        stride = image.bytes_per_line
        raw = ctypes.string_at(image.data, stride * image.height)
        width, height = image.width, image.height
        self._xlib.XFree(image.data)
        self._xlib.XFree(ximage)
        rgb = bytearray(width * height * 3)
        for y in range(height):
            row = raw[y * stride:y * stride + width * 4]
            # Little-endian BGRX to RGB.
            rgb[y * width * 3 + 0:(y + 1) * width * 3:3] = row[2::4]
            rgb[y * width * 3 + 1:(y + 1) * width * 3:3] = row[1::4]
            rgb[y * width * 3 + 2:(y + 1) * width * 3:3] = row[0::4]
        return Image(width, height, bytes(rgb))

    def screenshot(self, path):
        image = self.grab()
        image.save_png(path)
        return image
