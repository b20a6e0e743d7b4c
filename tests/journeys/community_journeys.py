"""The community: a note published with its tags from one account, liked, got into the library, opened and
commented on from another, and the publisher's notifications of the like and the comment."""

import app
import locators
import ui
import xsession
from journeys import PAGE_TIMEOUT, journey
from sharing_journeys import click_lowest, open_row_menu, owner_and_colleague, service_saw, shared_counts
from sync_journeys import new_notebook_with_text, start_service

COMMENT = "Useful soundings, thank you"  # locators.COMMENT_TYPED reads its "thank"
DESCRIPTION = "Tide tables for the harbor #tides"


def open_community(ctx, machine):
    """Window › Community on a machine: the community's window, raised, with its words read in it."""
    machine.raise_window()
    ctx.desktop.key(locators.KEY_WINDOW_MENU)
    ui.settle(ctx, timeout=3, quiet=0.3)
    shown_before = set(ctx.desktop.windows("inkwarden"))
    ui.click(ctx, machine.window, locators.MENU_COMMUNITY)
    # The window titled "Community — Inkwarden" (the menu's popup, going, is one of the program's too).
    fresh = app.wait_until(lambda: [w for w in ctx.desktop.windows("inkwarden") if w not in shown_before
                                    and "Community" in ctx.desktop.xdotool("getwindowname", w, check=False)], 30)
    ctx.check(fresh, f"Window › Community opened nothing on {machine.name}")
    # Put over the whole screen and read there: where the window manager puts its windows is not reported
    # back exactly.
    ctx.desktop.place_window(fresh[-1], *ui.WINDOW_GEOMETRY)
    return raise_pane(ctx, ui.Window(fresh[-1], 0, 0, xsession.SCREEN_WIDTH, xsession.SCREEN_HEIGHT))


def raise_pane(ctx, pane):
    ctx.desktop.xdotool("windowactivate", "--sync", pane.wid, check=False)
    ui.settle(ctx, timeout=5, quiet=0.4)
    return pane


def join_community(ctx, machine, pane):
    """The header's Sign In, Continue with the account the machine syncs with, and the first sign-in's
    profile with the user name it offers: Join. Signed in once the header offers My Profile."""
    ui.click(ctx, pane, locators.PANE_SIGN_IN, timeout=30)
    ui.settle(ctx)
    ui.click(ctx, pane, locators.SIGN_IN_CONTINUE, timeout=30)
    ui.click(ctx, pane, locators.SIGN_IN_JOIN, timeout=30)
    ctx.check(ui.find(ctx, pane, locators.PANE_OWN_PROFILE, timeout=60),
              f"{machine.name} is not signed in to the community (no My Profile)")


def like_button_words(ctx, pane, comments):
    """The words on the row's like button ("♡ 0", "♥ 1"), left of its comments button ("0 comments") on the
    same line."""
    row = sorted((w for w in ui.words(ctx, pane, locators.FEED)
                  if abs(w.center[1] - comments.center[1]) < comments.height and w.left < comments.left),
                 key=lambda w: w.left)
    # The comments button's own count stands a space before its word; the like button lies further left.
    edge = comments.left
    while row and edge - (row[-1].left + row[-1].width) < comments.height:
        edge = row.pop().left
    return row


def like_button_text(ctx, pane, comments):
    return " ".join(w.text for w in like_button_words(ctx, pane, comments))


