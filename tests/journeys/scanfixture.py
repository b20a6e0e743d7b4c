"""A scanned page, as a flatbed scanner hands it over: a picture of a typed page (no text layer), made by
drawing a one-page PDF of a few lines with poppler at a scanner's resolution."""

import os
import subprocess
import fixtures

PAGE_WIDTH = 612
PAGE_HEIGHT = 792
LINES = ("Survey of the eastern breakwater",
         "The barnacles on the outer wall were counted",
         "at low water on the third of June.",
         "Mussels cover the lower steps of the pier.")
# The word the journey searches for once the page is recognised: on the page once, in no title.
SEARCH_WORD = "barnacles"
DPI = 150


def _page_pdf():
    ops = []
    y = 700
    for n, line in enumerate(LINES):
        size = 22 if n == 0 else 16
        ops.append(f"BT /F1 {size} Tf 72 {y} Td ({line}) Tj ET")
        y -= 40 if n == 0 else 26
    stream = "\n".join(ops).encode()
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
        f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {PAGE_WIDTH} {PAGE_HEIGHT}] "
        f"/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>".encode(),
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream",
    ]
    return fixtures.assemble_pdf(objects)


def write_scan_png(path):
    """Writes the scanned page as a grey PNG at `path` (ending in .png) and returns the path."""
    source = path[:-len(".png")] + "-typed.pdf"
    with open(source, "wb") as out:
        out.write(_page_pdf())
    subprocess.run(["pdftoppm", "-png", "-gray", "-r", str(DPI), "-singlefile", source, path[:-len(".png")]],
                   check=True, capture_output=True, timeout=60)
    os.remove(source)
    return path
