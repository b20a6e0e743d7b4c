"""Words on the screen and where they are, read with tesseract from a screenshot or part of one.

The journeys find buttons, menu items and page headings by the words a person reads on them, so the
locators survive a button moving within its bar."""

import os
import subprocess
import tempfile


class Word:
    def __init__(self, text, left, top, width, height, conf):
        self.text = text
        self.left, self.top, self.width, self.height = left, top, width, height
        self.conf = conf

    @property
    def center(self):
        return self.left + self.width // 2, self.top + self.height // 2

    def __repr__(self):
        return f"Word({self.text!r} at {self.left},{self.top} {self.width}x{self.height})"


# Grey levels for faint text: a field's placeholder and a disabled button's title are drawn in mid greys
# (about 130 and 190 on a light ground) that tesseract passes over; stretched so that what is darker than
# FAINT_LIGHT turns black, they read like any other text.
FAINT_DARK = 150
FAINT_LIGHT = 235
_FAINT_LEVELS = bytes(0 if g <= FAINT_DARK else 255 if g >= FAINT_LIGHT else
                      (g - FAINT_DARK) * 255 // (FAINT_LIGHT - FAINT_DARK) for g in range(256))
# Light text on a dark ground (the dark colour scheme) is read as dark text on a light one: inverted, and
# stretched so that the grounds (window, buttons, a selected row) turn near white and the text near black.
# Tesseract reads the dark scheme's words as they stand only in part.
# Faint text there (a placeholder, about 150 on a ground of 30) turns black as well.


def _inverted_levels(dark, light):
    return bytes(255 if g <= 255 - light else 0 if g >= 255 - dark else
                 (255 - g - dark) * 255 // (light - dark) for g in range(256))


_INVERTED = _inverted_levels(60, 160)
_INVERTED_FAINT = _inverted_levels(170, 200)


# The grey level of a pixel, (30 red + 59 green + 11 blue) // 100, for all pixels at once: each pixel has a
# 32-bit lane of one big integer, into which each colour's weighted part (at most 15,045) is put by table
# lookups (bytes.translate), high and low byte; the three integers are added (a lane's sum is at most
# 25,500) and multiplied by 5243, whose product shifted right by 19 bits is the sum // 100 for every sum up
# to 25,500; the product stays below 2**32, so no lane carries into the next.
_WEIGHTS = (30, 59, 11)
_HIGH = [bytes(v * w >> 8 for v in range(256)) for w in _WEIGHTS]
_LOW = [bytes(v * w & 0xFF for v in range(256)) for w in _WEIGHTS]


def _grey(rgb):
    """One grey byte for each RGB pixel of `rgb`."""
    count = len(rgb) // 3
    total = 0
    for channel in range(3):
        lanes = bytearray(count * 4)
        part = rgb[channel::3]
        lanes[2::4] = part.translate(_HIGH[channel])
        lanes[3::4] = part.translate(_LOW[channel])
        total += int.from_bytes(lanes, "big")
    # Shifted as a whole, each lane's low byte holds its own (sum * 5243) >> 19: what comes down from the
    # next lane lands above it.
    return (total * 5243 >> 19).to_bytes(count * 4, "big")[3::4]


def read_words(image, region=None, scale=2, faint=False):
    """The words tesseract finds in the image (all of it, or region = (left, top, right, bottom)), with
    boxes in screen coordinates. The region is enlarged `scale` times first: screen text is small. With
    `faint`, grey text is darkened first (placeholders, disabled buttons). A region that is mostly dark (the
    dark colour scheme) is read inverted, once as it stands and once with its faint text darkened, since
    tesseract finds some words only in the one and some only in the other."""
    left, top, right, bottom = region or (0, 0, image.width, image.height)
    left, top = max(0, left), max(0, top)
    right, bottom = min(image.width, right), min(image.height, bottom)
    width, height = right - left, bottom - top
    # A grey PGM of the region, each pixel repeated `scale` times in both directions. The work is done on
    # whole byte strings (a per-pixel loop in Python cost more CPU than tesseract itself).
    rgb = b"".join(image.rgb[(y * image.width + left) * 3:(y * image.width + right) * 3] for y in range(top, bottom))
    grey = _grey(rgb)
    if grey and sum(grey) < 100 * len(grey):
        looks = [grey.translate(_INVERTED_FAINT)] if faint else [grey.translate(_INVERTED), grey.translate(_INVERTED_FAINT)]
    else:
        looks = [grey.translate(_FAINT_LEVELS) if faint else grey]
    words = []
    for look in looks:
        words += _tesseract(look, width, height, scale, left, top)
    return words


# What tesseract makes of a frame's vertical edge.
FRAME_MARKS = "[]|"


def _tesseract(grey, width, height, scale, left, top):
    """The words of a grey picture of width x height pixels, enlarged `scale` times, placed at (left, top)."""
    wide = bytearray(len(grey) * scale)
    for k in range(scale):
        wide[k::scale] = grey
    row = width * scale
    rows = []
    for y in range(height):
        rows.extend([bytes(wide[y * row:(y + 1) * row])] * scale)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "region.pgm")
        with open(path, "wb") as out:
            out.write(b"P5 %d %d 255\n" % (width * scale, height * scale))
            out.write(b"".join(rows))
        result = subprocess.run(["tesseract", path, "-", "--psm", "11", "tsv"], capture_output=True, text=True,
                                timeout=120, env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    words = []
    for line in result.stdout.splitlines()[1:]:
        fields = line.split("\t")
        # The edge of a field or a box right beside its text is read as a bracket or a bar stuck to the
        # word ("[User"): it is not part of the word a person reads.
        text = fields[11].strip().strip(FRAME_MARKS) if len(fields) >= 12 else ""
        if not text:
            continue
        x, y, w, h = (int(v) for v in fields[6:10])
        words.append(Word(text, left + x // scale, top + y // scale, max(1, w // scale),
                          max(1, h // scale), float(fields[10])))
    return words


def find_word(words, text, exact=True):
    """The first word equal to text (ignoring case and trailing punctuation), or containing it."""
    wanted = text.lower()
    for word in words:
        got = word.text.lower().strip(".,:;!?…")
        if (got == wanted) if exact else (wanted in got):
            return word
    return None
