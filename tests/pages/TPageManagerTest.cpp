/*
 * Runs page operations (copy, insert, move, delete, rotate, change of paper) on a note of
 * differently sized pages and checks where the annotations end up. Pages lie one below the other,
 * centred on the widest, so a change of height shifts what lies below and a change of the greatest
 * width shifts content sideways. Most tests take a snapshot with placements(), storedRects() or
 * pageOrder(), run an operation and compare. The table-driven tests work on a freshly filled note
 * per case, either in the main context or in a writing context that must be saved before the main
 * context can show the result.
 */
#include "PagesFixture.h"

#include "pages/CopiedPageRecord.h"
#include "persistence/ValueArchives.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/model/StoreConfiguration.h"
#include "platform/store/ChangeLog.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <functional>

namespace {

// The letters A to D name the pages. names maps a letter to the record names of the plain
// annotations on that page, while memberNames and groupName belong to the one group, which lies on
// page B and is kept apart from names.
class TPageManagerTest : public PagesFixture {
public:
    // The record names the fixture made, whatever page they are on. An empty groupName is left out
    // so that no lookup is made later for an object without a name.
    QSet<QString> allNames() const
    {
        QSet<QString> all;
        for (const QStringList &list : names)
            for (const QString &name : list)
                all.insert(name);
        for (const QString &name : memberNames)
            all.insert(name);
        if (!groupName.isEmpty())
            all.insert(groupName);
        return all;
    }
    // For B the group and its members are added by hand, because names lists only the plain
    // annotations: B gives two annotations, two members and the group, five names in all. A letter
    // that is not in names, such as the empty removedPage of a move, gives an empty set, so
    // callers need no special case.
    QSet<QString> namesOfPage(const QString &page) const
    {
        const QStringList onPage = names.value(page);
        QSet<QString> result(onPage.begin(), onPage.end());
        if (page == QStringLiteral("B")) {
            for (const QString &name : memberNames)
                result.insert(name);
            result.insert(groupName);
        }
        return result;
    }
    // Every object's stored rectangle by record name.
    QMap<QString, QRectF> storedRects()
    {
        // Rectangles here are in note coordinates, unlike placements(), which are relative to a
        // page. An object can therefore keep its placement while its rectangle changes, and the
        // undo tests compare both.
        QMap<QString, QRectF> rects;
        // Annotations sit two levels below the note, inside a group or a plain container, so the
        // predicate goes through parent.parent. Members of a real group match as well as loose
        // annotations.
        for (const auto &a : persistence::fetchObjects<persistence::Annotation>(
                 persistence::predicateFor(QStringLiteral("parent.parent.recordName == %@"), {noteName()}), *main()))
            rects[*a->recordName()] = pages::storedBounds(*a);
        // Groups hang directly below the note. The isGroup condition leaves out the containers
        // that merely hold loose annotations, which are of the same entity.
        for (const auto &g : persistence::fetchObjects<persistence::AnnotationGroup>(
                 persistence::predicateFor(QStringLiteral("parent.recordName == %@ AND isGroup = %@"), {noteName(), true}),
                 *main()))
            rects[*g->recordName()] = pages::storedBounds(*g);
        return rects;
    }
    // The placements of the objects made by an operation (record names not there before), as a sorted
    // list of (page, offset) descriptions.
    static QStringList describe(const QList<Placement> &list)
    {
        // New copies have record names that cannot be known beforehand, so they are compared by
        // page and offset only. Sorting makes the order in which they were found irrelevant, and
        // one decimal hides float noise from the recentring.
        QStringList out;
        for (const Placement &p : list)
            out << QStringLiteral("%1 %2,%3").arg(p.page).arg(p.offset.x(), 0, 'f', 1).arg(p.offset.y(), 0, 'f', 1);
        out.sort();
        return out;
    }
};

// One operation on the filled note with the outcome it must have. Pages are told apart by letter,
// so a page that was copied shows up twice in order.
struct OperationCase {
    const char *name;
    // Has to return void, since the ASSERT macros inside contain a plain return. A fatal failure
    // therefore leaves only the lambda, and the calling test goes on with its own checks.
    std::function<void(TPageManagerTest &)> run;
    QStringList order;
    QString removedPage;     // its objects are gone
    QStringList copiedPages; // pages whose objects now exist twice (new copies on the new page)
};

// The case names count pages from 1, the calls from 0. The target of movePages is a gap in the
// order before the move, and the result is the index of the first moved page afterwards. Moving
// {2, 0} to gap 4 takes two pages out from before the gap, so A lands at 4 - 2 = 2 and C follows
// it: B, D, A, C. The order in which the indices are listed does not matter, A still comes before
// C.
std::vector<OperationCase> operationCases()
{
    return {
        {"delete page 2", [](TPageManagerTest &t) { ASSERT_TRUE(t.pageManager->deletePages(*t.note, {1}, *t.main()).ok()); },
         {"A", "C", "D"}, "B", {}},
        {"delete the only widest page", [](TPageManagerTest &t) { ASSERT_TRUE(t.pageManager->deletePages(*t.note, {0}, *t.main()).ok()); },
         {"B", "C", "D"}, "A", {}},
        {"insert a copy of page 4 before page 1",
         [](TPageManagerTest &t) {
             // The record is taken before the insertion, while index 3 still means D. Afterwards
             // the original D is at index 4.
             const QByteArray record = t.pageManager->copyPage(*t.note, 3, *t.main());
             ASSERT_TRUE(t.pageManager->insertPages(*t.note, 0, {record}, *t.main()).ok());
         },
         {"D", "A", "B", "C", "D"}, {}, {"D"}},
        {"copy page 2 and paste it at the end",
         [](TPageManagerTest &t) {
             // Index 4 equals the number of pages, which is allowed for an insertion and appends
             // the page.
             const QByteArray record = t.pageManager->copyPage(*t.note, 1, *t.main());
             ASSERT_TRUE(t.pageManager->insertPages(*t.note, 4, {record}, *t.main()).ok());
         },
         {"A", "B", "C", "D", "B"}, {}, {"B"}},
        {"move page 3 to page 1",
         [](TPageManagerTest &t) { ASSERT_EQ(t.pageManager->movePages(*t.note, {2}, 0, *t.main()).value(), 0); },
         {"C", "A", "B", "D"}, {}, {}},
        {"move pages 1 and 3 to the end",
         [](TPageManagerTest &t) { ASSERT_EQ(t.pageManager->movePages(*t.note, {2, 0}, 4, *t.main()).value(), 2); },
         {"B", "D", "A", "C"}, {}, {}},
        {"move page 4 before page 3",
         [](TPageManagerTest &t) { ASSERT_EQ(t.pageManager->movePages(*t.note, {3}, 2, *t.main()).value(), 2); },
         {"A", "B", "D", "C"}, {}, {}},
        {"delete the last page", [](TPageManagerTest &t) { ASSERT_TRUE(t.pageManager->deletePages(*t.note, {3}, *t.main()).ok()); },
         {"A", "B", "C"}, "D", {}},
        // The group and its members are moved and then deleted before the one save: undo must give back
        // the rectangles they had before the move.
        {"move page 2 last and delete it",
         [](TPageManagerTest &t) {
             // B is at index 3 once the move is done (A, C, D, B), so the deletion has to name 3
             // and not the 1 it started from.
             ASSERT_EQ(t.pageManager->movePages(*t.note, {1}, 4, *t.main()).value(), 3);
             ASSERT_TRUE(t.pageManager->deletePages(*t.note, {3}, *t.main()).ok());
         },
         {"A", "C", "D"}, "B", {}},
    };
}

TEST_F(TPageManagerTest, EveryObjectStaysOnItsPage)
{
    for (const OperationCase &c : operationCases()) {
        SCOPED_TRACE(c.name);
        // Each case rearranges its note, so the next one needs a new filling. Without it the
        // indices in the table would refer to other pages.
        fillFreshNote();
        const QMap<QString, Placement> before = placements();
        // Guards the comparisons below, which walk over this map and would pass without checking
        // anything if it were empty.
        ASSERT_EQ(before.size(), 11);  // eight on the pages, the group and its two members
        c.run(*this);
        EXPECT_EQ(pageOrder(), c.order);
        const QMap<QString, Placement> after = placements();
        // Objects whose record name did not exist before the operation. For a plain move or
        // deletion the list stays empty, and the comparison at the end then also proves that
        // nothing was duplicated.
        QList<Placement> made;
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (!before.contains(it.key()))
                made << it.value();
        }
        for (auto it = before.begin(); it != before.end(); ++it) {
            // Deleting a page takes its group and the group's members along, not only the loose
            // annotations. Cases that delete nothing have an empty removedPage and skip this
            // branch.
            if (namesOfPage(c.removedPage).contains(it.key())) {
                EXPECT_FALSE(after.contains(it.key())) << it.key().toStdString() << " was on the deleted page";
                continue;
            }
            ASSERT_TRUE(after.contains(it.key())) << it.key().toStdString();
            // A placement is the page together with the offset on it, so it must be equal even
            // though the page itself may have moved up, down or sideways in the note.
            EXPECT_EQ(after[it.key()], it.value()) << it.key().toStdString();
        }
        // A copy must sit at the same offset on the same kind of page as its original, so the
        // originals' placements are the expected values. Copying B is expected to yield five new
        // objects, the group among them.
        QList<Placement> expectedCopies;
        for (const QString &page : c.copiedPages)
            for (const QString &name : namesOfPage(page))
                if (name != groupName || page == QStringLiteral("B"))
                    expectedCopies << before[name];
        EXPECT_EQ(describe(made), describe(expectedCopies));
        // The operation ran directly in the main context, which the cases share. Its pending
        // changes are saved here so that they are not still open when the next case begins.
        save(false);
    }
}