@journey("community")
def journey_community(ctx):
    with ctx.step("start a record service"):
        service = start_service(ctx)
    with ctx.step("A signs up, C signs up on a computer of their own"):
        a, c = owner_and_colleague(ctx, service)
    with ctx.step("on A: a notebook"):
        a.raise_window()
        new_notebook_with_text(ctx, a, "Tides", ["Spring tides at the harbor mouth.",
                                                 "Neap tides a week later."])
        ui.click(ctx, a.window, (("Close",), locators.TOP_BAR))
        ui.settle(ctx)
    with ctx.step("A signs in to the community from its window"):
        a_pane = open_community(ctx, a)
        join_community(ctx, a, a_pane)
    with ctx.step("A publishes the notebook with a tag"):
        a.raise_window()
        open_row_menu(ctx, a)
        ui.click(ctx, a.window, locators.ROW_UPLOAD)
        a_pane = raise_pane(ctx, a_pane)
        heading = ui.find(ctx, a_pane, locators.UPLOAD_PUBLISH, timeout=30)
        ctx.check(heading, "no upload screen shown")
        # The description's box is found by its placeholder, read as faint text.
        field = ui.find(ctx, a_pane, locators.UPLOAD_DESCRIPTION, timeout=20, faint=True)
        ctx.check(field, "the upload screen shows no description field")
        ctx.desktop.click(*field.center)
        ctx.desktop.type(DESCRIPTION)
        ui.settle(ctx)
        # The panel's heading reads "Publish to Community": its button is the lowest "Publish".
        click_lowest(ctx, a_pane, locators.UPLOAD_PUBLISH)
        ctx.check(app.wait_until(lambda: service_saw(ctx, "/community/note/publish", "200"), 60, interval=1),
                  "the service stored no published note")
        # Once published the panel closes and the note heads the latest notes.
        ctx.check(ui.find(ctx, a_pane, locators.FEED_COMMENTS, timeout=60), "A's feed does not show the note published")
    with ctx.step("C signs in to the community and finds the note"):
        c_pane = open_community(ctx, c)
        join_community(ctx, c, c_pane)
        ctx.check(ui.find(ctx, c_pane, locators.FEED_GET, timeout=60), "C's community shows no note")
        ctx.check(ui.find(ctx, c_pane, (("#tides",), locators.FEED), timeout=5), "the row shows no tag")
    with ctx.step("C likes it"):
        comments = ui.find(ctx, c_pane, locators.FEED_COMMENTS, timeout=10)
        label = like_button_words(ctx, c_pane, comments)
        ctx.check(label, "the row shows no like button left of its Comments")
        before = " ".join(w.text for w in label)
        ctx.desktop.click(*label[-1].center)
        # The service counts the like; the button then reads "♥ 1" on a pressed face, which tesseract reads
        # as anything but a heart and a one ("vi"): that its words changed is what is checked on the screen.
        ctx.check(app.wait_until(lambda: service_saw(ctx, "/community/like", "200"), 30, interval=0.5),
                  "the service counted no like")
        shown = app.wait_until(lambda: (lambda now: now if now != before else None)(like_button_text(ctx, c_pane, comments)),
                               30, interval=0.5)
        ctx.check(shown, f"the like is not shown (the button read '{before}', now '{shown}')")
    with ctx.step("C gets it into the library and opens it"):
        ui.click(ctx, c_pane, locators.FEED_GET, timeout=10)
        # A note got from the community is kept with the notes others share (the shared store).
        ctx.check(app.wait_until(lambda: shared_counts(c)[0] == 1, 60, interval=1),
                  f"C's library holds {shared_counts(c)[0]} notes got from others")
        ui.click(ctx, c_pane, locators.FEED_OPEN, timeout=30)
        # The note opens in the main window, which stays behind the community's.
        c.raise_window()
        ctx.check(ui.find(ctx, c.window, locators.NOTE_PAGES, timeout=PAGE_TIMEOUT), "the note got did not open on C")
        ctx.check(ui.find(ctx, c.window, (("Spring",), locators.CANVAS), timeout=30), "the note opened shows not its text")
    with ctx.step("C comments on it"):
        c_pane = raise_pane(ctx, c_pane)
        ui.click(ctx, c_pane, locators.FEED_COMMENTS)
        # The field is found by its placeholder, read as faint text; Send is disabled (faint too) until the
        # field holds words, and then reads like any button.
        field = ui.find(ctx, c_pane, locators.COMMENT_FIELD, timeout=30, faint=True)
        ctx.check(field, "the comments panel shows no field")
        ctx.desktop.click(*field.center)
        ctx.desktop.type(COMMENT)
        ctx.check(ui.find(ctx, c_pane, locators.COMMENT_TYPED, timeout=20), "the comment typed does not show in its field")
        ui.click(ctx, c_pane, locators.COMMENT_SEND, timeout=20)
        ctx.check(app.wait_until(lambda: service_saw(ctx, "/community/comment", "200"), 30, interval=0.5),
                  "the service stored no comment")
        # Once the service took it the field is empty again, its placeholder back, and the comment is listed.
        ctx.check(ui.find(ctx, c_pane, locators.COMMENT_FIELD, timeout=30, faint=True), "the field still holds the comment")
        ctx.check(ui.find(ctx, c_pane, locators.COMMENT_TYPED, timeout=30), "C's comment is not shown")
    with ctx.step("A's notifications show the like and the comment"):
        a_pane = raise_pane(ctx, a_pane)
        ui.click(ctx, a_pane, locators.NOTIFICATIONS, timeout=10)
        ctx.check(ui.find(ctx, a_pane, locators.NOTIFIED_COMMENT, timeout=30), "no comment notified")
        ctx.check(ui.find(ctx, a_pane, locators.NOTIFIED_LIKE, timeout=5), "no like notified")
    with ctx.step("quit both"):
        c.quit()
        a.quit()
