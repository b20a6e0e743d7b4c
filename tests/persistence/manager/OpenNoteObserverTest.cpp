/*
 * Checks what an observer of the open note reports after a save: which parts of the note changed
 * and which areas its records cover. SetUp saves two notes with one stroke each, then attaches the
 * observer to the main context and collects its reports in a list. Most tests change objects in a
 * separate writing context and save, so the change reaches the observer only when the main context
 * takes it over. The notebook test edits in the main context itself, as typing does.
 */
#include "ManagerFixture.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/manager/OpenNoteObserver.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "platform/foundation/RecordName.h"

#include <algorithm>

using namespace persistence;

namespace {

class OpenNoteObserverTest : public ManagerFixture {
public:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        // A fatal failure in the base leaves `manager` null, and the next line would dereference
        // it.
        if (HasFatalFailure())
            return;
        auto main = manager->mainThreadManagedObjectContext();
        note = manager->factories().createNote(nullptr, *main, false);
        note->setName(QStringLiteral("Before"));
        // The second note is there to show that changes to a note that is not open stay
        // unreported.
        other = manager->factories().createNote(nullptr, *main, false);
        annotation = annotationOn(note, *main, QRectF(10, 20, 30, 40));
        otherAnnotation = annotationOn(other, *main, QRectF(0, 0, 5, 5));
        // Saved before the observer exists, so that other contexts can find these objects by ID
        // and the setup causes no report.
        ASSERT_TRUE(saveAndWait(main).ok());
        observer = std::make_unique<OpenNoteObserver>(main);
        observer->setNote(note);
        QObject::connect(observer.get(), &OpenNoteObserver::changed,
                         [this](const OpenNoteChange &change) { reports.append(change); });
    }
    void TearDown() override
    {
        // The observer goes first, while the context and note it watches are still there. The
        // objects follow, and the base releases the manager last.
        observer.reset();
        annotation.reset();
        otherAnnotation.reset();
        note.reset();
        other.reset();
        ManagerFixture::TearDown();
    }

    // Works in whichever context is passed, and `owner` must belong to that same context. The new
    // stroke joins the note's existing annotation group if there is one with room.
    std::shared_ptr<Annotation> annotationOn(const std::shared_ptr<Note> &owner, store::ManagedObjectContext &context,
                                             const QRectF &rect)
    {
        auto group = manager->factories().availableAnnotationGroup(owner, context, false, false, false);
        auto made = manager->factories().createAnnotation(group, context, false);
        // The bounds are stored as floats. The tests use small whole numbers, which a float holds
        // exactly, so the reported areas can be compared directly.
        made->setBoundx1(float(rect.x()));
        made->setBoundy1(float(rect.y()));
        made->setBoundw(float(rect.width()));
        made->setBoundh(float(rect.height()));
        return made;
    }

    // Runs the change in a writing context of its own, saves it and waits for the main context to have it.
    void changeElsewhere(const std::function<void(store::ManagedObjectContext &)> &change)
    {
        // A context of its own, without the main context as parent, so the main context learns of
        // the change only through the save.
        auto writing = manager->newWritingContext();
        writing->performAndWait([&] { change(*writing); });
        ASSERT_TRUE(saveAndWait(writing).ok());
        // The main context takes over the change and reports it in the event loop. The wait also
        // gives an unwanted report time to arrive in the cases that expect none.
        spinFor(30);
    }
    template <typename T> std::shared_ptr<T> in(store::ManagedObjectContext &context, const std::shared_ptr<T> &object)
    {
        // Looks the object up by ID, because an object may only be changed in the context that
        // holds it. The result is null if the ID leads to another type.
        return std::dynamic_pointer_cast<T>(context.objectWithID(object->objectID()));
    }

    std::shared_ptr<Note> note;
    std::shared_ptr<Note> other;
    std::shared_ptr<Annotation> annotation;
    std::shared_ptr<Annotation> otherAnnotation;
    std::unique_ptr<OpenNoteObserver> observer;
    QList<OpenNoteChange> reports;
};

}  // namespace