TEST_F(TPageManagerTest, DeletedObjectsAreGoneFromTheContextAndTheGroupTakesItsMembers)
{
    fillNote();
    ASSERT_TRUE(pageManager->deletePages(*note, {1}, *main()).ok());
    saveStep();
    for (const QString &name : memberNames)
        EXPECT_EQ(stored(name), nullptr);
    // A deleted page must not leave the group behind as an empty shell once its members are gone.
    EXPECT_EQ(persistence::fetchObjectByRecordName<persistence::AnnotationGroup>(groupName, *main()), nullptr);
    // Page C's first annotation moved up by B's height (842) and left by nothing (A stays widest).
    const QRectF moved = pages::storedBounds(*stored(names["C"][0]));
    EXPECT_FLOAT_EQ(float(moved.top()), float(792 + 20));
}

TEST_F(TPageManagerTest, UndoRestoresPagesAndObjectsExactly)
{
    for (const OperationCase &c : operationCases()) {
        SCOPED_TRACE(c.name);
        fillFreshNote();
        const QMap<QString, Placement> before = placements();
        // Taken besides the placements because equal offsets alone would not show whether the
        // absolute coordinates came back exactly.
        const QMap<QString, QRectF> bounds = storedRects();
        const QStringList order = pageOrder();
        c.run(*this);
        saveStep();
        // Makes sure the operation changed something that is stored. If it had not, the
        // comparisons after the undo would hold without the undo having done any work.
        ASSERT_NE(storedRects(), bounds);
        // A single undo has to bring back both the pages and the objects, so the save before it
        // must have recorded them as one step, also for the case that moves and then deletes.
        ASSERT_TRUE(history->undo(noteName(), main()));
        settle();
        EXPECT_EQ(pageOrder(), order);
        EXPECT_EQ(placements(), before);
        EXPECT_EQ(storedRects(), bounds);
        ASSERT_TRUE(history->redo(noteName(), main()));
        settle();
        EXPECT_EQ(pageOrder(), c.order);
    }
}

// Moves and deletions as the strip and the grid run them: in a command context of their own, saved as
// one undo step; what is stored must hold after the stores are closed and opened again, and so must
// its undo.
struct StoredOperationCase {
    // The lambda gets the manager, the note and the context separately, not the fixture, because
    // the changes must go into the context it is handed and not into main().
    const char *name;
    std::function<void(pages::TPageManager &, persistence::Note &, store::ManagedObjectContext &)> run;
    QStringList order;
    QStringList removedPages;
};

