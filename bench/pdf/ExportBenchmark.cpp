/*
 * Builds a note from the given PDF, covers it with synthetic ink strokes and times its export
 * against a plain qpdf rewrite of the same bytes. The strokes are created in the main thread
 * context and saved there in batches, while the exporter is given the manager's private context.
 * Setup is outside the clock; only the export and the rewrite are timed, in turn, and their
 * medians are printed. A failure to store, save or export aborts the process, so no figure is
 * printed from partial work.
 */
#include "ExportBenchmark.h"
#include "Timing.h"

#include "annotations/AnnotationKinds.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "noteexport/NoteExport.h"
#include "values/ColorStrings.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/Document.h"
#include "platform/store/ManagedObjectContext.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace persistence;

using benchtiming::median;
using benchtiming::millis;

namespace {

constexpr int kStrokes = 10000;
constexpr double kPageHeight = 792;

// A handwritten-looking stroke of 60 samples, 200 x 40 points, starting at `origin`.
void makeStroke(Annotation &a, const QPointF &origin, int seed)
{
    // Sample coordinates are relative to the stroke's own box; the origin goes only into the
    // bounds set below.
    QList<ink::LinePoint> samples;
    for (int i = 0; i < 60; ++i) {
        ink::LinePoint p;
        // Dividing by 59 puts the last of the 60 samples exactly on the box's right edge, 59 * 200
        // / 59 = 200.
        p.x = p.avx = i * 200.0 / 59;
        // The wave runs between 20 - 15 = 5 and 20 + 15 = 35, inside the box height of 40, and the
        // seed shifts its phase so that strokes differ. Sizes cycle from 2 to 3.2.
        p.y = p.avy = 20 + 15 * std::sin(i / 4.0 + seed);
        p.size = p.avsize = 2 + (i % 7) * 0.2;
        samples.append(p);
    }
    a.setType(annotations::kinds::BeautyInk);
    a.setBoundx1(float(origin.x()));
    a.setBoundy1(float(origin.y()));
    a.setBoundw(200);
    a.setBoundh(40);
    a.setDrawpoints(ink::drawPointsFromSamples(samples));
    a.setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(samples)));
    a.setColor(values::stringFromColor(QColor(20, 40, 160)));
    a.setDrawbrushname(QStringLiteral("Pen"));
}

double qpdfRewrite(const QByteArray &bytes, const QString &path)
{
    return millis([&] {
        QPDF pdf;
        // qpdf reads from this buffer without copying it, so `bytes` must stay alive and unchanged
        // until the write is done.
        pdf.processMemoryFile("source", bytes.constData(), size_t(bytes.size()));
        QPDFWriter writer(pdf, path.toLocal8Bit().constData());
        writer.write();
    });
}

}  // namespace

void runExportBenchmark(PersistenceManager &manager, const QByteArray &original, int runs)
{
    store::ManagedObjectContext &context = *manager.mainThreadManagedObjectContext();
    NotePDFStorage storage(manager.factories());
    auto note = manager.factories().createNote(nullptr, context, false);
    note->setIsNotebook(false);
    note->setName(QStringLiteral("export"));
    const pdf::Document document = pdf::Document::fromBytes(original).value();
    if (!storage.savePDFDocument(*note, document, 0, true).ok())
        std::abort();
    // Strokes are dealt out by remainder and quotient of this count, so the document needs at
    // least one page.
    const int pages = document.pageCount();
    std::shared_ptr<AnnotationGroup> group;
    for (int i = 0; i < kStrokes; ++i) {
        // A fresh group now and then: asking for one with room counts its members each time.
        if (i % 500 == 0)
            group = manager.factories().availableAnnotationGroup(note, context, false, false, true);
        auto stroke = manager.factories().createAnnotation(group, context, false);
        const int page = i % pages;
        const int line = i / pages;  // ten lines a page
        makeStroke(*stroke, QPointF(60 + (line % 2) * 250, page * kPageHeight + 60 + line * 65), i);
        // Saving every 1000 strokes keeps the number of unsaved objects bounded; the save after
        // the loop covers a remainder if the count stops being a multiple of 1000.
        if (i % 1000 == 999 && !context.save().ok())
            std::abort();
    }
    if (!context.save().ok())
        std::abort();

    QTemporaryDir folder;
    noteexport::NoteExporter exporter(manager.privateObjectContext(), storage);
    std::vector<double> ours;
    std::vector<double> ref;
    for (int run = 0; run < runs; ++run) {
        // Each run writes to the same path, so the reference file is replaced instead of piling
        // up.
        ref.push_back(qpdfRewrite(original, folder.filePath(QStringLiteral("reference.pdf"))));
        ours.push_back(millis([&] {
            if (!exporter.exportPDF(*note, true, false, folder.path()))
                std::abort();
        }));
    }
    std::printf("export_1000: ours=%.3fms ref=%.3fms ratio=%.2f\n", median(ours), median(ref),
                median(ours) / median(ref));
    std::fflush(stdout);
}
