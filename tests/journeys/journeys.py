"""The journeys, in the order they run. Each takes a harness.Context and fails by raising inside a step."""

import math
import os
import time

import app
import checks
import fixtures
import locators
import pdfpages
import ui
import xsession

JOURNEYS = []
# Journeys run only when named (not yet reliable enough for every run).
BY_NAME_ONLY = set()


def journey(name, by_name_only=False):
    def register(function):
        JOURNEYS.append((name, function))
        if by_name_only:
            BY_NAME_ONLY.add(name)
        return function
    return register


def open_window(ctx, flavour):
    window = ui.main_window(ctx, flavour)
    ui.settle(ctx)
    # The first start of a data folder greets; a person presses Continue.
    word = ui.find(ctx, window, locators.WELCOME_CONTINUE, timeout=5)
    if word:
        ctx.desktop.click(*word.center)
        ui.settle(ctx)
    return window


def draw_strokes(ctx, window, anchor, count, width=140, gap=40):
    """Draws `count` zigzag strokes left to right below `anchor` (x, y); returns their bounding boxes."""
    x0, y0 = anchor
    boxes = []
    for k in range(count):
        top = y0 + k * gap
        points = [(x0 + i * width // 6, top + (0 if i % 2 == 0 else 18)) for i in range(7)]
        ctx.desktop.drag(points)
        boxes.append((x0 - 4, top - 4, x0 + width + 4, top + 22))
        time.sleep(0.2)
    return boxes


def wait_for_stroke_save(ctx, timeout=60):
    """Waits until a stroke is in the stores (its deferred save runs about a second after it ends)."""
    def stored():
        with checks.cloud_store(ctx.folder) as store:
            return store.rows('SELECT COUNT(*) FROM "Annotation" WHERE "type" LIKE \'%Ink\'')[0][0] > 0
    if not app.wait_until(stored, timeout, interval=0.5):
        raise AssertionError(f"the stroke was not saved within {timeout} s")


def ink_in(image, box):
    return image.crop_count(*box, ui.is_ink)


# Upper bounds for what a slow program (the sanitizer build on a busy machine) takes to show a page or
# a stroke; the waits end as soon as it shows.
PAGE_TIMEOUT = 60
INK_TIMEOUT = 30


def wait_for_ink(ctx, before, boxes, timeout=INK_TIMEOUT):
    """Waits until each box holds clearly more ink than in `before`, then for the screen to settle;
    returns the last picture (the caller checks it)."""
    ui.wait_for_screen(ctx, lambda image: all(ink_in(image, box) > ink_in(before, box) + 40 for box in boxes),
                       timeout)
    return ui.settle(ctx)


def export_open_note(ctx, window, name, target):
    """Opens the note from the grid when it is not open, shares it and saves the file at `target`."""
    if not ui.find(ctx, window, locators.NOTE_PAGES, timeout=1):
        word = ui.find(ctx, window, ((name,), locators.WHOLE))
        ctx.desktop.double_click(*word.center)
        ui.settle(ctx)
    shown_before = set(ctx.desktop.windows("pagewright"))
    ctx.desktop.key(locators.KEY_SHARE)
    # The file dialog is a window of its own; the name is typed only once it has the keyboard.
    ui.wait_for_dialog(ctx, "pagewright", shown_before)
    ctx.desktop.key("ctrl+a")
    ctx.desktop.type(target)
    ctx.desktop.key("Return")
    ctx.check(app.wait_until(lambda: os.path.exists(target), 60), f"{target} was not written")


@journey("pdf")
def journey_pdf(ctx):
    pdf = fixtures.write_text_pdf(os.path.join(ctx.folder.path("home"), "Journey.pdf"), 30)
    with ctx.step("start with a PDF on the command line"):
        program = ctx.start("pagewright", pdf)
        window = open_window(ctx, "pagewright")
    with ctx.step("the note opens at page 1"):
        seen = {}

        def page_one_shown():
            seen.clear()
            seen.update(ui.page_headings(ctx, window))
            return 1 in seen
        app.wait_until(page_one_shown, PAGE_TIMEOUT, interval=1)
        ctx.check(1 in seen, f"page 1 not shown (headings seen: {sorted(seen)})")
    with ctx.step("scroll to page 12"):
        heading = ui.scroll_to_page(ctx, window, 12)
    with ctx.step("choose the pen"):
        ui.choose_tool(ctx, window, locators.KEY_TOOL_PEN)
    with ctx.step("draw three strokes"):
        # The pen's options row opens under the toolbar and moves the page down: read the heading again.
        heading = ui.page_headings(ctx, window).get(12) or heading
        anchor = (heading.left + 260, heading.top + 40)
        before = ctx.x.grab()
        boxes = draw_strokes(ctx, window, anchor, 3)
        after = wait_for_ink(ctx, before, boxes)
        for n, box in enumerate(boxes, 1):
            ctx.check(ink_in(after, box) > ink_in(before, box) + 40, f"stroke {n} not drawn in {box}")
        ctx.document("pdf-strokes")
    with ctx.step("choose the eraser and erase one"):
        ui.choose_tool(ctx, window, locators.KEY_TOOL_ERASER, focus=False)
        middle = boxes[1]
        ctx.desktop.drag([(middle[0] + 20, middle[1] - 6), (middle[0] + 40, middle[3] + 6),
                          (middle[0] + 70, middle[1] - 6), (middle[0] + 100, middle[3] + 6)])
        ui.wait_for_screen(ctx, lambda image: ink_in(image, middle) < ink_in(before, middle) + 20, INK_TIMEOUT)
        erased = ui.settle(ctx)
        ctx.check(ink_in(erased, middle) < ink_in(before, middle) + 20,
                  f"the middle stroke is still there ({ink_in(erased, middle)} ink pixels)")
        ctx.check(all(ink_in(erased, b) > ink_in(before, b) + 40 for b in (boxes[0], boxes[2])),
                  "the eraser took another stroke")
    with ctx.step("undo the erase"):
        ctx.desktop.key(locators.KEY_UNDO)
        undone = wait_for_ink(ctx, before, [middle])
        ctx.check(ink_in(undone, middle) > ink_in(before, middle) + 40, "the erased stroke did not come back")
    text_box = ctx.feature_step("add a text box and type a sentence")
    with text_box:
        # The text tool places a text box at a double click and starts its editing: in the page's right
        # margin, beside the body lines, where its text is read on its own as a user would put it.
        ui.choose_tool(ctx, window, locators.KEY_TOOL_TEXT, focus=False)
        before = ctx.x.grab()
        ctx.desktop.double_click(heading.left + 660, anchor[1] + 320)
        # Keys typed before the box shows would reach the canvas as tool keys.
        ui.settle_after(ctx, before, timeout=INK_TIMEOUT)
        ctx.desktop.type("Seen on twelve.")
        ui.wait_for_screen(ctx, lambda image: ui.difference_box(before, image, window.rect(locators.CANVAS))[1] > 200,
                           INK_TIMEOUT)
        typed = ui.settle(ctx)
        box, changed = ui.difference_box(before, typed, window.rect(locators.CANVAS))
        ctx.check(changed > 200, f"no text box shown where it was placed ({changed} pixels changed)")
        shown = app.wait_until(lambda: any(w.text.startswith("twelve")
                                           for w in ui.words(ctx, window, (0.0, 0.10, 0.86, 1.0))), INK_TIMEOUT,
                               interval=1)
        ctx.check(shown, "the typed sentence is not shown")
        ctx.desktop.key("Escape")
        ui.settle(ctx)
    with ctx.step("highlight a line of the page's text"):
        # The text tool selects the page's text with a drag.
        ui.choose_tool(ctx, window, locators.KEY_TOOL_TEXT, focus=False)
        # The fifth body line of page 12, pressed at its first word and dragged to its end.
        line = fixtures.line_text(12, 4).split()
        found = ui.words(ctx, window, locators.CANVAS)
        first = next((w for w in found if w.text == line[0]), None)
        ctx.check(first is not None, f"line '{' '.join(line)}' not found on the screen")
        last = next((w for w in found if w.text == line[-1] and abs(w.top - first.top) < 6), None)
        end_x = last.left + last.width - 2 if last else first.left + 330
        ctx.desktop.drag([(first.left + 2, first.center[1]), (end_x, first.center[1])])
        ui.settle(ctx)
        ui.click(ctx, window, locators.MENU_HIGHLIGHT)
        ui.settle(ctx)
    with ctx.step("quit"):
        ui.quit_program(ctx, program)
    with ctx.step("start again: the note is in the grid"):
        program = ctx.start("pagewright")
        window = open_window(ctx, "pagewright")
        ctx.check(ui.find(ctx, window, (("Journey",), locators.WHOLE)), "the note 'Journey' is not in the grid")
        ctx.document("pdf-library")
    with ctx.step("page 12 keeps three strokes, the text box and the highlight"):
        with checks.cloud_store(ctx.folder) as store:
            kinds = checks.annotations_on_page(store, "Journey", 12)
        strokes = checks.strokes(kinds)
        ctx.check(strokes == 3, f"page 12 holds {strokes} strokes, not 3 ({kinds})")
        ctx.check(kinds.get("/Highlight", 0) >= 1, f"no highlight on page 12 ({kinds})")
        if text_box.ok:
            ctx.check(kinds.get("/FreeText", 0) == 1, f"no text box on page 12 ({kinds})")
    with ctx.step("export it flattened"):
        target = os.path.join(ctx.folder.path("home"), "Exported.pdf")
        export_open_note(ctx, window, "Journey", target)
        changed = pdfpages.changed_pixels(pdf, target, 12, ctx.out_dir)
        ctx.check(changed > 300, f"page 12 of the export looks like the original ({changed} pixels differ)")
    with ctx.step("quit again"):
        ui.quit_program(ctx, program)
    text_box.report()


@journey("handover")
def journey_handover(ctx):
    pdf = fixtures.write_text_pdf(os.path.join(ctx.folder.path("home"), "Handed.pdf"), 3)
    with ctx.step("start without a file"):
        program = ctx.start("pagewright")
        window = open_window(ctx, "pagewright")
    with ctx.step("a second start hands a PDF over and ends"):
        second = ctx.start("pagewright", pdf)
        code = second.wait_exit(30)
        ctx.check(code == 0, f"the second start ended with exit code {code}")
        ctx.check(program.running(), "the first program ended")
    with ctx.step("the running program opens it"):
        ui.settle(ctx)
        headings = app.wait_until(lambda: (lambda shown: shown if 1 in shown else None)(ui.page_headings(ctx, window)),
                                  PAGE_TIMEOUT, interval=1)
        ctx.check(headings and 1 in headings, f"the handed-over PDF is not shown (headings: {headings})")
        ctx.check(len(ctx.desktop.windows("pagewright")) >= 1, "no window")
    with ctx.step("quit"):
        ui.quit_program(ctx, program)
    with ctx.step("the library holds the note"):
        with checks.cloud_store(ctx.folder) as store:
            checks.note_named(store, "Handed")


def start_at_page_one(ctx, pdf):
    """Starts the PDF flavour with `pdf` on the command line; its process, window and page 1's heading."""
    program = ctx.start("pagewright", pdf)
    window = open_window(ctx, "pagewright")
    heading = app.wait_until(lambda: ui.page_headings(ctx, window).get(1), PAGE_TIMEOUT, interval=1)
    ctx.check(heading, "page 1 not shown")
    return program, window, heading


@journey("kill")
def journey_kill(ctx):
    pdf = fixtures.write_text_pdf(os.path.join(ctx.folder.path("home"), "Killed.pdf"), 3)
    with ctx.step("start with a PDF"):
        program, window, heading = start_at_page_one(ctx, pdf)
    with ctx.step("choose the pen"):
        ui.choose_tool(ctx, window, locators.KEY_TOOL_PEN)
    with ctx.step("draw a stroke and let its save complete"):
        heading = ui.page_headings(ctx, window).get(1) or heading
        draw_strokes(ctx, window, (heading.left + 240, heading.top + 60), 1)
        wait_for_stroke_save(ctx)
    with ctx.step("draw another and kill the program a second later"):
        draw_strokes(ctx, window, (heading.left + 240, heading.top + 140), 1)
        time.sleep(1.0)
        program.kill()
    with ctx.step("start again: the stores open"):
        program = ctx.start("pagewright")
        open_window(ctx, "pagewright")
        time.sleep(1.0)
        ctx.check(program.running(), "the program did not start again")
    with ctx.step("quit"):
        ui.quit_program(ctx, program)
    with ctx.step("the saved stroke is there"):
        with checks.cloud_store(ctx.folder) as store:
            ctx.check(store.integrity_ok(), "the store fails its integrity check")
            kinds = checks.annotations_on_page(store, "Killed", 1)
        ctx.check(checks.strokes(kinds) >= 1, f"the stroke saved before the kill is gone ({kinds})")


PARAGRAPHS = [
    "Morning notes on the harbor survey.",
    "The tide tables came from the north station.",
    "Questions for the crew:",
    "Paragraph four mentions the word lighthouse once.",
    "The closing paragraph lists the next steps.",
]


def click_into_first_paragraph(ctx, window):
    # A new notebook holds one empty paragraph near the page's top, drawn only as a grey placeholder once
    # it has the caret: a person clicks there and types. Clicks go down the page's top until a typed "x"
    # shows (and is taken back).
    ctx.desktop.xdotool("windowactivate", "--sync", window.wid, check=False)
    # The page may still move while the notebook is laid out: take its place once two looks a second
    # apart agree.
    looks = []

    def page_placed():
        looks.append(ui.page_box(ctx, window))
        return len(looks) > 1 and looks[-1] and looks[-1] == looks[-2]
    app.wait_until(page_placed, PAGE_TIMEOUT, interval=1)
    box = looks[-1]
    ctx.check(box, "no page shown")
    left, top, right = box
    x = left + (right - left) // 3
    # The first line lies about 51 points below the page's top (its 595 points of width span right - left):
    # tried first, then the page's top from above, since each miss waits for a letter that never shows.
    # (A click above the paragraph takes its caret away.)
    first_line = top + round(51 * (right - left) / 595)
    for attempt, y in enumerate([first_line, *range(top + 8, top + 200, 12)], start=1):
        ctx.desktop.click(x, y)
        before = ui.settle(ctx, timeout=3, quiet=0.3)
        ctx.desktop.type("x")

        def typed(image):
            # One letter drawn: a small dark spot, not the page moving. The empty paragraph's grey
            # placeholder ("Add Text. …"), shown while it has the caret, goes as the letter comes.
            shown, darkened = ui.darkened_box(before, image, (left, top, right, y + 80))
            return (shown and 4 <= shown[2] - shown[0] <= 60 and shown[3] - shown[1] <= 60
                    and darkened > 10)
        # A slow program may draw the letter a few seconds late: wait for it before trying lower.
        if typed(ui.wait_for_screen(ctx, typed, timeout=6)):
            # An "x" of an earlier try may have shown only after its wait, in the same empty paragraph:
            # every one typed is taken back (the paragraph is the note's first, so a spare BackSpace
            # finds nothing before it to join).
            ctx.desktop.key("BackSpace", *(["BackSpace"] * (attempt - 1)))
            break
    else:
        raise LookupError("no click on the page's top started the typing")
    ui.settle(ctx)


@journey("notes")
def journey_notes(ctx):
    with ctx.step("start the notes flavour"):
        program = ctx.start("inkwarden")
        window = open_window(ctx, "inkwarden")
    with ctx.step("make a folder"):
        shown_before = set(ctx.desktop.windows("inkwarden"))
        ui.click(ctx, window, locators.NEW_FOLDER)
        ui.wait_for_dialog(ctx, "inkwarden", shown_before)
        ctx.desktop.type("Survey")
        ctx.desktop.key("Return")
        ui.settle(ctx)
        ui.click(ctx, window, (("Survey",), locators.SIDEBAR))
        ui.settle(ctx)
    with ctx.step("make a notebook in it"):
        ui.click(ctx, window, locators.NEW_NOTE)
        # The note pane slides in over the list; its bar ends in "Pages" once it is open.
        ctx.check(ui.find(ctx, window, locators.NOTE_PAGES, timeout=PAGE_TIMEOUT), "the notebook did not open")
        ui.settle(ctx)
    with ctx.step("click into the first paragraph"):
        click_into_first_paragraph(ctx, window)
    with ctx.step("type five paragraphs with an indent"):
        for n, text in enumerate(PARAGRAPHS):
            if n == 4:
                ctx.desktop.key("Tab")          # an indent
            ctx.desktop.type(text)
            ctx.desktop.key("Return")
        ui.settle(ctx)
        shown = app.wait_until(lambda: any(w.text.startswith("lighthouse") for w in ui.words(ctx, window, locators.CANVAS)),
                               INK_TIMEOUT, interval=1)
        ctx.check(shown, "the typed paragraphs are not shown (the notebook takes no typing)")
    with ctx.step("make paragraph 4 a bullet list item"):
        # A paragraph's menu offers "List Style…", whose popover (a window of its own) holds the bulleted,
        # lettered and numbered styles from top to bottom.
        word = ui.find(ctx, window, (("lighthouse",), locators.CANVAS))
        ctx.check(word, "paragraph 4 is not shown")
        ctx.desktop.click(*word.center, button=3)
        ui.settle(ctx, timeout=3, quiet=0.3)
        shown_before = set(ctx.desktop.windows("inkwarden"))
        ui.click(ctx, window, locators.LIST_STYLE_MENU)
        popover = app.wait_until(lambda: [w for w in ctx.desktop.windows("inkwarden") if w not in shown_before], 30,
                                 interval=0.2)
        ctx.check(popover, "no list style popover")
        x, y, width, height = ctx.desktop.window_geometry(popover[-1])
        ctx.desktop.click(x + width // 2, y + height // 4)
        ui.settle(ctx)
    with ctx.step("draw on the page"):
        # Escape ends the typing; the canvas keeps the keyboard focus for the tool key.
        ctx.desktop.key("Escape")
        ui.choose_tool(ctx, window, locators.KEY_TOOL_PEN, focus=False)
        x, y = window.point(0.4, 0.75)
        before = ctx.x.grab()
        boxes = draw_strokes(ctx, window, (x, y), 1)
        after = wait_for_ink(ctx, before, boxes)
        ctx.check(ink_in(after, boxes[0]) > ink_in(before, boxes[0]) + 40, "the stroke is not drawn")
        ctx.document("notes-notebook")
    with ctx.step("quit"):
        ui.quit_program(ctx, program)
    with ctx.step("the stroke and the paragraphs are stored"):
        with checks.cloud_store(ctx.folder) as store:
            inks = store.rows('SELECT COUNT(*) FROM "Annotation" WHERE "type" LIKE \'%Ink\'')[0][0]
            texts = store.rows('SELECT COUNT(*) FROM "TParagraph"')[0][0]
        ctx.check(inks >= 1, "no stroke stored")
        ctx.check(texts >= 5, f"{texts} paragraphs stored, not 5 or more")
        with checks.cloud_store(ctx.folder) as store:
            bullets = store.rows('SELECT COUNT(*) FROM "TParagraph" WHERE "toggleType" = 5')[0][0]
        ctx.check(bullets == 1, f"{bullets} bulleted paragraphs stored, not 1")
    with ctx.step("start again and search for a word of paragraph 4"):
        program = ctx.start("inkwarden")
        window = open_window(ctx, "inkwarden")
        ui.click(ctx, window, locators.SEARCH_FIELD)
        ui.settle(ctx, timeout=3, quiet=0.3)
        ctx.desktop.type("lighthouse")
        ctx.desktop.key("Return")
        ui.settle(ctx)
        hit = ui.find(ctx, window, locators.SEARCH_HIT)
        ctx.check(hit, "no search hit shown")
        ctx.document("notes-search")
    with ctx.step("the hit opens the notebook at it"):
        # The note's row lists its hits ("Page 1" and the paragraph's words, still in the search pane);
        # a hit opens the notebook beside the search.
        ctx.desktop.double_click(*hit.center)
        page_hit = ui.find(ctx, window, locators.SEARCH_PAGE_HIT)
        ctx.check(page_hit, "the search does not list the note's hits")
        ctx.desktop.double_click(*page_hit.center)
        ctx.check(ui.find(ctx, window, locators.NOTE_PAGES, timeout=PAGE_TIMEOUT), "the notebook did not open")
        ctx.check(ui.find(ctx, window, (("lighthouse",), locators.NOTE_BESIDE_SEARCH)),
                  "the notebook does not show paragraph 4")
    with ctx.step("quit again"):
        ui.quit_program(ctx, program)


@journey("narrow")
def journey_narrow(ctx):
    pdf = fixtures.write_text_pdf(os.path.join(ctx.folder.path("home"), "Narrow.pdf"), 3)
    with ctx.step("start with a PDF"):
        program, window, heading = start_at_page_one(ctx, pdf)
    with ctx.step("shrink the window below 300 points"):
        ctx.desktop.place_window(window.wid, 0, 0, NARROW_WIDTH, xsession.SCREEN_HEIGHT - ui.TITLE_BAR)
        narrow = app.wait_until(lambda: ui.Window(window.wid, *ctx.desktop.window_geometry(window.wid))
                                if ctx.desktop.window_geometry(window.wid)[2] < 300 else None, 30, interval=0.5)
        ctx.check(narrow, f"the window stays {ctx.desktop.window_geometry(window.wid)[2]} pixels wide")
        window = narrow
        ui.settle(ctx)
    with ctx.step("the compact toolbar appears"):
        # The compact bar's carousel of tools ("Text", "Draw", "Selector" ...) shows at the window's foot.
        ctx.check(ui.find(ctx, window, locators.COMPACT_TOOLBAR), "no compact toolbar shown")
        ctx.document("pdf-narrow")
    with ctx.step("the pen still draws"):
        ui.choose_tool(ctx, window, locators.KEY_TOOL_PEN)
        x, y = window.point(0.2, 0.4)
        before = ctx.x.grab()
        boxes = draw_strokes(ctx, window, (x, y), 1, width=int(window.width * 0.6))
        after = wait_for_ink(ctx, before, boxes)
        ctx.check(ink_in(after, boxes[0]) > ink_in(before, boxes[0]) + 40, "the stroke is not drawn")
    with ctx.step("quit"):
        ui.quit_program(ctx, program)
    with ctx.step("the stroke is stored"):
        with checks.cloud_store(ctx.folder) as store:
            note = checks.note_named(store, "Narrow")
            kinds = {}
            for kind, *_ in checks.annotations(store, note["Z_PK"]):
                kinds[kind] = kinds.get(kind, 0) + 1
        ctx.check(checks.strokes(kinds) >= 1, f"no stroke stored ({kinds})")


@journey("notedrop", by_name_only=True)
def journey_notedrop(ctx):
    with ctx.step("start the notes flavour"):
        program = ctx.start("inkwarden")
        window = open_window(ctx, "inkwarden")
    with ctx.step("make a folder"):
        shown_before = set(ctx.desktop.windows("inkwarden"))
        ui.click(ctx, window, locators.NEW_FOLDER)
        ui.wait_for_dialog(ctx, "inkwarden", shown_before)
        ctx.desktop.type("Survey")
        ctx.desktop.key("Return")
        ui.settle(ctx)
    with ctx.step("make a note in All Notes"):
        ui.click(ctx, window, locators.NEW_NOTE)
        ctx.check(ui.find(ctx, window, locators.NOTE_PAGES, timeout=PAGE_TIMEOUT), "the note did not open")
        ui.settle(ctx)
    with ctx.step("close the note"):
        ui.click(ctx, window, (("Close",), locators.TOP_BAR))
        ui.settle(ctx)
    with ctx.step("drag the note's row onto the folder"):
        # The row's second line reads "1 Pages"; the folder's row is in the sidebar.
        row = ui.find(ctx, window, (("Pages",), locators.WHOLE))
        folder = ui.find(ctx, window, (("Survey",), locators.SIDEBAR))
        ctx.check(row and folder, "the note's row or the folder is not shown")
        (x0, y0), (x1, y1) = row.center, folder.center
        ctx.desktop.drag([(x0, y0), (x0 + 30, y0 + 5), ((x0 + x1) // 2, (y0 + y1) // 2), (x1, y1)], step_delay=0.03)
        ui.settle(ctx)

    def in_folder():
        with checks.cloud_store(ctx.folder) as store:
            rows = store.rows(f'SELECT f."name" FROM "{checks.table(store, "Note")}" n '
                              f'JOIN "{checks.table(store, "FolderGroup")}" g ON n."parent" = g."Z_PK" '
                              f'JOIN "{checks.table(store, "Folder")}" f ON g."parent" = f."Z_PK"')
            return [name for (name,) in rows]
    with ctx.step("the note is in the folder"):
        ctx.check(app.wait_until(lambda: in_folder() == ["Survey"], 30, interval=0.5),
                  f"the note's folders: {in_folder()}")
    with ctx.step("quit"):
        ui.quit_program(ctx, program)


NARROW_WIDTH = 280


def pixels_changed(before, after, box, step=3):
    """How many of the pixels sampled every `step` in `box` differ between two pictures."""
    left, top, right, bottom = box
    return sum(1 for y in range(top, bottom, step) for x in range(left, right, step)
               if before.pixel(x, y) != after.pixel(x, y))


@journey("sidedrag", by_name_only=True)
def journey_sidedrag(ctx):
    pdf = fixtures.write_text_pdf(os.path.join(ctx.folder.path("home"), "Sideways.pdf"), 3)
    with ctx.step("start with a PDF"):
        program, window, heading = start_at_page_one(ctx, pdf)
    with ctx.step("a fast sideways drag with the text tool keeps the note pane in its place"):
        ui.choose_tool(ctx, window, locators.KEY_TOOL_TEXT)
        before = ui.settle(ctx)
        # From the page's white margin, left of its text (a drag from a word selects text instead).
        x, y = window.point(0.17, 0.55)
        ctx.desktop.drag([(x, y), (x + 350, y + 4)], step_delay=0.002)
        after = ui.settle(ctx)
        # The pane's toolbar row moves with the pane; what the drag does on the page does not reach it.
        bar = window.rect((0.0, 0.0, 1.0, 0.06))
        changed = pixels_changed(before, after, bar)
        ctx.check(changed < 40, f"the note pane moved: {changed} pixels of its toolbar row changed")
    with ctx.step("the highlighter marks as wide as a highlighter"):
        ui.choose_tool(ctx, window, locators.KEY_TOOL_HIGHLIGHTER)
        x, y = window.point(0.3, 0.75)
        ctx.desktop.drag([(x, y), (x + 200, y)])
        wait_for_stroke_save(ctx)
        with checks.cloud_store(ctx.folder) as store:
            note = checks.note_named(store, "Sideways")
            heights = [h or 0 for kind, _x, _y, _w, h in checks.annotations(store, note["Z_PK"])
                       if kind and kind.endswith("Ink")]
        ctx.check(heights and max(heights) >= 19, f"the highlighter's stroke is {heights} points high")
    with ctx.step("quit"):
        ui.quit_program(ctx, program)


def wait_for_page_order(ctx, name, expected, timeout=60):
    """Waits until the store's page order of note `name` is `expected` (headings, None for a blank page)."""
    seen = []

    def matches():
        with checks.cloud_store(ctx.folder) as store:
            seen[:] = [checks.page_order(store, name, os.path.join(ctx.out_dir, "slices"))]
        return seen[0] == expected
    if not app.wait_until(matches, timeout, interval=0.5):
        raise AssertionError(f"the stored pages are {seen[0] if seen else '?'}, not {expected}")


def open_page_grid(ctx, window):
    shown_before = set(ctx.desktop.windows("pagewright"))
    ui.click(ctx, window, locators.NOTE_PAGES)
    grid = ui.new_window(ctx, "pagewright", shown_before)
    ctx.check(grid, "the page grid did not open")
    ui.settle(ctx)
    # The grid grows to the main window's size after it first shows.
    return ui.window_of(ctx, grid.wid)


def grid_thumbnails(ctx, grid, count, timeout=30):
    """The page thumbnails of the grid, once `count` of them show."""
    # The pages lie between the grid's bars of commands.
    region = grid.rect((0.0, 0.06, 1.0, 0.94))
    found = app.wait_until(lambda: (lambda boxes: boxes if len(boxes) == count else None)(
        ui.white_boxes(ctx.x.grab(), region)), timeout, interval=0.5)
    if not found:
        raise AssertionError(f"the grid does not show {count} pages "
                             f"({len(ui.white_boxes(ctx.x.grab(), region))} seen)")
    return found


def middle(box):
    return (box[0] + box[2]) // 2, (box[1] + box[3]) // 2


@journey("pages")
def journey_pages(ctx):
    pdf = fixtures.write_text_pdf(os.path.join(ctx.folder.path("home"), "Shuffle.pdf"), 6)
    with ctx.step("start with a six-page PDF"):
        program, window, heading = start_at_page_one(ctx, pdf)
    with ctx.step("choose the pen"):
        ui.choose_tool(ctx, window, locators.KEY_TOOL_PEN)
    with ctx.step("draw a stroke on each page"):
        for page in range(1, 7):
            line = ui.scroll_to_line(ctx, window, page, 10)
            draw_strokes(ctx, window, (line.left + 300, line.top), 1)
            ui.settle(ctx, timeout=3, quiet=0.4)

        def six_stored():
            with checks.cloud_store(ctx.folder) as store:
                return checks.stroke_pages(store, "Shuffle") == list(range(6))
        if not app.wait_until(six_stored, 60, interval=0.5):
            with checks.cloud_store(ctx.folder) as store:
                raise AssertionError(f"the strokes lie on pages {checks.stroke_pages(store, 'Shuffle')}, not 0..5")
        wait_for_page_order(ctx, "Shuffle", [1, 2, 3, 4, 5, 6])
    with ctx.step("open the page grid"):
        grid = open_page_grid(ctx, window)
        thumbs = grid_thumbnails(ctx, grid, 6)
        ctx.document("pdf-page-grid")
    with ctx.step("insert a blank page before page 2"):
        # A blank page goes in after the selected page: select page 1 first.
        ctx.desktop.click(*middle(thumbs[0]))
        ui.settle(ctx, timeout=3, quiet=0.3)
        shown_before = set(ctx.desktop.windows("pagewright"))
        ui.click(ctx, grid, locators.GRID_ADD)
        menu = ui.new_window(ctx, "pagewright", shown_before, timeout=15) or grid
        ui.click(ctx, menu, locators.MENU_BLANK_PAGE)
        wait_for_page_order(ctx, "Shuffle", [1, None, 2, 3, 4, 5, 6])
        ui.settle(ctx)
    with ctx.step("move page 5 to the front"):
        thumbs = grid_thumbnails(ctx, grid, 7)
        start = middle(thumbs[4])
        first = thumbs[0]
        end = (first[0] - 6, (first[1] + first[3]) // 2)
        steps = 20
        points = [(start[0] + (end[0] - start[0]) * k // steps, start[1] + (end[1] - start[1]) * k // steps)
                  for k in range(steps + 1)]
        ctx.desktop.drag(points, step_delay=0.05)
        wait_for_page_order(ctx, "Shuffle", [4, 1, None, 2, 3, 5, 6])
        ui.settle(ctx)
    with ctx.step("delete page 3"):
        thumbs = grid_thumbnails(ctx, grid, 7)
        ctx.desktop.click(*middle(thumbs[2]))
        ui.settle(ctx, timeout=3, quiet=0.3)
        shown_before = set(ctx.desktop.windows("pagewright"))
        ui.click(ctx, grid, locators.GRID_DELETE)
        ctx.check(ui.new_window(ctx, "pagewright", shown_before), "no confirmation asked")
        # The question ("Will you delete 1 page?") shows over the grid's pages, above the grid's own "Delete";
        # its button is the lowest "Delete" there.
        texts, region = locators.CONFIRM_DELETE
        button = app.wait_until(lambda: max((w for w in ui.words(ctx, grid, region) if w.text == texts[0]),
                                            key=lambda w: w.top, default=None), 30, interval=0.5)
        ctx.check(button, "no Delete button in the question")
        ctx.desktop.click(*button.center)
        wait_for_page_order(ctx, "Shuffle", [4, 1, 2, 3, 5, 6])
        ui.settle(ctx)
    with ctx.step("close the grid and undo"):
        ctx.desktop.key(locators.KEY_CLOSE_GRID)
        app.wait_until(lambda: grid.wid not in ctx.desktop.windows("pagewright"), 30, interval=0.2)
        ui.settle(ctx)
        ctx.desktop.xdotool("windowactivate", "--sync", window.wid, check=False)
        ctx.desktop.key(locators.KEY_UNDO)
        wait_for_page_order(ctx, "Shuffle", [4, 1, None, 2, 3, 5, 6])
        ui.settle(ctx)
    with ctx.step("quit"):
        ui.quit_program(ctx, program)
    with ctx.step("every stroke is on its page, the pages in their order"):
        with checks.cloud_store(ctx.folder) as store:
            order = checks.page_order(store, "Shuffle", os.path.join(ctx.out_dir, "slices"))
            on = checks.stroke_pages(store, "Shuffle")
        expected = [4, 1, None, 2, 3, 5, 6]
        ctx.check(order == expected, f"the stored pages are {order}, not {expected}")
        # The stroke drawn on page N lies on the page that now holds page N's content.
        ctx.check(on == sorted(order.index(n) for n in range(1, 7)),
                  f"the strokes lie on pages {on} (0-based), the pages are {order}")


def is_dark(rgb):
    return max(rgb) < 80


@journey("dark")
def journey_dark(ctx):
    pdf = fixtures.write_text_pdf(os.path.join(ctx.folder.path("home"), "Evening.pdf"), 3)
    ctx.folder.use_dark_desktop()
    with ctx.step("start with a PDF on a desktop in a dark colour scheme"):
        program, window, heading = start_at_page_one(ctx, pdf)
    with ctx.step("the window takes the desktop's dark colours"):
        # The bars above the canvas and the margin beside the page are the window's own colour.
        shown = ctx.x.grab()
        bars = window.rect((0.0, 0.0, 1.0, 0.10))
        area = (bars[2] - bars[0]) * (bars[3] - bars[1])
        dark = ui.count_pixels(shown, bars, is_dark)
        ctx.check(dark > area // 2, f"the window's bars are not dark ({dark} of {area} pixels)")
    with ctx.step("choose the pen and draw"):
        ui.choose_tool(ctx, window, locators.KEY_TOOL_PEN)
        heading = ui.page_headings(ctx, window).get(1) or heading
        before = ctx.x.grab()
        boxes = draw_strokes(ctx, window, (heading.left + 260, heading.top + 40), 2)
        after = wait_for_ink(ctx, before, boxes)
        for n, box in enumerate(boxes, 1):
            ctx.check(ink_in(after, box) > ink_in(before, box) + 40, f"stroke {n} not drawn in {box}")
        ctx.document("pdf-strokes-dark")
    with ctx.step("quit"):
        ui.quit_program(ctx, program)
    with ctx.step("start again: the library in the dark colours"):
        program = ctx.start("pagewright")
        open_window(ctx, "pagewright")
        ui.settle(ctx)
        ctx.document("pdf-library-dark")
    with ctx.step("quit again"):
        ui.quit_program(ctx, program)


def ink_box(image, rect):
    """The bounding box (left, top, right, bottom) of the ink pixels inside `rect`, or None."""
    left, top, right, bottom = rect
    box = None
    for y in range(top, bottom, 2):
        for x in range(left, right, 2):
            if ui.is_ink(image.pixel(x, y)):
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    return box


def write_and_change(ctx, dark):
    """Pen strokes drawn with the mouse, one erased and brought back, one lassoed and moved, then
    clicked and turned by its rotate handle, and the move and turn undone: in the light or the dark
    colours."""
    name = "InkDark" if dark else "Ink"
    pdf = fixtures.write_text_pdf(os.path.join(ctx.folder.path("home"), f"{name}.pdf"), 2)
    if dark:
        ctx.folder.use_dark_desktop()
    with ctx.step("start with a PDF"):
        program = ctx.start("pagewright", pdf)
        window = ui.main_window(ctx, "pagewright")
        # A slow program may greet late: wait for the greeting or the page, whichever shows.
        def shown():
            word = ui.find(ctx, window, locators.WELCOME_CONTINUE, timeout=1)
            if word:
                ctx.desktop.click(*word.center)
                ui.settle(ctx)
            return ui.page_headings(ctx, window).get(1)
        heading = app.wait_until(shown, PAGE_TIMEOUT * 2, interval=1)
        ctx.check(heading, "page 1 not shown")
    with ctx.step("choose the pen and draw two strokes"):
        ui.choose_tool(ctx, window, locators.KEY_TOOL_PEN)
        heading = ui.page_headings(ctx, window).get(1) or heading
        anchor = (heading.left + 200, heading.top + 60)
        before = ctx.x.grab()
        boxes = draw_strokes(ctx, window, anchor, 2, width=120, gap=90)
        after = wait_for_ink(ctx, before, boxes)
        for n, box in enumerate(boxes, 1):
            ctx.check(ink_in(after, box) > ink_in(before, box) + 40, f"stroke {n} not drawn in {box}")
        wait_for_stroke_save(ctx)
    with ctx.step("erase the second stroke"):
        ui.choose_tool(ctx, window, locators.KEY_TOOL_ERASER, focus=False)
        second = boxes[1]
        ctx.desktop.drag([(second[0] + 20, second[1] - 6), (second[0] + 40, second[3] + 6),
                          (second[0] + 70, second[1] - 6)])
        ui.wait_for_screen(ctx, lambda image: ink_in(image, second) < ink_in(before, second) + 20, INK_TIMEOUT)
        ui.settle(ctx)
    with ctx.step("undo the erase"):
        ctx.desktop.key(locators.KEY_UNDO)
        wait_for_ink(ctx, before, [second])
    with ctx.step("lasso the first stroke"):
        ui.choose_tool(ctx, window, locators.KEY_TOOL_LASSO, focus=False)
        # The strokes run from `anchor` 120 pixels right, zigzagging 18 pixels down (draw_strokes).
        x0, top = anchor
        centre = (x0 + 60, top + 9)
        loop = [(x0 - 30, top - 25), (x0 + 60, top - 30), (x0 + 150, top - 25), (x0 + 155, top + 9),
                (x0 + 150, top + 45), (x0 + 60, top + 50), (x0 - 30, top + 45), (x0 - 35, top + 9),
                (x0 - 30, top - 26)]
        shown = ctx.x.grab()
        ctx.desktop.drag(loop)
        ui.settle_after(ctx, shown)
    with ctx.step("move it by a drag"):
        shown = ctx.x.grab()
        dx, dy = 200, 10
        ctx.desktop.drag([centre, (centre[0] + dx // 2, centre[1] + dy // 2), (centre[0] + dx, centre[1] + dy)])
        moved = (boxes[0][0] + dx, boxes[0][1] + dy, boxes[0][2] + dx, boxes[0][3] + dy)
        ui.wait_for_screen(ctx, lambda image: ink_in(image, boxes[0]) < ink_in(before, boxes[0]) + 20, INK_TIMEOUT)
        ui.settle(ctx)
        ctx.check(ink_in(ctx.x.grab(), moved) > ink_in(before, moved) + 40, f"the stroke is not in {moved}")
    with ctx.step("select it by a click"):
        # The lasso stays round what it caught and frames no handles: Escape drops it, and a click on
        # the stroke (the middle corner of its zigzag) selects it with its frame.
        ctx.desktop.key("Escape")
        ui.settle(ctx)
        shown = ctx.x.grab()
        ctx.desktop.click(x0 + 60 + dx, top + 18 + dy)
        ui.settle_after(ctx, shown)
    with ctx.step("turn it by its rotate handle"):
        shown = ctx.x.grab()
        # The rotate handle sits 12 pixels inside the left edge, 13.5 below the bottom edge; a quarter turn
        # clockwise takes it round the stroke's centre to the upper left.
        cx, cy = centre[0] + dx, centre[1] + dy
        hx, hy = x0 + dx + 11, top + dy + 33
        rx, ry = hx - cx, hy - cy
        arc = [(cx + rx * math.cos(a) - ry * math.sin(a), cy + rx * math.sin(a) + ry * math.cos(a))
               for a in (k * math.pi / 16 for k in range(9))]
        ctx.desktop.drag(arc)
        ui.settle_after(ctx, shown)
        turned = ui.settle(ctx)
        upright = (cx - 16, cy - 62, cx + 16, cy + 62)
        ctx.check(ink_in(turned, upright) > ink_in(shown, upright) + 40, "the stroke did not turn upright")
    with ctx.step("undo the turn and the move"):
        ctx.desktop.key(locators.KEY_UNDO)
        ui.settle(ctx)
        ctx.desktop.key(locators.KEY_UNDO)
        back = wait_for_ink(ctx, before, [boxes[0]])
        ctx.check(ink_in(back, boxes[0]) > ink_in(before, boxes[0]) + 40, "the stroke did not come back to its place")
    with ctx.step("quit"):
        ui.quit_program(ctx, program)


@journey("ink", by_name_only=True)
def journey_ink(ctx):
    write_and_change(ctx, dark=False)


@journey("ink-dark", by_name_only=True)
def journey_ink_dark(ctx):
    write_and_change(ctx, dark=True)
