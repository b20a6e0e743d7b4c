/*
 * Checks the library queries and the trash purge against real stores, with records spread over a
 * cloud and a shared store. The folder-tree walk under test, notesInFolderTree, is compared with
 * walkFolderByFolder, a plain recursive walk written here that serves as the reference for both
 * content and order. Most cases build records in the fixture's context and query them unsaved,
 * after a save, or after a save and a reset, because the queries have to give the same answer from
 * pending changes and from the stores.
 */
#include "LibraryFixture.h"

#include "persistence/library/LibraryQueries.h"
#include "persistence/library/TrashPurge.h"
#include "platform/foundation/NotificationCenter.h"

#include <QRegularExpression>
#include <QSet>

using namespace persistence;

namespace {

class LibraryQueriesTest : public LibraryFixture {};

// A note without a name becomes an empty string instead of being skipped, so the list keeps one
// entry per note and its positions match those of the notes.
QStringList namesOf(const QList<std::shared_ptr<Note>> &notes)
{
    QStringList names;
    for (const auto &note : notes)
        names.append(note->name().value_or(QString()));
    return names;
}

// The walk as a fetch per folder: the notes filed under it, then each sub-folder's walk.
void walkFolderByFolder(const QString &folderName, store::ManagedObjectContext &context, QSet<QString> &visited,
                        QList<std::shared_ptr<Note>> &notes)
{
    // A folder reached a second time adds nothing. That ends the recursion on a cycle and fixes
    // the order: a folder's notes stand where the walk first met it.
    if (visited.contains(folderName))
        return;
    // Marked before going down, not after: with a under b under a, the recursion would otherwise
    // enter a again before it had ever been recorded.
    visited.insert(folderName);
    // One predicate serves both fetches below, since notes and folders name the folder that holds
    // them in the same parenttag attribute.
    const store::Predicate filedHere = predicateFor(QStringLiteral("parenttag = %@"), {folderName});
    notes += fetchObjects<Note>(filedHere, context);
    for (const auto &subFolder : fetchObjects<Folder>(filedHere, context)) {
        // A sub-folder without a record name cannot be named by any parenttag, so there is nothing
        // below it to walk.
        if (const auto name = subFolder->recordName())
            walkFolderByFolder(*name, context, visited, notes);
    }
}

}  // namespace

TEST_F(LibraryQueriesTest, AFolderTreeWalkGivesWhatAFetchPerFolderGives)
{
    // Three levels spread over both stores (filed by tag alone, as records of either store may be),
    // saved; then unsaved notes, moves, a deletion and a cycle on top.
    auto filedIn = [](const auto &object, const std::shared_ptr<Folder> &in) {
        object->setParenttag(in->recordName());
        return object;
    };
    QList<std::shared_ptr<Folder>> folders;
    auto top = folder(cloud());
    folders << top;
    // Sub-folder i becomes folders[i + 1] and goes under folders[i / 3]: folders 1 to 3 under 0, 4
    // to 6 under 1, 7 to 9 under 2 and 10 to 12 under 3. Its notes are named after i, not after
    // the folder's index, so N3.1 lies in folders[4].
    for (int i = 0; i < 12; ++i) {
        auto sub = filedIn(folder(i % 2 ? shared() : cloud()), folders[i / 3]);
        folders << sub;
        for (int n = 0; n < 3; ++n)
            filedIn(note(n % 2 ? shared() : cloud()), sub)->setName(QStringLiteral("N%1.%2").arg(i).arg(n));
    }
    filedIn(note(cloud()), top)->setName(QStringLiteral("at the top"));
    note(cloud())->setName(QStringLiteral("unfiled"));
    ASSERT_TRUE(save());

    auto expectSameWalk = [&](const char *when) {
        SCOPED_TRACE(when);
        // The starts are the root, a folder in the middle that holds 7, 8 and 9, and folders[5],
        // which has notes but no sub-folders.
        for (const auto &start : {folders[0], folders[2], folders[5]}) {
            QList<std::shared_ptr<Note>> expected;
            QSet<QString> visited;
            walkFolderByFolder(*start->recordName(), *context, visited, expected);
            const auto walked = notesInFolderTree(*start, *context);
            EXPECT_EQ(namesOf(walked), namesOf(expected));
            // Comparing shared pointers compares identity, so this asks more than the names do:
            // both walks must hand out the very objects the context holds.
            EXPECT_EQ(walked, expected) << "the same objects in the same order";
        }
    };
    expectSameWalk("saved");

    filedIn(note(shared()), folders[4])->setName(QStringLiteral("new in 4"));
    filedIn(note(cloud()), folders[1])->setName(QStringLiteral("new in 1"));
    // value(0) gives a null pointer when nothing matches, which the assertion then reports;
    // first() on an empty list would not be allowed.
    auto moved = fetchObjects<Note>(predicateFor(QStringLiteral("name = 'N3.1'")), *context).value(0);
    ASSERT_TRUE(moved);
    // N3.1 goes from folders[4] to folders[7] in memory alone, so a walk that trusted the stored
    // parenttag would list it in the wrong place.
    moved->setParenttag(folders[7]->recordName());
    auto deleted = fetchObjects<Note>(predicateFor(QStringLiteral("name = 'N6.0'")), *context).value(0);
    ASSERT_TRUE(deleted);
    context->deleteObject(deleted);
    folders[9]->setParenttag(folders[2]->recordName());  // a sub-folder filed elsewhere
    folders[2]->setParenttag(folders[6]->recordName());  // 2 holds 6, which now holds 2
    expectSameWalk("with unsaved changes");
    // folders[4] is still reached from the root by way of folders[1], and its unsaved note must
    // turn up once, not once from memory and again from a store.
    EXPECT_EQ(namesOf(notesInFolderTree(*folders[0], *context)).count(QStringLiteral("new in 4")), 1);
}

