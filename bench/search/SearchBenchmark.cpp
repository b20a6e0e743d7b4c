// The page-text index and the search across documents over a library of 1,000 PDF documents of 20
// pages each, made once in a temporary folder.
//   index_pages: indexing every page (read from the stored slices, text through poppler, folded, into
//                FTS5) against poppler's own text extraction of the same pages, in the same run.
//   search_all:  a word search across the library through LibrarySearch, from the call until the first
//                screen of rows has reached the main thread (median), and until the pass ends.
#include "Timing.h"
#include "search/LibrarySearch.h"
#include "search/NoteTexts.h"
#include "search/PageTextIndex.h"
#include "search/SearchIndexer.h"

#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/ManagedObjectContext.h"

#include <poppler/qt6/poppler-qt6.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDocuments = 1000;
constexpr int kPagesPerDocument = 20;
constexpr int kLinesPerPage = 24;
// The time to the first screen is taken when this many rows have arrived.
constexpr int kFirstScreenRows = 12;  // rows of a 1080-pixel list

// The searched word is not in this list, so matches come only from the pages where textPdf plants
// it.
const char *const kWords[] = {"river", "stone", "ledger", "window", "paper", "signal", "market", "orange",
                              "winter", "copper", "garden", "letter", "engine", "silver", "forest", "number",
                              "bridge", "candle", "mirror", "planet", "quarter", "rocket", "saddle", "tunnel",
                              "velvet", "wander", "yellow", "zipper", "anchor", "basket", "cotton", "dragon"};

