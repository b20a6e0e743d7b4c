"""Documents the journeys open, written by code: a text PDF of any number of Letter pages."""

WORDS = ("amber basin cedar delta ember fjord grove harbor inlet juniper kestrel lagoon meadow north orchard "
         "prairie quarry river summit tundra upland valley willow yonder zephyr").split()

PAGE_WIDTH = 612
PAGE_HEIGHT = 792
LINE_TOP = 700      # the baseline of the first body line, in PDF points from the bottom
LINE_STEP = 16      # points between baselines
LINES_PER_PAGE = 36
LEFT = 72
FONT_SIZE = 12



def assemble_pdf(objects, root=1, version="1.4"):
    """A PDF file of the objects (numbered from 1 in the order given) with its cross-reference table."""
    out = bytearray(b"%%PDF-%s\n%%\xe2\xe3\xcf\xd3\n" % version.encode())
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, root, xref)
    return bytes(out)

def line_text(page, line):
    """The words of body line `line` (0-based) of page `page` (1-based)."""
    words = [WORDS[(page * 7 + line * 3 + k) % len(WORDS)] for k in range(9)]
    return f"{page:02d}.{line:02d} " + " ".join(words)


def text_pdf(page_count):
    """The bytes of a PDF with `page_count` pages: a heading "Page N" and body lines of words."""
    objects = []  # bodies of objects 1..n

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    pages = add(None)
    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    kids = []
    for page in range(1, page_count + 1):
        ops = [f"BT /F1 24 Tf {LEFT} 740 Td (Page {page}) Tj ET"]
        for line in range(LINES_PER_PAGE):
            y = LINE_TOP - line * LINE_STEP
            ops.append(f"BT /F1 {FONT_SIZE} Tf {LEFT} {y} Td ({line_text(page, line)}) Tj ET")
        stream = "\n".join(ops).encode()
        content = add(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
        kids.append(add(f"<< /Type /Page /Parent {pages} 0 R /MediaBox [0 0 {PAGE_WIDTH} {PAGE_HEIGHT}] "
                        f"/Resources << /Font << /F1 {font} 0 R >> >> /Contents {content} 0 R >>".encode()))
    objects[catalog - 1] = f"<< /Type /Catalog /Pages {pages} 0 R >>".encode()
    objects[pages - 1] = (f"<< /Type /Pages /Count {len(kids)} /Kids [" + " ".join(f"{k} 0 R" for k in kids)
                          + "] >>").encode()

    return assemble_pdf(objects, root=catalog)


def write_text_pdf(path, page_count):
    with open(path, "wb") as f:
        f.write(text_pdf(page_count))
    return path
