"""Journeys of the PDF flavour's own content: a page's words and pictures edited in place."""

import os
import re
import subprocess

import app
import editfixture
import locators
import ui
from journeys import PAGE_TIMEOUT, export_open_note, journey, open_window


def is_red(rgb):
    r, g, b = rgb
    return r > 150 and g < 90 and b < 90


def red_box(image, rect):
    """The bounding box of the picture's red pixels inside rect, sampled every other pixel, or None."""
    left, top, right, bottom = rect
    xs, ys = [], []
    for y in range(top, bottom, 2):
        for x in range(left, right, 2):
            if is_red(image.pixel(x, y)):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def rendered_red_box(pdf, out_prefix, dpi=36):
    """Where poppler draws the picture on page 1: its red box in points from the page's top left."""
    subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", str(dpi), "-singlefile", pdf, out_prefix], check=True,
                   capture_output=True, timeout=60)
    with open(out_prefix + ".ppm", "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    pixels = fields[4][-width * height * 3:]
    xs, ys = [], []
    for y in range(height):
        row = y * width * 3
        for x in range(width):
            i = row + x * 3
            if pixels[i] > 150 and pixels[i + 1] < 90 and pixels[i + 2] < 90:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    scale = 72.0 / dpi
    return min(xs) * scale, min(ys) * scale, (max(xs) + 1) * scale, (max(ys) + 1) * scale


def ink_bottom(pdf, out_prefix, dpi=144):
    """How far below the page's top the ink of the line's first word ("The", no descender) ends, in points."""
    left, base = editfixture.TEXT_AT
    x0, x1 = left, left + 40
    y0 = editfixture.PAGE_HEIGHT - base - 30
    scale = dpi / 72.0
    subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", str(dpi), "-gray", "-x", str(int(x0 * scale)),
                    "-y", str(int(y0 * scale)), "-W", str(int((x1 - x0) * scale)), "-H", str(int(45 * scale)),
                    "-singlefile", pdf, out_prefix], check=True, capture_output=True, timeout=60)
    with open(out_prefix + ".pgm", "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    pixels = fields[4][-width * height:]
    rows = [y for y in range(height) if any(pixels[y * width + x] < 128 for x in range(width))]
    if not rows:
        raise AssertionError(f"no line drawn in {os.path.basename(pdf)}")
    return y0 + (rows[-1] + 1) / scale


@journey("edit")
def journey_edit(ctx):
    pdf = editfixture.write_edit_pdf(os.path.join(ctx.folder.path("home"), "Harbor.pdf"))
    with ctx.step("start with a PDF of words and a picture"):
        program = ctx.start("pagewright", pdf)
        window = open_window(ctx, "pagewright")
        word = app.wait_until(lambda: ui.find(ctx, window, ((editfixture.WORD_TO_CHANGE,), locators.CANVAS), timeout=0),
                              PAGE_TIMEOUT, interval=1)
        ctx.check(word, "the page's words are not shown")
    with ctx.step("choose the Edit tool"):
        texts, region = locators.EDIT_TOOL
        tool = app.wait_until(lambda: max((w for w in ui.words(ctx, window, region) if w.text == texts[0]),
                                          key=lambda w: w.top, default=None), 30, interval=1)
        ctx.check(tool, "no Edit tool in the toolbar")
        before = ctx.x.grab()
        ctx.desktop.click(*tool.center)
        # Its bar opens under the toolbar and moves the page down.
        ui.settle_after(ctx, before)
        word = ui.find(ctx, window, ((editfixture.WORD_TO_CHANGE,), locators.CANVAS))
        ctx.check(word, "the page's words are not shown in Edit mode")
    with ctx.step("change a word of the paragraph"):
        before = ctx.x.grab()
        ctx.desktop.click(*word.center)
        ui.settle_after(ctx, before)
        # The paragraph's editor opens over it: a double click selects the word, typing replaces it.
        word = ui.find(ctx, window, ((editfixture.WORD_TO_CHANGE,), locators.CANVAS))
        ctx.check(word, "the paragraph's editor does not show the word")
        ctx.desktop.double_click(*word.center)
        ctx.desktop.type("eight")
        ctx.check(ui.find(ctx, window, (("eight",), locators.CANVAS)), "the typed word is not shown")
        ctx.document("pdf-edit-text")
        ui.click(ctx, window, locators.EDIT_DONE)
        ui.settle(ctx)
    with ctx.step("move the picture"):
        canvas = window.rect(locators.CANVAS)
        shown = red_box(ctx.x.grab(), canvas)
        ctx.check(shown, "the picture is not shown")
        left, top, right, bottom = shown
        centre = ((left + right) // 2, (top + bottom) // 2)
        before = ctx.x.grab()
        ctx.desktop.click(*centre)
        ui.settle_after(ctx, before)
        dx = 240
        ctx.desktop.drag([centre, (centre[0] + dx // 2, centre[1]), (centre[0] + dx, centre[1])], step_delay=0.03)
        ui.settle(ctx)
        after = ctx.x.grab()
        moved = red_box(after, canvas)
        # Its old place shows pale until Done; the picture itself is at the new one.
        ctx.check(moved and moved[2] > right + dx // 2 and not is_red(after.pixel(left + 20, centre[1])),
                  f"the picture did not move right (was {shown}, now {moved})")
        ctx.document("pdf-edit-image")
        ui.click(ctx, window, locators.EDIT_DONE)
        ui.settle(ctx)
    with ctx.step("export: the new word and the moved picture, and qpdf finds no fault"):
        target = os.path.join(ctx.folder.path("home"), "Harbor-edited.pdf")
        export_open_note(ctx, window, "Harbor", target)
        text = subprocess.run(["pdftotext", target, "-"], check=True, capture_output=True, text=True, timeout=60).stdout
        ctx.check("at eight every" in " ".join(text.split()), f"the export's text reads {text.strip()!r}")
        ctx.check(not re.search(r"\bseven\b", text), f"the old word is still in the export: {text.strip()!r}")
        # The line stands where it stood: "The" has no descender, so its ink ends on the baseline.
        was, now = (ink_bottom(path, os.path.join(ctx.out_dir, name)) for path, name in ((pdf, "line-before"),
                                                                                          (target, "line-after")))
        ctx.check(abs(now - was) <= 1.5, f"the edited line moved from {was:.1f} to {now:.1f} points below the top")
        before_box = rendered_red_box(pdf, os.path.join(ctx.out_dir, "original"))
        after_box = rendered_red_box(target, os.path.join(ctx.out_dir, "export"))
        ctx.check(after_box and after_box[0] > before_box[0] + 80,
                  f"the picture lies at {after_box} in the export, at {before_box} before")
        ctx.check(abs((after_box[2] - after_box[0]) - (before_box[2] - before_box[0])) < 6,
                  f"the picture changed size: {before_box} became {after_box}")
        check = subprocess.run(["qpdf", "--check", target], capture_output=True, text=True, timeout=60)
        ctx.check(check.returncode == 0, f"qpdf --check: {check.stdout.strip()} {check.stderr.strip()}")
    with ctx.step("quit"):
        ui.quit_program(ctx, program)