// Indices and targets work as in operationCases(). For pages 1 and 3 between 3 and 4 the target is
// gap 3 with two moved pages in front of it, so A lands at 3 - 2 = 1 and the order is B, A, C, D.
// Deletions take their indices in any order, as {2, 0} shows, and all of them refer to the pages
// as they were before the call.
std::vector<StoredOperationCase> storedOperationCases()
{
    using M = pages::TPageManager;
    using N = persistence::Note;
    using C = store::ManagedObjectContext;
    return {
        {"move the last page first", [](M &m, N &n, C &c) { ASSERT_EQ(m.movePages(n, {3}, 0, c).value(), 0); },
         {"D", "A", "B", "C"}, {}},
        {"move the first page last", [](M &m, N &n, C &c) { ASSERT_EQ(m.movePages(n, {0}, 4, c).value(), 3); },
         {"B", "C", "D", "A"}, {}},
        {"move a middle page forward", [](M &m, N &n, C &c) { ASSERT_EQ(m.movePages(n, {1}, 3, c).value(), 2); },
         {"A", "C", "B", "D"}, {}},
        {"move a middle page back", [](M &m, N &n, C &c) { ASSERT_EQ(m.movePages(n, {2}, 1, c).value(), 1); },
         {"A", "C", "B", "D"}, {}},
        {"move pages 1 and 3 between 3 and 4", [](M &m, N &n, C &c) { ASSERT_EQ(m.movePages(n, {0, 2}, 3, c).value(), 1); },
         {"B", "A", "C", "D"}, {}},
        {"delete page 2", [](M &m, N &n, C &c) { ASSERT_TRUE(m.deletePages(n, {1}, c).ok()); }, {"A", "C", "D"}, {"B"}},
        {"delete pages 1 and 3", [](M &m, N &n, C &c) { ASSERT_TRUE(m.deletePages(n, {2, 0}, c).ok()); },
         {"B", "D"}, {"A", "C"}},
        {"delete the first two pages", [](M &m, N &n, C &c) { ASSERT_TRUE(m.deletePages(n, {0, 1}, c).ok()); },
         {"C", "D"}, {"A", "B"}},
        {"delete the middle two pages", [](M &m, N &n, C &c) { ASSERT_TRUE(m.deletePages(n, {1, 2}, c).ok()); },
         {"A", "D"}, {"B", "C"}},
        {"delete the last two pages", [](M &m, N &n, C &c) { ASSERT_TRUE(m.deletePages(n, {2, 3}, c).ok()); },
         {"A", "B"}, {"C", "D"}},
        // Objects moved and then deleted in one command: their undo gives back the rectangles stored
        // before the command, not those of the move.
        {"move page 3 first and delete it",
         [](M &m, N &n, C &c) {
             // C now stands first (C, A, B, D), so index 0 in the deletion means C and no longer
             // A.
             ASSERT_EQ(m.movePages(n, {2}, 0, c).value(), 0);
             ASSERT_TRUE(m.deletePages(n, {0}, c).ok());
         },
         {"A", "B", "D"}, {"C"}},
        {"move page 2 last and delete it with the page before",
         [](M &m, N &n, C &c) {
             // After the move the order is A, C, D, B. Indices 2 and 3 are therefore D and B, and
             // A and C remain.
             ASSERT_EQ(m.movePages(n, {1}, 4, c).value(), 3);
             ASSERT_TRUE(m.deletePages(n, {2, 3}, c).ok());
         },
         {"A", "C"}, {"D", "B"}},
    };
}

// The moved annotations written as objects and, as the grid and the strip run the commands, by their rows.
const pages::ContentWrites kBothWays[] = {pages::ContentWrites::Objects, pages::ContentWrites::RowsWherePossible};
// Added to the trace of a case, so that a failure tells which of the two ways of writing it came
// from.
std::string wayName(pages::ContentWrites writes)
{
    return writes == pages::ContentWrites::Objects ? ", as objects" : ", by rows";
}

TEST_F(TPageManagerTest, StoredMovesAndDeletionsAndTheirUndoAndRedoSurviveARestart)
{
    // The table runs once for each combination of writing way and slice layout, because the stored
    // result has to be the same in all four.
    for (const pages::ContentWrites writes : kBothWays)
    for (const bool slicePerPage : {false, true}) {
        for (const StoredOperationCase &c : storedOperationCases()) {
            SCOPED_TRACE(std::string(c.name) + (slicePerPage ? ", one slice per page" : ", one slice") + wayName(writes));
            // The setting lives in the shared pageManager and stays until it is changed, so it is
            // set again for each case before the command runs.
            pageManager->setContentWrites(writes);
            fillFreshNote(mixedPages(), slicePerPage);
            const QMap<QString, Placement> before = placements();
            const QMap<QString, QRectF> rectsBefore = storedRects();
            const QStringList orderBefore = pageOrder();

            auto context = manager->newWritingContext();
            // performAndWait returns only when the command is done, which the lambda relies on: it
            // captures the loop's locals by reference. ASSERT failures in the command do not stop
            // the test from here either.
            context->performAndWait([&] { c.run(*pageManager, *note, *context); });
            saveAndWait(context);
            // The command's context is released before the stores are closed, so nothing read from
            // here on can come from objects it still held.
            context.reset();

            // Reopening forces the following checks to work on what was really written. Without it
            // they could be satisfied by values that exist only in memory.
            reopenStores();
            EXPECT_EQ(pageOrder(), c.order);
            expectSlicesAgreeWithTheirCounts();
            const QMap<QString, Placement> after = placements();
            QSet<QString> removed;
            for (const QString &page : c.removedPages)
                removed.unite(namesOfPage(page));
            // The loop below looks only at names known before the command. Comparing the sizes as
            // well catches objects that appeared in addition, for instance a moved object stored a
            // second time under a new name.
            EXPECT_EQ(after.size(), before.size() - removed.size());
            for (auto it = before.begin(); it != before.end(); ++it) {
                if (removed.contains(it.key()))
                    EXPECT_FALSE(after.contains(it.key())) << it.key().toStdString() << " was on a deleted page";
                else
                    EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
            }

            // The reference for the redo further down. It is read after the restart, so it holds
            // the stored values and not those the command had in memory.
            const QMap<QString, QRectF> rectsAfter = storedRects();

            // Undo gives back every rectangle exactly (not only its place on its page), redo the moved ones.
            ASSERT_TRUE(history->undo(noteName(), main()));
            settle();
            // The undo is put through a restart of its own, since it writes to the stores just as
            // the command did and has to last in the same way.
            reopenStores();
            EXPECT_EQ(pageOrder(), orderBefore);
            EXPECT_EQ(placements(), before);
            EXPECT_EQ(storedRects(), rectsBefore);
            expectSlicesAgreeWithTheirCounts();

            ASSERT_TRUE(history->redo(noteName(), main()));
            settle();
            reopenStores();
            EXPECT_EQ(pageOrder(), c.order);
            EXPECT_EQ(storedRects(), rectsAfter);
            expectSlicesAgreeWithTheirCounts();
        }
    }
}

