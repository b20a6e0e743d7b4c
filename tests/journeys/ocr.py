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


def read_words(image, region=None, scale=2, faint=False):
    """The words tesseract finds in the image (all of it, or region = (left, top, right, bottom)), with
    boxes in screen coordinates. The region is enlarged `scale` times first: screen text is small. With
    `faint`, grey text is darkened first (placeholders, disabled buttons); on a dark ground it is lost."""
    left, top, right, bottom = region or (0, 0, image.width, image.height)
    left, top = max(0, left), max(0, top)
    right, bottom = min(image.width, right), min(image.height, bottom)
    width, height = right - left, bottom - top
    # A grey PGM of the region, each pixel repeated `scale` times in both directions.
    rows = []
    for y in range(top, bottom):
        start = (y * image.width + left) * 3
        line = image.rgb[start:start + width * 3]
        grey = bytes((line[i] * 30 + line[i + 1] * 59 + line[i + 2] * 11) // 100 for i in range(0, len(line), 3))
        if faint:
            grey = grey.translate(_FAINT_LEVELS)
        wide = bytes(b for b in grey for _ in range(scale))
        rows.extend([wide] * scale)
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
        if len(fields) < 12 or not fields[11].strip():
            continue
        x, y, w, h = (int(v) for v in fields[6:10])
        words.append(Word(fields[11].strip(), left + x // scale, top + y // scale, max(1, w // scale),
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
