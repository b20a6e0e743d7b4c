"""The journey of a recording: a note's edits recorded, then replayed and sought through, which shows
them again without changing what is stored."""

import hashlib
import re
import os

import app
import checks
import fixtures
import locators
import ui
from journeys import INK_TIMEOUT, draw_strokes, ink_in, journey, start_at_page_one, wait_for_ink


def is_red(rgb):
    r, g, b = rgb
    return r > 170 and g < 110 and b < 110


def stored_state(folder):
    """A digest of what the note holds (annotations and history, every column) and the counts."""
    with checks.cloud_store(folder) as store:
        digest = hashlib.sha256()
        counts = {}
        for entity in ("Annotation", "AnnotationGroup", "History", "HistoryGroup", "Recording"):
            table = checks.table(store, entity)
            rows = store.rows(f'SELECT * FROM "{table}" ORDER BY "Z_PK"')
            counts[entity] = len(rows)
            digest.update(repr(rows).encode())
        return digest.hexdigest(), counts


@journey("recording")
def journey_recording(ctx):
    pdf = fixtures.write_text_pdf(os.path.join(ctx.folder.path("home"), "Lecture.pdf"), 2)
    with ctx.step("start with a PDF"):
        program, window, heading = start_at_page_one(ctx, pdf)
    with ctx.step("open the recording bar and record"):
        pages = ui.find(ctx, window, locators.NOTE_PAGES)
        ctx.check(pages, "no Pages button in the toolbar")
        before = ctx.x.grab()
        ctx.desktop.click(pages.center[0] + locators.MIC_RIGHT_OF_PAGES, pages.center[1])
        ui.settle_after(ctx, before)
        ui.click(ctx, window, locators.RECORD_START)
        # While it records, the bar closes and the microphone shows red.
        mic = (pages.center[0] + locators.MIC_RIGHT_OF_PAGES, pages.center[1])
        box = (mic[0] - 10, mic[1] - 10, mic[0] + 10, mic[1] + 10)
        red = ui.wait_for_screen(ctx, lambda image: image.crop_count(*box, is_red) > 10, 15)
        ctx.check(red.crop_count(*box, is_red) > 10, "the microphone does not show that it records")
    with ctx.step("three strokes and a text box"):
        ui.choose_tool(ctx, window, locators.KEY_TOOL_PEN)
        heading = ui.page_headings(ctx, window).get(1) or heading
        anchor = (heading.left + 260, heading.top + 90)
        blank = ctx.x.grab()
        boxes = draw_strokes(ctx, window, anchor, 3, gap=60)
        wait_for_ink(ctx, blank, boxes)
        ui.choose_tool(ctx, window, locators.KEY_TOOL_TEXT, focus=False)
        before = ctx.x.grab()
        ctx.desktop.double_click(heading.left + 660, anchor[1] + 260)
        ui.settle_after(ctx, before, timeout=INK_TIMEOUT)
        ctx.desktop.type("Recorded note.")
        ui.settle(ctx)
        ctx.desktop.key("Escape")
        ui.settle(ctx)
    with ctx.step("stop: the recording is stored"):
        # The red microphone stops the recording.
        ctx.desktop.click(*mic)

        def stored():
            state = stored_state(ctx.folder)
            return state if state[1]["Recording"] == 1 else None
        state = app.wait_until(stored, 60, interval=0.5)
        ctx.check(state, "no recording stored")
        digest, counts = state
        with checks.cloud_store(ctx.folder) as store:
            kinds = checks.annotations_on_page(store, "Lecture", 1)
        ctx.check(checks.strokes(kinds) == 3 and kinds.get("/FreeText", 0) == 1, f"page 1 holds {kinds}")
        recorded = ctx.x.grab()
    with ctx.step("replay from the start and seek"):
        before = ctx.x.grab()
        ctx.desktop.click(*mic)
        ui.settle_after(ctx, before)
        # The timeline runs from the play button's right to the time.
        record = ui.find(ctx, window, locators.RECORD_START)
        time_label = next((w for w in ui.words(ctx, window, locators.RECORD_BAR)
                           if re.fullmatch(r"\d\d:\d\d", w.text)), None)
        ctx.check(time_label and record, "the replay bar does not show its time and Record")
        y = time_label.center[1]
        # Play (the triangle right of Record) shows the replay; the timeline then seeks.
        before = ctx.x.grab()
        ctx.desktop.click(record.left + locators.PLAY_RIGHT_OF_RECORD, y)
        ui.settle_after(ctx, before)

        # The replay plays to its end (both times alike) before its handle is dragged back: a drag while
        # it still plays is overtaken by the playing.
        def at_end():
            times = [w.text for w in ui.words(ctx, window, locators.RECORD_BAR) if re.fullmatch(r"\d\d:\d\d", w.text)]
            return len(times) >= 2 and times[-1] == times[-2]
        app.wait_until(at_end, 30, interval=0.5)
        # The time now reads "00:09 / 00:09" and the timeline is shorter: find its ends again, the
        # track's first and last coloured pixels on the bar's row.
        bar = ctx.x.grab()
        background = bar.pixel(record.left + locators.PLAY_RIGHT_OF_RECORD + 40, y)
        time_label = next((w for w in ui.words(ctx, window, locators.RECORD_BAR)
                           if re.fullmatch(r"\d\d:\d\d", w.text)), time_label)
        track = [x for x in range(record.left + locators.PLAY_RIGHT_OF_RECORD + 40, time_label.left - 4)
                 if sum(abs(a - b) for a, b in zip(bar.pixel(x, y), background)) > 60]
        ctx.check(len(track) > 100, "no timeline found on the replay bar")
        start_x, end_x = track[0], track[-1]
        # Seeking is dragging the handle (a click on the track steps a page): from the end, where the
        # replay stopped, to the start.
        handle = end_x - 6
        ctx.desktop.drag([(handle, y), ((handle + start_x) // 2, y), (start_x, y)], step_delay=0.02)
        # At the start of the recording nothing of it shows yet.
        shown = ui.wait_for_screen(ctx, lambda image: all(ink_in(image, b) < ink_in(blank, b) + 20 for b in boxes),
                                   INK_TIMEOUT)
        ctx.check(all(ink_in(shown, b) < ink_in(blank, b) + 20 for b in boxes),
                  "the replay's start still shows the strokes")
        ctx.document("recording-replay")
        ctx.desktop.drag([(start_x + 4, y), ((start_x + end_x) // 2, y), (end_x + 10, y)], step_delay=0.02)
        shown = ui.wait_for_screen(ctx, lambda image: all(ink_in(image, b) > ink_in(blank, b) + 40 for b in boxes),
                                   INK_TIMEOUT)
        ctx.check(all(ink_in(shown, b) > ink_in(blank, b) + 40 for b in boxes),
                  "the replay's end does not show the three strokes")
        del before, recorded
    with ctx.step("quit: the replay changed nothing stored"):
        ui.quit_program(ctx, program)
        now, now_counts = stored_state(ctx.folder)
        ctx.check(now == digest, f"the stores changed during the replay: {counts} became {now_counts}")
