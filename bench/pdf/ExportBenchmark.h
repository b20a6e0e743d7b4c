#pragma once

#include <QByteArray>

namespace persistence {
class PersistenceManager;
}

// export_1000: a note of the 1000 pages of `original` with 10,000 ink strokes over them exported as one
// flattened PDF file, against qpdf alone reading the same pages and writing them unchanged to a file.
void runExportBenchmark(persistence::PersistenceManager &manager, const QByteArray &original, int runs);
