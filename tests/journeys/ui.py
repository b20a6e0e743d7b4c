"""Small steps a person takes with the programs' windows, built on the desktop's input, screenshots and
the words read from them. Every locator comes from locators.py."""

import re
import time

import fixtures

from app import wait_until
import locators
import ocr
import xsession

# Where the main window is put: the whole screen; its inside is shorter by openbox's title bar, so that
# the window's bottom edge (the sidebar's buttons) stays on the screen.
TITLE_BAR = 24
WINDOW_GEOMETRY = (0, 0, xsession.SCREEN_WIDTH, xsession.SCREEN_HEIGHT - TITLE_BAR)


class Window:
    def __init__(self, wid, x, y, width, height):
        self.wid = wid
        self.x, self.y, self.width, self.height = x, y, width, height
        # For each tool key, how the toolbar looked where choosing that tool changed it: (box, pixels).
        self.tool_looks = {}

    def rect(self, fractions):
        """A region given as fractions of the window's inside, in screen pixels."""
        left, top, right, bottom = fractions
        return (self.x + int(left * self.width), self.y + int(top * self.height),
                self.x + int(right * self.width), self.y + int(bottom * self.height))

    def point(self, fx, fy):
        return self.x + int(fx * self.width), self.y + int(fy * self.height)


def main_window(ctx, name_class, timeout=60, place=True):
    """Waits for the program's window and, unless told otherwise, puts it where the locators expect it."""
    # A window seen while the program starts can be replaced by another of the same class (a native
    # window re-created under load), so a vanished one is looked for again.
    for attempt in range(3):
        wid = ctx.desktop.wait_for_window(name_class, timeout)
        if place:
            ctx.desktop.place_window(wid, *WINDOW_GEOMETRY)
        time.sleep(0.5)
        try:
            return Window(wid, *ctx.desktop.window_geometry(wid))
        except RuntimeError:
            if attempt == 2:
                raise


def _small_change(before, after, rows=40, pixels=120):
    """Whether two pictures differ only in a small spot: a blinking caret, not a page being drawn."""
    a, b = before.rgb, after.rgb
    if len(a) != len(b):
        return False
    # The first and last differing bytes, by halving (each comparison is one memcmp).
    lo, hi = 0, len(a)
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if a[lo:mid] != b[lo:mid]:
            hi = mid
        else:
            lo = mid
    first = lo
    lo, hi = first, len(a)
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if a[mid:hi] != b[mid:hi]:
            lo = mid
        else:
            hi = mid
    last = lo
    stride = before.width * 3
    if last // stride - first // stride > rows:
        return False
    changed = sum(1 for i in range(first - first % 3, last + 1, 3) if a[i:i + 3] != b[i:i + 3])
    return changed <= pixels


def settle(ctx, timeout=10.0, quiet=0.6):
    """Waits until the screen stops changing for `quiet` seconds (a blinking caret does not count as a
    change); returns the last picture."""
    deadline = time.time() + timeout
    last = ctx.x.grab()
    still_since = time.time()
    while time.time() < deadline:
        time.sleep(0.1)
        now = ctx.x.grab()
        if now.rgb != last.rgb and not _small_change(last, now):
            still_since = time.time()
        last = now
        if time.time() - still_since >= quiet:
            break
    return last


def wait_for_screen(ctx, condition, timeout=30.0, interval=0.3):
    """Grabs the screen until condition(picture) holds; returns that picture, or the last one at the
    time-out, so the caller's own check then fails with its message. A slow program (a sanitizer build
    on a busy machine) may pause for a second or more before it draws: a quiet screen alone does not
    mean it has finished."""
    deadline = time.time() + timeout
    while True:
        image = ctx.x.grab()
        if condition(image) or time.time() >= deadline:
            return image
        time.sleep(interval)