// A page operation moves or removes many objects in one save: the change log that the sync of the note's
// store reads must still name every one, each moved object as updated and each removed one as deleted.
TEST_F(TPageManagerTest, TheChangeLogNamesEveryObjectAnOperationMovesOrRemoves)
{
    // The coordinator can have several stores, and the log is read for one of them, so the one
    // with the cloud configuration is looked up by name first.
    store::PersistentStore *cloud = nullptr;
    for (store::PersistentStore *each : manager->coordinator().persistentStores()) {
        if (each->configurationName() == QLatin1String(persistence::kCloudConfiguration))
            cloud = each;
    }
    ASSERT_NE(cloud, nullptr);
    const store::ChangeLog log(manager->coordinator(), cloud);
    for (const pages::ContentWrites writes : kBothWays)
    for (const bool slicePerPage : {false, true}) {
        for (const StoredOperationCase &c : storedOperationCases()) {
            SCOPED_TRACE(std::string(c.name) + (slicePerPage ? ", one slice per page" : ", one slice") + wayName(writes));
            pageManager->setContentWrites(writes);
            fillFreshNote(mixedPages(), slicePerPage);
            const QMap<QString, QRectF> rectsBefore = storedRects();
            // The token is taken after the note is filled and before the command. The entries
            // after it therefore leave out the creation of the note and its objects, which would
            // otherwise mix with the command's own.
            const qint64 token = log.currentToken().value();

            auto context = manager->newWritingContext();
            context->performAndWait([&] { c.run(*pageManager, *note, *context); });
            saveAndWait(context);
            context.reset();

            // Sets, because it matters only that an object is named under the right kind, not how
            // often. Entries of other kinds are passed over.
            QSet<QString> updated;
            QSet<QString> deleted;
            const store::Result<QList<store::ChangeLogEntry>> entries = log.entriesAfter(token);
            ASSERT_TRUE(entries.ok());
            for (const store::ChangeLogEntry &entry : entries.value()) {
                if (entry.kind == store::ChangeLogEntry::Kind::Updated)
                    updated.insert(entry.recordName);
                else if (entry.kind == store::ChangeLogEntry::Kind::Deleted)
                    deleted.insert(entry.recordName);
            }
            const QMap<QString, QRectF> rectsAfter = storedRects();
            int moved = 0;
            // The expected entries are derived from the stored rectangles: a name that has
            // disappeared must be logged as deleted, one with another rectangle as updated. An
            // object that kept its rectangle is not checked, so an extra entry for it would not
            // fail the test.
            for (auto it = rectsBefore.begin(); it != rectsBefore.end(); ++it) {
                const std::string name = it.key().toStdString();
                if (!rectsAfter.contains(it.key())) {
                    EXPECT_TRUE(deleted.contains(it.key())) << name << " was removed unlogged";
                } else if (rectsAfter.value(it.key()) != it.value()) {
                    ++moved;
                    EXPECT_TRUE(updated.contains(it.key())) << name << " was moved unlogged";
                }
            }
            // Makes sure there was something to log. The cases add no objects, so the difference
            // in size is the number removed. A pure move leaves the sizes equal and counts through
            // moved, while a deletion at the end can count through the difference alone.
            EXPECT_GT(int(rectsBefore.size() - rectsAfter.size()) + moved, 0);
        }
    }
}

// The editor's main context holds the objects it shows while a page operation runs in a command context
// of its own: once saved, every object it holds has the stored values of its row (or is gone with its
// page), and it heard of each change with the keys that changed, so an overlay listening for them
// redraws; undo brings the same objects back to where they were.
TEST_F(TPageManagerTest, ObjectsOpenInTheMainContextFollowAnOperationSavedElsewhere)
{
    for (const pages::ContentWrites writes : kBothWays)
    for (const StoredOperationCase &c : storedOperationCases()) {
        SCOPED_TRACE(c.name + wayName(writes));
        pageManager->setContentWrites(writes);
        fillFreshNote();
        const QMap<QString, QRectF> rectsBefore = storedRects();
        // The shared pointers keep these instances alive over the whole case, so the checks look
        // at the objects the main context already had and not at ones fetched anew after the save.
        QMap<QString, std::shared_ptr<store::ManagedObject>> open;
        for (const QString &name : allNames()) {
            open[name] = name == groupName
                             ? std::shared_ptr<store::ManagedObject>(
                                   persistence::fetchObjectByRecordName<persistence::AnnotationGroup>(name, *main()))
                             : std::shared_ptr<store::ManagedObject>(stored(name));
            ASSERT_NE(open[name], nullptr) << name.toStdString();
        }
        // storedBounds is called with the concrete type, while the map holds the common base, so
        // the cast picks the call for a group or an annotation.
        const auto rectOf = [](const std::shared_ptr<store::ManagedObject> &object) {
            if (auto g = std::dynamic_pointer_cast<persistence::AnnotationGroup>(object))
                return pages::storedBounds(*g);
            return pages::storedBounds(*std::dynamic_pointer_cast<persistence::Annotation>(object));
        };
        // Filled by the observer over as many notifications as arrive, hence the keys are appended
        // to what was heard earlier and not replaced.
        QHash<store::ObjectID, QStringList> heardChanged;
        QSet<store::ObjectID> heardDeleted;
        // Declared after the two collections its callback writes to, so it is destroyed before
        // them at the end of the case.
        const foundation::Subscription listening =
            main()->addObjectsDidChangeObserver([&](const store::ObjectsDidChangeNotification &change) {
                for (auto it = change.changedKeys.begin(); it != change.changedKeys.end(); ++it)
                    heardChanged[it.key()] << it.value();
                for (const auto &object : change.deletedObjects)
                    heardDeleted.insert(object->objectID());
            });

        auto context = manager->newWritingContext();
        context->performAndWait([&] { c.run(*pageManager, *note, *context); });
        saveAndWait(context);
        context.reset();
        // The open objects are looked at only after this, since the change comes from the save of
        // another context and has to reach the main context first.
        settle();

        // What is stored, read in a context that held none of the objects before.
        QMap<QString, QRectF> rectsStored;
        auto reader = manager->newWritingContext();
        // Only plain rectangles leave the block, no objects of the reader. A name whose fetch
        // gives null gets no entry, which is how a deleted object is recognised below.
        reader->performAndWait([&] {
            for (const QString &name : allNames()) {
                if (name == groupName) {
                    if (auto g = persistence::fetchObjectByRecordName<persistence::AnnotationGroup>(name, *reader))
                        rectsStored[name] = pages::storedBounds(*g);
                } else if (auto a = persistence::fetchObjectByRecordName<persistence::Annotation>(name, *reader)) {
                    rectsStored[name] = pages::storedBounds(*a);
                }
            }
        });
        QSet<QString> removed;
        for (const QString &page : c.removedPages)
            removed.unite(namesOfPage(page));
        for (auto it = open.begin(); it != open.end(); ++it) {
            const QString &name = it.key();
            const store::ObjectID id = it.value()->objectID();
            if (removed.contains(name)) {
                EXPECT_FALSE(rectsStored.contains(name)) << name.toStdString();
                // Three things have to agree for a removed object: its row is gone, the instance
                // still held knows that it is deleted, and the observer was told.
                EXPECT_TRUE(it.value()->isDeleted()) << name.toStdString() << " is still open";
                EXPECT_TRUE(heardDeleted.contains(id)) << name.toStdString();
                continue;
            }
            ASSERT_TRUE(rectsStored.contains(name)) << name.toStdString();
            EXPECT_EQ(rectOf(it.value()), rectsStored[name]) << name.toStdString() << " shows a stale rectangle";
            // A key is demanded only where its coordinate really changed. Deleting B leaves A the
            // widest page, so C's objects move up but not sideways and must be reported with
            // boundy1, not necessarily with boundx1.
            if (rectsStored[name].top() != rectsBefore[name].top()) {
                EXPECT_TRUE(heardChanged.value(id).contains(QStringLiteral("boundy1"))) << name.toStdString();
            }
            if (rectsStored[name].left() != rectsBefore[name].left()) {
                EXPECT_TRUE(heardChanged.value(id).contains(QStringLiteral("boundx1"))) << name.toStdString();
            }
        }

        ASSERT_TRUE(history->undo(noteName(), main()));
        settle();
        EXPECT_EQ(storedRects(), rectsBefore);
        for (auto it = open.begin(); it != open.end(); ++it) {
            // Instances that were deleted with their page are left out, as the undo need not
            // revive the very same instance. That their rows are back was checked just above
            // through storedRects().
            if (removed.contains(it.key()))
                continue;
            EXPECT_EQ(rectOf(it.value()), rectsBefore[it.key()]) << it.key().toStdString() << " after undo";
        }
    }
}

