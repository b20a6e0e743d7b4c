/*
 * Checks that rows read from the stores on a worker thread give exactly the result the fetch would
 * give by itself, or are left alone when they no longer fit. The usual course is to read a
 * FetchReadAhead for a request on a thread of its own, hand it to executeFetch on the main context
 * and compare with a plain fetch of the same request. hasRows() shows which way the fetch went:
 * false afterwards means the rows were used up, true means the fetch answered from the stores
 * itself. Resets of the main context between the steps keep objects registered by one fetch from
 * answering the next.
 */
#include "TestModel.h"

#include "platform/store/FetchReadAhead.h"

#include <sqlite3.h>

#include <thread>

using namespace store;
using namespace storetest;

namespace {

// Notes "A" (in the cloud store) and "S" (in the shared store), 30 annotations each, saved.
class FetchReadAheadTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        makeNote(main, QStringLiteral("A"), 30);
        makeNote(main, QStringLiteral("S"), 30, shared);
        // The read-ahead is given the coordinator and no context, so it can find only what has
        // been saved.
        ASSERT_TRUE(main->save().ok());
    }

    // The predicate's value is taken without a check, so `format` has to parse. A key the model
    // lacks still parses; it fails only when the request is read.
    static FetchRequestBase request(const QString &format, const QVariantList &arguments = {})
    {
        FetchRequestBase request;
        request.entityName = QStringLiteral("Annotation");
        request.predicate = makePredicate(format, arguments).value();
        return request;
    }

    // The rows of `request`, read on a thread of their own as a worker would.
    FetchReadAhead readOnAnotherThread(const FetchRequestBase &request)
    {
        // Filled by the reader thread through a reference. The join below ends that access before
        // the value is returned, so no lock is needed.
        FetchReadAhead ahead;
        std::thread reader([&] {
            auto read = FetchReadAhead::read(*coordinator, request);
            EXPECT_TRUE(read.ok());
            // After a failed read `ahead` stays default-constructed. The EXPECT above records the
            // failure but does not stop the test.
            if (read)
                ahead = std::move(read.value());
        });
        reader.join();
        return ahead;
    }

    // Only for results of Annotation fetches: the cast's result is used without a null check. The
    // order of the objects is kept, so comparing two lists compares their sorting too.
    static QStringList namesOf(const QList<std::shared_ptr<ManagedObject>> &objects)
    {
        QStringList names;
        for (const auto &object : objects)
            names << std::dynamic_pointer_cast<Annotation>(object)->recordName();
        return names;
    }

    // Takes `ahead` by reference because the fetch may use up its rows; callers look at hasRows()
    // afterwards to see whether it did. A failed fetch is recorded and gives an empty list.
    QStringList fetchedNames(const FetchRequestBase &request, FetchReadAhead &ahead)
    {
        auto fetched = main->executeFetch(request, ahead);
        EXPECT_TRUE(fetched.ok()) << (fetched ? "" : fetched.error().message.toStdString());
        return fetched ? namesOf(fetched.value()) : QStringList();
    }

    // The reference result, fetched without a read-ahead. It is compared with what fetchedNames
    // gives for the same request.
    QStringList plainNames(const FetchRequestBase &request)
    {
        auto fetched = main->executeFetch(request);
        EXPECT_TRUE(fetched.ok());
        return fetched ? namesOf(fetched.value()) : QStringList();
    }
};