TEST_F(LibraryQueriesTest, NoteRecordNamesAreThoseOfEveryNoteTheContextSees)
{
    // The reference list comes from full objects, with an empty string for a note that has no
    // record name.
    auto everyName = [&] {
        QStringList names;
        for (const auto &each : fetchObjects<Note>(store::Predicate(), *context))
            names.append(each->recordName().value_or(QString()));
        names.sort();
        return names;
    };
    auto sorted = [](QStringList names) {
        names.sort();
        return names;
    };
    note(cloud());
    note(shared());
    // A saved note with no record name: the query has to leave it out, which is why two names are
    // expected from three notes.
    make<Note>(cloud())->setRecordName(std::nullopt);
    ASSERT_TRUE(save());
    // The pattern "." needs at least one character, so the filter drops the empty strings that
    // everyName puts in for nameless notes. Both sides are sorted because the order of the names
    // is not part of what is checked.
    EXPECT_EQ(sorted(allNoteRecordNames(*context)), sorted(everyName().filter(QRegularExpression(QStringLiteral(".")))))
        << "saved, read from the stores";
    EXPECT_EQ(allNoteRecordNames(*context).size(), 2);

    auto unsaved = note(cloud());
    // The predicate passes over the nameless note, so the deletion takes away a name that the list
    // would otherwise contain. Neither it nor the new note is saved, so reading the stores alone
    // would give a wrong list.
    context->deleteObject(fetchObjects<Note>(predicateFor(QStringLiteral("recordName != nil")), *context).first());
    const QStringList expected = sorted(everyName().filter(QRegularExpression(QStringLiteral("."))));
    EXPECT_EQ(sorted(allNoteRecordNames(*context)), expected) << "with unsaved changes";
    EXPECT_TRUE(expected.contains(*unsaved->recordName()));
}

