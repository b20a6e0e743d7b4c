"""What the stores kept, read with SQLite after the program has quit (or was killed): the notes of the
library and the annotations on each page of a note."""

import os
import re
import subprocess

import fixtures

from stores import Store


def cloud_store(folder):
    path = folder.store("cloud.sqlite")
    if not path:
        raise FileNotFoundError(f"no cloud.sqlite below {folder.path('data')}")
    return Store(path)


def table(store, entity):
    """The table of an entity: its name, or the object store's Z-prefixed spelling."""
    names = {name.lower(): name for name in store.tables()}
    for candidate in (entity, "Z" + entity):
        if candidate.lower() in names:
            return names[candidate.lower()]
    raise LookupError(f"no table for {entity} in {os.path.basename(store.path)} (tables: {sorted(names.values())})")


def notes(store):
    """Every note as a dict of its columns."""
    note_table = table(store, "Note")
    columns = store.columns(note_table)
    return [dict(zip(columns, row)) for row in store.rows(f'SELECT * FROM "{note_table}"')]


def note_named(store, name):
    """The note whose name (any text column) is `name`."""
    for note in notes(store):
        if any(isinstance(v, str) and (v == name or v == name + ".pdf") for v in note.values()):
            return note
    raise LookupError(f"no note named {name}")


def annotations(store, note_pk):
    """The annotations of a note: (type, x, y, width, height) in the note's space."""
    annotation_table = table(store, "Annotation")
    group_table = table(store, "AnnotationGroup")
    return store.rows(f'SELECT a."type", a."boundx1", a."boundy1", a."boundw", a."boundh" FROM "{annotation_table}" a '
                      f'JOIN "{group_table}" g ON a."parent" = g."Z_PK" WHERE g."parent" = ?', note_pk)


def page_of(y, height, page_height=fixtures.PAGE_HEIGHT):
    """The 1-based page a rectangle's middle falls on, pages stacked without gaps."""
    return int((y + height / 2) // page_height) + 1


def annotations_on_page(store, note_name, page):
    """{type: count} of the annotations of a note on one page."""
    note = note_named(store, note_name)
    kinds = {}
    for kind, _x, y, _w, h in annotations(store, note["Z_PK"]):
        if page_of(y or 0, h or 0) == page:
            kinds[kind] = kinds.get(kind, 0) + 1
    return kinds


def strokes(kinds):
    """How many pen strokes a {type: count} holds: every ink kind ("/Ink", "/BeautyInk" ...)."""
    return sum(count for kind, count in kinds.items() if kind and kind.endswith("Ink"))


def page_order(store, note_name, work_dir):
    """The note's stored pages in order, each as the number of its "Page N" heading in the journeys' PDF
    (None for a page without one, such as a blank page): the note's PDF slices read in ascending order,
    each a small PDF of its own, their pages' text read with pdftotext."""
    note = note_named(store, note_name)
    slice_table = table(store, "PDFSlice")
    group_table = table(store, "PDFSliceGroup")
    slices = store.rows(f'SELECT s."data", s."pagecount" FROM "{slice_table}" s JOIN "{group_table}" g '
                        f'ON s."parent" = g."Z_PK" WHERE g."parent" = ? ORDER BY s."order"', note["Z_PK"])
    order = []
    os.makedirs(work_dir, exist_ok=True)
    path = os.path.join(work_dir, "slice.pdf")
    for data, pagecount in slices:
        if not data:
            raise ValueError(f"a PDF slice of {note_name} holds no data")
        with open(path, "wb") as f:
            f.write(data)
        for page in range(1, (pagecount or 0) + 1):
            text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-layout", path, "-"],
                                  check=True, capture_output=True, timeout=60, text=True).stdout
            heading = re.search(r"Page (\d+)", text)
            order.append(int(heading.group(1)) if heading else None)
    return order


def stroke_pages(store, note_name):
    """The 0-based page index of each stroke of a note, from the middle of its bounds."""
    note = note_named(store, note_name)
    return sorted(page_of(y or 0, h or 0) - 1 for kind, _x, y, _w, h in annotations(store, note["Z_PK"])
                  if kind and kind.endswith("Ink"))
