"""A one-page PDF with a paragraph of text and a picture, as the journeys' edit of page content needs it:
the words in a standard font, the picture a coloured square drawn by an image XObject."""

import zlib
import fixtures

PAGE_WIDTH = 612
PAGE_HEIGHT = 792
WORDS = "The harbor opens at seven every morning."
WORD_TO_CHANGE = "seven"
TEXT_AT = (72, 700)                   # the line's start, in PDF points from the bottom left
IMAGE_RECT = (72, 420, 232, 580)      # the picture's place (left, bottom, right, top)
IMAGE_PIXELS = 40
IMAGE_COLOUR = (200, 40, 40)


def edit_pdf():
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    pixels = zlib.compress(bytes(IMAGE_COLOUR) * (IMAGE_PIXELS * IMAGE_PIXELS))
    image = add(b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB "
                b"/BitsPerComponent 8 /Filter /FlateDecode /Length %d >>\nstream\n" % (IMAGE_PIXELS, IMAGE_PIXELS,
                                                                                     len(pixels))
                + pixels + b"\nendstream")
    left, bottom, right, top = IMAGE_RECT
    ops = (f"BT /F1 24 Tf {TEXT_AT[0]} {TEXT_AT[1]} Td ({WORDS}) Tj ET\n"
           f"q {right - left} 0 0 {top - bottom} {left} {bottom} cm /Im1 Do Q\n").encode()
    content = add(b"<< /Length %d >>\nstream\n" % len(ops) + ops + b"\nendstream")
    pages = len(objects) + 2
    page = add(f"<< /Type /Page /Parent {pages} 0 R /MediaBox [0 0 {PAGE_WIDTH} {PAGE_HEIGHT}] "
               f"/Resources << /Font << /F1 {font} 0 R >> /XObject << /Im1 {image} 0 R >> >> "
               f"/Contents {content} 0 R >>".encode())
    add(f"<< /Type /Pages /Count 1 /Kids [{page} 0 R] >>".encode())
    catalog = add(f"<< /Type /Catalog /Pages {pages} 0 R >>".encode())

    return fixtures.assemble_pdf(objects, root=catalog)


def write_edit_pdf(path):
    with open(path, "wb") as f:
        f.write(edit_pdf())
    return path
