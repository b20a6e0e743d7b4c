"""The journeys of a user with two machines: the notes flavour signed in on both, syncing through a
record service the journey runs itself on loopback."""

import os

import app
import locators
import machines
import services
import ui
from journeys import (INK_TIMEOUT, PAGE_TIMEOUT, click_into_first_paragraph, draw_strokes, ink_in, journey,
                      wait_for_ink)

USER = "robin"
PASSWORD = "tide-tables-2026"
SYNC_TIMEOUT = 90   # a change reaching the other machine: a push, or the push channel's reconnect (30 s at most)


def start_service(ctx, postgres=None):
    service = services.RecordService(os.path.join(ctx.build_dir, "bin", "inkwarden-recordservice"),
                                     os.path.join(ctx.out_dir, "service"), os.path.join(ctx.out_dir, "service.log"),
                                     postgres=postgres)
    service.start()
    ctx.at_finish(service.stop)
    return service


def user_machines(ctx, service):
    """The user's two computers of the notes flavour: A signs up to the service, B signs in to that account."""
    a = machines.Machine(ctx, "A", ctx.folder, service)
    a.start()
    machines.sign_in(ctx, a, a.door.address, USER, PASSWORD, sign_up=True)
    b = machines.Machine(ctx, "B", ctx.machine("machine-b"), service)
    b.start()
    machines.sign_in(ctx, b, b.door.address, USER, PASSWORD)
    return a, b


def wait_for(ctx, condition, timeout, describe):
    """Waits until condition() holds; fails with describe() (what was seen) otherwise."""
    if not app.wait_until(condition, timeout, interval=1):
        raise AssertionError(describe())


def new_notebook_with_text(ctx, machine, folder, paragraphs):
    """In the notes flavour: a folder, a notebook in it and paragraphs typed into it; the notebook stays open."""
    window = machine.window
    shown_before = set(ctx.desktop.windows("inkwarden"))
    ui.click(ctx, window, locators.NEW_FOLDER)
    ui.wait_for_dialog(ctx, "inkwarden", shown_before)
    ctx.desktop.type(folder)
    ctx.desktop.key("Return")
    ui.settle(ctx)
    ui.click(ctx, window, ((folder,), locators.SIDEBAR))
    ui.settle(ctx)
    ui.click(ctx, window, locators.NEW_NOTE)
    ctx.check(ui.find(ctx, window, locators.NOTE_PAGES, timeout=PAGE_TIMEOUT), "the notebook did not open")
    ui.settle(ctx)
    click_into_first_paragraph(ctx, window)
    for text in paragraphs:
        ctx.desktop.type(text)
        ctx.desktop.key("Return")
    ui.settle(ctx)
    ctx.desktop.key("Escape")


def draw_one_stroke(ctx, machine, fx, fy):
    """A pen stroke on the open notebook at the fractions (fx, fy) of the window."""
    window = machine.window
    ui.choose_tool(ctx, window, locators.KEY_TOOL_PEN, focus=False)
    before = ctx.x.grab()
    boxes = draw_strokes(ctx, window, window.point(fx, fy), 1)
    after = wait_for_ink(ctx, before, boxes)
    ctx.check(ink_in(after, boxes[0]) > ink_in(before, boxes[0]) + 40, f"the stroke on {machine.name} is not drawn")


def open_note_row(ctx, machine, folder):
    """Shows `folder` and opens its one note from the list (its row's second line reads "N Pages")."""
    window = machine.window
    ui.click(ctx, window, ((folder,), locators.SIDEBAR))
    ui.settle(ctx)
    row = ui.find(ctx, window, (("Pages",), (0.2, 0.0, 1.0, 1.0)))
    ctx.check(row, f"no note shown in {folder} on {machine.name}")
    ctx.desktop.double_click(*row.center)
    ctx.check(ui.find(ctx, window, locators.NOTE_PAGES, timeout=PAGE_TIMEOUT), "the notebook did not open")
    ui.settle(ctx)


