"""The community: a note published from one account, found, liked, commented on and downloaded from
another, and the publisher's notifications."""

import app
import locators
import machines
import ui
from journeys import journey
from sharing_journeys import COLLEAGUE, COLLEAGUE_PASSWORD, click_lowest, open_row_menu, service_saw
from sync_journeys import PASSWORD, USER, new_notebook_with_text, start_service

COMMENT = "Useful soundings, thank you"


@journey("community", by_name_only=True)
def journey_community(ctx):
    with ctx.step("start a record service"):
        service = start_service(ctx)
    with ctx.step("A signs up, C signs up on a computer of their own"):
        a = machines.Machine(ctx, "A", ctx.folder, service)
        a.start()
        machines.sign_in(ctx, a, a.door.address, USER, PASSWORD, sign_up=True)
        c = machines.Machine(ctx, "C", ctx.machine("machine-c"), service)
        c.start()
        machines.sign_in(ctx, c, c.door.address, COLLEAGUE, COLLEAGUE_PASSWORD, sign_up=True)
    with ctx.step("on A: a notebook, published to the community"):
        a.raise_window()
        new_notebook_with_text(ctx, a, "Tides", ["Spring tides at the harbor mouth.",
                                                 "Neap tides a week later."])
        ui.click(ctx, a.window, (("Close",), locators.TOP_BAR))
        ui.settle(ctx)
        open_row_menu(ctx, a)
        shown_before = set(ctx.desktop.windows("inkwarden"))
        ui.click(ctx, a.window, locators.ROW_UPLOAD)
        pane = ui.new_window(ctx, "inkwarden", shown_before, timeout=30)
        ctx.check(pane, "Upload opened no community window")
        ctx.desktop.xdotool("windowactivate", "--sync", pane.wid, check=False)
        ui.settle(ctx)
        # The community window opens over the main window: its words are read over the main window. The
        # screen's heading reads "Publish to Community": its button is the lowest "Publish".
        heading = ui.find(ctx, a.window, locators.UPLOAD_PUBLISH)
        ctx.check(heading, "no upload screen shown")
        field = ui.find(ctx, a.window, locators.UPLOAD_DESCRIPTION, timeout=5)
        # The description's box lies below the note's title, under the heading.
        ctx.desktop.click(*(field.center if field else (heading.left + 100, heading.top + 150)))
        ctx.desktop.type("Tide tables for the harbor #tides")
        click_lowest(ctx, a.window, locators.UPLOAD_PUBLISH)
        published = app.wait_until(lambda: service_saw(ctx, "/public/records/modify", "200")
                                   or ui.find(ctx, a.window, locators.UPLOAD_NEEDS_PROFILE, timeout=0), 60, interval=1)
        ctx.check(published is True, "the upload asks for a community profile first (My Profile), which the "
                                     "community window does not offer to make" if published else
                                     "the service stored no published note")
    with ctx.step("C finds the note in the community"):
        c.raise_window()
        ctx.desktop.key(locators.KEY_WINDOW_MENU)
        ui.settle(ctx, timeout=3, quiet=0.3)
        shown_before = set(ctx.desktop.windows("inkwarden"))
        ui.click(ctx, c.window, locators.MENU_COMMUNITY)
        community = ui.new_window(ctx, "inkwarden", shown_before, timeout=30)
        ctx.check(community, "Window › Community opened nothing on C")
        ui.settle(ctx)
        # Its words are read over C's main window, which it lies on.
        community = c.window
        ctx.check(ui.find(ctx, community, locators.FEED_COMMENTS, timeout=60), "C's community shows no note")
    with ctx.step("C comments on it"):
        ui.click(ctx, community, locators.FEED_COMMENTS)
        ui.settle(ctx)
        ui.click(ctx, community, locators.COMMENT_FIELD)
        ctx.desktop.type(COMMENT)
        ui.click(ctx, community, locators.COMMENT_SEND)
        ctx.check(ui.find(ctx, community, (("thank",), locators.WHOLE), timeout=30), "C's comment is not shown")
    liked = ctx.feature_step("C likes it")
    with liked:
        ui.click(ctx, community, locators.FEED_LIKE, timeout=10)
        ctx.check(ui.find(ctx, community, (("1",), locators.WHOLE), timeout=20), "the like is not counted")
    downloaded = ctx.feature_step("C downloads it")
    with downloaded:
        ui.click(ctx, community, locators.FEED_DOWNLOAD, timeout=10)
        ctx.check(app.wait_until(lambda: len(machines.notes_of(c)) == 1, 60, interval=1),
                  f"C's library holds {len(machines.notes_of(c))} notes")
    told = ctx.feature_step("A's notifications show the like and the comment")
    with told:
        a.raise_window()
        ui.click(ctx, a.window, locators.NOTIFICATIONS, timeout=10)
        ctx.check(ui.find(ctx, a.window, (("commented",), locators.WHOLE), timeout=30), "no comment notified")
        ctx.check(ui.find(ctx, a.window, (("liked",), locators.WHOLE), timeout=5), "no like notified")
    with ctx.step("quit both"):
        c.quit()
        a.quit()
    for step in (liked, downloaded, told):
        step.report()
