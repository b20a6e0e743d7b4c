"""scripts/bench anchors: ours against the desktop programs people use for this, on one document.

The anchors' document (document.py) is stored as a note of a fresh library of ours (bench_anchors store)
and as a Xournal++ document over the same PDF. Under Xvfb with openbox, each program opens it as a fresh
process: once to warm the disk cache (not counted), then `--runs` times; the medians are printed as
"NAME: ours=… ref=… ratio=…". The same is done for the document as an office program prints it
(bench_anchors office: embedded TrueType fonts). The export runs the same way: ours writing the note
flattened (bench_export) against `xournalpp --create-pdf`, and the two files' sizes compared.
form_fill_export: the journeys' form filled in and written by ours (bench_anchors fill) against qpdf
setting the same values from JSON and generating the appearances.
"""

import argparse
import hashlib
import json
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
import formfixture  # noqa: E402  (tests/journeys: the form journey's form)
import forms  # noqa: E402
import measure  # noqa: E402
import roundtrip  # noqa: E402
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


def prepare_office_document(out, pages, tool):
    """The same pages as an office program prints them (written by the tool with Qt's PDF writer), with
    the same strokes and a Xournal++ document over that PDF."""
    folder = os.path.join(out, "office")
    os.makedirs(folder, exist_ok=True)
    text, pdf = os.path.join(folder, "text.txt"), os.path.join(folder, NOTE_NAME + ".pdf")
    strokes, xopp = os.path.join(folder, NOTE_NAME + ".strokes"), os.path.join(folder, NOTE_NAME + ".xopp")
    with open(text, "w") as f:
        for page in range(1, pages + 1):
            f.write("\n".join(document.line_text(page, line) for line in range(document.LINES_PER_PAGE)) + "\n\f\n")
    subprocess.run([tool, "office", text, pdf], check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    with open(strokes, "w") as f:
        f.write(document.strokes_text(pages))
    with open(xopp, "wb") as f:
        f.write(document.xopp_bytes(pages, pdf))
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


def fill_form(args, out, log, runs=11):
    """form_fill_export: ours filling in the journeys' form and writing it against qpdf doing the same from
    JSON with its appearances generated; both start to exit, the median of `runs` after a warm-up each."""
    folder = os.path.join(out, "form")
    os.makedirs(folder, exist_ok=True)
    form = os.path.join(folder, "form.pdf")
    with open(form, "wb") as f:
        f.write(formfixture.form_pdf())
    update = os.path.join(folder, "update.json")
    with open(update, "w") as f:
        json.dump(forms.update_json(form), f)
    tool = os.path.join(os.path.dirname(args.tool), "bench_formfill")
    commands = {"ours": [tool, form, os.path.join(folder, "ours.pdf")],
                "qpdf": forms.reference_command(form, update, os.path.join(folder, "qpdf.pdf"))}
    times = {name: [] for name in commands}
    for run in range(runs + 1):
        for name, command in commands.items():
            seconds = measure.time_run(command, dict(os.environ, QT_QPA_PLATFORM="offscreen"), folder, log)
            if run > 0:
                times[name].append(seconds)
    for name in commands:
        values = forms.filled_values(os.path.join(folder, f"{name}.pdf"))
        if values != forms.expected_values():
            raise RuntimeError(f"{name}'s filled-in form reads {values}")
    o, r = median(times["ours"]) * 1000, median(times["qpdf"]) * 1000
    print(f"form_fill_export: ours={o:.1f}ms ref={r:.1f}ms ratio={o / r:.3f} (goal 2)", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True, help="our PDF flavour's executable (pagewright)")
    parser.add_argument("--tool", required=True, help="the bench_anchors store tool")
    parser.add_argument("--out", required=True, help="the folder for the document, data folders and logs")
    parser.add_argument("--pages", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", choices=("open", "export", "form", "sync", "all"), default="all")
    args = parser.parse_args()

    out = os.path.abspath(args.out)
    args.app, args.tool = os.path.abspath(args.app), os.path.abspath(args.tool)
    os.makedirs(out, exist_ok=True)
    log_path = os.path.join(out, "programs.log")
    log = open(log_path, "w")
    if args.only in ("form", "sync"):
        if args.only == "form":
            fill_form(args, out, log)
        else:
            with xsession.XSession(os.path.join(out, "x")) as x:
                roundtrip.measure(os.path.dirname(os.path.dirname(args.app)), out, x)
        print(f"load: {open('/proc/loadavg').read().strip()} (logs: {log_path})", flush=True)
        return
    pdf, strokes, xopp = prepare_document(out, args.pages)

    office_pdf, office_strokes, office_xopp = prepare_office_document(out, args.pages, args.tool)

    ours_root = os.path.join(out, "ours")
    shutil.rmtree(ours_root, ignore_errors=True)
    ours = app.DataFolder(ours_root)
    record, seconds = store_note(args.tool, ours, pdf, strokes, log)
    print(f"note {record} stored in {seconds:.1f} s ({args.pages} pages, {args.pages * 10} strokes)", flush=True)
    office_root = os.path.join(out, "ours-office")
    shutil.rmtree(office_root, ignore_errors=True)
    ours_office = app.DataFolder(office_root)
    record, seconds = store_note(args.tool, ours_office, office_pdf, office_strokes, log)
    print(f"office note {record} stored in {seconds:.1f} s ({os.path.getsize(office_pdf) / 1e6:.1f} MB PDF)", flush=True)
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
            "ours_office": ([args.app, office_pdf], ours_office),
            "xournalpp_office": (["xournalpp", office_xopp], xournal),
            "okular_office": (["okular", office_pdf], okular),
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
        exported = {"ours": [], "xournalpp": [], "qpdf": []}
        sizes = {}
        if args.only in ("export", "all"):
            exports = os.path.join(out, "exports")
            # The export's own program, built from what an export needs (beside the store tool).
            export_tool = os.path.join(os.path.dirname(args.tool), "bench_export")
            for run in range(args.runs):
                shutil.rmtree(exports, ignore_errors=True)
                os.makedirs(exports)
                log.write(f"--- ours export, run {run + 1}\n")
                log.flush()
                exported["ours"].append(measure.time_run([export_tool, NOTE_NAME, exports], offscreen(ours),
                                                         ours.path("home"), log))
                log.write(f"--- xournalpp export, run {run + 1}\n")
                log.flush()
                target = os.path.join(exports, "xournalpp.pdf")
                exported["xournalpp"].append(measure.time_run(
                    ["xournalpp", f"--create-pdf={target}", xopp], xournal.environment(x.display),
                    xournal.path("home"), log))
                if not os.path.exists(target) or not os.path.exists(os.path.join(exports, NOTE_NAME + ".pdf")):
                    raise RuntimeError(f"an export wrote no file (see {log_path})")
                sizes = {"ours": os.path.getsize(os.path.join(exports, NOTE_NAME + ".pdf")),
                         "xournalpp": os.path.getsize(target)}
                # What no export through the PDF library we write with goes under: qpdf's own program
                # rewriting the note's PDF as it stands, drawing nothing.
                log.write(f"--- qpdf rewrite, run {run + 1}\n")
                log.flush()
                exported["qpdf"].append(measure.time_run(
                    ["qpdf", pdf, os.path.join(exports, "qpdf-rewrite.pdf")], xournal.environment(x.display),
                    xournal.path("home"), log))
                print(f"  export run {run + 1}: ours {exported['ours'][-1]:.3f} s, "
                      f"xournalpp {exported['xournalpp'][-1]:.3f} s, qpdf rewrite {exported['qpdf'][-1]:.3f} s",
                      flush=True)
        watcher.close()
        if args.only in ("sync", "all"):
            # The journeys' two programs: the notes flavour and the record service, built beside ours.
            roundtrip.measure(os.path.dirname(os.path.dirname(args.app)), out, x)

    if opened["ours"]:
        ours_window = median([r.window for r in opened["ours"]])
        ours_rss = median([r.rss_mb for r in opened["ours"]])
        for peer, suffix in (("xournalpp", ""), ("okular", "_vs_okular")):
            figure(f"window_note_1000{suffix}", ours_window, median([r.window for r in opened[peer]]), "s")
        for kind in ("", "_office"):
            ours_idle = median([r.idle for r in opened["ours" + kind]])
            for peer, suffix, goal in (("xournalpp", "", 0.2), ("okular", "_vs_okular", 0.3)):
                ref = median([r.idle for r in opened[peer + kind]])
                print(f"open_note_1000{kind}{suffix}: ours={ours_idle:.3f}s ref={ref:.3f}s "
                      f"ratio={ours_idle / ref:.3f} (goal {goal})", flush=True)
        for peer, suffix in (("xournalpp", ""), ("okular", "_vs_okular")):
            ref = median([r.rss_mb for r in opened[peer]])
            print(f"rss_idle{suffix}: ours={ours_rss:.1f}MB ref={ref:.1f}MB ratio={ours_rss / ref:.3f} (goal ours 150MB)",
                  flush=True)
    if exported["ours"]:
        o, r = median(exported["ours"]), median(exported["xournalpp"])
        print(f"export_note_1000: ours={o:.3f}s ref={r:.3f}s ratio={o / r:.3f} (goal 0.03)", flush=True)
        q = median(exported["qpdf"])
        print(f"export_note_1000_floor_qpdf: ours={q:.3f}s ref={r:.3f}s ratio={q / r:.3f} "
              f"(qpdf rewriting the note's PDF, nothing drawn)", flush=True)
        o, r = sizes["ours"] / 1e6, sizes["xournalpp"] / 1e6
        print(f"export_note_1000_size: ours={o:.2f}MB ref={r:.2f}MB ratio={o / r:.3f} (goal 1.1)", flush=True)
    if args.only == "all":
        fill_form(args, out, log)
    print(f"load: {open('/proc/loadavg').read().strip()} (logs: {log_path}, screenshots: {shots})", flush=True)
    log.close()


if __name__ == "__main__":
    main()
