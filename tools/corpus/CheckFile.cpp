// corpus_check FILE: takes one PDF through what a user does with it, in a fresh store: import into a
// new note (pages into slices), draw page 1 of the note, and the further stages of CorpusStages; when
// they all went through, prints the share of page 1 the flattened export draws differently.
// Exit status: 0 when every stage went through, 3 when the file was refused cleanly (the reason on
// stderr), anything else is a fault. scripts/corpus runs it once per file with a time limit.
#include "CorpusStages.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Leaves at once with the status: a drawing given up over its budget may still be running on a thread
// of its own, and must not meet the libraries' teardown.
[[noreturn]] void leave(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace

int main(int argc, char **argv)
{
    // Drawing text and pictures needs a GUI application; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: corpus_check FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 3;
    }
    const corpus::Outcome outcome = corpus::runStages(file.readAll());
    if (outcome.refused) {
        if (!outcome.detail.isEmpty())
            std::fprintf(stderr, "detail: %s\n", qPrintable(outcome.detail));
        std::fprintf(stderr, "refused at %s: %s\n", qPrintable(outcome.stage), qPrintable(outcome.message));
        leave(3);
    }
    std::printf("ok: %s\n", qPrintable(outcome.message));
    // The flattened export's page 1 against the original's, for scripts/corpus to sum up.
    if (outcome.difference)
        std::printf("difference: %.6f\n", *outcome.difference);
    leave(0);
}
