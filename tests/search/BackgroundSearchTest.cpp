/*
 * Runs the library search, the document search and the indexer over a saved library and waits for
 * their asynchronous answers. A test creates its notes in the main context, calls save() so that
 * the private context can see them, and then starts a driver with that context and the path of the
 * index. The drivers report through a finished callback, which sets a flag while the test keeps
 * the event loop turning. The search tests first let go of the fixture's own index, while the
 * indexer test keeps it open to read what the indexer writes. Notes must be saved before a search
 * starts, or it will not find them.
 */
#include "SearchFixture.h"
#include "TextPdf.h"

#include "persistence/entities/Note.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/pdfstorage/NotePageGeometry.h"
#include "search/DocumentSearch.h"
#include "search/LibrarySearch.h"
#include "search/SearchIndexer.h"
#include "textnotes/HeadlessTextLayout.h"

#include "WaitHelpers.h"

#include <QEventLoop>
#include <QThread>

#include <atomic>

namespace {

// The drivers over a saved library: the passes run on their own contexts and report on the main queue.
class BackgroundSearchTest : public SearchFixture {
public:
    // Turns the asynchronous save into a blocking one by running a local event loop until the
    // callback arrives. The callback has to come through that loop: a quit() made before exec()
    // would be lost and the wait would not end.
    void save()
    {
        QEventLoop loop;
        manager->saveBackgroundManagedObjectContext(manager->mainThreadManagedObjectContext(), false, {}, {},
                                                    [&](const persistence::Result<void> &) { loop.quit(); });
        loop.exec();
    }
};

TEST_F(BackgroundSearchTest, TheLibrarySearchIndexesWhatIsMissingAndListsTheMatchingDocuments)
{
    // One PDF note and one notebook hold the word, so both kinds of document have to be indexed
    // and listed. The third note shows that others are left out.
    auto older = pdfNote(QStringLiteral("Older"), {{"the harbour"}}, 10);
    auto newer = notebook({QStringLiteral("harbour view")}, 1);
    pdfNote(QStringLiteral("Unrelated"), {{"nothing"}}, 3);
    save();
    index.reset();  // the search opens its own connection, on its own thread

    search::LibrarySearch librarySearch(manager->privateObjectContext(), indexPath(), true);
    bool done = false;
    librarySearch.finished = [&] { done = true; };
    // The search text is in capitals and the notes are not, so case must not matter. The second
    // argument is true for the whole library and false for the open document only.
    librarySearch.searchDocuments(QStringLiteral("HARBOUR"), true, std::nullopt);
    // The title changes within the call itself, before the event loop has run, so a user sees at
    // once that a search is under way.
    EXPECT_EQ(librarySearch.title(), QStringLiteral("Searching..."));
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    ASSERT_EQ(librarySearch.rows().size(), 2);
    // Saving stamps every note's last change, so their order is the store's; the order rule itself is
    // LibrarySearchTest's.
    const QSet<QString> found{librarySearch.rows()[0].recordName, librarySearch.rows()[1].recordName};
    EXPECT_EQ(found, (QSet<QString>{*newer->recordName(), *older->recordName()}));
    EXPECT_EQ(librarySearch.title(), QStringLiteral("Notes with Text"));

    // The flag has to be cleared before each new search. Otherwise the wait would end at once on
    // the answer to the previous one.
    done = false;
    librarySearch.searchDocuments(QStringLiteral("absent"), true, std::nullopt);
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    EXPECT_EQ(librarySearch.title(), QStringLiteral("No Results"));

    // Scope "open document" without one: nothing to search.
    done = false;
    librarySearch.searchDocuments(QStringLiteral("harbour"), false, std::nullopt);
    // The callback comes even when there is nothing to search, so a caller waiting for it is not
    // left hanging.
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    EXPECT_TRUE(librarySearch.rows().isEmpty());
}

TEST_F(BackgroundSearchTest, TheDocumentSearchListsPageHitsWithPointsThenTextBoxes)
{
    // The hit is on the second page and page indexes count from 0, hence the index 1 expected
    // below.
    auto note = pdfNote(QStringLiteral("Doc"), {{"nothing"}, {"one Harbour here"}});
    textBox(note, QStringLiteral("harbour box"), {20, 10});
    save();
    index.reset();

    search::DocumentSearch documentSearch(manager->privateObjectContext(), indexPath());
    bool done = false;
    documentSearch.finished = [&] { done = true; };
    // Starts at a value that is no index, so the final 0 proves that the first hit really was
    // handed to the editor.
    int shown = -1;
    documentSearch.list().showInEditor = [&](const search::SearchResults &, int i) { shown = i; };
    documentSearch.startSearch(note->objectID(), QStringLiteral("Doc"), false, QStringLiteral("harbour"), {},
                               [] { return true; });
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    const auto &results = documentSearch.list().results();
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(*results[0]->firstPageIdx, 1);
    // The points are optional and have to be checked before they are read.
    ASSERT_TRUE(results[0]->firstPagePt && results[0]->lastPagePt);
    // The hit lies on the first line near the top of the page (PDF space, y up), left to right.
    EXPECT_GT(results[0]->firstPagePt->y(), 690);
    EXPECT_LT(results[0]->firstPagePt->x(), results[0]->lastPagePt->x());
    // Hits in text boxes follow those in the pages, although this one belongs to page 0 and the
    // page hit to page 1.
    EXPECT_EQ(results[1]->searchResultType, search::SEARCHRESULTTYPE::textbox);
    EXPECT_EQ(*results[1]->firstPageIdx, 0);
    // One hit in the pages and one in the text box.
    EXPECT_EQ(documentSearch.list().countText(), QStringLiteral("2"));
    EXPECT_EQ(shown, 0);
}

TEST_F(BackgroundSearchTest, ADocumentWhosePagesAreStillStoredIsSearchedInItsCopyWithTheHitsItWillHaveStored)
{
    // The word occurs three times in these pages, twice on the second and once on the third. With
    // the text box that makes the four hits expected below.
    const QList<QStringList> pages{{"nothing"}, {"one Harbour here", "and harbour again"}, {"harbour"}};
    auto stored = pdfNote(QStringLiteral("Stored"), pages);
    textBox(stored, QStringLiteral("harbour box"), {20, 10});
    auto loading = manager->factories().createNote(nullptr, context(), false);
    loading->setIsNotebook(false);
    loading->setName(QStringLiteral("Loading"));
    // This token marks a note whose PDF is still being stored. The note is created directly,
    // without pdfNote(), so that no pages exist for it in the store.
    loading->setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
    textBox(loading, QStringLiteral("harbour box"), {20, 10});
    save();
    index.reset();

    // Each call uses a search of its own, so no results carry over from one case to the next. The
    // list is returned by value because the search object ends with the call.
    const auto find = [&](const std::shared_ptr<persistence::Note> &note, const QByteArray &pagesInMemory) {
        search::DocumentSearch documentSearch(manager->privateObjectContext(), indexPath());
        bool done = false;
        documentSearch.finished = [&] { done = true; };
        documentSearch.startSearch(note->objectID(), QStringLiteral("Doc"), false, QStringLiteral("harbour"), {},
                                   [] { return true; }, pagesInMemory);
        EXPECT_TRUE(test::spinUntil([&] { return done; }));
        return documentSearch.list().results();
    };
    // The stored note sets the standard, and the copy in memory must give the same hits in the
    // same order.
    const search::SearchResults expected = find(stored, {});
    ASSERT_EQ(expected.size(), 4);
    // The same page texts, handed over as PDF bytes and not read from the store.
    const search::SearchResults fromCopy = find(loading, textPdf(pages));
    ASSERT_EQ(fromCopy.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fromCopy[i]->searchResultType, expected[i]->searchResultType);
        EXPECT_EQ(fromCopy[i]->firstPageIdx, expected[i]->firstPageIdx);
        // Both sides must have points or both must lack them, since the block below reads them
        // from both.
        ASSERT_EQ(fromCopy[i]->firstPagePt.has_value(), expected[i]->firstPagePt.has_value());
        if (expected[i]->firstPagePt) {
            // Compared with a small tolerance, as the coordinates are floating-point numbers
            // worked out from two separate documents.
            EXPECT_NEAR(fromCopy[i]->firstPagePt->x(), expected[i]->firstPagePt->x(), 0.01);
            EXPECT_NEAR(fromCopy[i]->firstPagePt->y(), expected[i]->firstPagePt->y(), 0.01);
            EXPECT_NEAR(fromCopy[i]->lastPagePt->x(), expected[i]->lastPagePt->x(), 0.01);
        }
    }
    EXPECT_EQ(fromCopy.back()->searchResultType, search::SEARCHRESULTTYPE::textbox) << "its text boxes are searched too";