TEST_F(OpenNoteObserverTest, EachKindOfChangeIsReportedOnceWithWhereItsRecordsLie)
{
    // The rows run in order on the same note without a reset, so each starts from what the earlier
    // ones left behind.
    struct Case {
        const char *name;
        std::function<void(OpenNoteObserverTest &, store::ManagedObjectContext &)> change;
        // No flags means that no report at all is expected.
        OpenNoteParts what;
        QList<QRectF> areas;
    };
    // The stroke begins at (10, 20) with size 30 by 40. Moving it to y = 820 reports the new area
    // first and then the old one, so that both places can be redrawn. The later deletion reports
    // (10, 820, 30, 40) alone, which is where the move had left it.
    const Case cases[] = {
        {"renamed", [](auto &t, auto &c) { t.in(c, t.note)->setName(QStringLiteral("After")); }, OpenNotePart::Title, {}},
        {"new pages", [](auto &t, auto &c) { t.in(c, t.note)->setPdftoken(QStringLiteral("another")); },
         OpenNotePart::Pages, {}},
        {"new paper", [](auto &t, auto &c) { t.in(c, t.note)->setCoverIndex(3); }, OpenNotePart::Cover, {}},
        {"a stroke added",
         [](auto &t, auto &c) { t.annotationOn(t.in(c, t.note), c, QRectF(100, 900, 10, 10)); },
         OpenNotePart::Records, {QRectF(100, 900, 10, 10)}},
        {"a stroke moved", [](auto &t, auto &c) { t.in(c, t.annotation)->setBoundy1(820); }, OpenNotePart::Records,
         {QRectF(10, 820, 30, 40), QRectF(10, 20, 30, 40)}},
        {"a stroke deleted", [](auto &t, auto &c) { c.deleteObject(t.in(c, t.annotation)); }, OpenNotePart::Records,
         {QRectF(10, 820, 30, 40)}},
        {"another note's stroke and name",
         [](auto &t, auto &c) {
             // A stroke and a title change, as in the rows above, but on the note that is not
             // open.
             t.in(c, t.otherAnnotation)->setBoundx1(50);
             t.in(c, t.other)->setName(QStringLiteral("Other"));
         },
         {}, {}},
        {"several at once",
         [](auto &t, auto &c) {
             // Both changes go into one save and must come as one report with the two flags
             // combined, not as two reports.
             t.in(c, t.note)->setName(QStringLiteral("Again"));
             t.in(c, t.note)->setPdftoken(QStringLiteral("yet another"));
         },
         OpenNotePart::Title | OpenNotePart::Pages, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the reports of the previous row, so the size checked below counts this save only.
        reports.clear();
        changeElsewhere([&](store::ManagedObjectContext &context) { c.change(*this, context); });
        if (!c.what) {
            EXPECT_TRUE(reports.isEmpty());
            continue;
        }
        // Stops here if there is no report, since first() must not be called on an empty list.
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports.first().what, c.what);
        EXPECT_EQ(reports.first().recordAreas, c.areas);
    }
    // `note` is the main context's object, so the name set by the last row must have arrived there
    // too.
    EXPECT_EQ(note->name(), QStringLiteral("Again"));
}

TEST_F(OpenNoteObserverTest, NoReportAfterTheNoteIsLetGo)
{
    // The observer stays alive and connected; only its note is taken away. The rename that follows
    // is the one that gives a Title report in the first row of the table above.
    observer->setNote(nullptr);
    changeElsewhere([&](store::ManagedObjectContext &context) { in(context, note)->setName(QStringLiteral("After")); });
    EXPECT_TRUE(reports.isEmpty());
}

// A notebook is named by its first paragraph: typing there renames it, typing further down does not.
TEST_F(OpenNoteObserverTest, ANotebooksFirstParagraphIsItsTitle)
{
    auto main = manager->mainThreadManagedObjectContext();
    auto notebook = manager->factories().createNote(nullptr, *main, false);
    notebook->setIsNotebook(true);
    auto block = main->insertNewObject<TBlock>();
    // The block is inserted directly, so its name, owner and parent are set by hand. The column,
    // group and paragraphs below it come from the factories.
    block->setRecordName(foundation::newRecordName(QStringLiteral("TBlock")));
    block->setOwnername(notebook->ownername());
    block->setParent(notebook);
    block->setRecordID(false);
    auto paragraphs = manager->factories().createParagraphGroup(manager->factories().createColumn(block));
    QList<std::shared_ptr<TParagraph>> rows;
    for (int i = 0; i < 2; ++i) {
        rows.append(manager->factories().createParagraph(paragraphs));
        // The order decides which paragraph is first, so it is set to 0 and 1 explicitly.
        rows.last()->setOrder(i);
        rows.last()->setAttributedText(text::AttributedString(i == 0 ? QStringLiteral("Groceries") : QStringLiteral("milk")));
    }
    ASSERT_TRUE(saveAndWait(main).ok());
    observer->setNote(notebook);
    // Makes sure the title really comes from the paragraph before any change to it is tested.
    ASSERT_EQ(notebook->displayName(), QStringLiteral("Groceries"));
    // The middle row edits the second paragraph, which leaves the title at "Shopping". The last
    // row then restores "Groceries", which is again a change of title.
    const struct {
        const char *what;
        int row;
        QString text;
        bool retitled;
    } cases[] = {
        {"the first paragraph changed", 0, QStringLiteral("Shopping"), true},
        {"a later paragraph changed", 1, QStringLiteral("eggs"), false},
        {"the first paragraph changed back", 0, QStringLiteral("Groceries"), true},
    };
    for (const auto &c : cases) {
        reports.clear();
        // Typed where the text list types: in the main context.
        rows[c.row]->setAttributedText(text::AttributedString(c.text));
        ASSERT_TRUE(saveAndWait(main).ok());
        spinFor(30);
        // Looks for the Title flag in any report instead of expecting an empty list, because an
        // edit further down may still be reported as another kind of change.
        const bool retitled = std::any_of(reports.begin(), reports.end(),
                                          [](const OpenNoteChange &r) { return bool(r.what & OpenNotePart::Title); });
        EXPECT_EQ(retitled, c.retitled) << c.what;
    }
}
