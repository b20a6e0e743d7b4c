"""sync_round_trip on the journeys' two programs: the notes flavour signed in on two machines (data folders and
keyrings of their own) to a record service on loopback, as the `machines` journey runs them; a pen stroke
drawn on A with the mouse, timed from the moment it is in A's store until it is in B's, which B learns by
push. A's program waits for a quiet time before it uploads what was saved (three ticks of a second after
the last save), so the time from the service taking A's upload until B holds the stroke is given too."""

import datetime
import os
import statistics
import time

import harness
import locators
import machines
import ui
from journeys import draw_strokes, wait_for_ink
from sync_journeys import new_notebook_with_text, start_service, user_machines


def _poll(condition, timeout, interval=0.005):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return time.monotonic()
        time.sleep(interval)
    raise TimeoutError("the stroke did not arrive")


def _upload_times(requests_log):
    """The wall-clock times (seconds since the epoch) of the service's answered record uploads."""
    times = []
    with open(requests_log) as log:
        for line in log:
            fields = line.split()
            if len(fields) >= 4 and fields[2].endswith("/private/records/modify") and fields[3] == "200":
                stamp = datetime.datetime.strptime(fields[0], "%Y-%m-%dT%H:%M:%S.%fZ")
                times.append(stamp.replace(tzinfo=datetime.timezone.utc).timestamp())
    return times


def p95(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(0.95 * (len(ordered) - 1))))]


def measure(build_dir, out, x, strokes=20):
    """Prints sync_round_trip (A's store to B's, p95) and the same from the service's taking A's upload."""
    ctx = harness.Context("roundtrip", os.path.join(out, "roundtrip"), build_dir, x)
    try:
        service = start_service(ctx)
        a, b = user_machines(ctx, service)
        a.raise_window()
        new_notebook_with_text(ctx, a, "Bench", ["Round trips of one stroke"])
        _poll(lambda: machines.notes_of(b), 120, interval=0.5)
        ui.choose_tool(ctx, a.window, locators.KEY_TOOL_PEN, focus=False)
        saved_to_b, upload_to_b = [], []
        requests_log = os.path.join(ctx.out_dir, "requests.log")
        for k in range(strokes + 1):
            on_a, on_b = machines.ink_count(a), machines.ink_count(b)
            uploads = len(_upload_times(requests_log))
            before = ctx.x.grab()
            anchor = a.window.point(0.25 + (k % 4) * 0.12, 0.4 + (k // 4) * 0.08)
            wait_for_ink(ctx, before, draw_strokes(ctx, a.window, anchor, 1, width=80))
            saved = _poll(lambda: machines.ink_count(a) > on_a, 60)
            arrived = _poll(lambda: machines.ink_count(b) > on_b, 120)
            arrived_wall = time.time() - (time.monotonic() - arrived)
            uploaded = [t for t in _upload_times(requests_log)[uploads:] if t <= arrived_wall]
            # The first stroke warms both programs up: not counted.
            if k > 0:
                saved_to_b.append((arrived - saved) * 1000)
                if uploaded:
                    upload_to_b.append((arrived_wall - uploaded[-1]) * 1000)
            # Past the push channel's hint window, so each stroke is told on its own.
            time.sleep(0.4)
        a.quit()
        b.quit()
    finally:
        ctx.finish()
    print(f"  sync round trips (ms, A's store to B's): {' '.join(f'{v:.0f}' for v in saved_to_b)}", flush=True)
    worst = p95(saved_to_b)
    print(f"sync_round_trip: ours={worst:.2f}ms ref=500.00ms ratio={worst / 500:.2f} "
          f"(median {statistics.median(saved_to_b):.0f} ms, {len(saved_to_b)} strokes; A uploads after its quiet time)",
          flush=True)
    if upload_to_b:
        worst = p95(upload_to_b)
        print(f"sync_round_trip_from_upload: ours={worst:.2f}ms ref=500.00ms ratio={worst / 500:.2f} "
              f"(median {statistics.median(upload_to_b):.0f} ms)", flush=True)
