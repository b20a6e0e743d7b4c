"""Small steps a person takes with the programs' windows, built on the desktop's input, screenshots and
the words read from them. Every locator comes from locators.py."""

import time

import locators
import ocr
import xsession

# Where the main window is put: the whole screen but for openbox's title bar.
WINDOW_GEOMETRY = (0, 0, xsession.SCREEN_WIDTH, xsession.SCREEN_HEIGHT)


class Window:
    def __init__(self, wid, x, y, width, height):
        self.wid = wid
        self.x, self.y, self.width, self.height = x, y, width, height

    def rect(self, fractions):
        """A region given as fractions of the window's inside, in screen pixels."""
        left, top, right, bottom = fractions
        return (self.x + int(left * self.width), self.y + int(top * self.height),
                self.x + int(right * self.width), self.y + int(bottom * self.height))

    def point(self, fx, fy):
        return self.x + int(fx * self.width), self.y + int(fy * self.height)


def main_window(ctx, name_class, timeout=60, place=True):
    """Waits for the program's window and, unless told otherwise, puts it where the locators expect it."""
    wid = ctx.desktop.wait_for_window(name_class, timeout)
    if place:
        ctx.desktop.place_window(wid, *WINDOW_GEOMETRY)
    time.sleep(0.5)
    return Window(wid, *ctx.desktop.window_geometry(wid))


def settle(ctx, timeout=10.0, quiet=0.6):
    """Waits until the screen stops changing for `quiet` seconds; returns the last picture."""
    deadline = time.time() + timeout
    last = ctx.x.grab()
    still_since = time.time()
    while time.time() < deadline:
        time.sleep(0.2)
        now = ctx.x.grab()
        if now.rgb != last.rgb:
            still_since = time.time()
            last = now
        elif time.time() - still_since >= quiet:
            break
    return last


def words(ctx, window, region):
    return ocr.read_words(ctx.x.grab(), window.rect(region))


def find(ctx, window, locator, timeout=10.0):
    """The word of a locator on the screen, waiting for it to show; None when it does not."""
    texts, region = locator
    deadline = time.time() + timeout
    while True:
        found = words(ctx, window, region)
        for text in texts:
            word = ocr.find_word(found, text)
            if word:
                return word
        if time.time() >= deadline:
            return None
        time.sleep(0.5)


def click(ctx, window, locator, timeout=10.0):
    word = find(ctx, window, locator, timeout)
    if not word:
        raise LookupError(f"no '{locator[0][0]}' on the screen")
    ctx.desktop.click(*word.center)
    return word


def quit_program(ctx, program, timeout=30):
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


def difference_box(before, after, rect, threshold=40):
    """The bounding box (left, top, right, bottom) of pixels that changed between two pictures, and their count."""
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
            if abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2]) > threshold:
                x = left + i // 3
                count += 1
                box = (x, y, x + 1, y + 1) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x + 1),
                                                               max(box[3], y + 1))
    return box, count


def page_headings(ctx, window, region=locators.CANVAS):
    """The "Page N" headings of the journeys' PDF that show on the canvas: {N: Word of the number}."""
    found = words(ctx, window, region)
    headings = {}
    for first, second in zip(found, found[1:]):
        if first.text == "Page" and second.text.isdigit() and abs(second.top - first.top) < first.height:
            headings[int(second.text)] = second
    return headings


def scroll_to_page(ctx, window, page, max_rounds=25):
    """Scrolls the canvas with the wheel until the heading of `page` shows in the upper part of the
    canvas; returns the Word of its number."""
    canvas = window.rect(locators.CANVAS)
    cx, cy = (canvas[0] + canvas[2]) // 2, (canvas[1] + canvas[3]) // 2
    clicks_per_page = None
    previous = None
    for _ in range(max_rounds):
        headings = page_headings(ctx, window)
        if page in headings and headings[page].top < canvas[1] + (canvas[3] - canvas[1]) * 0.6:
            return headings[page]
        seen = max(headings) if headings else None
        if seen is not None and previous is not None and seen > previous[0]:
            clicks_per_page = max(1, previous[1] // (seen - previous[0]))
        step = 5 if clicks_per_page is None or seen is None else max(1, clicks_per_page * (page - seen))
        if seen is not None and seen >= page:
            step = 1 if seen == page else -clicks_per_page * (seen - page) if clicks_per_page else -5
        ctx.desktop.scroll(cx, cy, step)
        settle(ctx, timeout=3, quiet=0.4)
        previous = (seen, step) if seen is not None else None
    raise LookupError(f"page {page} did not come into view")