TEST_F(TPageManagerTest, RotationKeepsThePageContentAndMovesWhatIsBelow)
{
    fillNote();
    const QMap<QString, Placement> before = placements();
    const QRectF onA = pages::storedBounds(*stored(names["A"][0]));
    const QRectF onC = pages::storedBounds(*stored(names["C"][0]));
    // Turning A changes its size from 612 x 792 to 792 x 612. The note becomes 180 wider, which
    // centring splits into 90 on each side, and 180 shorter above the next page.
    ASSERT_TRUE(pageManager->rotatePages(*note, {0}, *main()).ok());
    const pdf::NoteLayout layout = pages::notePageLayout(*note);
    EXPECT_EQ(layout.pageRect(0).size(), QSizeF(792, 612));
    // A is now 792 wide: everything moves right by (792 - 612) / 2; below A, up by 792 - 612.
    EXPECT_EQ(pages::storedBounds(*stored(names["A"][0])).topLeft(), onA.topLeft() + QPointF(90, 0));
    EXPECT_EQ(pages::storedBounds(*stored(names["C"][0])).topLeft(), onC.topLeft() + QPointF(90, -180));
    const QMap<QString, Placement> after = placements();
    for (const QString &name : names["C"])
        EXPECT_EQ(after[name], before[name]);
    for (const QString &name : memberNames)
        EXPECT_EQ(after[name], before[name]) << "members move with their group";
    // A repeated index counts once and one past the end is ignored without failing the call. A had
    // been turned by 90 degrees before, so one more turn gives 180, whereas acting on both zeros
    // would give 270.
    ASSERT_TRUE(pageManager->rotatePages(*note, {0, 0, 7}, *main()).ok());
    EXPECT_EQ(pages::notePageLayout(*note).geometry(0).rotation, 180);
}

TEST_F(TPageManagerTest, BandEdgesBelongToTheNextPage)
{
    fillNote();
    // An annotation exactly on A's bottom edge is B's: not copied with A, moved up when A goes.
    const QString onEdge = annotationAt(QPointF(0, 792), QSizeF(10, 10));
    save(false);
    const auto record = pages::CopiedPageRecord::decode(pageManager->copyPage(*note, 0, *main()));
    ASSERT_TRUE(record.has_value());
    // A's own two annotations and not the one on the edge. The offset is 0 because A is the widest
    // page and so begins at the left side of the note.
    EXPECT_EQ(record->annotations.size(), 2);
    EXPECT_TRUE(record->annotationGroups.isEmpty());
    EXPECT_EQ(record->pagey, 0.f);
    EXPECT_EQ(record->pageoffsetx, 0.f);
    const auto recordB = pages::CopiedPageRecord::decode(pageManager->copyPage(*note, 1, *main()));
    // B's two annotations and the one on the edge. The group's members are not counted here, they
    // travel with the group's own entry. The offset is (595 - 612) * 0.5 = -8.5, half the width by
    // which B falls short of A.
    EXPECT_EQ(recordB->annotations.size(), 3);
    EXPECT_EQ(recordB->annotationGroups.size(), 1);
    EXPECT_EQ(recordB->pageoffsetx, float((595 - 612) * 0.5));

    // Inserting at y = 792 moves what lies exactly there.
    ASSERT_TRUE(pageManager->insertPages(*note, 1, {pageManager->copyPage(*note, 2, *main())}, *main()).ok());
    // The inserted copy of C is 400 high and now lies between A and B, so the edge object goes
    // from 792 to 1192 together with B.
    EXPECT_EQ(pages::storedBounds(*stored(onEdge)).top(), 792 + 400);
    // Removing A takes its 792 away again: 1192 - 792 = 400. Only the top is compared, because
    // with A the widest page goes and the content shifts sideways too.
    ASSERT_TRUE(pageManager->deletePages(*note, {0}, *main()).ok());
    EXPECT_EQ(pages::storedBounds(*stored(onEdge)).top(), 400);
}