@journey("machines")
def journey_machines(ctx):
    words = ("harbor", "lighthouse")
    with ctx.step("start a record service"):
        service = start_service(ctx)
    with ctx.step("machine A signs up"):
        a = machines.Machine(ctx, "A", ctx.folder, service)
        a.start()
        machines.sign_in(ctx, a, a.door.address, USER, PASSWORD, sign_up=True)
    with ctx.step("machine B signs in"):
        b = machines.Machine(ctx, "B", ctx.machine("machine-b"), service)
        b.start()
        machines.sign_in(ctx, b, b.door.address, USER, PASSWORD)
    with ctx.step("on A: a folder, a notebook, paragraphs and a stroke"):
        a.raise_window()
        new_notebook_with_text(ctx, a, "Survey", ["Morning notes on the harbor survey.",
                                                  "The lighthouse keeper answered."])
        draw_one_stroke(ctx, a, 0.45, 0.6)
        wait_for(ctx, lambda: machines.ink_count(a) == 1, 60, lambda: f"A stored {machines.ink_count(a)} strokes")
    with ctx.step("B shows them without a restart"):
        def arrived():
            return ("Survey" in machines.folder_names(b) and machines.ink_count(b) == 1
                    and all(machines.paragraph_texts(b, words)[w] == 1 for w in words))
        wait_for(ctx, arrived, SYNC_TIMEOUT,
                 lambda: f"B holds folders {machines.folder_names(b)}, {machines.ink_count(b)} strokes, "
                         f"paragraphs {machines.paragraph_texts(b, words)}")
        stray = machines.paragraph_texts(b, ("xMorning",))["xMorning"]
        ctx.check(not stray, "the first paragraph kept the letter typed to find it")
        b.raise_window()
        open_note_row(ctx, b, "Survey")
        ctx.check(ui.find(ctx, b.window, (("lighthouse",), locators.CANVAS)), "B does not show A's paragraphs")
        ctx.document("sync-second-machine")
    with ctx.step("B goes offline and draws on the notebook"):
        b.door.close()
        draw_one_stroke(ctx, b, 0.45, 0.75)
        wait_for(ctx, lambda: machines.ink_count(b) == 2, 60, lambda: f"B stored {machines.ink_count(b)} strokes")
    with ctx.step("A draws on it too"):
        a.raise_window()
        draw_one_stroke(ctx, a, 0.45, 0.85)
        wait_for(ctx, lambda: machines.ink_count(a) == 2, 60, lambda: f"A stored {machines.ink_count(a)} strokes")
    with ctx.step("B comes back: both hold both strokes, once each"):
        b.door.open()

        def converged():
            return machines.ink_count(a) == 3 and machines.ink_count(b) == 3
        wait_for(ctx, converged, SYNC_TIMEOUT,
                 lambda: f"A holds {machines.ink_count(a)} strokes, B {machines.ink_count(b)}")
        for machine in (a, b):
            texts = machines.paragraph_texts(machine, words)
            ctx.check(all(texts[w] == 1 for w in words), f"{machine.name}'s paragraphs: {texts}")
            ctx.check(len(machines.notes_of(machine)) == 1, f"{machine.name} holds {len(machines.notes_of(machine))} notes")
    with ctx.step("A deletes the note"):
        a.raise_window()
        ui.click(ctx, a.window, (("Close",), locators.TOP_BAR))
        ui.settle(ctx)
        delete_note_row(ctx, a, "Survey")
        ui.click(ctx, a.window, locators.SIDEBAR_TRASH)
        ui.settle(ctx)
        delete_note_row(ctx, a, "Trash", row_word="Deleted")
        wait_for(ctx, lambda: not machines.notes_of(a), 30, lambda: f"A still holds {list(machines.notes_of(a))}")
        wait_for(ctx, lambda: not machines.notes_of(b), SYNC_TIMEOUT,
                 lambda: f"B still holds {list(machines.notes_of(b))}")
    with ctx.step("B starts again: the note stays gone"):
        b.quit()
        b.start()
        # A full sync at the start: give it the time of a round with the service before looking.
        ui.settle(ctx, timeout=15, quiet=5)
        ctx.check(not machines.notes_of(b), f"the note came back on B: {list(machines.notes_of(b))}")
        ctx.check(not machines.notes_of(a), f"the note came back on A: {list(machines.notes_of(a))}")
    with ctx.step("quit both"):
        b.quit()
        a.quit()


def delete_note_row(ctx, machine, place, row_word="Pages"):
    """Deletes the one note of the list shown through its context menu, and answers the question (OK to
    move it to the Trash, OK again to delete it there). The row is found by a word of its second line:
    "N Pages" in a folder, "Deleted at DATE" in the Trash."""
    window = machine.window
    row = ui.find(ctx, window, ((row_word,), (0.2, 0.0, 1.0, 1.0)))
    ctx.check(row, f"no note row in {place} on {machine.name}")
    ctx.desktop.click(*row.center, button=3)
    ui.settle(ctx, timeout=3, quiet=0.3)
    shown_before = set(ctx.desktop.windows("inkwarden"))
    ui.click(ctx, window, locators.ROW_DELETE)
    question = ui.wait_for_dialog(ctx, "inkwarden", shown_before)
    # The question holds the keyboard and OK is its default button: Return answers it (tesseract misreads
    # the word on a focused button, and the question's title and text read "Delete" as well).
    ctx.desktop.key("Return")
    if not app.wait_until(lambda: question.wid not in ctx.desktop.windows("inkwarden"), 15, interval=0.2):
        raise AssertionError(f"the question to delete the note in {place} stays open")
    ui.settle(ctx)
