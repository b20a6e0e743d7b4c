// A notebook of 2,000 paragraphs: opening it, typing in its middle, and laying it out.
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/text/TextDocument.h"
#include "textnotes/CellFrames.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/ParagraphEditorItem.h"
#include "textnotes/TextListLayer.h"
#include "textnotes/TextMeasurer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kParagraphs = 2000;
const QRectF kFirstScreen(0, 0, 612, 800);

// Takes a copy, so the caller's order stays. An even count gives the upper of the two middle
// values: index 2 of 4. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Picks one measured value without interpolating: index 285 of 300, index 6 of 7. Like median, it
// needs at least one value.
double p95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(values.size() * 0.95))];
}

// A reference of zero prints a ratio of 0.00 instead of dividing by it.
void report(const char *name, double ours, double ref)
{
    std::printf("%s: ours=%.3f ms ref=%.3f ms ratio=%.2f\n", name, ours, ref, ref > 0 ? ours / ref : 0.0);
}

QString sentence(QRandomGenerator &random)
{
    static const QStringList words{"ink", "page", "note", "block", "column", "paragraph", "toggle", "quiet",
                                   "river", "morning", "window", "letter", "garden", "number", "light"};
    QStringList picked;
    // 3 to 42 words, so that paragraphs differ in length and many wrap over several lines.
    const int count = 3 + int(random.bounded(40));
    for (int i = 0; i < count; ++i)
        picked << words[int(random.bounded(words.size()))];
    return picked.join(' ') + '.';
}

// Forgets every measurement the paragraphs keep, as after the note is read again from the store.
void forgetMeasurements(const std::shared_ptr<persistence::Note> &note)
{
    for (const auto &p : note->allParagraphs()) {
        p->tempWidth = 0;
        p->tempHeight = 0;
        p->textTemp.reset();
    }
}

