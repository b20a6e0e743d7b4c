"""What the stores kept, read with SQLite after the program has quit (or was killed): the notes of the
library and the annotations on each page of a note."""

import os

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