def settle_after(ctx, before, timeout=10.0, quiet=0.4):
    """After an input that changes the screen (a scroll, a click that opens something): waits until the
    screen differs from `before` (up to `timeout`), then until it settles; returns the last picture."""
    wait_for_screen(ctx, lambda image: image.rgb != before.rgb and not _small_change(before, image), timeout,
                    interval=0.1)
    return settle(ctx, timeout=max(timeout, 10.0), quiet=quiet)


def words(ctx, window, region, scale=2, faint=False):
    return ocr.read_words(ctx.x.grab(), window.rect(region), scale, faint)


def find(ctx, window, locator, timeout=30.0, faint=False):
    """The word of a locator on the screen, waiting for it to show; None when it does not. With `faint` the
    screen's grey text is darkened before it is read (a placeholder, a disabled button)."""
    texts, region = locator
    deadline = time.time() + timeout
    while True:
        found = words(ctx, window, region, faint=faint)
        for text in texts:
            word = ocr.find_word(found, text)
            if word:
                return word
        if time.time() >= deadline:
            return None
        time.sleep(0.5)


def click(ctx, window, locator, timeout=30.0):
    word = find(ctx, window, locator, timeout)
    if not word:
        raise LookupError(f"no '{locator[0][0]}' on the screen")
    ctx.desktop.click(*word.center)
    return word


def _pixels(image, box):
    left, top, right, bottom = box
    stride = image.width * 3
    return b"".join(image.rgb[y * stride + left * 3:y * stride + right * 3] for y in range(top, bottom))


def choose_tool(ctx, window, key, focus=True):
    """Chooses a tool of the note canvas by its key; with `focus`, first gives the canvas the keyboard
    focus with a click on its neutral margin.

    The toolbar marks the chosen tool (the pen also opens its options row): the drag that follows must not
    start before the program took the key, so the screen is watched until it shows the change. A tool chosen
    already changes nothing, and its key would wait out the whole watch: when the toolbar shows the tool
    chosen, pixel for pixel as it did where this key last changed it, the tool is left as it is."""
    if focus:
        ctx.desktop.click(*window.point(*locators.CANVAS_NEUTRAL))
    before = ctx.x.grab()
    look = window.tool_looks.get(key)
    if look and _pixels(before, look[0]) == look[1]:
        return
    ctx.desktop.key(key)
    after = settle_after(ctx, before, timeout=5)
    # Where the toolbar changed: the marks of the tool left and of the one chosen (and an options row).
    box, _ = difference_box(before, after, window.rect(locators.TOP_BAR), threshold=0)
    if box:
        window.tool_looks[key] = (box, _pixels(after, box))


def _white(image, x, y):
    r, g, b = image.pixel(x, y)
    return r >= 250 and g >= 250 and b >= 250


def page_box(ctx, window, fy=0.6):
    """Where the visible page lies on the canvas: (left, top, right) in screen pixels, or None when no page
    shows. The page is the widest run of white across the canvas at the height `fy`; its top is where the
    grey canvas margin left of it begins below the (white) toolbars."""
    image = ctx.x.grab()
    left, _, right, bottom = window.rect(locators.CANVAS)
    y = window.point(0, fy)[1]
    best, run_start = (0, 0), None
    for x in range(left, right + 1):
        if x < right and _white(image, x, y):
            run_start = x if run_start is None else run_start
        elif run_start is not None:
            if x - run_start > best[1] - best[0]:
                best = (run_start, x)
            run_start = None
    if best[1] - best[0] < 100 or best[0] - 3 < left:
        return None
    margin = best[0] - 3
    top = y
    while top > window.y and not _white(image, margin, top - 1):
        top -= 1
    return best[0], top, best[1]


def quit_program(ctx, program, timeout=90):
    """Quits as a person does (the Quit key) and waits for the process to end normally."""
    ctx.desktop.key(locators.KEY_QUIT)
    code = program.wait_exit(timeout)
    if code != 0:
        raise RuntimeError(f"{program.name} ended with exit code {code}")


