"""A colleague: the owner of a note shares it with a second account, the colleague joins with the
invitation they were sent, changes the note, and the owner stops sharing."""

import os

import app
import checks
import locators
import machines
import ui
from journeys import PAGE_TIMEOUT, grid_thumbnails, ink_in, journey, wait_for_ink
from stores import Store
from sync_journeys import PASSWORD, SYNC_TIMEOUT, USER, new_notebook_with_text, start_service, wait_for

COLLEAGUE = "casey"
COLLEAGUE_PASSWORD = "channel-markers-77"
FOLDER = "Soundings"


def shared_store(machine):
    path = machine.folder.store("shared.sqlite")
    if not path:
        raise FileNotFoundError(f"{machine.name} keeps no shared store")
    return Store(path)


def shared_counts(machine):
    """(notes, pages, ink strokes) in a machine's shared store; zeros while it keeps none."""
    try:
        with shared_store(machine) as store:
            notes = store.rows(f'SELECT COUNT(*) FROM "{checks.table(store, "Note")}" WHERE "deletedDate" IS NULL')[0][0]
            pages = store.rows(f'SELECT COUNT(*) FROM "{checks.table(store, "PDFSlice")}"')[0][0]
            ink = store.rows(f'SELECT COUNT(*) FROM "{checks.table(store, "Annotation")}" WHERE "type" LIKE \'%Ink\'')[0][0]
    except FileNotFoundError:
        return 0, 0, 0
    return notes, pages, ink


def service_saw(ctx, path_part, status=""):
    """Whether the record service's request log has a request naming path_part (answered with `status`
    when one is given)."""
    try:
        with open(os.path.join(ctx.out_dir, "requests.log")) as log:
            return any(path_part in line and f" {status}" in line for line in log)
    except FileNotFoundError:
        return False


def open_row_menu(ctx, machine, row_word="Pages"):
    """Right-clicks the one note of the list shown (its row's second line reads "N Pages")."""
    row = ui.find(ctx, machine.window, ((row_word,), (0.2, 0.0, 1.0, 1.0)))
    ctx.check(row, f"no note row on {machine.name}")
    ctx.desktop.click(*row.center, button=3)
    ui.settle(ctx, timeout=3, quiet=0.3)
    return row


def click_lowest(ctx, window, locator, timeout=30):
    """Clicks the lowest of the words a locator finds (a button below a text reading the same word)."""
    texts, region = locator
    word = app.wait_until(lambda: max((w for w in ui.words(ctx, window, region) if w.text in texts),
                                      key=lambda w: w.top, default=None), timeout, interval=0.5)
    if not word:
        raise LookupError(f"no '{texts[0]}' on the screen")
    ctx.desktop.click(*word.center)


def answer_with_return(ctx, question, what):
    """Answers a question with its default button, given the keyboard first (it may have shown while
    another window was being raised)."""
    ctx.desktop.xdotool("windowactivate", "--sync", question.wid, check=False)
    ctx.desktop.key("Return")
    if not app.wait_until(lambda: question.wid not in ctx.desktop.windows("inkwarden"), 15, interval=0.2):
        raise AssertionError(f"{what} stays open")


def owner_and_colleague(ctx, service):
    """A on this machine and C on a computer of their own, each signed up to the service."""
    a = machines.Machine(ctx, "A", ctx.folder, service)
    a.start()
    machines.sign_in(ctx, a, a.door.address, USER, PASSWORD, sign_up=True)
    c = machines.Machine(ctx, "C", ctx.machine("machine-c"), service)
    c.start()
    machines.sign_in(ctx, c, c.door.address, COLLEAGUE, COLLEAGUE_PASSWORD, sign_up=True)
    return a, c


