"""scripts/bench anchors: ours against the desktop programs people use for this, on one document.

The anchors' document (document.py) is stored as a note of a fresh library of ours (bench_anchors store)
and as a Xournal++ document over the same PDF. Under Xvfb with openbox, each program opens it as a fresh
process: once to warm the disk cache (not counted), then `--runs` times; the medians are printed as
"NAME: ours=… ref=… ratio=…". The export runs the same way: ours writing the note flattened
(bench_anchors export) against `xournalpp --create-pdf`.
"""

import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "journeys"))

import app  # noqa: E402  (tests/journeys: the data folders the programs run over)
import document  # noqa: E402
import measure  # noqa: E402
import xsession  # noqa: E402

NOTE_NAME = "anchors"


def prepare_document(out, pages):
    """The PDF, the strokes and the Xournal++ document, written again only when the generator changed."""
    folder = os.path.join(out, "document")
    os.makedirs(folder, exist_ok=True)
    pdf = os.path.join(folder, NOTE_NAME + ".pdf")
    strokes = os.path.join(folder, NOTE_NAME + ".strokes")
    xopp = os.path.join(folder, NOTE_NAME + ".xopp")
    with open(os.path.join(HERE, "document.py"), "rb") as f:
        stamp = hashlib.sha256(f.read() + str(pages).encode() + pdf.encode()).hexdigest()
    stamp_path = os.path.join(folder, "stamp")
    if not (os.path.exists(stamp_path) and open(stamp_path).read() == stamp
            and all(os.path.exists(p) for p in (pdf, strokes, xopp))):
        document.write_all(pdf, strokes, xopp, pages)
        with open(stamp_path, "w") as f:
            f.write(stamp)
    return pdf, strokes, xopp


def offscreen(folder):
    env = folder.environment(os.environ.get("DISPLAY", ""))
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def store_note(tool, folder, pdf, strokes, log):
    """Our library with the note, made by the store tool in a fresh data folder."""
    started = time.monotonic()
    result = subprocess.run([tool, "store", pdf, strokes], env=offscreen(folder), cwd=folder.path("home"),
                            stdout=subprocess.PIPE, stderr=log, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"the note could not be stored (see {log.name})")
    return result.stdout.strip(), time.monotonic() - started


def median(values):
    return statistics.median(values)


def figure(name, ours, ref, unit):
    print(f"{name}: ours={ours:.3f}{unit} ref={ref:.3f}{unit} ratio={ours / ref:.3f}", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True, help="our PDF flavour's executable (pagewright)")
    parser.add_argument("--tool", required=True, help="the bench_anchors store tool")
    parser.add_argument("--out", required=True, help="the folder for the document, data folders and logs")
    parser.add_argument("--pages", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", choices=("open", "export", "all"), default="all")
    args = parser.parse_args()

    out = os.path.abspath(args.out)
    args.app, args.tool = os.path.abspath(args.app), os.path.abspath(args.tool)
    os.makedirs(out, exist_ok=True)
    pdf, strokes, xopp = prepare_document(out, args.pages)
    log_path = os.path.join(out, "programs.log")
    log = open(log_path, "w")

    ours_root = os.path.join(out, "ours")
    shutil.rmtree(ours_root, ignore_errors=True)
    ours = app.DataFolder(ours_root)
    record, seconds = store_note(args.tool, ours, pdf, strokes, log)
    print(f"note {record} stored in {seconds:.1f} s ({args.pages} pages, {args.pages * 10} strokes)", flush=True)
    peers_root = os.path.join(out, "peers")
    shutil.rmtree(peers_root, ignore_errors=True)
    xournal = app.DataFolder(os.path.join(peers_root, "xournalpp"))
    okular = app.DataFolder(os.path.join(peers_root, "okular"))
    shots = os.path.join(out, "screens")
    os.makedirs(shots, exist_ok=True)

    with xsession.XSession(os.path.join(out, "x")) as x:
        watcher = measure.MapWatcher(x.display)
        programs = {
            "ours": ([args.app, pdf], ours),
            "xournalpp": (["xournalpp", xopp], xournal),
            "okular": (["okular", pdf], okular),
        }
        opened = {name: [] for name in programs}
        if args.only in ("open", "all"):
            for run in range(args.runs + 1):
                for name, (command, folder) in programs.items():
                    log.write(f"--- {name} open, run {run}\n")
                    log.flush()
                    shot = os.path.join(shots, f"{name}-{run}.png")
                    result = measure.time_open(command, folder.environment(x.display), folder.path("home"), watcher,
                                               log, on_idle=lambda _p, s=shot: x.screenshot(s))
                    state = "warm-up, not counted" if run == 0 else f"run {run}"
                    print(f"  {name} ({state}): window {result.window:.3f} s, idle {result.idle:.3f} s, "
                          f"{result.rss_mb:.0f} MB", flush=True)
                    if run > 0:
                        opened[name].append(result)
        exported = {"ours": [], "xournalpp": []}
        if args.only in ("export", "all"):
            exports = os.path.join(out, "exports")
            for run in range(args.runs):
                shutil.rmtree(exports, ignore_errors=True)
                os.makedirs(exports)
                log.write(f"--- ours export, run {run + 1}\n")
                log.flush()
                exported["ours"].append(measure.time_run([args.tool, "export", NOTE_NAME, exports], offscreen(ours),
                                                         ours.path("home"), log))
                log.write(f"--- xournalpp export, run {run + 1}\n")
                log.flush()
                target = os.path.join(exports, "xournalpp.pdf")
                exported["xournalpp"].append(measure.time_run(
                    ["xournalpp", f"--create-pdf={target}", xopp], xournal.environment(x.display),
                    xournal.path("home"), log))
                if not os.path.exists(target) or not os.path.exists(os.path.join(exports, NOTE_NAME + ".pdf")):
                    raise RuntimeError(f"an export wrote no file (see {log_path})")
                print(f"  export run {run + 1}: ours {exported['ours'][-1]:.3f} s, "
                      f"xournalpp {exported['xournalpp'][-1]:.3f} s", flush=True)
        watcher.close()

    if opened["ours"]:
        ours_window = median([r.window for r in opened["ours"]])
        ours_idle = median([r.idle for r in opened["ours"]])
        ours_rss = median([r.rss_mb for r in opened["ours"]])
        for peer, suffix in (("xournalpp", ""), ("okular", "_vs_okular")):
            figure(f"window_note_1000{suffix}", ours_window, median([r.window for r in opened[peer]]), "s")
        for peer, suffix, goal in (("xournalpp", "", 0.2), ("okular", "_vs_okular", 0.3)):
            ref = median([r.idle for r in opened[peer]])
            print(f"open_note_1000{suffix}: ours={ours_idle:.3f}s ref={ref:.3f}s ratio={ours_idle / ref:.3f} "
                  f"(goal {goal})", flush=True)
        for peer, suffix in (("xournalpp", ""), ("okular", "_vs_okular")):
            ref = median([r.rss_mb for r in opened[peer]])
            print(f"rss_idle{suffix}: ours={ours_rss:.1f}MB ref={ref:.1f}MB ratio={ours_rss / ref:.3f} (goal ours 150MB)",
                  flush=True)
    if exported["ours"]:
        o, r = median(exported["ours"]), median(exported["xournalpp"])
        print(f"export_note_1000: ours={o:.3f}s ref={r:.3f}s ratio={o / r:.3f} (goal 0.1)", flush=True)
    print(f"load: {open('/proc/loadavg').read().strip()} (logs: {log_path}, screenshots: {shots})", flush=True)
    log.close()


if __name__ == "__main__":
    main()