def count_pixels(image, rect, predicate):
    return image.crop_count(*rect, predicate)


def is_ink(rgb):
    """A dark pixel that is not grey text: strokes are drawn in a saturated or black colour."""
    r, g, b = rgb
    return max(r, g, b) - min(r, g, b) > 60 or max(r, g, b) < 40


def _changed_box(before, after, rect, changed):
    """The bounding box (left, top, right, bottom) of the pixels inside `rect` for which
    changed(before_row, after_row, i) holds (i indexing a pixel's first byte in the rows), and their count.
    Rows alike in both pictures are passed over whole."""
    left, top, right, bottom = rect
    box = None
    count = 0
    for y in range(top, bottom):
        row = y * before.width * 3
        a = before.rgb[row + left * 3:row + right * 3]
        b = after.rgb[row + left * 3:row + right * 3]
        if a == b:
            continue
        for i in range(0, len(a), 3):
            if changed(a, b, i):
                x = left + i // 3
                count += 1
                box = (x, y, x + 1, y + 1) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x + 1),
                                                               max(box[3], y + 1))
    return box, count


def difference_box(before, after, rect, threshold=40):
    """The bounding box (left, top, right, bottom) of pixels that changed between two pictures, and their count."""
    return _changed_box(before, after, rect, lambda a, b, i: abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1])
                        + abs(a[i + 2] - b[i + 2]) > threshold)


def darkened_box(before, after, rect, level=110):
    """The bounding box (left, top, right, bottom) of the pixels inside `rect` that are dark in `after`
    (no channel above `level`) and were not in `before`, and their count: what was drawn or typed, not
    what went away (a placeholder's grey text going leaves nothing here)."""
    return _changed_box(before, after, rect, lambda a, b, i: max(b[i], b[i + 1], b[i + 2]) <= level
                        < max(a[i], a[i + 1], a[i + 2]))


def page_headings(ctx, window, region=locators.CANVAS):
    """The "Page N" headings of the journeys' PDF that show on the canvas: {N: Word of the number}."""
    found = words(ctx, window, region, scale=1)
    headings = {}
    for first, second in zip(found, found[1:]):
        if first.text == "Page" and second.text.isdigit() and abs(second.top - first.top) < first.height:
            headings[int(second.text)] = second
    return headings


LINE_NUMBER = re.compile(r"^(\d\d)\.(\d\d)$")