TEST_F(LibraryQueriesTest, ObjectsAreSelectedByTheDatabaseTheirOwnerPutsThemIn)
{
    auto mine = make<Note>(cloud());
    auto empty = make<Note>(cloud(), QString());
    auto marker = make<Note>(cloud(), QString::fromLatin1(cloud::kCurrentUserOwnerName));
    auto other = make<Note>(shared(), QStringLiteral("_someone"));
    // This entity belongs to no cloud database: it is missing from the private and shared results,
    // and it is why the public scope gives 4 of the 5 objects.
    auto notSynced = context->insertNewObject<ParentTagMap>();
    // The ids are mixed on purpose. The private result has to keep their relative order, so mine,
    // empty and marker come back as they stand here with the other two taken out.
    const QList<store::ObjectID> ids{other->objectID(), mine->objectID(), notSynced->objectID(),
                                     empty->objectID(), marker->objectID()};

    const auto privateOnes = cloudKitManagedObjects(*context, ids, cloud::DatabaseScope::Private);
    ASSERT_EQ(privateOnes.size(), 3);
    EXPECT_EQ(privateOnes[0], mine);
    EXPECT_EQ(privateOnes[1], empty);
    EXPECT_EQ(privateOnes[2], marker);
    const auto sharedOnes = cloudKitManagedObjects(*context, ids, cloud::DatabaseScope::Shared);
    ASSERT_EQ(sharedOnes.size(), 1);
    EXPECT_EQ(sharedOnes[0], other);
    // The public scope does not select by owner: the notes of both other scopes come back
    // together, 3 and 1.
    EXPECT_EQ(cloudKitManagedObjects(*context, ids, cloud::DatabaseScope::Public).size(), 4);
}

TEST_F(LibraryQueriesTest, NotesOfAFolderTreeComeFolderFirstThenDepthFirst)
{
    auto top = folder(cloud());
    top->setRecordName(QStringLiteral("Folder.top"));
    auto sub = folder(cloud(), top);
    // The note in the sub-folder is made first, so an answer in order of creation would put "in
    // sub" ahead of "in top" and fail below.
    note(cloud(), sub)->setName(QStringLiteral("in sub"));
    note(cloud(), top)->setName(QStringLiteral("in top"));
    note(cloud())->setName(QStringLiteral("elsewhere"));

    EXPECT_EQ(namesOf(notesInFolderTree(*top, *context)), (QStringList{"in top", "in sub"}));
}

TEST_F(LibraryQueriesTest, AStoredCycleEndsTheFolderWalk)
{
    auto a = folder(cloud());
    auto b = folder(cloud(), a);
    a->setParenttag(b->recordName());  // a under b under a
    note(cloud(), b)->setName(QStringLiteral("n"));

    // The walk from a finds no note there, finds "n" in b, and then meets a again and stops. A
    // single "n" shows both that it ends and that b is not read twice.
    EXPECT_EQ(namesOf(notesInFolderTree(*a, *context)), QStringList{"n"}) << "unsaved";
    ASSERT_TRUE(save());
    EXPECT_EQ(namesOf(notesInFolderTree(*a, *context)), QStringList{"n"}) << "read from the stores";
}

TEST_F(LibraryQueriesTest, AWideFolderTreeIsWalkedWhole)
{
    // More sub-folders on one level than one fetch asks for at a time.
    auto top = folder(cloud());
    for (int i = 0; i < 1200; ++i) {
        // Filed by tag alone, as records of either store may be.
        auto sub = folder(i % 2 ? shared() : cloud());
        sub->setParenttag(top->recordName());
        auto filed = note(i % 2 ? shared() : cloud());
        filed->setParenttag(sub->recordName());
        // Each sub-folder holds one note with a number of its own, so the names alone tell whether
        // a folder was missed, repeated or put out of order.
        filed->setName(QStringLiteral("N%1").arg(i));
    }
    ASSERT_TRUE(save());

    const QStringList walked = namesOf(notesInFolderTree(*top, *context));
    ASSERT_EQ(walked.size(), 1200);
    QList<std::shared_ptr<Note>> byFolder;
    QSet<QString> visited;
    // The reference walk makes two fetches for each of the 1201 folders, 2402 in all, none of them
    // asking for more than one parent at a time.
    walkFolderByFolder(*top->recordName(), *context, visited, byFolder);
    EXPECT_EQ(walked, namesOf(byFolder));
}