TEST_F(TPageManagerTest, WiderPastedPageRecentresEverything)
{
    fillNote();
    const QRectF onA = pages::storedBounds(*stored(names["A"][0]));
    // A record built by hand with nothing but a page 1012 wide and no annotations. The note was
    // 612 wide, so everything in it has to move right by (1012 - 612) / 2 = 200. The page is added
    // at the end, so no height changes above it.
    const QByteArray wide = [&] {
        pages::CopiedPageRecord record;
        pdf::Document page = documentOf({{"W", {1012, 500}, 0}});
        record.pdfpage = page.toBytes().value();
        return record.encode();
    }();
    auto sizes = pageManager->insertPages(*note, 4, {wide}, *main());
    ASSERT_TRUE(sizes.ok());
    EXPECT_EQ(sizes.value(), QList<QSizeF>{QSizeF(1012, 500)});
    EXPECT_EQ(pages::storedBounds(*stored(onA.isNull() ? QString() : names["A"][0])).topLeft(),
              onA.topLeft() + QPointF(200, 0));
}

TEST_F(TPageManagerTest, RecordWithoutPageGivesABlankPageOfTheDefaultSize)
{
    fillNote();
    pages::CopiedPageRecord record;
    // The first entry is a valid record without page data, the second cannot be decoded. The
    // second is skipped and does not make the call fail, so one size comes back for two entries.
    auto sizes = pageManager->insertPages(*note, 0, {record.encode(), QByteArray("not a record")}, *main());
    ASSERT_TRUE(sizes.ok());
    EXPECT_EQ(sizes.value(), QList<QSizeF>{QSizeF(612, 792)});
    // The blank page is listed as A because it has A's size, 612 x 792, and pages are recognised
    // here by their size.
    EXPECT_EQ(pageOrder(), (QStringList{"A", "A", "B", "C", "D"}));
    EXPECT_EQ(pages::storedBounds(*stored(names["A"][0])).top(), 792 + 20);
}

TEST_F(TPageManagerTest, EveryPageOfADocumentCannotBeDeleted)
{
    fillNote();
    // At least one page must remain. The call is refused as a whole and does not delete as many
    // pages as it could.
    EXPECT_FALSE(pageManager->deletePages(*note, {0, 1, 2, 3}, *main()).ok());
    EXPECT_EQ(pageOrder().size(), 4);
    // Indices outside the document are ignored by a deletion and the call still succeeds, with
    // nothing removed. movePages is stricter and fails on them.
    EXPECT_TRUE(pageManager->deletePages(*note, {9, -1}, *main()).ok());
    EXPECT_EQ(pageOrder().size(), 4);
}

TEST_F(TPageManagerTest, MovingPagesThatAreNotThereFailsAndMovesNothing)
{
    fillNote();
    const QMap<QString, Placement> before = placements();
    // A caller whose page list has gone stale (pages deleted elsewhere) asks for pages past the end.
    const std::vector<QList<int>> asked{{4}, {7, 9}, {-1}, {1, 4}};
    for (const QList<int> &indices : asked) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(indices.begin(), indices.end())));
        const pdf::Result<int> outcome = pageManager->movePages(*note, indices, 0, *main());
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(pageOrder(), (QStringList{"A", "B", "C", "D"}));
        EXPECT_EQ(placements(), before);
        // A refused move must not leave anything pending either, or the caller's next save would
        // store half an operation.
        EXPECT_FALSE(main()->hasChanges());
    }
    EXPECT_EQ(pageManager->movePages(*note, {3, 3}, 0, *main()).value(), 0) << "a page named twice moves once";
    EXPECT_EQ(pageOrder(), (QStringList{"D", "A", "B", "C"}));
}

TEST_F(TPageManagerTest, NotebookWithoutPdfUsesDefaultSlots)
{
    // fillNote() is not called, so the note has no PDF and its pages are slots of 792 each. The
    // three objects lie 10 below the top of slots 0, 1 and 2, at 10, 802 and 1594.
    const QString first = annotationAt(QPointF(10, 10), QSizeF(5, 5));
    const QString second = annotationAt(QPointF(10, 792 + 10), QSizeF(5, 5));
    const QString third = annotationAt(QPointF(10, 2 * 792 + 10), QSizeF(5, 5));
    save(false);
    // The copy is taken before its page is deleted, and as a byte array it stays usable after the
    // objects it was made from are gone.
    const QByteArray copied = pageManager->copyPage(*note, 1, *main());
    ASSERT_TRUE(pageManager->deletePages(*note, {1}, *main()).ok());
    EXPECT_EQ(stored(second), nullptr);
    // With slot 1 gone the third object moves up by one slot, from 1594 to 802. The insertion at 0
    // further down moves it back to 1594 and the first one from 10 to 802.
    EXPECT_EQ(pages::storedBounds(*stored(third)).top(), 792 + 10);
    ASSERT_TRUE(pageManager->insertPages(*note, 0, {copied}, *main()).ok());
    EXPECT_EQ(pages::storedBounds(*stored(first)).top(), 792 + 10);
    EXPECT_EQ(pages::storedBounds(*stored(third)).top(), 2 * 792 + 10);
    // Working on slots must not turn the notebook into a note with a PDF.
    EXPECT_FALSE(note->pdftoken().has_value());
}

