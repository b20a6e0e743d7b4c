#!/usr/bin/env python3
"""Runs the journeys: scripts/journeys [--build DIR] [--out DIR] [NAME ...].

Each journey prints "journey NAME: ok" or "journey NAME: failed at STEP (screenshot PATH)"; the run
ends with "N passed, N failed" and exits non-zero when any failed.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import journeys  # noqa: E402
import media_journeys  # noqa: E402,F401  (registers its journeys after the others)
import form_journeys  # noqa: E402,F401  (registers its journeys after the others)
import content_journeys  # noqa: E402,F401  (registers its journeys after the others)
import sync_journeys  # noqa: E402,F401  (registers its journeys after the others)
import fault_journeys  # noqa: E402,F401  (registers its journeys after the others)
import sharing_journeys  # noqa: E402,F401  (registers its journeys after the others)
import community_journeys  # noqa: E402,F401  (registers its journeys after the others)
import scan_journeys  # noqa: E402,F401  (registers its journeys after the others)
import xsession  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder holding bin/pagewright and bin/inkwarden")
    parser.add_argument("--out", required=True, help="where screenshots, logs and data folders are kept")
    parser.add_argument("--docs", help="where the user guide's pictures are written (none when not given)")
    parser.add_argument("names", nargs="*", help="journeys to run (all when none)")
    args = parser.parse_args()
    args.build, args.out = os.path.abspath(args.build), os.path.abspath(args.out)

    chosen = [(n, f) for n, f in journeys.JOURNEYS if n not in journeys.BY_NAME_ONLY]
    if args.names:
        unknown = [n for n in args.names if n not in dict(journeys.JOURNEYS)]
        if unknown:
            print(f"unknown journeys: {' '.join(unknown)}; known: {' '.join(n for n, _ in journeys.JOURNEYS)}",
                  file=sys.stderr)
            return 2
        chosen = [(n, f) for n, f in journeys.JOURNEYS if n in args.names]

    passed = failed = 0
    os.makedirs(args.out, exist_ok=True)
    with xsession.XSession(os.path.join(args.out, "x")) as x:
        for name, journey in chosen:
            ctx = harness.Context(name, os.path.join(args.out, name), args.build, x,
                                  os.path.abspath(args.docs) if args.docs else None)
            started = time.time()
            try:
                journey(ctx)
                print(f"journey {name}: ok ({time.time() - started:.0f} s)", flush=True)
                passed += 1
            except harness.JourneyFailed as failure:
                print(f"journey {name}: failed at {failure.step} (screenshot {failure.screenshot})", flush=True)
                print(f"  {failure.reason}", file=sys.stderr, flush=True)
                failed += 1
            finally:
                ctx.finish()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