// Every case is fetched plainly first, then again from rows read on another thread. Names are
// compared in order, for the unsorted case as well, so the read-ahead may not change even an order
// nobody asked for.
TEST_F(FetchReadAheadTest, RowsReadOnAnotherThreadGiveWhatTheFetchItselfWouldGive)
{
    struct Case {
        const char *name;
        QString format;
        QVariantList arguments;
        QList<SortDescriptor> sort;
        int limit;
        int offset;
        // Turned into affectedStores inside the loop; when false the request names no store and
        // both are read. A limit of 0 in these cases means no limit.
        bool onlyShared;
    };
    const QVariantList noteA{QStringLiteral("A")};
    const QList<Case> cases = {
        {"one note's range of tops, sorted and limited",
         QStringLiteral("parent.parent.recordName = %@ AND boundy1 >= 25"),
         noteA,
         {{QStringLiteral("boundy1"), true}},
         10,
         0,
         false},
        {"both stores, descending, merged and limited",
         QStringLiteral("boundy1 < 200"),
         {},
         {{QStringLiteral("boundy1"), false}},
         12,
         0,
         false},
        {"both stores with an offset",
         QStringLiteral("boundy1 >= 0"),
         {},
         {{QStringLiteral("recordName"), true}},
         5,
         7,
         false},
        {"both stores, unsorted", QStringLiteral("TRUEPREDICATE"), {}, {}, 0, 0, false},
        {"one store named, sorted in SQL",
         QStringLiteral("TRUEPREDICATE"),
         {},
         {{QStringLiteral("boundy1"), true}},
         0,
         0,
         true},
        {"nothing found", QStringLiteral("boundy1 > 10000"), {}, {}, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FetchRequestBase r = request(c.format, c.arguments);
        r.sortDescriptors = c.sort;
        r.fetchLimit = c.limit;
        r.fetchOffset = c.offset;
        if (c.onlyShared)
            r.affectedStores = {shared};
        const QStringList expected = plainNames(r);
        main->reset();  // the read-ahead's rows make the objects, not objects the context still holds
        FetchReadAhead ahead = readOnAnotherThread(r);
        // Holds for the case that finds nothing too: hasRows() tells that a read is there to be
        // taken, not that it found a row.
        ASSERT_TRUE(ahead.hasRows());
        EXPECT_EQ(fetchedNames(r, ahead), expected);
        EXPECT_FALSE(ahead.hasRows()) << "taken";
    }
}

// There is no reset here, unlike in the test above: one of the 30 rows already has an object in
// the context, and the fetch has to give that object instead of building a second one from the row
// read ahead.
TEST_F(FetchReadAheadTest, ObjectsTheContextHoldsStayTheObjectsTheFetchGives)
{
    const FetchRequestBase r =
        request(QStringLiteral("parent.parent.recordName = %@"), {QStringLiteral("A")});
    // The list keeps the object alive, and with it its registration, while the rows are read and
    // fetched.
    auto held =
        fetchAll<Annotation>(main, QStringLiteral("recordName = %@"), {QStringLiteral("Annotation.A.3")});
    ASSERT_EQ(held.size(), 1);
    FetchReadAhead ahead = readOnAnotherThread(r);
    auto fetched = main->executeFetch(r, ahead);
    ASSERT_TRUE(fetched.ok());
    EXPECT_FALSE(ahead.hasRows());
    EXPECT_EQ(fetched.value().size(), 30);
    // Compares shared pointers, so an equal copy of the object would not pass.
    EXPECT_TRUE(fetched.value().contains(held.first()));
    for (const auto &object : fetched.value())
        EXPECT_EQ(main->objectRegisteredForID(object->objectID()), object);
}

// The write falls between reading the rows and fetching with them. The fetch has to notice it,
// read the store again and leave the outdated rows where they are.
TEST_F(FetchReadAheadTest, AStoreWrittenAfterTheRowsWereReadIsReadAgain)
{
    const FetchRequestBase r =
        request(QStringLiteral("parent.parent.recordName = %@"), {QStringLiteral("A")});
    struct Case {
        const char *name;
        std::function<void()> write;
        // Counts build up over the cases, since each write stays in the store: 30 + 1 = 31 after
        // the first, 31 - 2 = 29 after the second. Reordering the cases changes these numbers.
        int expected;
    };
    const QList<Case> cases = {
        {"a save of this coordinator adds one",
         [&] {
             // The insert goes through a context other than main, so main has no pending change of
             // its own and only the store differs from the rows read.
             auto writer = newRoot();
             writer->performAndWait([&] {
                 auto group = fetchAll<AnnotationGroup>(writer, QStringLiteral("recordName = %@"),
                                                        {QStringLiteral("AnnotationGroup.A")});
                 auto added = writer->insertNewObject<Annotation>();
                 added->setRecordName(QStringLiteral("Annotation.A.added"));
                 added->setParent(group.first());
                 ASSERT_TRUE(writer->save().ok());
             });
         },
         31},
        {"another connection deletes two",
         [&] {
             // A plain SQLite connection goes past the coordinator, which is not told of this
             // write.
             sqlite3 *db = nullptr;
             ASSERT_EQ(sqlite3_open(cloud->filePath().toUtf8().constData(), &db), SQLITE_OK);
             // Waits up to ten seconds for a lock held by another connection instead of failing at
             // once with SQLITE_BUSY.
             sqlite3_busy_timeout(db, 10000);
             EXPECT_EQ(sqlite3_exec(db,
                                    "DELETE FROM \"Annotation\" WHERE \"recordName\" IN ('Annotation.A.1', "
                                    "'Annotation.A.2')",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         },
         29},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        main->reset();
        // Counted anew for each case because the case before has changed the store: 30 the first
        // time, 31 the second.
        const int before = int(plainNames(r).size());
        main->reset();
        FetchReadAhead ahead = readOnAnotherThread(r);
        ASSERT_EQ(ahead.rowCount(), before);
        // Has to come after the read and before the fetch; written earlier, the rows would already
        // contain the change and nothing would be outdated.
        c.write();
        main->reset();
        auto fetched = main->executeFetch(r, ahead);
        ASSERT_TRUE(fetched.ok());
        EXPECT_EQ(fetched.value().size(), c.expected);
        EXPECT_TRUE(ahead.hasRows()) << "not taken";
    }
}

// The stores do not change here, only the main context does. Even so the rows are not taken: the
// fetch goes the ordinary way, and its result must equal that of a plain fetch in the context
// holding the changes.
TEST_F(FetchReadAheadTest, UnsavedChangesOfTheChainAreLaidOverTheStoresRowsAsWithoutAReadAhead)
{
    const FetchRequestBase sorted = [&] {
        FetchRequestBase r =
            request(QStringLiteral("parent.parent.recordName = %@ AND boundy1 < 100"), {QStringLiteral("A")});
        r.sortDescriptors = {{QStringLiteral("boundy1"), true}};
        return r;
    }();
    struct Case {
        const char *name;
        std::function<void(const std::shared_ptr<ManagedObjectContext> &)> change;
    };
    const QList<Case> cases = {
        {"an unsaved insert that matches",
         [](const std::shared_ptr<ManagedObjectContext> &context) {
             auto group = fetchAll<AnnotationGroup>(context, QStringLiteral("recordName = %@"),
                                                    {QStringLiteral("AnnotationGroup.A")});
             auto added = context->insertNewObject<Annotation>();
             added->setRecordName(QStringLiteral("Annotation.A.unsaved"));
             // 5 lies below the bound of 100, so the unsaved annotation belongs in the result
             // although no store has a row for it.
             added->setBoundy1(5);
             added->setParent(group.first());
         }},
        {"an unsaved move out of the range",
         [](const std::shared_ptr<ManagedObjectContext> &context) {
             // 500 is past the bound of 100: the stored row still matches, but the changed object
             // must not appear.
             fetchAll<Annotation>(context, QStringLiteral("recordName = %@"),
                                  {QStringLiteral("Annotation.A.4")})
                 .first()
                 ->setBoundy1(500);
         }},
        {"an unsaved deletion",
         [](const std::shared_ptr<ManagedObjectContext> &context) {
             context->deleteObject(fetchAll<Annotation>(context, QStringLiteral("recordName = %@"),
                                                        {QStringLiteral("Annotation.A.0")})
                                       .first());
         }},
        {"the group moved to the other note, unsaved",
         [](const std::shared_ptr<ManagedObjectContext> &context) {
             // No annotation changes here. The path parent.parent now leads from this group to
             // note "S", so its annotations stop matching 'A' although their stored rows still do.
             auto group = fetchAll<AnnotationGroup>(context, QStringLiteral("recordName = %@"),
                                                    {QStringLiteral("AnnotationGroup.A")});
             auto other = fetchAll<Note>(context, QStringLiteral("recordName = %@"), {QStringLiteral("S")});
             group.first()->setParent(other.first());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // In a child of the main context: the fetch lays its parent's changes over the rows too.
        auto child = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::MainQueue, main);
        // Drops the unsaved change of the case before, so that each case starts from the stored
        // rows.
        main->rollback();
        main->reset();
        FetchReadAhead ahead = readOnAnotherThread(sorted);
        c.change(main);
        // Asked of main, which made the change, while the fetch below runs in its child. Equal
        // names show that the child sees its parent's unsaved state.
        const QStringList expected = plainNames(sorted);
        auto fetched = child->executeFetch(sorted, ahead);
        ASSERT_TRUE(fetched.ok());
        EXPECT_EQ(namesOf(fetched.value()), expected);
        EXPECT_TRUE(ahead.hasRows()) << "not taken";
    }
    main->rollback();
}

// Rows read for `r` are offered to variations of it. They may be used only where the variation
// needs the same rows from the stores; otherwise the fetch must answer correctly without them and
// leave them for a request that fits.
TEST_F(FetchReadAheadTest, RowsOfAnotherRequestAreNotTaken)
{
    const FetchRequestBase r = request(QStringLiteral("parent.parent.recordName = %@"), {QStringLiteral("A")});
    struct Case {
        const char *name;
        std::function<void(FetchRequestBase &)> change;
        bool sameStoreRows = false;  // the rows read are the same; what differs is applied to them after
    };
    const QList<Case> cases = {
        {"only the shared store", [&](FetchRequestBase &other) { other.affectedStores = {shared}; }},
        {"fewer values read", [](FetchRequestBase &other) { other.loadedAttributes = {QStringLiteral("recordName")}; }},
        {"another argument",
         [](FetchRequestBase &other) {
             other.predicate = makePredicate(QStringLiteral("parent.parent.recordName = %@"), {QStringLiteral("S")}).value();
         }},
        {"another predicate",
         [](FetchRequestBase &other) {
             other.predicate = makePredicate(QStringLiteral("parent.parent.recordName = %@ AND boundy1 < 0"),
                                             {QStringLiteral("A")})
                                   .value();
         }},
        {"a limit and an order",
         [](FetchRequestBase &other) {
             other.sortDescriptors = {{QStringLiteral("recordName"), false}};
             other.fetchLimit = 3;
         }},
        {"an offset over two stores", [](FetchRequestBase &other) { other.fetchOffset = 25; }, true},
        // Copies of one request are taken without comparing their SQL; these differ from the one read
        // ahead in the parse alone, or the parse is the same and only the order or the limit differs.
        {"another order, sorted here over two stores",
         [](FetchRequestBase &other) { other.sortDescriptors = {{QStringLiteral("recordName"), false}}; }, true},
        {"only a limit", [](FetchRequestBase &other) { other.fetchLimit = 7; }},
        {"the same condition parsed again",
         [](FetchRequestBase &other) {
             other.predicate = makePredicate(QStringLiteral("parent.parent.recordName = %@"), {QStringLiteral("A")}).value();
         },
         true},
    };
    // One read-ahead serves every case that must not take it, and it has to survive all of them to
    // be used at the end.
    FetchReadAhead ahead = readOnAnotherThread(r);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a copy of `r`, so a case differs from it only in what its `change` touches.
        FetchRequestBase other = r;
        c.change(other);
        main->reset();
        const QStringList expected = plainNames(other);
        main->reset();
        // A successful take empties the read-ahead, so a case that should take the rows gets a
        // read of its own and leaves the shared one untouched.
        FetchReadAhead fresh = c.sameStoreRows ? readOnAnotherThread(r) : FetchReadAhead();
        FetchReadAhead &offered = c.sameStoreRows ? fresh : ahead;
        EXPECT_EQ(fetchedNames(other, offered), expected);
        EXPECT_EQ(offered.hasRows(), !c.sameStoreRows)
            << (c.sameStoreRows ? "the same rows were not taken" : "taken for another request");
    }
    // After all the refusals the rows still serve the request they were read for, and give all 30.
    main->reset();
    EXPECT_EQ(fetchedNames(r, ahead).size(), 30);
    EXPECT_FALSE(ahead.hasRows());
}

// Rows of one store read ahead for a sort by numbers come as the fetch itself orders them: ties by
// primary key, nil first when ascending and last when descending, then offset and limited; also once a
// sort key holds text written by another program.
TEST_F(FetchReadAheadTest, RowsOfOneStoreSortedByNumbersComeAsSqlOrdersThem)
{
    // Writes through a separate connection, which puts values into the store without any context
    // taking part.
    const auto writeOutside = [this](const char *sql) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(cloud->filePath().toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 10000);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    // The statements run in order, so a key divisible by both 3 and 7, such as 21, ends up NULL
    // and not 5. The even keys get a linewidth of 0 or 2 (8 % 4 = 0, 6 % 4 = 2). Both columns thus
    // hold many ties, which is where a sort that disagrees with SQL would show.
    writeOutside("UPDATE \"Annotation\" SET \"boundy1\" = 5 WHERE \"Z_PK\" % 3 = 0;"
                 "UPDATE \"Annotation\" SET \"boundy1\" = NULL WHERE \"Z_PK\" % 7 = 0;"
                 "UPDATE \"Annotation\" SET \"linewidth\" = \"Z_PK\" % 4 WHERE \"Z_PK\" % 2 = 0");
    struct Case {
        const char *name;
        QList<SortDescriptor> sort;
        int limit;
        int offset;
    };
    // Offsets and limits are chosen to cut through ties and to reach the nils, which come last
    // when descending. An offset of 40 is beyond the 30 rows of the note, so that case expects no
    // row at all.
    const QList<Case> cases = {
        {"ascending", {{QStringLiteral("boundy1"), true}}, 0, 0},
        {"descending", {{QStringLiteral("boundy1"), false}}, 0, 0},
        {"limited among ties, after an offset", {{QStringLiteral("boundy1"), true}}, 4, 2},
        {"descending, past the nils", {{QStringLiteral("boundy1"), false}}, 5, 24},
        {"an offset beyond the rows", {{QStringLiteral("boundy1"), true}}, 3, 40},
        {"descending, limited", {{QStringLiteral("boundy1"), false}}, 3, 0},
        {"two keys", {{QStringLiteral("boundy1"), false}, {QStringLiteral("linewidth"), true}}, 0, 0},
        {"two keys, limited among ties", {{QStringLiteral("boundy1"), true}, {QStringLiteral("linewidth"), false}}, 6, 1},
    };
    FetchRequestBase r = request(QStringLiteral("parent.parent.recordName = %@"), {QStringLiteral("A")});
    r.affectedStores = {cloud};
    const auto sameAsSql = [&](const Case &c) {
        SCOPED_TRACE(c.name);
        FetchRequestBase sorted = r;
        sorted.sortDescriptors = c.sort;
        sorted.fetchLimit = c.limit;
        sorted.fetchOffset = c.offset;
        main->reset();
        const QStringList expected = plainNames(sorted);
        main->reset();
        FetchReadAhead ahead = readOnAnotherThread(sorted);
        // For one store the limit and offset are already applied while reading: the read-ahead
        // holds as many rows as the result has, not all that match.
        EXPECT_EQ(ahead.rowCount(), expected.size());
        // Joined into one string so that a mismatch is printed as readable names.
        EXPECT_EQ(fetchedNames(sorted, ahead).join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
        EXPECT_FALSE(ahead.hasRows()) << "taken";
    };
    for (const Case &c : cases)
        sameAsSql(c);
    // SQLite keeps text that cannot be converted to a number, and sorts it after all numbers. The
    // cases run a second time because comparing the keys as numbers alone would now put this row
    // in the wrong place.
    writeOutside("UPDATE \"Annotation\" SET \"boundy1\" = 'high' WHERE \"Z_PK\" = 2");
    for (const Case &c : cases)
        sameAsSql(c);

    // Their SELECT says nothing of the order or the limit: rows limited for one request are not another's.
    FetchRequestBase five = r;
    five.sortDescriptors = {{QStringLiteral("boundy1"), true}};
    five.fetchLimit = 5;
    FetchReadAhead ahead = readOnAnotherThread(five);
    FetchRequestBase eight = five;
    // Five rows were read and eight are wanted. Taking them would return a result three rows
    // short, so the limit has to count when requests are compared.
    eight.fetchLimit = 8;
    main->reset();
    const QStringList expected = plainNames(eight);
    main->reset();
    EXPECT_EQ(fetchedNames(eight, ahead), expected);
    EXPECT_TRUE(ahead.hasRows()) << "taken for another limit";
}

TEST_F(FetchReadAheadTest, AFailedReadSaysWhy)
{
    // The predicate parses, as parsing does not consult the model; the unknown key comes to light
    // when the request is read against the Annotation entity.
    auto read = FetchReadAhead::read(*coordinator, request(QStringLiteral("nosuchkey = 1")));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, StoreError::Code::InvalidPredicate);
    FetchRequestBase unknown;
    unknown.entityName = QStringLiteral("Nothing");
    ASSERT_FALSE(FetchReadAhead::read(*coordinator, unknown).ok());
}

}  // namespace

// Many rows read once are read through a map of the file, on the reader connection too; the map goes
// with the read, and the connection goes on reading what is committed after it.
TEST_F(FetchReadAheadTest, RowsReadThroughAMapAreTheRowsAndTheReaderReadsNewCommitsAfterwards)
{
    FetchRequestBase r = request(QStringLiteral("parent.parent.recordName = %@"), {QStringLiteral("A")});
    r.sortDescriptors = {{QStringLiteral("boundy1"), true}};
    r.readsManyRowsOnce = true;
    const QStringList expected = plainNames(r);
    ASSERT_EQ(expected.size(), 30);
    // The second round shows that the read of the first left the connection fit for another one
    // with the flag set.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        main->reset();
        FetchReadAhead ahead = readOnAnotherThread(r);
        EXPECT_EQ(fetchedNames(r, ahead), expected);
        EXPECT_FALSE(ahead.hasRows()) << "taken";
    }
    // Committed by another connection after the mapped reads have ended, so a reader still looking
    // at the old contents would count 30.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(cloud->filePath().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 10000);
    EXPECT_EQ(sqlite3_exec(db, "DELETE FROM \"Annotation\" WHERE \"recordName\" = 'Annotation.A.1'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    r.readsManyRowsOnce = false;
    main->reset();
    FetchReadAhead after = readOnAnotherThread(r);
    // 30 annotations less the one deleted.
    EXPECT_EQ(after.rowCount(), 29);
}