    // Without the copy, the pages being stored hold nothing yet to find: only the text box.
    EXPECT_EQ(find(loading, {}).size(), 1);
    // A copy that does not read finds no page hits, and nothing breaks.
    EXPECT_EQ(find(loading, QByteArray("not a PDF")).size(), 1);
}

TEST_F(BackgroundSearchTest, ANotebookGivenNoLayoutIsLaidOutOnTheSearchQueueAndItsHitsFindTheirPage)
{
    // Paragraphs of a few wrapped lines each, every one with a word of its own ("w17x"), running over
    // three pages of 792 points.
    QStringList texts;
    // The closing x marks the end of the number. Matching finds substrings, so "w1" would also be
    // found in "w17x", while "w1x" is found only in its own paragraph.
    for (int i = 0; i < 60; ++i)
        texts.append(QStringLiteral("w%1x ").arg(i) + QStringLiteral("filler words to wrap the line ").repeated(6));
    auto note = notebook(texts);
    save();
    index.reset();

    // Atomic because the layout function writes them on the search's thread while the test reads
    // them on the main one.
    std::atomic<int> layouts = 0;
    std::atomic<bool> laidOutOnMainThread = false;
    const auto layOut = [this, &layouts, &laidOutOnMainThread](const persistence::Note &n) {
        ++layouts;
        if (QThread::currentThread() == qApp->thread())
            laidOutOnMainThread = true;
        // The text layout is created inside the call, so it belongs to the thread that uses it and
        // is not shared between threads. It and the storage are declared before the geometry that
        // refers to them, and so outlive it.
        textnotes::HeadlessTextLayout text;
        persistence::NotePDFStorage storage(manager->factories());
        const persistence::NotePageGeometry geometry(storage, &text);
        return search::DocumentSearch::NotebookLayout{geometry.pageFrames(n, 612),
                                                      geometry.textLayoutFrames(n, 612).cellFrames};
    };
    // The same layout, made here to pick a paragraph well inside the second page.
    const search::DocumentSearch::NotebookLayout expected = layOut(*note);
    // The call above ran on the main thread, counted once and set the flag. Both are put back so
    // that they tell only about the search.
    layouts = 0;
    laidOutOnMainThread = false;
    ASSERT_EQ(expected.pageFrames.size(), 3) << "the fixture runs over three pages";
    const QRectF second = expected.pageFrames[1];
    // Picks the first paragraph that lies wholly on the second page, at least 20 points from its
    // edges, so that the hit cannot fall on a page break. A paragraph without a frame yields an
    // empty rectangle at the origin, above the second page, and is passed over.
    int chosen = -1;
    const auto paragraphs = note->allParagraphs();
    for (int i = 0; i < paragraphs.size() && chosen < 0; ++i) {
        const QRectF cell = expected.cellFrames.value(paragraphs[i]->recordName().value_or(QString()));
        if (cell.top() > second.top() + 20 && cell.bottom() < second.bottom() - 20)
            chosen = i;
    }
    ASSERT_GE(chosen, 0);
    // Relies on allParagraphs() giving the paragraphs in the order of the texts, so that the index
    // found is also the number in the word.
    const QString word = QStringLiteral("w%1x").arg(chosen);

    // Declared after the counters and the layout function, so it is destroyed before the variables
    // that function refers to.
    search::DocumentSearch documentSearch(manager->privateObjectContext(), indexPath(), layOut);
    const auto find = [&](search::DocumentSearch::NotebookLayout layout) {
        bool done = false;
        documentSearch.finished = [&] { done = true; };
        documentSearch.startSearch(note->objectID(), QStringLiteral("Book"), true, word, std::move(layout),
                                   [] { return false; });
        EXPECT_TRUE(test::spinUntil([&] { return done; }));
        return documentSearch.list().results();
    };
    // An empty layout tells the search to call the layout function itself.
    const search::SearchResults results = find({});
    EXPECT_EQ(layouts, 1);
    EXPECT_FALSE(laidOutOnMainThread);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0]->firstPageIdx, 1);
    ASSERT_TRUE(results[0]->firstPagePt && results[0]->lastPagePt);
    // In the page's own space (y up from its bottom): inside the page, left end before the right one.
    const QRectF page(QPointF(0, 0), second.size());
    EXPECT_TRUE(page.contains(*results[0]->firstPagePt)) << results[0]->firstPagePt->x() << ", "
                                                         << results[0]->firstPagePt->y();
    EXPECT_TRUE(page.contains(*results[0]->lastPagePt));
    EXPECT_LT(results[0]->firstPagePt->x(), results[0]->lastPagePt->x());

    // A layout handed over is used as it is: everything on one tall page, nothing laid out.
    const search::SearchResults onGiven = find({{QRectF(0, 0, 612, 5000)}, expected.cellFrames});
    EXPECT_EQ(layouts, 1) << "only the first search laid the notebook out";
    // The search object is used a second time, so this also shows that new results replace the old
    // ones and are not added to them.
    ASSERT_EQ(onGiven.size(), 1);
    EXPECT_EQ(onGiven[0]->firstPageIdx, 0);
}

