"""A scan and a Word file: the PDF flavour imports a scanned page with text recognition, its words are then
found by the library's search, and the note converted to Word through the record service opens in
LibreOffice."""

import os
import shutil
import subprocess
import tempfile
import zipfile

import app
import locators
import machines
import scanfixture
import ui
from journeys import PAGE_TIMEOUT, journey
from sharing_journeys import service_saw
from sync_journeys import PASSWORD, USER, start_service

RECOGNITION_TIMEOUT = 120   # one page recognised by the sanitizer build on a busy machine
CONVERSION_TIMEOUT = 120


def pick_file(ctx, path, shown_before, timeout=60.0):
    """Types `path` into the file dialog the program opens (a window not among `shown_before`) and takes it."""
    ui.wait_for_dialog(ctx, "pagewright", shown_before, timeout)
    ctx.desktop.key("ctrl+a")
    ctx.desktop.type(path)
    ctx.desktop.key("Return")


def libreoffice_text(ctx, docx):
    """The text LibreOffice reads from a Word file: it opens it (headless, with a profile of its own) and
    saves it as plain text."""
    out = os.path.join(ctx.out_dir, "libreoffice")
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as profile:
        result = subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                                 "--convert-to", "txt:Text (encoded):UTF8", "--outdir", out, docx],
                                capture_output=True, text=True, timeout=180)
    text_path = os.path.join(out, os.path.splitext(os.path.basename(docx))[0] + ".txt")
    if not os.path.exists(text_path):
        raise AssertionError(f"LibreOffice did not open {os.path.basename(docx)}: {result.stderr.strip()[-300:]}")
    with open(text_path, encoding="utf-8", errors="replace") as f:
        return f.read()


def tile_menu_button(image, title, reach=400, gap=20):
    """The middle of a library tile's menu button: the round "…" drawn at the right end of its title's line,
    the first mark after the title's words (whose letters and spaces are closer together than `gap`)."""
    # Within the title's own rows: the tile's focus frame runs just above them.
    top, bottom = title.top - 1, title.top + title.height + 6
    # What differs from the ground just left of the title is drawn (dark marks on the light look's white,
    # light ones on the dark look's ground).
    ground = image.pixel(max(0, title.left - 4), title.top + title.height // 2)

    def drawn(x, y):
        return max(abs(a - b) for a, b in zip(image.pixel(x, y), ground)) > 55

    def marked(x):
        return any(drawn(x, y) for y in range(top, bottom))
    columns = [x for x in range(title.left, min(image.width, title.left + reach)) if marked(x)]
    starts = [i for i in range(1, len(columns)) if columns[i] - columns[i - 1] >= gap]
    if not starts:
        return None
    button = [x for x in columns[starts[0]:] if x - columns[starts[0]] < 30]
    rows = [y for y in range(top, bottom) if any(drawn(x, y) for x in button)]
    return (button[0] + button[-1]) // 2, (rows[0] + rows[-1]) // 2


@journey("scan")
def journey_scan(ctx):
    scan = scanfixture.write_scan_png(os.path.join(ctx.folder.path("home"), "harbor-scan.png"))
    docx = os.path.join(ctx.folder.path("home"), "Survey.docx")
    with ctx.step("start a record service"):
        service = start_service(ctx)
    with ctx.step("start the PDF flavour and sign in"):
        # The conversion to Word is done by the account's service.
        machine = machines.Machine(ctx, "A", ctx.folder, service)
        window = machine.start("pagewright")
        machines.sign_in(ctx, machine, machine.door.address, USER, PASSWORD, sign_up=True)
    with ctx.step("import the scanned page with text recognition"):
        machine.raise_window()
        shown_before = set(ctx.desktop.windows("pagewright"))
        # The empty library offers it as a button with its words.
        ui.click(ctx, window, locators.IMPORT_RECOGNITION)
        # Without a camera the import goes straight to the files (or first says there is none).
        dialog = ui.new_window(ctx, "pagewright", shown_before, timeout=30)
        ctx.check(dialog, "the import opened nothing")
        if ui.find(ctx, dialog, locators.CHOOSE_FILE, timeout=3):
            ui.click(ctx, dialog, locators.CHOOSE_FILE)
            app.wait_until(lambda: dialog.wid not in ctx.desktop.windows("pagewright"), 15, interval=0.2)
        pick_file(ctx, scan, shown_before)
    with ctx.step("the recognised page opens"):
        ctx.check(ui.find(ctx, window, locators.NOTE_PAGES, timeout=RECOGNITION_TIMEOUT), "the scan did not open")
        ctx.check(ui.find(ctx, window, (("breakwater",), locators.CANVAS), timeout=PAGE_TIMEOUT),
                  "the scanned page is not shown")
        ctx.document("scan-recognised")
    with ctx.step("the library's search finds a word of the scan"):
        ctx.desktop.key(locators.KEY_CLOSE_PDF)
        ctx.check(ui.find(ctx, window, locators.SCAN_TILE_TITLE, timeout=30), "the library shows no scan")
        ctx.desktop.key(locators.KEY_SEARCH)
        ui.settle(ctx, timeout=3, quiet=0.3)
        ctx.desktop.type(scanfixture.SEARCH_WORD)
        ctx.desktop.key("Return")
        ctx.check(ui.find(ctx, window, locators.SEARCH_HIT, timeout=60), "no search hit for a word of the scan")
        ctx.document("scan-search")
        ui.click(ctx, window, locators.SEARCH_CANCEL)
        ui.settle(ctx)
    with ctx.step("convert the note to Word"):
        title = ui.find(ctx, window, locators.SCAN_TILE_TITLE, timeout=30)
        ctx.check(title, "the library shows no scan")
        menu = tile_menu_button(ctx.x.grab(), title)
        ctx.check(menu, "the scan's tile shows no menu button")
        ctx.desktop.click(*menu)
        ui.settle(ctx, timeout=3, quiet=0.3)
        shown_before = set(ctx.desktop.windows("pagewright"))
        ui.click(ctx, window, locators.MENU_CONVERT_TO_WORD)
        # "Allow PDF to Word conversion to be done online?": Allow is its default button.
        question = ui.wait_for_dialog(ctx, "pagewright", shown_before)
        ctx.desktop.key("Return")
        ctx.check(app.wait_until(lambda: question.wid not in ctx.desktop.windows("pagewright"), 15, interval=0.2),
                  "the question stays open")
        ctx.check(app.wait_until(lambda: service_saw(ctx, "/convert", "200"), CONVERSION_TIMEOUT, interval=1),
                  "the service converted nothing")
        # Once the Word document is back the program asks where to keep it.
        pick_file(ctx, docx, shown_before | {question.wid}, timeout=CONVERSION_TIMEOUT)
        ctx.check(app.wait_until(lambda: os.path.exists(docx), 60), f"{docx} was not written")
        ctx.check(zipfile.is_zipfile(docx), "the Word document is no zip archive")
    with ctx.step("LibreOffice opens the Word document"):
        ctx.check(shutil.which("soffice"), "LibreOffice is not installed")
        text = libreoffice_text(ctx, docx)
        for word in ("breakwater", scanfixture.SEARCH_WORD, "Mussels"):
            ctx.check(word in text, f"LibreOffice reads no '{word}' in the Word document: {text[:200]!r}")
        ctx.check(app.wait_until(lambda: service_saw(ctx, "/delete", "200"), 30, interval=1),
                  "the service kept the converted files")
    with ctx.step("quit"):
        machine.raise_window()
        ui.quit_program(ctx, machine.program)
