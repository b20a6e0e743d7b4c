/*
 * Runs the list model over the fixture's stores: what a folder, the list of everything and a tag
 * list hold, in which order, and how rows follow later saves. A test opens a folder or tag, saves
 * through the fixture's context or a separate writing context, and reads the outcome from the
 * observer's callbacks. Changes from a writing context are waited for by spinning until the
 * expected row is reported. Row numbers carry much of the meaning: of two notes made by the
 * fixture's helper, the later one stands higher.
 */
#include "TreeFixture.h"

#include "library/tree/DocumentListModel.h"
#include "library/tree/DocumentRowTitle.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/text/AttributedString.h"
#include "search/TagManager.h"

using librarytree::DocumentListModel;

namespace {

QStringList rows(const DocumentListModel &model)
{
    // Reading from top to bottom lets one comparison check membership and order together. Use it
    // on folder lists only: a tag list can hold a row whose note is gone, where noteAt gives null
    // and the call to name() would crash.
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.noteAt(row)->name().value_or(QString());
    return names;
}

}  // namespace

class DocumentListModelTest : public TreeFixture {
protected:
    // Saves a writing context of the test's own, as the editor stores ink and text, and waits for it.
    bool saveWriter(const std::shared_ptr<store::ManagedObjectContext> &writer)
    {
        // Stays empty until the callback has run, which keeps "not finished yet" apart from
        // "finished with a failure".
        std::optional<bool> saved;
        manager->saveBackgroundManagedObjectContext(writer, false, {}, {},
                                                    [&](const persistence::Result<void> &r) { saved = r.ok(); });
        // The order of the two operands matters: if the wait gives up, && stops before the still
        // empty optional is read.
        return spinUntil([&] { return saved.has_value(); }) && *saved;
    }
};

TEST_F(DocumentListModelTest, ListsAFolderOrEverythingOutsideTheTrashNewestFirst)
{
    auto work = namedFolder(QStringLiteral("Work"));
    auto sub = namedFolder(QStringLiteral("Sub"), work);
    auto trash = namedFolder(QStringLiteral("Trash"));
    // The Trash is known by its record name and not by the title "Trash". The same constant opens
    // it further down and keeps "binned" out of the list of everything.
    trash->setRecordName(QString::fromLatin1(persistence::kTrashRecordName));
    namedNote(QStringLiteral("loose"));
    namedNote(QStringLiteral("w1"), work);
    namedNote(QStringLiteral("deep"), sub);
    namedNote(QStringLiteral("w2"), work);
    namedNote(QStringLiteral("binned"), trash);
    // Shared: in the shared store, filed under its folder of the user's store by its parent tag only.
    auto shared = note(this->shared());
    shared->setName(QStringLiteral("shared"));
    // Both lists below expect this note last although it is made last, so the place of a row does
    // not simply follow the sequence of creation in this test.
    shared->setOrder(500);
    shared->setParenttag(work->recordName());
    ASSERT_TRUE(save());

    DocumentListModel model(context);
    // The notes are saved by now, but the model has no rows until something is opened.
    EXPECT_EQ(model.rowCount(), 0);
    // A null folder name asks for everything outside the Trash, at any depth and from both stores:
    // "deep" in the subfolder and "shared" are listed.
    model.openFolder(QString());
    EXPECT_EQ(rows(model), (QStringList{QStringLiteral("w2"), QStringLiteral("deep"), QStringLiteral("w1"), QStringLiteral("loose"),
                                        QStringLiteral("shared")}));
    // An opened folder lists its direct notes only: "deep" lies in Sub and drops out. The shared
    // note stays, because its parent tag names this folder even though it lives in another store.
    model.openFolder(work->recordName().value());
    EXPECT_EQ(rows(model), (QStringList{QStringLiteral("w2"), QStringLiteral("w1"), QStringLiteral("shared")}));
    EXPECT_FALSE(model.isTrash());
    model.openFolder(QString::fromLatin1(persistence::kTrashRecordName));
    EXPECT_EQ(rows(model), QStringList{QStringLiteral("binned")});
    EXPECT_TRUE(model.isTrash());
}

