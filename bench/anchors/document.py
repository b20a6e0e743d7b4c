"""The anchors' document, written by code: a text PDF of A4 pages, the ink drawn over it (the same
strokes for every program), and that ink as a Xournal++ document over the same PDF.

Everything is deterministic: two runs write the same bytes.
"""

import gzip
import math
import zlib

A4_WIDTH = 595.276
A4_HEIGHT = 841.89
LINES_PER_PAGE = 60
LINE_TOP = 790       # the baseline of the first body line, in PDF points from the bottom
LINE_STEP = 12
LEFT = 56
FONT_SIZE = 10

STROKES_PER_PAGE = 10
POINTS_PER_STROKE = 50
STROKE_WIDTH = 1.41
STROKE_COLOR = (20, 40, 160)

WORDS = ("amber basin cedar delta ember fjord grove harbor inlet juniper kestrel lagoon meadow north orchard "
         "prairie quarry river summit tundra upland valley willow yonder zephyr").split()


def line_text(page, line):
    """The words of body line `line` (0-based) of page `page` (1-based)."""
    words = [WORDS[(page * 7 + line * 3 + k) % len(WORDS)] for k in range(11)]
    return f"{page:04d}.{line:02d} " + " ".join(words)


def pdf_bytes(page_count):
    """A PDF of `page_count` A4 pages, each with LINES_PER_PAGE lines of words, content streams compressed."""
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    pages = add(None)
    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    kids = []
    for page in range(1, page_count + 1):
        ops = [f"BT /F1 {FONT_SIZE} Tf {LINE_STEP} TL {LEFT} {LINE_TOP} Td"]
        for line in range(LINES_PER_PAGE):
            ops.append(f"({line_text(page, line)}) Tj T*")
        ops.append("ET")
        stream = zlib.compress("\n".join(ops).encode(), 6)
        content = add(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(stream) + stream + b"\nendstream")
        kids.append(add(f"<< /Type /Page /Parent {pages} 0 R /MediaBox [0 0 {A4_WIDTH} {A4_HEIGHT}] "
                        f"/Resources << /Font << /F1 {font} 0 R >> >> /Contents {content} 0 R >>".encode()))
    objects[catalog - 1] = f"<< /Type /Catalog /Pages {pages} 0 R >>".encode()
    objects[pages - 1] = (f"<< /Type /Pages /Count {len(kids)} /Kids [" + " ".join(f"{k} 0 R" for k in kids)
                          + "] >>").encode()
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)
    return bytes(out)


def stroke_points(page, index):
    """The POINTS_PER_STROKE points (x, y) of stroke `index` (0-based) of page `page` (0-based), in points
    from the page's top-left corner: a handwriting-like wave 200 points wide across a line of text."""
    left = 70 + (index % 2) * 260
    top = 80 + index * 72
    seed = page * STROKES_PER_PAGE + index
    points = []
    for i in range(POINTS_PER_STROKE):
        t = i / (POINTS_PER_STROKE - 1)
        x = left + 200 * t + 3 * math.sin(i * 1.3 + seed)
        y = top + 14 * math.sin(i / 3.0 + seed * 0.7) + 4 * math.cos(i * 0.9)
        points.append((round(x, 2), round(y, 2)))
    return points


def strokes(page_count):
    """(page, points) for every stroke, page by page."""
    for page in range(page_count):
        for index in range(STROKES_PER_PAGE):
            yield page, stroke_points(page, index)


def strokes_text(page_count):
    """The strokes as the store tool reads them: a header line "strokes N width r g b", then one line a
    stroke: its page (0-based) and its points as x y pairs, from the page's top-left corner."""
    lines = [f"strokes {page_count * STROKES_PER_PAGE} {STROKE_WIDTH} {STROKE_COLOR[0]} {STROKE_COLOR[1]} "
             f"{STROKE_COLOR[2]}"]
    for page, points in strokes(page_count):
        lines.append(f"{page} " + " ".join(f"{x} {y}" for x, y in points))
    return "\n".join(lines) + "\n"


def xopp_bytes(page_count, pdf_path):
    """A Xournal++ document (gzip XML) of the PDF's pages as backgrounds with the same strokes."""
    color = "#%02x%02x%02xff" % STROKE_COLOR
    parts = ['<?xml version="1.0" standalone="no"?>\n<xournal creator="inkwarden anchors" fileversion="4">\n'
             '<title>Xournal++ document</title>\n']
    by_page = {}
    for page, points in strokes(page_count):
        by_page.setdefault(page, []).append(points)
    for page in range(page_count):
        parts.append(f'<page width="{A4_WIDTH}" height="{A4_HEIGHT}">\n')
        if page == 0:
            parts.append(f'<background type="pdf" domain="absolute" filename="{pdf_path}" pageno="1"/>\n')
        else:
            parts.append(f'<background type="pdf" pageno="{page + 1}"/>\n')
        parts.append("<layer>\n")
        for points in by_page.get(page, []):
            coords = " ".join(f"{x} {y}" for x, y in points)
            parts.append(f'<stroke tool="pen" color="{color}" width="{STROKE_WIDTH}">{coords}</stroke>\n')
        parts.append("</layer>\n</page>\n")
    parts.append("</xournal>\n")
    return gzip.compress("".join(parts).encode(), 6, mtime=0)


def write_all(folder_pdf, strokes_path, xopp_path, page_count):
    """Writes the PDF, the strokes for the store tool and the Xournal++ document."""
    with open(folder_pdf, "wb") as f:
        f.write(pdf_bytes(page_count))
    with open(strokes_path, "w") as f:
        f.write(strokes_text(page_count))
    with open(xopp_path, "wb") as f:
        f.write(xopp_bytes(page_count, folder_pdf))
