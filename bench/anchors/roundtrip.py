"""sync_round_trip on the journeys' two programs: the notes flavour signed in on two machines (data folders and
keyrings of their own) to a record service on loopback, as the `machines` journey runs them; a pen stroke
drawn on A with the mouse, timed from the moment it is in A's store until it is in B's, which B learns by
push. As the sync benchmark's `edit_round_trip` does, the figure is taken with the quiet time before A
uploads what was saved set to nothing (the programs' INKWARDEN_UPLOAD_TICK_MS, 0 here); a second run
with the usual quiet time (three ticks of a second after the last save) is printed beside it, and from
both the time from the service taking A's upload until B holds the stroke."""

import datetime
import os
import statistics
import threading
import time

import harness
import locators
import machines
import stores
import ui
from journeys import draw_strokes, wait_for_ink
from sync_journeys import new_notebook_with_text, start_service, user_machines


INK_COUNT = 'SELECT COUNT(*) FROM "Annotation" WHERE "type" LIKE \'%Ink\''


class _InkWatch(threading.Thread):
    """Reads the ink count of A's and B's stores in turn, from before a stroke is drawn, and keeps the
    moment each first holds more than it did: a stroke can reach B before the drawing's own wait ends.
    Each store is opened once (finding the file is a walk of the data folder)."""

    def __init__(self, a, b, timeout):
        super().__init__(daemon=True)
        self.paths = [m.folder.store("cloud.sqlite") for m in (a, b)]
        self.seen = [None, None]
        self.timeout = timeout
        self.ready = threading.Event()

    def begin(self):
        """Starts watching; returns once both stores' counts before the stroke are read."""
        self.start()
        self.ready.wait(30)

    def run(self):
        opened = [stores.Store(path) for path in self.paths]  # a connection is used on its own thread
        before = [store.rows(INK_COUNT)[0][0] for store in opened]
        self.ready.set()
        deadline = time.monotonic() + self.timeout
        while None in self.seen and time.monotonic() < deadline:
            for k, store in enumerate(opened):
                if self.seen[k] is None and store.rows(INK_COUNT)[0][0] > before[k]:
                    self.seen[k] = time.monotonic()
            time.sleep(0.001)
        for store in opened:
            store.close()

    def times(self):
        """(saved on A, arrived on B), monotonic seconds, once both are seen."""
        self.join(self.timeout + 5)
        if None in self.seen:
            raise TimeoutError("the stroke did not arrive")
        return self.seen[0], self.seen[1]


def _poll(condition, timeout, interval=0.5):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(interval)
    raise TimeoutError("the notebook did not arrive")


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


def _round_trips(build_dir, out, x, name, strokes):
    """Draws strokes on A; returns the times (ms) from A's store to B's and from the service's answer to
    A's upload to B's store."""
    ctx = harness.Context(name, os.path.join(out, name), build_dir, x)
    try:
        service = start_service(ctx)
        a, b = user_machines(ctx, service)
        a.raise_window()
        new_notebook_with_text(ctx, a, "Bench", ["Round trips of one stroke"])
        _poll(lambda: machines.notes_of(b), 120)
        ui.choose_tool(ctx, a.window, locators.KEY_TOOL_PEN, focus=False)
        saved_to_b, upload_to_b = [], []
        requests_log = os.path.join(ctx.out_dir, "requests.log")
        for k in range(strokes + 1):
            uploads = len(_upload_times(requests_log))
            watch = _InkWatch(a, b, 120)
            watch.begin()
            before = ctx.x.grab()
            anchor = a.window.point(0.25 + (k % 4) * 0.12, 0.4 + (k // 4) * 0.08)
            wait_for_ink(ctx, before, draw_strokes(ctx, a.window, anchor, 1, width=80))
            saved, arrived = watch.times()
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
    return saved_to_b, upload_to_b


def _print(figure, values, how):
    worst = p95(values)
    print(f"{figure}: ours={worst:.2f}ms ref=500.00ms ratio={worst / 500:.2f} "
          f"(median {statistics.median(values):.0f} ms, {len(values)} strokes{how})", flush=True)


def measure(build_dir, out, x, strokes=20):
    """Prints sync_round_trip (A's store to B's, p95, no quiet time before the upload), the same with the
    usual quiet time, and both from the service's taking A's upload."""
    runs = (("roundtrip", "0", "sync_round_trip", ""),
            ("roundtrip-quiet", None, "sync_round_trip_with_quiet_time", "; A uploads after its quiet time"))
    for name, tick, figure, how in runs:
        if tick is None:
            os.environ.pop("INKWARDEN_UPLOAD_TICK_MS", None)
        else:
            os.environ["INKWARDEN_UPLOAD_TICK_MS"] = tick
        try:
            saved_to_b, upload_to_b = _round_trips(build_dir, out, x, name, strokes)
        finally:
            os.environ.pop("INKWARDEN_UPLOAD_TICK_MS", None)
        print(f"  {name} (ms, A's store to B's): {' '.join(f'{v:.0f}' for v in saved_to_b)}", flush=True)
        _print(figure, saved_to_b, how)
        if upload_to_b:
            _print(figure.replace("sync_round_trip", "sync_round_trip_from_upload", 1), upload_to_b, how)
