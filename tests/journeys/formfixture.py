"""A one-page form as office programs and form designers write them, made by code: labelled text fields,
a check box, a radio group of two buttons and a list, each with its appearance streams, the fields in
the document's AcroForm with a default font."""

import fixtures

PAGE_WIDTH = 612
PAGE_HEIGHT = 792

# Field rectangles in PDF points (left, bottom, right, top).
NAME_RECT = (180, 680, 460, 704)
CITY_RECT = (180, 640, 460, 664)
CHECK_RECT = (180, 600, 196, 616)
RADIO_RECTS = {"Small": (180, 560, 196, 576), "Large": (260, 560, 276, 576)}
LIST_RECT = (180, 470, 340, 530)
LIST_CHOICES = ("Amber", "Cedar", "Willow")
SIGNATURE_BOX = (180, 380, 460, 440)   # where the form asks for a signature: a drawn box, no field


def _stream(body, extra=""):
    data = body.encode()
    return b"<< /Length %d %s>>\nstream\n" % (len(data), extra.encode()) + data + b"\nendstream"


def form_pdf():
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    def reserve():
        objects.append(None)
        return len(objects)

    catalog, pages, page = reserve(), reserve(), reserve()
    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    zapf = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>")
    resources = f"/Resources << /Font << /Helv {font} 0 R /ZaDb {zapf} 0 R >> >>"

    def box_appearance(width, height, mark):
        # An empty box, or one with a mark: ZapfDingbats' check (4) or dot (l).
        body = f"0.3 G 0.75 w 0.5 0.5 {width - 1} {height - 1} re S"
        if mark:
            body += f" BT /ZaDb {height - 4} Tf 0 g 2 3 Td ({mark}) Tj ET"
        return add(_stream(body, f"/Type /XObject /Subtype /Form /BBox [0 0 {width} {height}] {resources} "))

    def text_field(name, rect):
        width, height = rect[2] - rect[0], rect[3] - rect[1]
        empty = add(_stream(f"0.3 G 0.75 w 0.5 0.5 {width - 1} {height - 1} re S",
                            f"/Type /XObject /Subtype /Form /BBox [0 0 {width} {height}] {resources} "))
        return add(f"<< /Type /Annot /Subtype /Widget /FT /Tx /T ({name}) /V () /DA (/Helv 12 Tf 0 g) "
                   f"/Rect [{' '.join(map(str, rect))}] /F 4 /P {page} 0 R /MK << /BC [0.3] >> "
                   f"/AP << /N {empty} 0 R >> >>".encode())

    name = text_field("Name", NAME_RECT)
    city = text_field("City", CITY_RECT)

    w, h = CHECK_RECT[2] - CHECK_RECT[0], CHECK_RECT[3] - CHECK_RECT[1]
    check_on, check_off = box_appearance(w, h, "4"), box_appearance(w, h, None)
    check = add(f"<< /Type /Annot /Subtype /Widget /FT /Btn /T (Subscribe) /V /Off /AS /Off "
                f"/DA (/ZaDb 0 Tf 0 g) /Rect [{' '.join(map(str, CHECK_RECT))}] /F 4 /P {page} 0 R "
                f"/MK << /CA (4) /BC [0.3] >> /AP << /N << /Yes {check_on} 0 R /Off {check_off} 0 R >> >> >>".encode())

    radio_parent = reserve()
    kids = []
    for state, rect in RADIO_RECTS.items():
        w, h = rect[2] - rect[0], rect[3] - rect[1]
        on, off = box_appearance(w, h, "l"), box_appearance(w, h, None)
        kids.append(add(f"<< /Type /Annot /Subtype /Widget /Parent {radio_parent} 0 R /AS /Off "
                        f"/Rect [{' '.join(map(str, rect))}] /F 4 /P {page} 0 R /MK << /CA (l) /BC [0.3] >> "
                        f"/AP << /N << /{state} {on} 0 R /Off {off} 0 R >> >> >>".encode()))
    # Radio flag (bit 16) and no-toggle-to-off (bit 15).
    objects[radio_parent - 1] = (f"<< /FT /Btn /T (Size) /Ff 49152 /V /Off /DA (/ZaDb 0 Tf 0 g) "
                                 f"/Kids [{' '.join(f'{k} 0 R' for k in kids)}] >>").encode()

    w, h = LIST_RECT[2] - LIST_RECT[0], LIST_RECT[3] - LIST_RECT[1]
    lines = " ".join(f"BT /Helv 12 Tf 0 g 4 {h - 16 - 18 * i} Td ({c}) Tj ET" for i, c in enumerate(LIST_CHOICES))
    list_ap = add(_stream(f"0.3 G 0.75 w 0.5 0.5 {w - 1} {h - 1} re S {lines}",
                          f"/Type /XObject /Subtype /Form /BBox [0 0 {w} {h}] {resources} "))
    options = " ".join(f"({c})" for c in LIST_CHOICES)
    choice = add(f"<< /Type /Annot /Subtype /Widget /FT /Ch /T (Colour) /Opt [{options}] /DA (/Helv 12 Tf 0 g) "
                 f"/Rect [{' '.join(map(str, LIST_RECT))}] /F 4 /P {page} 0 R /MK << /BC [0.3] >> "
                 f"/AP << /N {list_ap} 0 R >> >>".encode())

    labels = [("Order form", 72, 740, 20), ("Name", 72, 686, 12), ("City", 72, 646, 12),
              ("Send news", 72, 604, 12), ("Size", 72, 564, 12), ("Small", 200, 564, 12),
              ("Large", 280, 564, 12), ("Colour", 72, 514, 12), ("Signature", 72, 404, 12)]
    ops = [f"BT /Helv {size} Tf {x} {y} Td ({text}) Tj ET" for text, x, y, size in labels]
    x0, y0, x1, y1 = SIGNATURE_BOX
    ops.append(f"0.5 G 0.75 w {x0} {y0} {x1 - x0} {y1 - y0} re S")
    content = add(_stream("\n".join(ops)))

    fields = [name, city, check, radio_parent, choice]
    annots = [name, city, check, *kids, choice]
    objects[page - 1] = (f"<< /Type /Page /Parent {pages} 0 R /MediaBox [0 0 {PAGE_WIDTH} {PAGE_HEIGHT}] "
                         f"{resources} /Contents {content} 0 R "
                         f"/Annots [{' '.join(f'{a} 0 R' for a in annots)}] >>").encode()
    objects[pages - 1] = f"<< /Type /Pages /Count 1 /Kids [{page} 0 R] >>".encode()
    objects[catalog - 1] = (f"<< /Type /Catalog /Pages {pages} 0 R /AcroForm << "
                            f"/Fields [{' '.join(f'{f} 0 R' for f in fields)}] "
                            f"/DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv {font} 0 R /ZaDb {zapf} 0 R >> >> >> >>").encode()

    return fixtures.assemble_pdf(objects, root=catalog, version="1.7")


def write_form_pdf(path):
    with open(path, "wb") as f:
        f.write(form_pdf())
    return path
