// The anchors' store tool: puts the anchors' document into the PDF flavour's library the way the
// application does (the import of a file named on its command line, then each stroke as the pen stores
// it). The flattened export of that note is a program of its own (ExportTool.cpp), built from what an
// export needs, so that its run timed from process start loads no more than it uses.
//
//   bench_anchors store PDF STROKES   imports PDF as a note of the library, adds the strokes, marks the
//                                     welcome as seen; prints the note's record name
//   bench_anchors office TEXT PDF     writes the pages of TEXT as an office program prints them to PDF
//
// The library is the flavour's own data folder, found as the application finds it (set XDG_DATA_HOME
// and XDG_CONFIG_HOME to use a fresh one). Exit code 0 on success, 1 on a failure (said on stderr),
// 2 on a usage error.
#include "FlavourProcess.h"
#include "OfficePdf.h"
#include "StrokeFile.h"

#include "app/Launch.h"
#include "app/WindowScene.h"
#include "ink/BrushBase.h"
#include "mainwindow/PdfImport.h"
#include "peninput/InkRecord.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

// Pages whose strokes are kept in one save.
constexpr int kPagesPerSave = 50;

int fail(const QString &message)
{
    std::fprintf(stderr, "bench_anchors: %s\n", qPrintable(message));
    return 1;
}

bool saveAndWait(persistence::PersistenceManager &manager, const std::shared_ptr<store::ManagedObjectContext> &context)
{
    QEventLoop loop;
    bool ok = false;
    manager.saveBackgroundManagedObjectContext(context, false, {}, {}, [&](const persistence::Result<void> &result) {
        ok = result.ok();
        loop.quit();
    });
    loop.exec();
    return ok;
}

// The stroke as the canvas hands it to the saver: samples in note coordinates, each with the brush's
// width, and the outline's bounding box.
QList<ink::LinePoint> noteSamples(const anchors::Stroke &stroke, const QPointF &pageOrigin, double width,
                                  QRectF &bounds)
{
    QList<ink::LinePoint> samples;
    samples.reserve(stroke.points.size());
    // Extents rather than QRectF::united, which skips empty rectangles and so every single sample.
    double left = 0, top = 0, right = 0, bottom = 0;
    for (const QPointF &p : stroke.points) {
        ink::LinePoint sample;
        sample.x = sample.avx = pageOrigin.x() + p.x();
        sample.y = sample.avy = pageOrigin.y() + p.y();
        sample.size = sample.avsize = width;
        const bool first = samples.isEmpty();
        left = first ? sample.x : std::min(left, sample.x);
        right = first ? sample.x : std::max(right, sample.x);
        top = first ? sample.y : std::min(top, sample.y);
        bottom = first ? sample.y : std::max(bottom, sample.y);
        samples.append(sample);
    }
    bounds = QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-width, -width, width, width);
    return samples;
}

std::optional<store::ObjectID> importDocument(persistence::PersistenceManager &manager, const QString &pdfPath,
                                              QString &recordName, QString &error)
{
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(pdfPath, file.errorString());
        return std::nullopt;
    }
    mainwindow::PdfImporter importer(manager);
    mainwindow::ImportRequest request;
    request.data = file.readAll();
    request.sourcePath = QFileInfo(pdfPath).absoluteFilePath();
    std::optional<store::ObjectID> noteID;
    bool stored = false;
    QEventLoop loop;
    importer.importPDFData(
        request,
        [&](const mainwindow::ImportOutcome &outcome) {
            noteID = outcome.noteID;
            recordName = outcome.recordName;
            if (!outcome.noteID)
                error = outcome.message;
        },
        [&](bool ok) {
            stored = ok;
            loop.quit();
        });
    if (importer.pendingImports() > 0)
        loop.exec();
    if (!stored && error.isEmpty())
        error = QStringLiteral("the pages of %1 were not stored").arg(pdfPath);
    return stored ? noteID : std::nullopt;
}

int storeDocument(const QString &pdfPath, const QString &strokesPath)
{
    QString error;
    const auto strokes = anchors::readStrokeFile(strokesPath, error);
    if (!strokes)
        return fail(error);
    auto opened = app::openPersistence(app::LaunchFolders::standard());
    if (!opened.ok())
        return fail(opened.error().message);
    persistence::PersistenceManager &manager = *opened.value();

    QString recordName;
    const auto noteID = importDocument(manager, pdfPath, recordName, error);
    if (!noteID)
        return fail(error);

    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    auto document = pdf::Document::fromBytes(file.readAll());
    if (!document.ok())
        return fail(document.error().message);
    const pdf::NoteLayout layout = pdf::NoteLayout::of(document.value());

    auto brush = ink::BrushBase::penPreset(QString());
    brush->color = strokes->color;
    brush->defaultBrushSize = strokes->width;
    qsizetype next = 0;
    while (next < strokes->strokes.size()) {
        auto context = manager.newWritingContext();
        bool made = true;
        const int lastPage = strokes->strokes[next].page + kPagesPerSave;
        context->performAndWait([&] {
            auto note = std::dynamic_pointer_cast<persistence::Note>(context->objectWithID(*noteID));
            if (!note) {
                made = false;
                return;
            }
            // The group the pen would be handed, followed here rather than asked for at every stroke
            // (asking counts the members of every group): a new one once it is full.
            auto group = manager.factories().availableAnnotationGroup(note, *context, false, false, false);
            int members = persistence::countChildren(group->recordName().value_or(QString()),
                                                     persistence::Annotation::entityName(), *context);
            for (; next < strokes->strokes.size() && strokes->strokes[next].page < lastPage; ++next) {
                const anchors::Stroke &stroke = strokes->strokes[next];
                if (stroke.page >= layout.pageCount()) {
                    made = false;
                    return;
                }
                QRectF bounds;
                const QList<ink::LinePoint> samples =
                    noteSamples(stroke, layout.pageRect(stroke.page).topLeft(), strokes->width, bounds);
                if (members >= persistence::kContainerCapacity) {
                    group = manager.factories().availableAnnotationGroup(note, *context, false, false, true);
                    members = 0;
                }
                ++members;
                auto annotation = manager.factories().createAnnotation(group, *context, false);
                const peninput::InkRecordValues values =
                    peninput::inkRecordValues(samples, bounds, *brush, QByteArray(), false);
                peninput::writeInkRecord(*annotation, values, std::nullopt);
            }
        });
        if (!made)
            return fail(QStringLiteral("the strokes do not fit the note's pages"));
        if (!saveAndWait(manager, context))
            return fail(QStringLiteral("the strokes could not be saved"));
    }
    // A returning user: the welcome was seen before.
    foundation::UserDefaults::standard().setInteger(QString::fromLatin1(app::kWelcomeShownKey), 1);
    foundation::UserDefaults::standard().sync();
    std::printf("%s\n", qPrintable(recordName));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    anchors::startAsThePdfFlavour();
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("store"))
        return storeDocument(arguments[2], arguments[3]);
    if (arguments.size() == 4 && arguments[1] == QLatin1String("office")) {
        QString error;
        return anchors::writeOfficePdf(arguments[2], arguments[3], error) ? 0 : fail(error);
    }
    std::fprintf(stderr, "usage: bench_anchors store PDF STROKES | office TEXT PDF\n");
    return 2;
}