TEST_F(DocumentListModelTest, RowsFollowTheStore)
{
    auto first = namedNote(QStringLiteral("first"));
    ASSERT_TRUE(save());
    DocumentListModel model(context);
    int rowsChanged = 0;
    QList<int> refilled;
    QList<int> redrawn;
    QStringList deleted;
    // The four callbacks are given by position: the rows changed, a row is to be refilled, a note
    // was deleted (by record name), a row's picture is to be drawn again. An empty one may be
    // passed for what a test does not watch.
    model.setObserver({[&] { ++rowsChanged; }, [&](int row) { refilled << row; },
                       [&](const QString &name) { deleted << name; }, [&](int row) { redrawn << row; }});
    model.openFolder(QString());

    namedNote(QStringLiteral("second"));
    namedNote(QStringLiteral("third"));
    ASSERT_TRUE(save());
    // The model was opened before these two notes existed, so the new rows can only come from the
    // save.
    ASSERT_TRUE(spinUntil([&] { return model.rowCount() == 3; }));
    // Two notes inserted in one save are reported once. The count of 1 also leaves no room for a
    // report from openFolder itself.
    EXPECT_EQ(rowsChanged, 1);
    EXPECT_EQ(rows(model), (QStringList{QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")}));

    // The document's token and its name (the title of a PDF row) refill the row, once per save; a new
    // token (its pages changed) or cover also makes its page picture out of date, a new name does not.
    first->setPdftoken(QStringLiteral("token-2"));
    ASSERT_TRUE(save());
    // Row 2 is "first", below the two newer notes. Neither list is cleared between the steps, so
    // each expectation holds the whole history: after three saves refilled has three entries and
    // redrawn two, the rename being the one left out.
    EXPECT_EQ(refilled, QList<int>{2});
    EXPECT_EQ(redrawn, QList<int>{2});
    first->setName(QStringLiteral("renamed"));
    ASSERT_TRUE(save());
    EXPECT_EQ(refilled, (QList<int>{2, 2}));
    EXPECT_EQ(redrawn, QList<int>{2});
    first->setCoverpdf(QByteArray("cover"));
    ASSERT_TRUE(save());
    EXPECT_EQ(refilled, (QList<int>{2, 2, 2}));
    EXPECT_EQ(redrawn, (QList<int>{2, 2}));

    // Taken before the delete, since the callback reports the deleted note by this name and not by
    // its former row.
    const QString name = first->recordName().value();
    context->deleteObject(first);
    ASSERT_TRUE(save());
    EXPECT_EQ(deleted, QStringList{name});
    EXPECT_EQ(model.rowCount(), 2);
    // One save with inserts and one with a delete make two. The three attribute changes in between
    // left the count alone, as they move no rows.
    EXPECT_EQ(rowsChanged, 2);
}

TEST_F(DocumentListModelTest, TheOpenNoteIsSelectedAgainAfterAReload)
{
    auto a = namedNote(QStringLiteral("a"));
    auto b = namedNote(QStringLiteral("b"));
    ASSERT_TRUE(save());
    DocumentListModel model(context);
    model.openFolder(QString());
    const auto nameA = a->recordName();
    const auto nameB = b->recordName();
    using Selection = DocumentListModel::Selection;
    // No page is given here, which suits a folder list, where a note has one row and the page
    // plays no part.
    const Selection onA{nameA.value()};
    const Selection onB{nameB.value()};
    struct Case {
        std::optional<Selection> selected;
        std::optional<QString> open;
        std::optional<int> row;
    };
    // Row 0 is b and row 1 is a, since b was made later. A row comes back only if something was
    // selected before, a note is open and that note is listed. When the selection and the open
    // note disagree, as in the second case, the result is 1 for a and not 0 for b.
    const Case cases[] = {
        {onA, nameA, 1},                                       // the selected row is the open note
        {onB, nameA, 1},                                       // another row was selected: the open note's wins
        {std::nullopt, nameA, std::nullopt},                   // nothing selected before: nothing after
        {onA, std::nullopt, std::nullopt},                     // no note open
        {onA, QStringLiteral("Note.elsewhere"), std::nullopt},  // the open note is not listed
    };
    for (const auto &c : cases)
        EXPECT_EQ(model.rowToSelectAfterReload(c.selected, c.open), c.row);

    // In a tag list the page counts too: the selected page of the open note comes back.
    const QList<search::TagEntry> tags{{QStringLiteral("todo"), {{nameA.value(), 0}, {nameB.value(), 3}, {nameA.value(), 4}}}};
    // The rows are now page 0 of a, page 3 of b and page 4 of a. The first check must give row 2
    // and not a's first row 0. In the second, b was selected while a is open, and unlike in a
    // folder list nothing is selected, as a has no row for page 3.
    model.openTag(QStringLiteral("todo"), tags);
    EXPECT_EQ(model.rowToSelectAfterReload(Selection{nameA.value(), 4}, nameA), 2);
    EXPECT_EQ(model.rowToSelectAfterReload(Selection{nameB.value(), 3}, nameA), std::nullopt);
}

TEST_F(DocumentListModelTest, ATagListsOneRowPerTaggedPageAndIgnoresStoredChanges)
{
    auto a = namedNote(QStringLiteral("a"));
    auto b = namedNote(QStringLiteral("b"));
    ASSERT_TRUE(save());
    // The wanted tag stands second on purpose of the check below: taking the first entry would
    // give one row instead of four. One of its pages names a note that is in no store.
    const QList<search::TagEntry> tags{
        {QStringLiteral("other"), {{b->recordName().value(), 0}}},
        {QStringLiteral("todo"), {{a->recordName().value(), 2}, {b->recordName().value(), 0},
                                  {a->recordName().value(), 5}, {QStringLiteral("Note.gone"), 1}}},
    };
    DocumentListModel model(context);
    int rowsChanged = 0;
    model.setObserver({[&] { ++rowsChanged; }, {}, {}, {}});
    model.openFolder(QString());
    model.openTag(QStringLiteral("todo"), tags);
    ASSERT_TRUE(model.isTagOpened());
    ASSERT_EQ(model.rowCount(), 4);
    // Tag rows keep the order in which the tag lists its pages, not newest first: a is on top
    // although b was made later.
    EXPECT_EQ(model.noteAt(0), a);
    EXPECT_EQ(model.pageAt(0), 2);
    EXPECT_EQ(model.noteAt(1), b);
    EXPECT_EQ(model.pageAt(2), 5);
    EXPECT_EQ(model.noteAt(3), nullptr);  // a tagged page whose note is gone: an empty row
    // The note alone would be ambiguous, as a has two rows. Page 2 of it is row 0 and page 5 is
    // row 2.
    EXPECT_EQ(model.rowOf(a->recordName().value(), 5), 2);

    namedNote(QStringLiteral("c"));
    ASSERT_TRUE(save());
    // No change is expected, so there is no condition to wait for. The fixed spin gives a late
    // report time to arrive and fail the next check.
    spinFor(20);
    EXPECT_EQ(rowsChanged, 0);
    EXPECT_EQ(model.rowCount(), 4);

    // A tag that has no entry empties the list instead of leaving the rows of the tag before it.
    model.openTag(QStringLiteral("missing"), tags);
    EXPECT_EQ(model.rowCount(), 0);
    model.openFolder(QString());
    EXPECT_FALSE(model.isTagOpened());
    // Back in the folder the store is read afresh: "c", saved while the tag list ignored it, makes
    // three rows. Rows of a folder stand for whole notes, so their page is -1.
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.pageAt(0), -1);
}

TEST_F(DocumentListModelTest, ARowFollowsTheInkAndThumbnailOfItsNoteSavedElsewhere)
{
    auto book = namedNote(QStringLiteral("book"));
    book->setIsNotebook(true);
    auto other = namedNote(QStringLiteral("other"));
    other->setIsNotebook(true);
    ASSERT_TRUE(save());
    DocumentListModel model(context);
    QList<int> refilled;
    QList<int> redrawn;
    model.setObserver({[] {}, [&](int row) { refilled << row; }, {}, [&](int row) { redrawn << row; }});
    model.openFolder(QString());
    ASSERT_EQ(rows(model), (QStringList{QStringLiteral("other"), QStringLiteral("book")}));
    // A fixed locale keeps the dates in the row text independent of the machine's settings.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    EXPECT_TRUE(librarytree::documentRowText(*model.noteAt(1), -1, locale).title.startsWith(QStringLiteral("Note ")));
    EXPECT_EQ(librarytree::documentRowText(*model.noteAt(1), -1, locale).detail, QStringLiteral("1 Pages"));

    // A stroke saved from a writing context of its own, as the editor stores ink.
    auto writer = manager->newWritingContext();
    // Only the ID crosses over to the writer. A managed object belongs to its own context, so the
    // writer has to look the note up for itself, inside its own block.
    const store::ObjectID bookID = book->objectID();
    // Declared outside the block because a later step erases this very stroke through the same
    // writer.
    std::shared_ptr<persistence::Annotation> stroke;
    writer->performAndWait([&] {
        auto note = std::dynamic_pointer_cast<persistence::Note>(writer->objectWithID(bookID));
        ASSERT_TRUE(note);
        auto group = writer->insertNewObject<persistence::AnnotationGroup>();
        group->setRecordName(foundation::newRecordName(persistence::AnnotationGroup::entityName()));
        group->setParent(note);
        stroke = writer->insertNewObject<persistence::Annotation>();
        stroke->setRecordName(foundation::newRecordName(persistence::Annotation::entityName()));
        stroke->setType(QStringLiteral("/BeautyInk"));
        stroke->setParent(group);
    });
    ASSERT_TRUE(saveWriter(writer));
    // The whole list is compared, so a redraw of row 0 would keep the condition from being met. A
    // surplus redraw that comes later is caught after the thumbnail step, where the list must
    // still be {1}.
    ASSERT_TRUE(spinUntil([&] { return redrawn == QList<int>{1}; })) << redrawn.size();
    EXPECT_TRUE(refilled.contains(1));
    EXPECT_FALSE(refilled.contains(0)) << "the other note's row stays";
    const auto inked = librarytree::documentRowText(*model.noteAt(1), -1, locale);
    EXPECT_EQ(inked.title, QStringLiteral("Handwritten Note"));
    EXPECT_TRUE(inked.detail.startsWith(QStringLiteral("1 Pages - "))) << inked.detail.toStdString();

    // A new saved thumbnail refills the row without drawing it again.
    refilled.clear();
    book->saveThumbnail(QImage(4, 4, QImage::Format_RGB32));
    ASSERT_TRUE(save());
    ASSERT_TRUE(spinUntil([&] { return refilled.contains(1); }));
    EXPECT_EQ(redrawn, QList<int>{1});

    // The stroke erased: the row is drawn again and its title goes back to the date.
    refilled.clear();
    // Unlike refilled, redrawn is not cleared here: the erased stroke has to show up as a second 1
    // behind the first.
    writer->performAndWait([&] { writer->deleteObject(stroke); });
    ASSERT_TRUE(saveWriter(writer));
    ASSERT_TRUE(spinUntil([&] { return redrawn == (QList<int>{1, 1}); })) << redrawn.size();
    EXPECT_TRUE(refilled.contains(1));
    EXPECT_TRUE(librarytree::documentRowText(*model.noteAt(1), -1, locale).title.startsWith(QStringLiteral("Note ")));

    // A tag list follows nothing.
    model.openTag(QStringLiteral("none"), {});
    // Cleared after the tag list is opened, so that only refills caused by the following save
    // could fill it again.
    refilled.clear();
    book->saveThumbnail(QImage(2, 2, QImage::Format_RGB32));
    ASSERT_TRUE(save());
    spinFor(50);
    EXPECT_TRUE(refilled.isEmpty());
}

// A notebook's typed text lies on its pages, so its cover shows it: text typed, changed or taken out
// (saved from a writing context, as the editor stores it) draws the notebook's row again, no other.
TEST_F(DocumentListModelTest, ANotebooksRowIsDrawnAgainWhenItsTypedTextChanges)
{
    auto book = namedNote(QStringLiteral("book"));
    book->setIsNotebook(true);
    auto other = namedNote(QStringLiteral("other"));
    other->setIsNotebook(true);
    ASSERT_TRUE(save());
    DocumentListModel model(context);
    QList<int> redrawn;
    model.setObserver({[] {}, [](int) {}, {}, [&](int row) { redrawn << row; }});
    model.openFolder(QString());
    ASSERT_EQ(rows(model), (QStringList{QStringLiteral("other"), QStringLiteral("book")}));

    auto writer = manager->newWritingContext();
    const store::ObjectID bookID = book->objectID();
    // Filled by the first step and used by the later ones, so the steps build on each other and
    // must run in this order.
    std::shared_ptr<persistence::TBlock> block;
    std::shared_ptr<persistence::TParagraph> paragraph;
    const struct {
        const char *what;
        std::function<void()> change;
    } steps[] = {
        {"a first paragraph typed",
         [&] {
             auto note = std::dynamic_pointer_cast<persistence::Note>(writer->objectWithID(bookID));
             ASSERT_TRUE(note);
             block = writer->insertNewObject<persistence::TBlock>();
             block->setParent(note);
             // Text hangs below the note as block, column, paragraph group and paragraph. A
             // changed paragraph therefore has to be traced up four levels before the model knows
             // which row to draw.
             auto group = manager->factories().availableParagraphGroup(manager->factories().createColumn(block), *writer, false);
             paragraph = manager->factories().createParagraph(group);
             paragraph->setAttributedText(text::AttributedString(QStringLiteral("High water at noon")));
         }},
        {"its words changed", [&] { paragraph->setAttributedText(text::AttributedString(QStringLiteral("High water at one"))); }},
        {"a paragraph taken out", [&] { writer->deleteObject(paragraph); }},
        {"the text taken out", [&] { writer->deleteObject(block); }},
    };
    // An ASSERT inside a step leaves only that step's lambda, not the test, so a note that is not
    // found shows up again in the steps that follow.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        redrawn.clear();
        writer->performAndWait(step.change);
        ASSERT_TRUE(saveWriter(writer));
        ASSERT_TRUE(spinUntil([&] { return !redrawn.isEmpty(); }));
        // The wait above ends at the first redraw. Spinning on lets a wrong row that is reported
        // afterwards still be seen.
        spinFor(20);
        // One step may redraw the row several times, so the values are checked and not their
        // number. An empty list would pass this check, which is why the wait for a first entry
        // comes before it.
        EXPECT_TRUE(std::all_of(redrawn.begin(), redrawn.end(), [](int row) { return row == 1; })) << "only the notebook's row";
    }
}

TEST_F(DocumentListModelTest, ANotebooksRowCountsThePagesStoredElsewhere)
{
    auto book = namedNote(QStringLiteral("book"));
    book->setIsNotebook(true);
    auto group = make<persistence::PDFSliceGroup>(nullptr);
    group->setParent(book);
    auto first = make<persistence::PDFSlice>(nullptr);
    first->setPagecount(1);
    first->setParent(group);
    ASSERT_TRUE(save());
    DocumentListModel model(context);
    QList<int> refilled;
    model.setObserver({[] {}, [&](int row) { refilled << row; }, {}, {}});
    model.openFolder(QString());
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(librarytree::documentRowText(*model.noteAt(0), -1, locale).detail, QStringLiteral("1 Pages"));

    // Pages arriving as a sync writes them: slices saved from another context, the note itself untouched.
    auto writer = manager->newWritingContext();
    const store::ObjectID groupID = group->objectID();
    const store::ObjectID firstID = first->objectID();
    struct Step {
        const char *why;
        std::function<void()> change;
        QString detail;
    };
    // Each step starts from what the one before has stored. One page and a new slice of one make
    // 2, the first slice grown to three pages makes 3 + 1 = 4, and without it the added slice's
    // single page is left.
    const Step steps[] = {
        {"a slice added", [&] {
             auto slice = writer->insertNewObject<persistence::PDFSlice>();
             slice->setRecordName(foundation::newRecordName(persistence::PDFSlice::entityName()));
             slice->setPagecount(1);
             slice->setOrder(100);
             slice->setParent(std::dynamic_pointer_cast<persistence::PDFSliceGroup>(writer->objectWithID(groupID)));
         }, QStringLiteral("2 Pages")},
        {"a slice refilled with more pages", [&] {
             std::dynamic_pointer_cast<persistence::PDFSlice>(writer->objectWithID(firstID))->setPagecount(3);
         }, QStringLiteral("4 Pages")},
        {"a slice taken out", [&] { writer->deleteObject(writer->objectWithID(firstID)); }, QStringLiteral("1 Pages")},
    };
    for (const Step &step : steps) {
        // Without this, the refill of an earlier step would satisfy the wait below at once, and
        // the text could be read too soon.
        refilled.clear();
        writer->performAndWait(step.change);
        ASSERT_TRUE(saveWriter(writer)) << step.why;
        ASSERT_TRUE(spinUntil([&] { return refilled.contains(0); })) << step.why;
        // The text is built from the model's own note object and not from the writer's, so it also
        // shows that the model's context has taken in the saved slices.
        EXPECT_EQ(librarytree::documentRowText(*model.noteAt(0), -1, locale).detail, step.detail) << step.why;
    }
}