@journey("colleague")
def journey_colleague(ctx):
    with ctx.step("start a record service"):
        service = start_service(ctx)
    with ctx.step("A signs up, colleague C signs up on a computer of their own"):
        a, c = owner_and_colleague(ctx, service)
    with ctx.step("on A: a notebook with paragraphs"):
        a.raise_window()
        new_notebook_with_text(ctx, a, FOLDER, ["Depths along the north channel.",
                                                "The pilot boat reported a shoal."])
        ui.click(ctx, a.window, (("Close",), locators.TOP_BAR))
        ui.settle(ctx)
    with ctx.step("A shares the note with C, who may edit"):
        open_row_menu(ctx, a)
        shown_before = set(ctx.desktop.windows("inkwarden"))
        ui.click(ctx, a.window, locators.ROW_ADD_PEOPLE)
        sheet = ui.wait_for_dialog(ctx, "inkwarden", shown_before)
        # The sheet may still be placed and laid out: its words are read over the main window, which it
        # lies on, and the name is typed again until the field shows it.
        for _ in range(3):
            # The status above may say "user name" too: the field is the lowest "User".
            click_lowest(ctx, a.window, locators.SHARE_USER_NAME)
            ctx.desktop.key("ctrl+a")
            ctx.desktop.type(COLLEAGUE)
            if ui.find(ctx, a.window, ((COLLEAGUE,), locators.WHOLE), timeout=10):
                break
        else:
            raise AssertionError("the sheet's user name field does not take the name")
        # The permission's list follows the name: its second entry lets the colleague edit.
        ctx.desktop.key("Tab")
        ctx.desktop.key("Down")
        click_lowest(ctx, a.window, locators.SHARE_INVITE)  # the status above may begin "Invite people …"
        # The sheet grows and moves as its status and list fill: its words are read over the main window,
        # which it lies on.
        ctx.check(ui.find(ctx, a.window, locators.SHARE_INVITED, timeout=60), "the sheet does not list C as invited")
        ctx.check(ui.find(ctx, a.window, locators.SHARE_CAN_EDIT, timeout=5), "C is not invited to edit")
        ctx.document("sharing-sheet")
        # The status above says "Copy it and send it to them": the button is the lowest "Copy".
        click_lowest(ctx, a.window, locators.SHARE_COPY)
        ctx.check(ui.find(ctx, a.window, locators.SHARE_COPIED, timeout=10), "the invitation was not copied")
        ui.click(ctx, a.window, locators.SHARE_DONE)
        app.wait_until(lambda: sheet.wid not in ctx.desktop.windows("inkwarden"), 15, interval=0.2)
    with ctx.step("C accepts the invitation"):
        c.raise_window()
        ctx.desktop.key(locators.KEY_FILE_MENU)
        ui.settle(ctx, timeout=3, quiet=0.3)
        shown_before = set(ctx.desktop.windows("inkwarden"))
        ui.click(ctx, c.window, locators.MENU_ACCEPT_INVITATION)
        field = ui.wait_for_dialog(ctx, "inkwarden", shown_before)
        ctx.desktop.key("ctrl+v")
        shown_before = set(ctx.desktop.windows("inkwarden"))
        answer_with_return(ctx, field, "the invitation's field")
        told = ui.new_window(ctx, "inkwarden", shown_before, timeout=60)
        # The message is read over the main window, on which the window manager centres it.
        ctx.check(told and ui.find(ctx, c.window, locators.SHARE_JOINED_TOLD, timeout=10),
                  "C is not told the note is in the library now")
        answer_with_return(ctx, told, "the message of the joined share")
        wait_for(ctx, lambda: shared_counts(c)[0] == 1, SYNC_TIMEOUT, lambda: f"C's shared store: {shared_counts(c)}")
    with ctx.step("C adds a highlight and a page"):
        # C's library shows All Notes, the joined note among them.
        row = ui.find(ctx, c.window, (("Pages",), (0.2, 0.0, 1.0, 1.0)))
        ctx.check(row, "C's library does not show the shared note")
        ctx.desktop.double_click(*row.center)
        ctx.check(ui.find(ctx, c.window, locators.NOTE_PAGES, timeout=PAGE_TIMEOUT), "the notebook did not open on C")
        ui.settle(ctx)
        _notes, _pages, ink = shared_counts(c)
        # The opened notebook has the keyboard: the tool key acts at once.
        ui.choose_tool(ctx, c.window, locators.KEY_TOOL_HIGHLIGHTER, focus=False)
        x, y = c.window.point(0.45, 0.5)
        box = (x - 10, y - 15, x + 190, y + 15)
        before = ctx.x.grab()
        ctx.desktop.drag([(x + dx, y) for dx in range(0, 181, 20)])
        after = wait_for_ink(ctx, before, [box])
        ctx.check(ink_in(after, box) > ink_in(before, box) + 40, "C's highlight is not drawn")
        wait_for(ctx, lambda: shared_counts(c)[2] == ink + 1, 60,
                 lambda: f"C's shared store: {shared_counts(c)}, before {ink} strokes")
        # The stroke is sent at once; a refusal of any of it shows as "Some changes could not be synced".
        app.wait_until(lambda: service_saw(ctx, "/shared/records/modify"), 30, interval=0.5)
        refused = ui.find(ctx, c.window, locators.SYNC_REFUSED, timeout=5)
        ctx.check(not refused, "the service refused C's change of the shared note: "
                               "\"the root of a share stays where its owner put it\"")
        shown_before = set(ctx.desktop.windows("inkwarden"))
        ui.click(ctx, c.window, locators.NOTE_PAGES)
        grid = ui.new_window(ctx, "inkwarden", shown_before)
        ctx.check(grid, "the page grid did not open on C")
        ui.settle(ctx)
        grid = ui.window_of(ctx, grid.wid)
        ui.click(ctx, grid, locators.GRID_ADD)
        menu = ui.new_window(ctx, "inkwarden", shown_before | {grid.wid}, timeout=15) or grid
        ui.click(ctx, menu, locators.MENU_BLANK_PAGE)
        grid_thumbnails(ctx, grid, 2)
        ctx.desktop.key(locators.KEY_CLOSE_GRID)
        ui.settle(ctx)
    with ctx.step("A sees them"):
        wait_for(ctx, lambda: shared_counts(a)[2] == ink + 1, SYNC_TIMEOUT,
                 lambda: f"A's shared store: {shared_counts(a)}, C's {shared_counts(c)}")
    with ctx.step("A stops sharing"):
        a.raise_window()
        open_row_menu(ctx, a)
        shown_before_end = set(ctx.desktop.windows("inkwarden"))
        # The row's command stops the share at once, without a question: the service ends C's access.
        ui.click(ctx, a.window, locators.ROW_STOP_SHARING)
        ctx.check(app.wait_until(lambda: service_saw(ctx, "/shares/stop", "200"), 30, interval=0.5),
                  "the service was not asked to stop the share")
    told = ctx.feature_step("C is told the share ended")
    with told:
        c.raise_window()
        wait_for(ctx, lambda: shared_counts(c)[0] == 0, SYNC_TIMEOUT,
                 lambda: f"C still holds the shared note: {shared_counts(c)}")
        ended = ui.new_window(ctx, "inkwarden", shown_before_end, timeout=30, program=c.program)
        # The message is read over the main window, on which the window manager centres it.
        ctx.check(ended and ui.find(ctx, c.window, locators.SHARE_ENDED_TOLD, timeout=10), "C is not told the share ended")
        answer_with_return(ctx, ended, "the message of the ended share")
    with ctx.step("quit both"):
        c.quit()
        a.quit()
    told.report()
