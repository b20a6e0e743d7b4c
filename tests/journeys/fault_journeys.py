"""Faults on the way between two machines: the record service killed while a machine uploads, and a
machine killed while it downloads. The service keeps its records in a throw-away PostgreSQL cluster."""

import os

import app
import machines
import services
from journeys import journey
from sync_journeys import (SYNC_TIMEOUT, draw_one_stroke, new_notebook_with_text, start_service, user_machines,
                           wait_for)

WORDS = ("breakwater", "buoy")


def requests_since(ctx, count, path_part):
    """Whether the service's request log has a line naming path_part after its first `count` lines."""
    path = os.path.join(ctx.out_dir, "requests.log")
    try:
        with open(path) as log:
            lines = log.readlines()
    except FileNotFoundError:
        return False
    return any(path_part in line for line in lines[count:])


def request_count(ctx):
    try:
        with open(os.path.join(ctx.out_dir, "requests.log")) as log:
            return sum(1 for _ in log)
    except FileNotFoundError:
        return 0


def converged(strokes, *all_machines):
    """Every machine holds `strokes` strokes, each paragraph once and one note."""
    def holds():
        for machine in all_machines:
            if machines.ink_count(machine) != strokes or len(machines.notes_of(machine)) != 1:
                return False
            if any(count != 1 for count in machines.paragraph_texts(machine, WORDS).values()):
                return False
        return True
    return holds


def describe(*all_machines):
    return lambda: "; ".join(f"{m.name} holds {machines.ink_count(m)} strokes, {len(machines.notes_of(m))} notes, "
                             f"paragraphs {machines.paragraph_texts(m, WORDS)}" for m in all_machines)


@journey("faults")
def journey_faults(ctx):
    with ctx.step("start PostgreSQL and a record service on it"):
        if not services.PostgresCluster.available():
            raise AssertionError(f"no PostgreSQL at {services.POSTGRES_BIN}")
        cluster = services.PostgresCluster(os.path.join(ctx.out_dir, "postgres.log"))
        ctx.at_finish(cluster.stop)
        service = start_service(ctx, postgres=cluster.start())
    with ctx.step("machine A signs up, machine B signs in"):
        a, b = user_machines(ctx, service)
    with ctx.step("on A: a notebook with paragraphs and a stroke, which B receives"):
        a.raise_window()
        new_notebook_with_text(ctx, a, "Moorings", ["The breakwater was measured at dawn.",
                                                    "A red buoy marks the channel."])
        draw_one_stroke(ctx, a, 0.45, 0.6)
        wait_for(ctx, converged(1, a, b), SYNC_TIMEOUT, describe(a, b))
    with ctx.step("the service is killed while A uploads a stroke"):
        a.raise_window()
        seen = request_count(ctx)
        draw_one_stroke(ctx, a, 0.45, 0.7)
        # The stroke's upload: killed as soon as A sends it (or at once when A has sent it already).
        app.wait_until(lambda: requests_since(ctx, seen, "/records/modify"), 20, interval=0.05)
        service.kill()
        wait_for(ctx, lambda: machines.ink_count(a) == 2, 60, lambda: f"A stored {machines.ink_count(a)} strokes")
    with ctx.step("A draws on while the service is down"):
        draw_one_stroke(ctx, a, 0.45, 0.8)
        wait_for(ctx, lambda: machines.ink_count(a) == 3, 60, lambda: f"A stored {machines.ink_count(a)} strokes")
    with ctx.step("the service starts again: A and B converge, nothing lost"):
        service.start()
        wait_for(ctx, converged(3, a, b), SYNC_TIMEOUT, describe(a, b))
    with ctx.step("B is killed while it downloads A's stroke"):
        seen = request_count(ctx)
        draw_one_stroke(ctx, a, 0.45, 0.9)
        # After A's upload the push sends B for the zone's changes: B is killed at that fetch.
        app.wait_until(lambda: requests_since(ctx, seen, "/records/modify"), 30, interval=0.05)
        uploaded = request_count(ctx)
        app.wait_until(lambda: requests_since(ctx, uploaded, "/changes/zone"), 30, interval=0.02)
        b.program.kill()
        b.program = None
    with ctx.step("B starts again and converges; its store is sound"):
        b.start()
        wait_for(ctx, converged(4, a, b), SYNC_TIMEOUT, describe(a, b))
        with b.store() as store:
            ctx.check(store.integrity_ok(), "B's store fails its integrity check")
    with ctx.step("quit both"):
        b.quit()
        a.quit()