TEST_F(BackgroundSearchTest, TheIndexerFollowsSavesOfNotes)
{
    auto note = pdfNote(QStringLiteral("n"), {{"first words"}});
    save();
    search::SearchIndexer indexer(manager->privateObjectContext(), indexPath());
    // Watching covers later saves only. The refresh asked for next picks up the note that was
    // saved before.
    indexer.watch(context());
    indexer.scheduleRefresh();
    ASSERT_TRUE(test::waitUntil([&] { return indexer.completedRefreshes() >= 1; }));
    // The index stays open in this test, because it is how the test sees what the indexer has
    // written.
    EXPECT_EQ(index->candidates(search::TextMatcher(QStringLiteral("first"))).rowsByNote.size(), 1);

    auto replaced = pdf::Document::fromBytes(textPdf({{"second words"}}));
    ASSERT_TRUE(storage->savePDFDocument(*note, replaced.value(), 0, true).ok());
    save();
    // No refresh is requested this time, so the save alone must set it off. Waiting for the
    // content and not for the refresh counter means that an unrelated refresh cannot end the wait
    // early.
    ASSERT_TRUE(test::waitUntil([&] {
        return index->candidates(search::TextMatcher(QStringLiteral("second"))).rowsByNote.size() == 1;
    }));
    // The rows of the replaced text must be gone too, or a search would offer a note that no
    // longer holds the word.
    EXPECT_TRUE(index->candidates(search::TextMatcher(QStringLiteral("first"))).rowsByNote.isEmpty());
}

}  // namespace