// A PDF of text pages written directly (Helvetica, one content stream per page).
QByteArray textPdf(QRandomGenerator &random, int documentIndex)
{
    QByteArray out = "%PDF-1.4\n";
    // Entry n-1 is the byte offset of object n. The lambda records the offset before it writes and
    // numbers the object by the new list size, so the order of the calls below fixes the object
    // numbers that the references rely on.
    QList<qsizetype> offsets;
    auto object = [&](const QByteArray &body) {
        offsets.append(out.size());
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    QByteArray kids;
    // Objects 1 to 3 are the catalog, the page tree and the font. Page i is object 4 + 2i and its
    // content 5 + 2i, so page 0 takes 4 and 5, and page 19 takes 42 and 43.
    for (int i = 0; i < kPagesPerDocument; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(kPagesPerDocument) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (int page = 0; page < kPagesPerDocument; ++page) {
        // Lines are 12 points apart starting at y = 740, so the 24th stands at 740 - 23 * 12 =
        // 464, still on the 792-point page.
        QByteArray content = "BT /F1 10 Tf 12 TL 50 740 Td\n";
        for (int line = 0; line < kLinesPerPage; ++line) {
            // Document 21 gets the extra word on the page with index 21 % 20 = 1. Over documents 0
            // to 999 the word appears in 334 of them. The words hold no brackets or backslashes,
            // so the PDF string needs no escaping.
            QByteArray text;
            for (int w = 0; w < 9; ++w)
                text += QByteArray(kWords[random.bounded(int(std::size(kWords)))]) + ' ';
            // One document in three mentions the harbour once on a page of its own.
            if (documentIndex % 3 == 0 && page == documentIndex % kPagesPerDocument && line == 5)
                text += "Harbour";
            content += "(" + text + ") Tj T*\n";
        }
        content += "ET";
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
               "/Contents " + QByteArray::number(5 + 2 * page) + " 0 R >>");
        // The length covers the content alone, without the line breaks that separate it from the
        // stream keywords.
        object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    // Taken before the table is written, because the trailer must point at where the table begins.
    const qsizetype xref = out.size();
    // Entry 0 is the head of the free list, so the table has one entry more than there are
    // objects: 43 objects give 44. Each entry must be exactly 20 bytes, which is why offsets are
    // padded to ten digits and a space stands before the line break.
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// Every note holds its 20 pages in one slice, as an import of a small file stores them.
std::vector<QByteArray> fillLibrary(persistence::PersistenceManager &manager)
{
    std::vector<QByteArray> files;
    // The fixed seed gives the same documents in every run, so figures from different runs can be
    // compared.
    QRandomGenerator random(7);
    auto context = manager.mainThreadManagedObjectContext();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < kDocuments; ++i) {
        auto note = manager.factories().createNote(nullptr, *context, false);
        note->setIsNotebook(false);
        note->setName(QStringLiteral("Document %1").arg(i));
        auto group = manager.factories().availablePDFSliceGroup(note, *context, false, true);
        auto slice = manager.factories().createPDFSlice(group, *context, false);
        files.push_back(textPdf(random, i));
        // The store and the returned list hold the same bytes, so both sides of the indexing
        // figure read identical documents.
        slice->setData(files.back());
        slice->setPagecount(kPagesPerDocument);
        slice->setOrder(0);
        note->setPdftoken(foundation::newUuidString());
        // One second apart, so that no two notes share a time and their order by last update is
        // definite. Document 0 is the newest.
        note->setLastUpdate(now.addSecs(-i));
    }
    // The save reports through a callback, and this loop keeps the function here until the
    // callback quits it.
    QEventLoop loop;
    bool ok = false;
    manager.saveBackgroundManagedObjectContext(context, false, {}, {}, [&](const persistence::Result<void> &r) {
        ok = r.ok();
        loop.quit();
    });
    loop.exec();
    // An empty list tells main that the save failed.
    return ok ? files : std::vector<QByteArray>{};
}

using benchtiming::median;

double popplerExtraction(const std::vector<QByteArray> &files)
{
    QElapsedTimer timer;
    timer.start();
    // Adding up the text sizes shows whether poppler read anything at all. A document that does
    // not load is passed over by the loop condition.
    qsizetype characters = 0;
    for (const QByteArray &file : files) {
        auto document = Poppler::Document::loadFromData(file);
        for (int i = 0; document && i < document->numPages(); ++i)
            characters += document->page(i)->text(QRectF()).size();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (characters == 0)
        std::printf("warning: poppler read no text\n");
    return ms;
}

double indexLibrary(persistence::PersistenceManager &manager, const QString &indexPath)
{
    // The database goes together with SQLite's two side files, so the timed run starts from no
    // index and not from the leftovers of an earlier one.
    QFile::remove(indexPath);
    QFile::remove(indexPath + QStringLiteral("-wal"));
    QFile::remove(indexPath + QStringLiteral("-shm"));
    QElapsedTimer timer;
    timer.start();
    auto index = search::PageTextIndex::open(indexPath);
    auto context = manager.newWritingContext();
    int indexed = 0;
    context->performAndWait([&] {
        indexed = search::refreshIndex(*index, *context, persistence::allNotesByLastUpdate(*context), true);
    });
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // A short count only warns; the time is still returned, but it then covers fewer documents
    // than the reference does.
    if (indexed != kDocuments)
        std::printf("warning: indexed %d documents\n", indexed);
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto created = persistence::PersistenceManager::create(dir.path(), {});
    if (!created.ok()) {
        std::printf("cannot create the stores\n");
        return 1;
    }
    auto manager = created.value();
    QElapsedTimer making;
    making.start();
    const std::vector<QByteArray> files = fillLibrary(*manager);
    if (files.empty()) {
        std::printf("cannot save the library\n");
        return 1;
    }
    std::printf("library: %d documents of %d pages made in %.0f ms\n", kDocuments, kPagesPerDocument,
                double(making.elapsed()));

    const QString indexPath = search::SearchIndexer::indexPath(dir.path());
    // 20,000 pages through poppler take most of a minute each way: one run per invocation.
    const double ref = popplerExtraction(files);
    // This has to come before the searches, which read the index at the same path.
    const double ours = indexLibrary(*manager, indexPath);
    std::printf("index_pages: ours=%.0f ms ref=%.0f ms ratio=%.2f\n", ours, ref, ours / ref);

    search::LibrarySearch librarySearch(manager->privateObjectContext(), indexPath, true);
    std::vector<double> firstScreen;
    std::vector<double> whole;
    int rows = 0;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        // Stays negative if the twelfth row never arrives; the end of the pass then stands in for
        // the first screen.
        double screen = -1;
        QEventLoop loop;
        // Both callbacks refer to locals of this turn, so they are set again for each run, before
        // the search starts.
        librarySearch.rowAdded = [&](int row) {
            // Row numbers start at 0, so the twelfth row is row 11.
            if (row + 1 == kFirstScreenRows)
                screen = double(timer.nsecsElapsed()) / 1e6;
        };
        librarySearch.finished = [&] { loop.quit(); };
        timer.start();
        // The pages spell the word with a capital, so these matches also depend on letter case
        // being ignored.
        librarySearch.searchDocuments(QStringLiteral("harbour"), true, std::nullopt);
        loop.exec();
        const double end = double(timer.nsecsElapsed()) / 1e6;
        firstScreen.push_back(screen < 0 ? end : screen);
        whole.push_back(end);
        rows = int(librarySearch.rows().size());
    }
    std::printf("search_all: median=%.1f ms (first %d rows; goal <= 50 ms)\n", median(firstScreen), kFirstScreenRows);
    std::printf("search_all_pass: median=%.1f ms (%d rows)\n", median(whole), rows);
    return 0;
}