TEST_F(TPageManagerTest, ExtractIntoANewNoteKeepsTheSource)
{
    fillNote();
    const QList<QByteArray> records = pageManager->copyPages(*note, {1, 3}, *main());
    auto extracted = manager->factories().createNote(nullptr, *main(), false);
    persistence::NotePDFStorage storage(manager->factories());
    // The new note first gets a PDF without pages, so it is not treated as a notebook with default
    // slots, and the two inserted pages are all it contains.
    ASSERT_TRUE(storage.savePDFDocument(*extracted, pdf::Document::createEmpty(), 0, true).ok());
    ASSERT_TRUE(pageManager->insertPages(*extracted, 0, records, *main()).ok());
    const pdf::NoteLayout layout = pages::notePageLayout(*extracted);
    ASSERT_EQ(layout.pageCount(), 2);
    EXPECT_EQ(pageNameOfSize(layout.pageRect(0).size()), "B");
    EXPECT_EQ(pageNameOfSize(layout.pageRect(1).size()), "D");
    // Fetched by the new note's record name, so the originals in the source note do not count. The
    // members of B's copied group match too, as their parent is the group below the note.
    const auto copies = persistence::fetchObjects<persistence::Annotation>(
        persistence::predicateFor(QStringLiteral("parent.parent.recordName == %@"), {*extracted->recordName()}),
        *main());
    EXPECT_EQ(copies.size(), 2 + 2 + 2);  // two on B, two members, two on D
    for (const auto &copy : copies) {
        // A copy without a stored height is looked up at -1, above the first page, so that it
        // fails the check and does not pass as lying on page 0.
        const int page = layout.pageAtHeight(copy->boundy1().value_or(-1));
        EXPECT_GE(page, 0);
        // The copies live in the same context as their originals and need record names of their
        // own.
        EXPECT_FALSE(allNames().contains(*copy->recordName()));
    }
    EXPECT_EQ(pageOrder(), (QStringList{"A", "B", "C", "D"}));
}

TEST(CopiedPageRecordTest, ReadsOnlyWhatTheCopyWrites)
{
    pages::CopiedPageRecord record;
    record.pdfpage = QByteArray("%PDF");
    record.annotations = {QByteArray("a"), QByteArray("b")};
    // Values with an exact float representation, so the round trip can be compared for equality.
    // The negative offset stands for a page narrower than the note, as B is above.
    record.pagey = 12.5f;
    record.pageoffsetx = -3.f;
    const auto back = pages::CopiedPageRecord::decode(record.encode());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pdfpage, record.pdfpage);
    EXPECT_EQ(back->annotations, record.annotations);
    EXPECT_TRUE(back->annotationGroups.isEmpty());
    EXPECT_EQ(back->pagey, 12.5f);
    EXPECT_EQ(back->pageoffsetx, -3.f);

    // An empty list and an absent one differ: the record above has no groups and still decodes,
    // while an archive without the annotationgroups key must be refused.
    foundation::ArchiveDictionary missingList;
    missingList.insert(QStringLiteral("annotations"), persistence::archiveDataArray({}));
    foundation::ArchiveDictionary wrongKind;
    wrongKind.insert(QStringLiteral("annotations"), persistence::archiveDataArray({}));
    wrongKind.insert(QStringLiteral("annotationgroups"), QStringLiteral("text"));
    const struct {
        const char *name;
        QByteArray data;
    } bad[] = {{"empty", {}},
               {"not an archive", QByteArray("garbage")},
               {"an array", persistence::archiveDataArray({QByteArray("x")})},
               {"a list missing", persistence::archiveObject(missingList)},
               {"a list of another kind", persistence::archiveObject(wrongKind)}};
    // decode answers all of these with an empty optional, which lets insertPages skip such an
    // entry.
    for (const auto &c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(pages::CopiedPageRecord::decode(c.data).has_value());
    }
}

// Content off the pages and on the edges of the pages that change, for relocations that read only the
// part of the note they change and for those that read all of it.
TEST_F(TPageManagerTest, RelocationMovesContentOffThePagesAndOnTheEdgesOfTheChangedPages)
{
    // The fixture's note and group are replaced by empty ones. No PDF is needed, since
    // relocatePageContent is handed the layouts before and after directly.
    note = manager->factories().createNote(nullptr, *main(), false);
    group = manager->factories().availableAnnotationGroup(note, *main(), false, false, false);
    // The pages cover 0 to 100, 100 to 300 and 300 to 600. The heights tested lie on these edges,
    // just before them, and above and below all pages.
    const pdf::NoteLayout three = pdf::NoteLayout::ofSizes({{600, 100}, {600, 200}, {600, 300}});
    struct Case {
        const char *name;
        pdf::NoteLayout after;
        // Indexed by the old page, with its new index as the value, or -1 for a page that is
        // deleted. Added pages have no entry.
        std::vector<int> target;
        // The offsets of the objects at y: none (missing), -5, 0, 99.99, 100, 299.99, 300, 599.99, 600, 700.
        std::vector<std::optional<QPointF>> offsets;
    };
    // An offset of zero means the object must still exist where it was, an empty optional means it
    // must be deleted.
    const std::optional<QPointF> kept = QPointF(0, 0);
    const std::optional<QPointF> gone;
    // In the swap the second page starts at 100 + 300 = 400 instead of 100, so its objects move by
    // 300, and the third starts at 100 instead of 300, hence -200. Objects below the last page
    // follow the change of the total height, those above the first keep their height, and a
    // missing height counts as 0 and so as the first page. A widest page of 800 instead of 600
    // shifts everything by 100, also what is off the pages.
    const std::vector<Case> cases = {
        {"the last two pages swap", pdf::NoteLayout::ofSizes({{600, 100}, {600, 300}, {600, 200}}), {0, 2, 1},
         {kept, kept, kept, kept, QPointF(0, 300), QPointF(0, 300), QPointF(0, -200), QPointF(0, -200), kept, kept}},
        {"the last page goes", pdf::NoteLayout::ofSizes({{600, 100}, {600, 200}}), {0, 1, -1},
         {kept, kept, kept, kept, kept, kept, gone, gone, QPointF(0, -300), QPointF(0, -300)}},
        {"a page is added at the end", pdf::NoteLayout::ofSizes({{600, 100}, {600, 200}, {600, 300}, {600, 50}}), {0, 1, 2},
         {kept, kept, kept, kept, kept, kept, kept, kept, QPointF(0, 50), QPointF(0, 50)}},
        {"the first page goes", pdf::NoteLayout::ofSizes({{600, 200}, {600, 300}}), {-1, 0, 1},
         {gone, kept, gone, gone, QPointF(0, -100), QPointF(0, -100), QPointF(0, -100), QPointF(0, -100),
          QPointF(0, -100), QPointF(0, -100)}},
        {"a wider page is added at the end", pdf::NoteLayout::ofSizes({{600, 100}, {600, 200}, {600, 300}, {800, 50}}),
         {0, 1, 2},
         {QPointF(100, 0), QPointF(100, 0), QPointF(100, 0), QPointF(100, 0), QPointF(100, 0), QPointF(100, 0),
          QPointF(100, 0), QPointF(100, 0), QPointF(100, 50), QPointF(100, 50)}},
    };
    // In the same order as the offsets of a case, so index k means the same object in both lists.
    // 99.99, 299.99 and 599.99 still belong to the page that ends there, 100 and 300 already to
    // the next one.
    const std::vector<std::optional<float>> ys = {std::nullopt, -5.0f, 0.0f, 99.99f, 100.0f, 299.99f, 300.0f, 599.99f, 600.0f, 700.0f};
    for (const pages::ContentWrites writes : kBothWays)
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name + wayName(writes));
        std::vector<std::shared_ptr<persistence::Annotation>> objects;
        for (const std::optional<float> &y : ys) {
            auto annotation = manager->factories().createAnnotation(group, *main(), false);
            annotation->setType(QStringLiteral("/Square"));
            annotation->setBoundx1(10);
            if (y)
                annotation->setBoundy1(*y);
            annotation->setBoundw(5);
            annotation->setBoundh(5);
            objects.push_back(annotation);
        }
        // The objects are stored before the relocation, because the way that writes rows directly
        // needs rows to work on.
        save(false);
        pages::relocatePageContent(*note, *main(), three, c.after, c.target, {}, writes);
        // Checked before any further save: deletions show on the objects at once in both ways of
        // writing, unlike the moved coordinates.
        for (size_t k = 0; k < objects.size(); ++k)
            EXPECT_EQ(objects[k]->isDeleted(), !c.offsets[k]) << k;
        // Rows written directly reach the objects with the save.
        if (writes == pages::ContentWrites::RowsWherePossible)
            save(false);
        for (size_t k = 0; k < objects.size(); ++k) {
            SCOPED_TRACE(k);
            const auto &object = objects[k];
            if (!c.offsets[k])
                continue;
            EXPECT_FLOAT_EQ(object->boundx1().value_or(0), float(10 + c.offsets[k]->x()));
            EXPECT_FLOAT_EQ(object->boundy1().value_or(0), ys[k].value_or(0) + float(c.offsets[k]->y()));
        }
        // The cases share one note and group. What is left over has been moved, so it is deleted
        // and the next case begins with ten fresh objects at the listed heights.
        for (const auto &object : objects) {
            if (!object->isDeleted())
                main()->deleteObject(object);
        }
        save(false);
    }
}


}  // namespace