TEST_F(LibraryQueriesTest, AWalkReadFromTheStoresGivesWhatAFetchPerFolderGives)
{
    // A second level wider than one fetch per level is worth, folders and notes in both stores (saved
    // in an order that is not the tree's), and a cycle back to the top; read by a context that holds
    // none of them.
    auto recordNamesOf = [](const QList<std::shared_ptr<Note>> &notes) {
        QStringList names;
        for (const auto &each : notes)
            names.append(each->recordName().value_or(QString()));
        return names;
    };
    auto top = folder(cloud());
    QList<std::shared_ptr<Folder>> middle;
    for (int i = 0; i < 5; ++i) {
        // Filed by tag alone, as records of either store may be.
        middle << folder(i % 2 ? shared() : cloud());
        middle.last()->setParenttag(top->recordName());
    }
    QList<std::shared_ptr<Folder>> leaves;
    for (int i = 0; i < 150; ++i) {
        auto leaf = folder(i % 3 ? cloud() : shared());
        // The factor 7 scatters neighbouring leaves: leaves 0 to 4 go to middle folders 0, 2, 4, 1
        // and 3. Each middle folder ends up with 30 of the 150.
        leaf->setParenttag(middle[(i * 7) % 5]->recordName());
        leaves << leaf;
    }
    for (int i = 0; i < 400; ++i) {
        // Every fourth note, 100 of the 400, goes to a middle folder and the other 300 to leaves,
        // again scattered: note 1 to leaves[13], note 2 to leaves[26].
        const auto &in = i % 4 == 0 ? middle[i % 5] : leaves[(i * 13) % 150];
        auto filed = note(i % 2 ? shared() : cloud());
        filed->setParenttag(in->recordName());
    }
    note(cloud(), top);
    // Since (42 * 7) % 5 is 4, the cycle runs from top to middle[4] to leaves[42] and back to top.
    top->setParenttag(leaves[42]->recordName());  // the top is filed under one of its own leaves
    // The names are copied out before the reset, after which the folders are looked up afresh. The
    // first and last start lie on the cycle and reach the whole tree; middle[3] lies off it and
    // reaches just its own part.
    const QStringList starts{*top->recordName(), *middle[3]->recordName(), *leaves[42]->recordName()};
    ASSERT_TRUE(save());
    context->reset();

    for (const QString &startName : starts) {
        const auto start = fetchObjectByRecordName<Folder>(startName, *context);
        ASSERT_TRUE(start);
        // The walk under test runs before the reference walk, so at the first start the context
        // holds the start folder and no notes yet. The other way round, the reference would
        // already have loaded them.
        const auto walked = notesInFolderTree(*start, *context);
        QList<std::shared_ptr<Note>> expected;
        QSet<QString> visited;
        walkFolderByFolder(*start->recordName(), *context, visited, expected);
        EXPECT_EQ(recordNamesOf(walked), recordNamesOf(expected));
        EXPECT_EQ(walked, expected) << "the same objects in the same order";
        const QStringList names = recordNamesOf(walked);
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "each note once";
    }
    // 401 is the 400 scattered notes plus the one filed directly in top.
    EXPECT_EQ(notesInFolderTree(*fetchObjectByRecordName<Folder>(starts[0], *context), *context).size(), 401)
        << "every note of the cycle's tree";
}

TEST_F(LibraryQueriesTest, NotesOfAWalkReadTheirOtherValuesWhenUsedAndKeepThemThroughAChange)
{
    auto top = folder(cloud());
    auto filed = note(cloud(), top);
    filed->setName(QStringLiteral("Minutes"));
    filed->setPdftoken(QStringLiteral("token-1"));
    filed->setIsNotebook(false);
    // A whole number of seconds in UTC, so the comparison after the reload does not depend on how
    // finely a store keeps time.
    const QDateTime added = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    filed->setAdded(added);
    const QString recordName = *filed->recordName();
    const QString topName = *top->recordName();
    ASSERT_TRUE(save());
    context->reset();

    const auto walked = notesInFolderTree(*fetchObjectByRecordName<Folder>(topName, *context), *context);
    ASSERT_EQ(walked.size(), 1);
    EXPECT_EQ(walked[0]->recordName(), recordName);
    EXPECT_EQ(walked[0]->name(), QStringLiteral("Minutes"));
    EXPECT_EQ(walked[0]->pdftoken(), QStringLiteral("token-1"));
    EXPECT_EQ(walked[0]->isNotebook(), false);

    // A second reset gives the next walk a fresh note whose other values nobody has asked for yet;
    // the reads above would otherwise have filled them in.
    context->reset();
    const auto changed = notesInFolderTree(*fetchObjectByRecordName<Folder>(topName, *context), *context);
    ASSERT_EQ(changed.size(), 1);
    changed[0]->setDeletedFolderID(QStringLiteral("Folder.gone"));  // the first thing asked of it
    ASSERT_TRUE(save());
    // Reset once more, so that the values checked below come from the store and not from the
    // object just changed.
    context->reset();
    const auto reread = fetchObjectByRecordName<Note>(recordName, *context);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->deletedFolderID(), QStringLiteral("Folder.gone"));
    EXPECT_EQ(reread->name(), QStringLiteral("Minutes")) << "the values the walk did not read are kept";
    EXPECT_EQ(reread->pdftoken(), QStringLiteral("token-1"));
    EXPECT_EQ(reread->added(), added);
    EXPECT_EQ(reread->parenttag(), topName);
}