def _line_numbers(ctx, window):
    """The words read on the left half of the canvas, where the journeys' PDF starts its lines with their
    numbers "PP.LL"."""
    canvas = window.rect(locators.CANVAS)
    return ocr.read_words(ctx.x.grab(), (canvas[0], canvas[1], (canvas[0] + canvas[2]) // 2, canvas[3]), 1)


def _position_of(found, window):
    """Where the canvas stands in the journeys' PDF, from the line numbers among the words `found`:
    (pixels per point, the note's y in points at the canvas's top edge), or None."""
    canvas = window.rect(locators.CANVAS)
    lines = []
    for word in found:
        match = LINE_NUMBER.match(word.text)
        if match:
            page, line = int(match.group(1)), int(match.group(2))
            lines.append((_note_y(page, line), word.top + word.height))
    lines = _consistent_lines(lines)
    if len(lines) < 2:
        return None
    (y0, s0), (y1, s1) = lines[0], lines[-1]
    if y1 == y0 or s1 == s0:
        return None
    zoom = (s1 - s0) / (y1 - y0)
    return zoom, y0 - (s0 - canvas[1]) / zoom


def _note_y(page, line):
    """The note's y in points of the baseline of a body line, pages stacked from the top without gaps."""
    return (page - 1) * fixtures.PAGE_HEIGHT + fixtures.PAGE_HEIGHT - (fixtures.LINE_TOP - line * fixtures.LINE_STEP)


def canvas_position(ctx, window):
    """Where the canvas stands in the journeys' PDF, read from the numbers "PP.LL" that start its
    lines: (pixels per point, the note's y in points at the canvas's top edge), or None."""
    return _position_of(_line_numbers(ctx, window), window)


def _consistent_lines(lines):
    """The (note y, screen y) of the lines read, sorted, without those a misread number puts elsewhere (a
    "12.05" read as "02.05" is ten pages off): the lines that lie where the median zoom and offset of the
    lines put them, within half a line."""
    lines = sorted(lines)
    if len(lines) < 3:
        return lines
    zooms = sorted((s1 - s0) / (y1 - y0) for (y0, s0), (y1, s1) in zip(lines, lines[1:]) if y1 != y0 and s1 > s0)
    if not zooms:
        return lines
    zoom = zooms[len(zooms) // 2]
    offsets = sorted(s - y * zoom for y, s in lines)
    offset = offsets[len(offsets) // 2]
    return [(y, s) for y, s in lines if abs(s - y * zoom - offset) < fixtures.LINE_STEP * zoom / 2]


# How far one wheel notch scrolls the canvas, in screen pixels: the first guess, corrected by how far the
# canvas moves.
WHEEL_NOTCH_PIXELS = 80.0


def _wheel(ctx, window, clicks):
    """Turns the wheel over the canvas's middle by `clicks` notches and waits for the canvas to move and
    settle; returns the words then read where the line numbers show."""
    canvas = window.rect(locators.CANVAS)
    before = ctx.x.grab()
    ctx.desktop.scroll((canvas[0] + canvas[2]) // 2, (canvas[1] + canvas[3]) // 2, clicks)
    settle_after(ctx, before)
    return _line_numbers(ctx, window)


def _notches(distance, pixels_per_click):
    clicks = int(round(distance / pixels_per_click)) or (1 if distance > 0 else -1)
    return max(-60, min(60, clicks))


def _learned_step(before, after, clicks, pixels_per_click):
    """The wheel's step in pixels, from how far the canvas moved between two positions."""
    if before and after and after[1] != before[1]:
        return max(5.0, abs((after[1] - before[1]) * before[0] / clicks))
    return pixels_per_click


def scroll_to_page(ctx, window, page, max_rounds=12):
    """Scrolls the canvas with the wheel until the heading of `page` is near the canvas's top; returns
    the Word of the heading's number."""
    # The page's top a little below the canvas's top edge, so its heading shows whole under the bars.
    target = (page - 1) * fixtures.PAGE_HEIGHT - 40
    pixels_per_click = WHEEL_NOTCH_PIXELS
    position = canvas_position(ctx, window)
    for _ in range(max_rounds):
        if position is None:
            position = _position_of(_wheel(ctx, window, 3), window)
            continue
        zoom, top = position
        distance = (target - top) * zoom
        if abs(distance) < 60:
            break
        clicks = _notches(distance, pixels_per_click)
        moved = _position_of(_wheel(ctx, window, clicks), window)
        pixels_per_click = _learned_step(position, moved, clicks, pixels_per_click)
        position = moved
    heading = wait_until(lambda: page_headings(ctx, window).get(page), 20, interval=1)
    if not heading:
        raise LookupError(f"page {page} did not come into view")
    return heading


def scroll_to_line(ctx, window, page, line, band=(0.3, 0.9), max_rounds=12):
    """Scrolls the canvas with the wheel until a body line of `page` (its number "PP.LL") shows between the
    heights `band` of the window, below whatever toolbars cover the canvas's top; aims at line `line` in the
    band's middle. Returns the Word of the number of the shown line nearest that."""
    canvas = window.rect(locators.CANVAS)
    low, high = window.point(0, band[0])[1], window.point(0, band[1])[1]
    target_y = (low + high) // 2
    note_y = _note_y(page, line)
    pixels_per_click = WHEEL_NOTCH_PIXELS
    shown = _line_numbers(ctx, window)
    for _ in range(max_rounds):
        lines = [w for w in shown if LINE_NUMBER.match(w.text) and int(LINE_NUMBER.match(w.text).group(1)) == page
                 and low <= w.top <= high]
        if lines:
            return min(lines, key=lambda w: abs(w.top - target_y))
        position = _position_of(shown, window)
        if position:
            zoom, top = position
            distance = (note_y - top) * zoom - (target_y - canvas[1])
        else:
            distance = 120
        clicks = _notches(distance, pixels_per_click)
        shown = _wheel(ctx, window, clicks)
        pixels_per_click = _learned_step(position, _position_of(shown, window), clicks, pixels_per_click)
    raise LookupError(f"no line of page {page} came into view")


def wait_for_dialog(ctx, name_class, shown_before, timeout=60.0):
    """A window of the program not among `shown_before` (a dialog it opened), once it holds the keyboard:
    keys typed before that would go to the window behind it."""
    dialog = new_window(ctx, name_class, shown_before, timeout)
    if not dialog:
        raise LookupError("no dialog opened")
    if not wait_until(lambda: ctx.desktop.active_window() == dialog.wid, 30, interval=0.2):
        raise LookupError("the dialog did not take the keyboard")
    settle(ctx)
    return dialog


def window_of(ctx, wid):
    return Window(wid, *ctx.desktop.window_geometry(wid))


def new_window(ctx, name_class, shown_before, timeout=30.0, program=None):
    """A window of the program that was not among `shown_before`, once it shows; None when none does.
    With two programs of one class on the screen, `program` takes only the windows of that run."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        fresh = [w for w in ctx.desktop.windows(name_class) if w not in shown_before
                 and (program is None or ctx.desktop.window_pid(w) == program.process.pid)]
        if fresh:
            time.sleep(0.3)
            return window_of(ctx, fresh[-1])
        time.sleep(0.2)
    return None


def white_boxes(image, rect, step=3, min_size=40):
    """The white rectangles (pages and their thumbnails) in a region, as (left, top, right, bottom) in screen
    pixels, in reading order: rows from the top, left to right in each. Found as connected runs of white on
    a grid of `step` pixels; smaller than `min_size` pixels either way are left out."""
    left, top, right, bottom = rect
    left, top = max(0, left), max(0, top)
    right, bottom = min(right, image.width), min(bottom, image.height)
    columns = range(left, right, step)
    rows = range(top, bottom, step)
    white = [[_white(image, x, y) for x in columns] for y in rows]
    seen = [[False] * len(columns) for _ in rows]
    boxes = []
    for j in range(len(rows)):
        for i in range(len(columns)):
            if not white[j][i] or seen[j][i]:
                continue
            stack = [(j, i)]
            seen[j][i] = True
            lo_i = hi_i = i
            lo_j = hi_j = j
            while stack:
                b, a = stack.pop()
                lo_i, hi_i, lo_j, hi_j = min(lo_i, a), max(hi_i, a), min(lo_j, b), max(hi_j, b)
                for nb, na in ((b + 1, a), (b - 1, a), (b, a + 1), (b, a - 1)):
                    if 0 <= nb < len(rows) and 0 <= na < len(columns) and white[nb][na] and not seen[nb][na]:
                        seen[nb][na] = True
                        stack.append((nb, na))
            box = (columns[lo_i], rows[lo_j], columns[hi_i] + 1, rows[hi_j] + 1)
            if box[2] - box[0] >= min_size and box[3] - box[1] >= min_size:
                boxes.append(box)
    boxes.sort(key=lambda b: (b[1], b[0]))
    # Rows: boxes whose tops lie within half a box of the row's first.
    ordered, row = [], []
    for box in boxes:
        if row and box[1] - row[0][1] > (row[0][3] - row[0][1]) // 2:
            ordered += sorted(row)
            row = []
        row.append(box)
    return ordered + sorted(row)
