"""The journey of a PDF form: filled in, signed with the pen and exported, then read back by other
programs (qpdf's JSON of the fields, poppler's drawing of the page)."""

import json
import os
import subprocess

import app
import formfixture
import locators
import ui
import xsession
from journeys import PAGE_TIMEOUT, journey, open_window


class FormPage:
    """Where the form's page shows on the screen, from two labels read on it: points to pixels."""

    def __init__(self, ctx, window):
        found = {}

        def labels():
            for word in ui.words(ctx, window, locators.WHOLE):
                if word.text in ("Name", "Signature", "Small") and word.text not in found:
                    found[word.text] = word
            return len(found) == 3
        app.wait_until(labels, PAGE_TIMEOUT, interval=1)
        missing = {"Name", "Signature", "Small"} - set(found)
        if missing:
            raise LookupError(f"the form's labels {sorted(missing)} are not shown")
        name, signature, small = found["Name"], found["Signature"], found["Small"]
        # "Name" starts at x 72, "Small" at 200; the labels' middles lie 4 points above their baselines.
        self.scale = (small.left - name.left) / (200 - 72)
        self.left = name.left - 72 * self.scale
        self.name_y = name.center[1]
        self.name_baseline = 686 + 4

    def point(self, x, y):
        """The screen pixel of the page point (x, y), y up from the page's bottom."""
        return (int(self.left + x * self.scale), int(self.name_y + (self.name_baseline - y) * self.scale))

    def centre(self, rect):
        return self.point((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2)


def field_values(pdf):
    """{field name: value} of the PDF's form, as qpdf reads it."""
    run = subprocess.run(["qpdf", "--json", "--json-key=acroform", pdf], capture_output=True, text=True, timeout=60)
    if run.returncode not in (0, 3):
        raise RuntimeError(f"qpdf --json: {run.stderr.strip()}")
    return {field["fullname"]: field["value"] for field in json.loads(run.stdout)["acroform"]["fields"]}


def ink_in_box(pdf, rect, out_prefix, dpi=72):
    """How many dark pixels poppler draws inside rect (page points, y up) of page 1."""
    x0, y0, x1, y1 = rect
    subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", str(dpi), "-gray", "-x", str(int(x0 + 4)),
                    "-y", str(int(formfixture.PAGE_HEIGHT - y1 + 4)), "-W", str(int(x1 - x0 - 8)),
                    "-H", str(int(y1 - y0 - 8)), "-singlefile", pdf, out_prefix],
                   check=True, capture_output=True, timeout=60)
    with open(out_prefix + ".pgm", "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    return sum(1 for value in fields[4][-width * height:] if value < 128)


@journey("form")
def journey_form(ctx):
    form = formfixture.write_form_pdf(os.path.join(ctx.folder.path("home"), "Order.pdf"))
    target = os.path.join(ctx.folder.path("home"), "Order-filled.pdf")
    with ctx.step("start the PDF flavour"):
        program = ctx.start("pagewright")
        window = open_window(ctx, "pagewright")
    with ctx.step("open the form with Fill In Form"):
        ctx.desktop.key(locators.KEY_FILE_MENU)
        ui.settle(ctx, timeout=3, quiet=0.3)
        shown_before = set(ctx.desktop.windows("pagewright"))
        ui.click(ctx, window, locators.MENU_FILL_IN_FORM)
        ui.wait_for_dialog(ctx, "pagewright", shown_before)
        ctx.desktop.type(form)
        ctx.desktop.key("Return")
        # The screen is the main window's top pane: its bar (Done, Draw, Eraser, Save) lies over the panes.
        ctx.desktop.xdotool("windowactivate", "--sync", window.wid, check=False)
        screen = window
        ctx.check(ui.find(ctx, screen, locators.FILL_SAVE, timeout=PAGE_TIMEOUT), "the fill-in screen did not open")
        ui.settle(ctx)
        page = FormPage(ctx, screen)
    with ctx.step("fill in the text fields, the check box, the radio group and the list"):
        for rect, text in ((formfixture.NAME_RECT, "Robin Harbor"), (formfixture.CITY_RECT, "Northport")):
            ctx.desktop.click(*page.centre(rect))
            ui.settle(ctx, timeout=3, quiet=0.3)
            ctx.desktop.type(text)
        ctx.desktop.click(*page.centre(formfixture.CHECK_RECT))
        ctx.desktop.click(*page.centre(formfixture.RADIO_RECTS["Large"]))
        choice = ui.find(ctx, screen, (("Cedar",), locators.WHOLE))
        ctx.check(choice, "the list's choices are not shown")
        ctx.desktop.click(*choice.center)
        ui.settle(ctx)
        # The field's left edge may be read as a quote mark before the word.
        ctx.check(any("Northport" in w.text for w in ui.words(ctx, screen, locators.WHOLE)), "the typed city is not shown")
    with ctx.step("sign with the pen"):
        ui.click(ctx, screen, locators.FILL_DRAW)
        # Draw opens the pen's colour and width; the pen as it is will do.
        ui.settle(ctx, timeout=3, quiet=0.3)
        ctx.desktop.key("Escape")
        ui.settle(ctx, timeout=3, quiet=0.3)
        x0, y0, x1, y1 = formfixture.SIGNATURE_BOX
        left, top = page.point(x0 + 30, y1 - 15)
        right, bottom = page.point(x1 - 30, y0 + 15)
        width, height = right - left, bottom - top
        points = [(left + width * k // 12, top + (height if k % 2 else 0) * (1 if k % 4 < 2 else 0.6))
                  for k in range(13)]
        before = ctx.x.grab()
        ctx.desktop.drag(points)
        ui.settle_after(ctx, before)
        ctx.document("form-filled-signed")
    with ctx.step("save the filled-in copy"):
        shown_before = set(ctx.desktop.windows("pagewright"))
        ui.click(ctx, screen, locators.FILL_SAVE)
        ui.wait_for_dialog(ctx, "pagewright", shown_before)
        ctx.desktop.key("ctrl+a")
        ctx.desktop.type(target)
        ctx.desktop.key("Return")
        ctx.check(app.wait_until(lambda: os.path.exists(target), 60), f"{target} was not written")
    with ctx.step("other readers find the values and the signature"):
        values = field_values(target)
        expected = {"Name": "Robin Harbor", "City": "Northport", "Subscribe": "/Yes", "Size": "/Large",
                    "Colour": "Cedar"}
        wrong = {name: values.get(name) for name, value in expected.items()
                 if str(values.get(name, "")).removeprefix("u:") != value}
        ctx.check(not wrong, f"qpdf reads {wrong} where {expected} was filled in (all: {values})")
        ink = ink_in_box(target, formfixture.SIGNATURE_BOX, os.path.join(ctx.out_dir, "signature"))
        blank = ink_in_box(form, formfixture.SIGNATURE_BOX, os.path.join(ctx.out_dir, "blank"))
        ctx.check(ink > blank + 150, f"poppler draws {ink} dark pixels in the signature box ({blank} before)")
        text = subprocess.run(["pdftotext", target, "-"], capture_output=True, text=True, timeout=60).stdout
        ctx.check("Northport" in text, f"poppler does not show the typed city: {text.split()}")
        # The list's new appearance replaces the form's own drawing of it, not adds to it.
        shown = {choice: text.split().count(choice) for choice in formfixture.LIST_CHOICES}
        ctx.check(all(count == 1 for count in shown.values()), f"the list's choices are drawn {shown} times")
    with ctx.step("leave the fill-in screen and quit"):
        shown_before = set(ctx.desktop.windows("pagewright"))
        ui.click(ctx, screen, locators.FILL_DONE)
        question = ui.wait_for_dialog(ctx, "pagewright", shown_before)
        ui.click(ctx, question, locators.EXIT_QUESTION_EXIT)
        ctx.desktop.xdotool("windowactivate", "--sync", window.wid, check=False)
        ui.settle(ctx)
        ui.quit_program(ctx, program)