// Renders a part of the scene at its own scale, one pixel per scene unit. The painter is declared
// after the image so that it ends before the image is destroyed.
void draw(QGraphicsScene &scene, const QRectF &rect)
{
    QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), rect.size()), rect);
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which is when the platform plugin is
    // chosen; the benchmark then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto created = persistence::PersistenceManager::create(dir.path(), {});
    if (!created.ok()) {
        std::fprintf(stderr, "stores: %s\n", qPrintable(created.errorMessage()));
        return 1;
    }
    auto manager = created.value();
    auto context = manager->mainThreadManagedObjectContext();
    auto note = manager->factories().createNote(nullptr, *context, false);
    note->setIsNotebook(true);

    // The fixed seed gives the same text on each start, so figures from different starts compare
    // the same work.
    QRandomGenerator random(5);
    // Keeps the paragraphs' text for the plain QTextDocument that serves as the reference in the
    // first two figures.
    QStringList allText;
    {
        textnotes::ITextCoreData core;
        if (const auto fetched = core.fetchNoteResultController(note); !fetched) {
            std::fprintf(stderr, "textnotes: %s\n", qPrintable(fetched.errorMessage()));
            return 1;
        }
        auto block = core.createBlock();
        block->setOrder(0);
        auto column = core.createColumn(block);
        column->setOrder(0);
        column->setWidthPercent(1);
        for (int i = 0; i < kParagraphs; ++i) {
            const QString text = sentence(random);
            allText << text;
            // Mixes the kinds of paragraph: the second argument is 1 for i = 3, 10, 17 and so on,
            // and bullets fall on 0, 5, 10; paragraph 10 has both.
            auto p = core.createParagraph(text::AttributedString(text), i % 7 == 3 ? 1 : 0,
                                          i % 5 == 0 ? persistence::TToggleType::Bullet : persistence::TToggleType::Nothing,
                                          nullptr);
            p->setIsExpanded(true);
            p->setParent(manager->factories().availableParagraphGroup(column, *context, false));
            // The order equals the index in allText, which lets the keystroke figure find the same
            // paragraph in both documents by number.
            p->setOrder(i);
        }
        core.unbind();
    }
    bool saved = false;
    // The callback sets saved through a reference, so this scope has to last until it has run. The
    // loop below keeps events going and also waits for the private saves, which keeps their work
    // out of the timings.
    manager->saveBackgroundManagedObjectContext(context, false, {}, {}, [&](const auto &) { saved = true; });
    while (!saved || manager->isPrivateObjectSaving() != 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // open_notebook_2000
    std::vector<double> opens, openRefs, settled;
    for (int run = 0; run < 7; ++run) {
        // Without this, later runs would find the measurements of the run before and time a
        // cheaper opening.
        forgetMeasurements(note);
        // Declared ahead of the controller and the layer, so it outlives both; building those two
        // counts as part of opening.
        QGraphicsScene scene;
        QElapsedTimer timer;
        timer.start();
        textnotes::ITextListViewController list(*manager);
        textnotes::TextListLayer layer(scene, list, 10);
        list.loadNote(note);
        draw(scene, kFirstScreen);
        // Both times run from the same start: this one ends once the first screen is drawn,
        // settled once the remaining paragraphs are measured too.
        opens.push_back(timer.nsecsElapsed() / 1e6);
        // The paragraphs below the first screen are measured from the event loop afterwards.
        while (list.isMeasuringInBackground())
            QCoreApplication::processEvents();
        settled.push_back(timer.nsecsElapsed() / 1e6);

        // Restarts the clock for the reference: one bare document with all the text, laid out at a
        // fixed width and drawn only within the first screen.
        timer.start();
        QTextDocument bare;
        textnotes::layoutTextDocument(bare, text::AttributedString(allText.join('\n')), textnotes::bodyFont(), 572);
        QImage image(kFirstScreen.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QAbstractTextDocumentLayout::PaintContext paintContext;
        paintContext.clip = kFirstScreen;
        bare.documentLayout()->draw(&painter, paintContext);
        openRefs.push_back(timer.nsecsElapsed() / 1e6);
    }
    report("open_notebook_2000", median(opens), median(openRefs));
    // Compared with the same reference as the figure above, since the bare document is laid out as
    // a whole either way.
    report("open_notebook_2000_all_measured", median(settled), median(openRefs));

    // keystroke
    {
        QGraphicsScene scene;
        textnotes::ITextListViewController list(*manager);
        textnotes::TextListLayer layer(scene, list, 10);
        list.loadNote(note);
        const int item = kParagraphs / 2;
        layer.focusItem(item, 0);
        textnotes::ParagraphEditorItem &editor = layer.editor();
        // The editor's place before typing. Each redraw covers it together with the current one,
        // so the drawn area still takes in the old place if the editor moves or changes size.
        const QRectF cell = editor.sceneBoundingRect();
        QTextDocument bare;
        textnotes::layoutTextDocument(bare, text::AttributedString(allText.join('\n')), textnotes::bodyFont(), 572);
        // The sentences hold no line breaks, so joining them with '\n' gives one block per
        // paragraph, and block 1000 is the paragraph focused above.
        QTextCursor bareCursor(bare.findBlockByNumber(item));
        std::vector<double> keys, keyRefs;
        // All 300 letters go into the same paragraph, so it grows as the run goes on, in both
        // documents.
        for (int i = 0; i < 300; ++i) {
            QElapsedTimer timer;
            timer.start();
            editor.textCursor().insertText(QStringLiteral("x"));
            const double typed = timer.nsecsElapsed() / 1e6;
            draw(scene, editor.sceneBoundingRect().united(cell));
            keys.push_back(timer.nsecsElapsed() / 1e6);
            // Prints a single key, after ten others have gone before; subtracting typed leaves the
            // drawing alone.
            if (i == 10 && qEnvironmentVariableIsSet("TEXTNOTES_BENCH_DETAIL"))
                std::printf("keystroke detail: typed=%.3f ms drawn=%.3f ms\n", typed, keys.back() - typed);

            timer.start();
            bareCursor.insertText(QStringLiteral("x"));
            const QRectF block = bare.documentLayout()->blockBoundingRect(bareCursor.block());
            // toSize rounds to the nearest pixel, so a height of 57.4 would become 57 and cut the
            // block; the extra pixel makes it 58.
            QImage image(block.size().toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            // The layout draws in document coordinates. The shift brings the block, far down the
            // document, to the image's corner.
            painter.translate(-block.topLeft());
            QAbstractTextDocumentLayout::PaintContext paintContext;
            paintContext.clip = block;
            bare.documentLayout()->draw(&painter, paintContext);
            keyRefs.push_back(timer.nsecsElapsed() / 1e6);
        }
        // The 95th percentile rather than the median, so that the slow keys show.
        report("keystroke", p95(keys), p95(keyRefs));
        list.closeNote();
    }

    // cell_frames_2000
    {
        textnotes::ITextCoreData core;
        if (const auto fetched = core.fetchNoteResultController(note); !fetched) {
            std::fprintf(stderr, "textnotes: %s\n", qPrintable(fetched.errorMessage()));
            return 1;
        }
        const auto all = core.allParagraphs();
        // Taken once, outside the timing; the runs below differ only in what has been measured
        // before.
        const textnotes::TextSnapshot snapshot = textnotes::snapshotOfParagraphs(all);
        textnotes::ITextParams param;
        std::vector<double> cold, cached;
        for (int run = 0; run < 7; ++run) {
            forgetMeasurements(note);
            // A new measurer and forgotten paragraphs make the first call start from nothing. The
            // second call gets the same measurer and can reuse what the first left.
            textnotes::TextMeasurer measurer;
            QElapsedTimer timer;
            timer.start();
            textnotes::calcCellFrames(snapshot, all, param, measurer);
            cold.push_back(timer.nsecsElapsed() / 1e6);
            timer.start();
            textnotes::calcCellFrames(snapshot, all, param, measurer);
            cached.push_back(timer.nsecsElapsed() / 1e6);
        }
        // Here the reference is the code's own cold pass, not a bare document: a ratio of 0.10
        // means a repeated pass takes a tenth of the first.
        report("cell_frames_2000", median(cached), median(cold));
        core.unbind();
    }
    note.reset();
    manager.reset();
    return 0;
}