TEST_F(LibraryQueriesTest, CountsTellAnUnfiledNoteFromOneFiledAtTheTopLevel)
{
    auto unfiled = make<Note>(cloud());
    auto topLevel = make<Note>(cloud());
    // An empty parenttag is set here, while unfiled has none set. Both notes are outside the
    // trash, yet the count for the empty name below is 1, so the two states must not be treated as
    // one.
    topLevel->setParenttag(QString());
    auto trash = manager->factories().trashFolder(*context);
    auto trashed = note(cloud(), trash);

    EXPECT_EQ(countObjects(QString(), *context), 1);
    EXPECT_EQ(countObjects(QStringLiteral("Folder.Trash"), *context), 1);
    // Both notes outside the trash count here, whichever way they are marked; the total of three
    // less the trashed one.
    EXPECT_EQ(countNotesOutsideTrash(*context), 2);
}

TEST_F(LibraryQueriesTest, ChildFoldersComeHighestOrderFirst)
{
    auto top = folder(cloud());
    // The folder with the lower order is made first, so creation order would give the opposite of
    // the expected result.
    auto low = folder(cloud(), top);
    low->setOrder(1);
    auto high = folder(cloud(), top);
    high->setOrder(5);
    const auto children = childFolders(*context, *top->recordName());
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[0], high);
    EXPECT_EQ(children[1], low);
}

TEST_F(LibraryQueriesTest, PurgeDeletesNotesThirtyDaysInTheTrashAndAnnouncesItOnce)
{
    // One instant is used for the dates and for the purge, so the ages are exact and do not shift
    // while the test runs.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto trash = manager->factories().trashFolder(*context);
    auto recent = note(cloud(), trash);
    recent->setDeletedDate(now.addDays(-29));
    auto expired = note(cloud(), trash);
    // Exactly 30 days counts as expired, and 29 does not. The note below is 40 days old but not
    // filed in the trash, so its date alone must not get it deleted.
    expired->setDeletedDate(now.addDays(-30));
    auto notInTrash = note(cloud());
    notInTrash->setDeletedDate(now.addDays(-40));
    ASSERT_TRUE(save());

    int posts = 0;
    auto subscription = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kRefreshTrashStateNotification), nullptr, nullptr,
        [&](const foundation::Notification &) { ++posts; });
    purgeExpiredTrash(*manager, now);
    ASSERT_TRUE(spinUntil([&] { return posts > 0; }));
    // The wait above ends at the first post; spinning on gives a second one time to arrive before
    // the count is checked.
    spinFor(100);
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(fetchObjectByRecordName<Note>(*expired->recordName(), *context));
    EXPECT_TRUE(fetchObjectByRecordName<Note>(*recent->recordName(), *context));
    EXPECT_TRUE(fetchObjectByRecordName<Note>(*notInTrash->recordName(), *context));

    purgeExpiredTrash(*manager, now);
    // There is no event to wait for when nothing should happen, so the test lets a fixed time pass
    // and then looks at the count.
    spinFor(300);
    EXPECT_EQ(posts, 1) << "nothing expired: no save and no notification";
}