namespace {

TEST_F(TPageManagerTest, PaperReplacesExactlyTheChosenPagesAndKeepsWhatIsOnThem)
{
    fillNote();
    const QMap<QString, Placement> before = placements();
    const QRectF onD = pages::storedBounds(*stored(names["D"][0]));
    // A paper of another size than the page it replaces: B (595 x 842) becomes 612 x 1000.
    const QByteArray paper = documentOf({{"P", {612, 1000}, 0}}).toBytes().value();
    // The paper is 1000 high where B was 842, so D, which lies below, goes down by 158.
    ASSERT_TRUE(pageManager->replacePageBackgrounds(*note, {1}, paper, *main()).ok());
    saveStep();
    const pdf::NoteLayout layout = pages::notePageLayout(*note);
    ASSERT_EQ(layout.pageCount(), 4);
    EXPECT_EQ(layout.pageRect(0).size(), QSizeF(612, 792)) << "pages not chosen keep their paper";
    EXPECT_EQ(layout.pageRect(1).size(), QSizeF(612, 1000));
    EXPECT_EQ(pages::storedBounds(*stored(names["D"][0])).top(), onD.top() + (1000 - 842))
        << "what lies below moves with the change of height";
    const QMap<QString, Placement> after = placements();
    for (const QString &name : names["A"] + names["C"] + names["D"])
        EXPECT_EQ(after[name], before[name]);
    // Only the height is compared on B. The new paper is 17 wider, so the page's left edge lies
    // 8.5 further to the left and an offset measured from it need not stay the same.
    for (const QString &name : names["B"])
        EXPECT_EQ(after[name].offset.y(), before[name].offset.y()) << "objects stay on the replaced page";

    // The paper document has one page, which is used for each of the four chosen pages, whatever
    // their size was before.
    ASSERT_TRUE(pageManager->replacePageBackgrounds(*note, {0, 1, 2, 3}, paper, *main()).ok());
    const pdf::NoteLayout all = pages::notePageLayout(*note);
    for (int i = 0; i < all.pageCount(); ++i)
        EXPECT_EQ(all.pageRect(i).size(), QSizeF(612, 1000));
    // Data that is not a PDF must be reported as a failure.
    EXPECT_FALSE(pageManager->replacePageBackgrounds(*note, {0}, QByteArray("no pdf"), *main()).ok());
}

}  // namespace

namespace {

// A suite of its own on the plain fixture, because it needs none of the helpers for the pages A to
// D.
class PastedContainersTest : public PagesFixture {};

TEST_F(PastedContainersTest, ManyPastedAnnotationsFillContainersUpToTheirCapacity)
{
    fillNote({{"A", {612, 792}, 0}});
    // Page A holds its two annotations and 800 more: more than one container takes.
    for (int k = 0; k < 800; ++k)
        annotationAt(QPointF(5, 300 + k * 0.5), QSizeF(2, 2));
    save(false);
    const QByteArray record = pageManager->copyPage(*note, 0, *main());
    ASSERT_TRUE(pageManager->insertPages(*note, 1, {record}, *main()).ok());
    saveStep();

    // Summed over the original container and the pasted ones. Besides the limit per container this
    // shows that splitting the annotations lost none and doubled none: 802 originals and 802
    // copies make 1604.
    int total = 0;
    for (const auto &container : persistence::fetchObjects<persistence::AnnotationGroup>(
             persistence::predicateFor(QStringLiteral("parent.recordName == %@ AND isGroup = %@"), {noteName(), false}),
             *main())) {
        const int members = persistence::countChildren(*container->recordName(),
                                                       persistence::Annotation::entityName(), *main());
        // The fixture filled its own container past the capacity; the pasted ones respect it.
        if (container->recordName() != group->recordName()) {
            EXPECT_LE(members, persistence::kContainerCapacity);
        }
        total += members;
    }
    EXPECT_EQ(total, 2 * 802);
    const QMap<QString, Placement> after = placements();
    // The pasted page has the size of A and goes by the same letter, so both pages are counted
    // here, and the sum also shows that no annotation fell outside them.
    int onCopy = 0;
    for (const Placement &placement : after)
        onCopy += placement.page == QStringLiteral("A") ? 1 : 0;
    EXPECT_EQ(onCopy, 2 * 802);
}

}  // namespace
