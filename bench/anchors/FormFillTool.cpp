// form_fill_export's program: the journeys' form filled in and written, as a process of its own linking
// only the form code (as qpdf, which it is measured against, is a small program of its own).
//
//   bench_formfill FORM OUT   fills in FORM with the form journey's values and writes the filled-in copy
//
// Exit code 0 on success, 1 on a failure (said on stderr), 2 on a usage error.
#include "FormFill.h"

#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_formfill FORM OUT\n");
        return 2;
    }
    QString error;
    if (!anchors::fillForm(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), error)) {
        std::fprintf(stderr, "bench_formfill: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
