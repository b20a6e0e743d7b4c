/*
 * Checks when values that a fetch leaves out are read, and that nothing is lost or overwritten on
 * the way. Most tests share one method: fetch in one context, change the stored row through
 * another root, then read the object. The new value shows that the read happened just now, the old
 * one that the value was already held. The order of fetch, change and read is therefore the
 * substance of a test and can't be rearranged. Later fixtures apply the same method to reading
 * many objects at once and to fetches that read many rows through a memory map.
 */
#include "TestModel.h"

#include "platform/store/PersistentStore.h"
#include "platform/store/SqliteStatement.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>

using namespace store;
using namespace storetest;

namespace {

// Note.thumbnail allows external storage: object fetches leave it out and the object reads it when asked.
class LazyValuesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        auto note = makeNote(main, QStringLiteral("N"));
        note->setThumbnail(kPicture);
        note->setPagecount(7);
        ASSERT_TRUE(main->save().ok());
        // A root of its own, so that its objects come from the store and not from what main still
        // holds after saving.
        reader = newRoot();
    }
    // Changes the row behind the back of `reader`, which is not set to merge, so objects fetched
    // there learn of it only by reading the store. It may be called from inside a reader block
    // because it works in its own context.
    void replaceStoredThumbnail(const QByteArray &bytes)
    {
        auto writer = newRoot();
        writer->performAndWait([&] {
            fetchAll<Note>(writer).first()->setThumbnail(bytes);
            ASSERT_TRUE(writer->save().ok());
        });
    }

    const QByteArray kPicture = QByteArray(300'000, 'p');
    std::shared_ptr<ManagedObjectContext> reader;
};

TEST_F(LazyValuesTest, AFetchedObjectReadsItsLargeValueOnlyWhenAskedFor)
{
    reader->performAndWait([&] {
        auto note = fetchAll<Note>(reader).first();
        // Reading a value that came with the row must not bring in the picture too; if it did, the
        // thumbnail below would still be the old one.
        EXPECT_EQ(note->pagecount(), 7);
        replaceStoredThumbnail(QByteArray("newer"));
        EXPECT_EQ(note->thumbnail(), QByteArray("newer")) << "not read by the fetch, so read now";
        replaceStoredThumbnail(QByteArray("newest"));
        EXPECT_EQ(note->thumbnail(), QByteArray("newer")) << "once read, kept like every other value";
    });
}

TEST_F(LazyValuesTest, SortingAndEvaluatingReadOnlyTheValuesTheyName)
{
    reader->performAndWait([&] {
        auto notes = fetchAll<Note>(reader);
        ASSERT_EQ(notes.size(), 1);
        auto note = notes.first();
        // The same note twice, because sorting a single element would compare nothing. The two tie
        // on pagecount, so the second key is needed as well.
        QList<std::shared_ptr<ManagedObject>> objects{note, note};
        reader->sortObjects(objects, {{QStringLiteral("pagecount"), true}, {QStringLiteral("parent.name"), true}});
        reader->sortObjects(objects, {{QStringLiteral("pagecount"), false}}, {1});
        EXPECT_TRUE(reader->evaluatePredicate(makePredicate(QStringLiteral("pagecount > 1 AND parent != nil")).value(), note));
        EXPECT_EQ(reader->valueForKeyPath(note, QStringLiteral("pagecount")), QVariant(7));
        // Had any call above read the thumbnail, the note would now hold kPicture and miss this
        // change.
        replaceStoredThumbnail(QByteArray("newer"));
        EXPECT_EQ(note->thumbnail(), QByteArray("newer")) << "sorting and evaluating by other values left it in the store";
    });
    // Needs a new context, since the note in `reader` has read its thumbnail by now and would keep
    // it.
    auto other = newRoot();
    other->performAndWait([&] {
        auto note = fetchAll<Note>(other).first();
        // Stored after the fetch, so the predicate can match only if evaluating it reads the value
        // from the store.
        replaceStoredThumbnail(QByteArray("newest"));
        EXPECT_TRUE(other->evaluatePredicate(makePredicate(QStringLiteral("thumbnail == %@"), {QByteArray("newest")}).value(), note))
            << "a predicate that names the value reads it";
    });
}

TEST_F(LazyValuesTest, ChangingOtherValuesOfAFetchedObjectKeepsItsLargeValue)
{
    reader->performAndWait([&] {
        auto note = fetchAll<Note>(reader).first();
        note->setName(QStringLiteral("renamed"));
        // Asked of an object that is already changed but has not read its thumbnail: the committed
        // value has to come from the store, not from the empty slot.
        EXPECT_EQ(note->committedValuesForKeys({QStringLiteral("thumbnail")}).value(QStringLiteral("thumbnail")).toByteArray(),
                  kPicture);
        ASSERT_TRUE(reader->save().ok());
    });
    // Another root shows what the save really wrote, independent of the values `reader` holds.
    auto check = newRoot();
    check->performAndWait([&] {
        auto note = fetchAll<Note>(check).first();
        EXPECT_EQ(note->name(), QStringLiteral("renamed"));
        EXPECT_EQ(note->thumbnail(), kPicture);
        // An unread slot has no value to compare with, so setting nil must not be taken for
        // "already nil" and dropped.
        ASSERT_TRUE(note->setValue(QStringLiteral("thumbnail"), QVariant()).ok());
        EXPECT_TRUE(check->hasChanges()) << "clearing a value not read yet is a change";
        ASSERT_TRUE(check->save().ok());
    });
    auto after = newRoot();
    after->performAndWait([&] { EXPECT_TRUE(fetchAll<Note>(after).first()->thumbnail().isNull()); });
}

TEST_F(LazyValuesTest, ChildrenMergesAndPredicatesSeeTheLargeValue)
{
    std::shared_ptr<Note> held;
    // Fetched without its thumbnail and not asked for it, so the child below starts from an
    // incomplete parent object.
    reader->performAndWait([&] { held = fetchAll<Note>(reader).first(); });
    auto child = newPrivateChild(reader);
    child->performAndWait([&] {
        auto note = std::static_pointer_cast<Note>(child->existingObjectWithID(held->objectID()).value());
        EXPECT_EQ(note->thumbnail(), kPicture) << "a child's copy of an object its parent did not complete";
        // Saving the child hands this change to `reader` only; the store gets it when `reader`
        // itself saves further down.
        note->setPagecount(8);
        ASSERT_TRUE(child->save().ok());
    });
    reader->performAndWait([&] {
        EXPECT_EQ(held->pagecount(), 8);
        EXPECT_EQ(held->thumbnail(), kPicture);
        // The same condition twice: once as a fetch, once evaluated on the object in memory.
        EXPECT_EQ(fetchAll<Note>(reader, QStringLiteral("thumbnail = %@"), {kPicture}).size(), 1);
        EXPECT_TRUE(reader->evaluatePredicate(makePredicate(QStringLiteral("thumbnail = %@"), {kPicture}).value(), held));
    });

    auto merging = newRoot();
    merging->setAutomaticallyMergesChangesFromParent(true);
    std::shared_ptr<Note> merged;
    // Has to be fetched before `reader` saves. Fetched later, it would find pagecount 8 in the
    // store and the merge would prove nothing.
    merging->performAndWait([&] { merged = fetchAll<Note>(merging).first(); });
    reader->performAndWait([&] { ASSERT_TRUE(reader->save().ok()); });
    // Lets the merge run in `merging` before its object is looked at.
    ASSERT_TRUE(drain(merging));
    merging->performAndWait([&] {
        EXPECT_EQ(merged->pagecount(), 8);
        EXPECT_EQ(merged->thumbnail(), kPicture);
    });
}

TEST_F(LazyValuesTest, AFetchLoadingChosenAttributesReadsTheOthersOnFirstUse)
{
    reader->performAndWait([&] {
        FetchRequest<Note> request;
        request.predicate = makePredicate(QStringLiteral("name = %@"), {QStringLiteral("N")}).value();
        request.loadedAttributes = {QStringLiteral("pagecount")};
        auto fetched = reader->execute(request);
        // The size is looked at only when the fetch succeeded, since a failed result has no value
        // to ask.
        ASSERT_TRUE(fetched.ok() && fetched.value().size() == 1);
        const auto note = fetched.value().first();
        EXPECT_EQ(note->pagecount(), 7);
        EXPECT_EQ(note->name(), QStringLiteral("N")) << "named by the predicate";
        // What the fetch left out is read from the store when first asked for.
        auto writer = newRoot();
        writer->performAndWait([&] {
            auto stored = fetchAll<Note>(writer).first();
            stored->setIsNotebook(true);
            // Changed in the same save as isNotebook, so the row read for the one also carries a
            // newer value for the other.
            stored->setPagecount(9);
            ASSERT_TRUE(writer->save().ok());
        });
        EXPECT_TRUE(note->isNotebook()) << "left out, so read now";
        // Has to come after isNotebook was read: filling in the values left out must not replace
        // pagecount 7 with the stored 9.
        EXPECT_EQ(note->pagecount(), 7) << "loaded by the fetch, kept";
        EXPECT_EQ(note->thumbnail(), kPicture);
    });
}

// An entity with more attributes than a word of slot bits holds: a fetch loading chosen attributes
// leaves out the others wherever their slots lie, up to SlotMask::kCapacity; values beyond come with the
// row. Told apart by changing the stored row after the fetch: what was left out is read then.
TEST_F(StoreTest, AFetchLoadingChosenAttributesLeavesOutAttributesPastTheFirstSixtyFour)
{
    // Twelve attributes more than a mask can describe, so slots exist on both sides of its limit.
    // The table below also needs slot 100 to lie within the capacity.
    constexpr int kAttributes = SlotMask::kCapacity + 12;
    const auto name = [](int i) { return QStringLiteral("a%1").arg(i); };
    auto wide = buildModel(
        [&](ModelBuilder &builder) {
            EntityBuilder &entity = builder.entity(QStringLiteral("Wide"));
            for (int i = 0; i < kAttributes; ++i)
                entity.attribute(name(i), AttributeType::Integer64);
        },
        {QStringLiteral("Wide")});
    // Dropped before the coordinator is replaced, as this context was made for the previous model.
    // The roots made from here on use the wide one.
    main.reset();
    coordinator = openCoordinator(wide);
    ASSERT_TRUE(coordinator);
    // Gives attribute number i the value base + i. The first call inserts the object and later
    // calls find and change it, so there is one row throughout.
    const auto writeAll = [&](qint64 base) {
        auto writer = newRoot();
        writer->performAndWait([&] {
            FetchRequestBase all;
            all.entityName = QStringLiteral("Wide");
            auto found = writer->executeFetch(all);
            ASSERT_TRUE(found.ok());
            std::shared_ptr<ManagedObject> object = found.value().isEmpty() ? nullptr : found.value().first();
            if (!object)
                object = writer->insertNewObject(QStringLiteral("Wide")).value();
            for (int i = 0; i < kAttributes; ++i)
                ASSERT_TRUE(object->setValue(name(i), QVariant::fromValue<qint64>(base + i)).ok());
            ASSERT_TRUE(writer->save().ok());
        });
    };
    writeAll(0);

    auto reader = newRoot();
    reader->performAndWait([&] {
        FetchRequestBase request;
        request.entityName = QStringLiteral("Wide");
        // One attribute on each side of the sixty-four boundary.
        request.loadedAttributes = {name(0), name(70)};
        auto fetched = reader->executeFetch(request);
        ASSERT_TRUE(fetched.ok() && fetched.value().size() == 1);
        const auto object = fetched.value().first();
        // Every stored value is now 1000 higher than at the fetch, so a value below 1000 came with
        // the row and one from 1000 up was read afterwards.
        writeAll(1000);
        // For example, a100 was stored as 100 and then as 1100; it was left out, so 1100 is
        // expected, while a70 was loaded and stays 70. The table takes each attribute's number to
        // be its slot.
        struct Row {
            int attribute;
            qint64 expected;
            const char *why;
        } rows[] = {
            {0, 0, "loaded"},
            {70, 70, "loaded, past the first word"},
            {100, 1100, "left out, past the first word: read now"},
            {1, 1001, "left out, read with the others"},
            {SlotMask::kCapacity - 1, 1000 + SlotMask::kCapacity - 1, "the last slot a mask holds: left out"},
            {SlotMask::kCapacity, SlotMask::kCapacity, "beyond the mask: read with the row"},
        };
        for (const Row &row : rows)
            EXPECT_EQ(object->value(name(row.attribute)).toLongLong(), row.expected) << row.why;
    });
}

TEST_F(LazyValuesTest, FetchesLoadingDifferentAttributesEachReadTheirOwnColumns)
{
    // The store keeps the column lists it made; each choice of attributes (and what each leaves to be read
    // on first use) must still get its own, in either order and when asked again.
    const QList<QStringList> choices = {{QStringLiteral("pagecount")},
                                        {QStringLiteral("name")},
                                        {QStringLiteral("pagecount"), QStringLiteral("isNotebook")},
                                        {},
                                        {QStringLiteral("pagecount")},
                                        {QStringLiteral("name")}};
    // The last two choices repeat the first two, so they ask for column lists that were made
    // before.
    for (const QStringList &loaded : choices) {
        // A new context for each choice, otherwise the note would keep values read under the
        // previous one.
        auto context = newRoot();
        context->performAndWait([&] {
            FetchRequest<Note> request;
            request.loadedAttributes = loaded;
            auto fetched = context->execute(request);
            ASSERT_TRUE(fetched.ok() && fetched.value().size() == 1) << loaded.join(u',').toStdString();
            const auto note = fetched.value().first();
            // The expected values are the same for each choice: which columns came with the row
            // may change when a value is read, but not what it is.
            EXPECT_EQ(note->name(), QStringLiteral("N")) << loaded.join(u',').toStdString();
            EXPECT_EQ(note->pagecount(), 7) << loaded.join(u',').toStdString();
            EXPECT_FALSE(note->isNotebook()) << loaded.join(u',').toStdString();
            EXPECT_EQ(note->thumbnail(), kPicture) << loaded.join(u',').toStdString();
        });
    }
}

TEST_F(LazyValuesTest, ChangingAnObjectFetchedWithChosenAttributesKeepsTheOthers)
{
    reader->performAndWait([&] {
        FetchRequest<Note> request;
        request.loadedAttributes = {QStringLiteral("name")};
        auto fetched = reader->execute(request);
        ASSERT_TRUE(fetched.ok() && fetched.value().size() == 1);
        // Nothing but the name is touched before saving, so pagecount and thumbnail are still
        // unread when the object is written and must not be stored as nil.
        fetched.value().first()->setName(QStringLiteral("renamed"));
        ASSERT_TRUE(reader->save().ok());
    });
    auto check = newRoot();
    check->performAndWait([&] {
        auto note = fetchAll<Note>(check).first();
        EXPECT_EQ(note->name(), QStringLiteral("renamed"));
        EXPECT_EQ(note->pagecount(), 7);
        EXPECT_EQ(note->thumbnail(), kPicture);
    });
}

}  // namespace

namespace {

TEST_F(LazyValuesTest, AFetchAskingForLazyValuesBringsThemWithTheRow)
{
    reader->performAndWait([&] {
        FetchRequest<Note> request;
        request.includesLazyValues = true;
        auto notes = reader->execute(request);
        ASSERT_TRUE(notes.ok());
        ASSERT_EQ(notes.value().size(), 1);
        // Follows the fetch, so the old picture below can only have come with the row.
        replaceStoredThumbnail(QByteArray("newer"));
        EXPECT_EQ(notes.value().first()->thumbnail(), kPicture) << "read with the row, before the change";
    });
}

// Note.memo is read on demand: a small value that object fetches leave out like the thumbnail.
TEST_F(LazyValuesTest, AValueReadOnDemandIsReadWhenFirstAskedForAndSavedWithItsObject)
{
    // SetUp stores no memo, so the test writes one first and later replaces it behind the fetched
    // object.
    auto setStoredMemo = [&](const QString &memo) {
        auto writer = newRoot();
        writer->performAndWait([&] {
            fetchAll<Note>(writer).first()->setMemo(memo);
            ASSERT_TRUE(writer->save().ok());
        });
    };
    setStoredMemo(QStringLiteral("first"));
    reader->performAndWait([&] {
        auto note = fetchAll<Note>(reader).first();
        EXPECT_EQ(note->pagecount(), 7);
        setStoredMemo(QStringLiteral("second"));
        EXPECT_EQ(note->memo(), QStringLiteral("second")) << "not read by the fetch, so read now";
        // The predicate has to see the stored memo as it is now, so "second" matches and "first"
        // no longer does.
        EXPECT_EQ(fetchAll<Note>(reader, QStringLiteral("memo = %@"), {QStringLiteral("second")}).size(), 1);
        EXPECT_TRUE(fetchAll<Note>(reader, QStringLiteral("memo = %@"), {QStringLiteral("first")}).isEmpty());
    });
    auto changer = newRoot();
    changer->performAndWait([&] {
        auto note = fetchAll<Note>(changer).first();
        // Renames the note without reading its memo, so the save handles an object whose memo was
        // never asked for.
        note->setName(QStringLiteral("renamed"));
        EXPECT_EQ(note->committedValuesForKeys({QStringLiteral("memo")}).value(QStringLiteral("memo")),
                  QVariant(QStringLiteral("second")));
        ASSERT_TRUE(changer->save().ok());
    });
    auto check = newRoot();
    check->performAndWait([&] {
        auto note = fetchAll<Note>(check).first();
        EXPECT_EQ(note->name(), QStringLiteral("renamed"));
        EXPECT_EQ(note->memo(), QStringLiteral("second"));
    });
}

TEST(LazyValuesModelTest, OnlyStoredAttributesAreReadOnDemand)
{
    ModelBuilder builder;
    builder.entity(QStringLiteral("Thing")).attribute(QStringLiteral("memo"), AttributeType::String).transient().readOnDemand();
    // The contradiction is reported by build(), not by the chained calls that describe the
    // attribute.
    EXPECT_FALSE(builder.build().ok());
    // A second builder, because the first still holds the rejected attribute.
    ModelBuilder stored;
    stored.entity(QStringLiteral("Thing")).attribute(QStringLiteral("memo"), AttributeType::String).readOnDemand();
    const auto model = stored.build();
    ASSERT_TRUE(model.ok());
    // The entity's only attribute takes slot 0, so the mask of lazy slots holds just that one.
    EXPECT_EQ(model.value()->entity(QStringLiteral("Thing"))->lazySlots(), store::SlotMask::of(0));
}

}  // namespace

namespace {

// Reading what fetches left out for many objects at once must give what reading each object would.
class LeftOutValuesTest : public StoreTest {
protected:
    static constexpr int kNotes = 300;  // more than one query's worth of keys

    void SetUp() override
    {
        StoreTest::SetUp();
        for (int i = 0; i < kNotes; ++i) {
            auto note = main->insertNewObject<Note>();
            // Padded to three digits, so sorting by name gives numeric order, n000 to n299, and
            // position i in a sorted list is note i. The tests index by this.
            note->setRecordName(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')));
            // Every third value nil or empty, the rest varied, over every column kind Note has.
            if (i % 3)
                note->setName(QStringLiteral("name %1").arg(i));
            // Each note gets its own millisecond, so values assigned to the wrong object would
            // show.
            note->setLastUpdate(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + i, QTimeZone::utc()));
            if (i % 2)
                note->setDeletedDate(QDateTime::fromMSecsSinceEpoch(1'600'000'000'000 + i, QTimeZone::utc()));
            // Runs from -150 through 0 at note 150 to 149, covering negative numbers and zero.
            note->setPagecount(i - 150);
            note->setIsNotebook(i % 5 == 0);
            if (i % 3 != 1)
                note->setThumbnail(QByteArray(i * 7, char('a' + i % 26)));
            // Derived from the index by name, so the token of a note is the same on every run.
            note->setToken(QUuid::createUuidV5(QUuid(), QString::number(i)));
            if (i % 4)
                note->setMemo(QStringLiteral("memo %1").arg(i));
        }
        ASSERT_TRUE(main->save().ok());
    }

    // Returns the notes in index order with just the record name asked for, leaving the other
    // values to be read later.
    static QList<std::shared_ptr<Note>> fetchNamesOnly(const std::shared_ptr<ManagedObjectContext> &context)
    {
        FetchRequest<Note> request;
        request.loadedAttributes = {QStringLiteral("recordName")};
        request.sortDescriptors = {{QStringLiteral("recordName"), true}};
        auto fetched = context->execute(request);
        // EXPECT and not ASSERT, which can't be used in a function that returns a value; a failed
        // fetch gives an empty list.
        EXPECT_TRUE(fetched.ok());
        return fetched ? fetched.value() : QList<std::shared_ptr<Note>>();
    }

    // Goes through every attribute of the entity, so the first one left out already triggers a
    // read. Call it inside the block of the note's context.
    static QVariantMap valuesOf(const Note &note)
    {
        QVariantMap values;
        for (const auto &attribute : note.entity()->attributes())
            values.insert(attribute.name, note.value(attribute.name));
        return values;
    }

    // Alters one stored row through a separate root; objects already fetched elsewhere are not
    // told.
    void changeStoredNote(int index, const std::function<void(Note &)> &change)
    {
        auto writer = newRoot();
        writer->performAndWait([&] {
            auto found = fetchAll<Note>(writer, QStringLiteral("recordName = %@"), {QStringLiteral("n%1").arg(index, 3, 10, QLatin1Char('0'))});
            ASSERT_EQ(found.size(), 1);
            change(*found.first());
            ASSERT_TRUE(writer->save().ok());
        });
    }
};

TEST_F(LeftOutValuesTest, ReadingManyAtOnceGivesWhatReadingEachGives)
{
    // Two contexts, so that each way of reading has objects of its own and neither profits from
    // what the other read.
    auto many = newRoot();
    auto oneByOne = newRoot();
    QList<std::shared_ptr<Note>> bulk;
    QList<std::shared_ptr<Note>> single;
    many->performAndWait([&] { bulk = fetchNamesOnly(many); });
    oneByOne->performAndWait([&] { single = fetchNamesOnly(oneByOne); });
    ASSERT_EQ(bulk.size(), kNotes);
    ASSERT_EQ(single.size(), kNotes);

    // A row deleted after the fetch: both ways leave its values nil.
    auto writer = newRoot();
    // Both lists were fetched before this, so each still has an object for note 7 while its row is
    // gone.
    writer->performAndWait([&] {
        writer->deleteObject(fetchAll<Note>(writer, QStringLiteral("recordName = 'n007'")).first());
        ASSERT_TRUE(writer->save().ok());
    });
    // An object this context changed before the read keeps its change.
    many->performAndWait([&] {
        bulk[5]->setName(QStringLiteral("changed here"));
        many->loadLeftOutValues(QList<std::shared_ptr<ManagedObject>>(bulk.begin(), bulk.end()));
    });
    // The values were read just now, not on first use: a later store change does not reach them.
    changeStoredNote(10, [](Note &note) { note.setMemo(QStringLiteral("later")); });
    // Notes 10 and 290 lie near the two ends of the list, so an early and a late part of the bulk
    // read are both covered.
    changeStoredNote(290, [](Note &note) { note.setThumbnail(QByteArray("later")); });

    QList<QVariantMap> expected;
    // Read one by one only now, after the store changes, so notes 10 and 290 give the later values
    // here.
    oneByOne->performAndWait([&] {
        for (const auto &note : std::as_const(single))
            expected.append(valuesOf(*note));
    });
    // These three corrections turn the list into what `many` should hold: its own unsaved name for
    // note 5, and the values stored before the changes for notes 10 and 290.
    expected[5].insert(QStringLiteral("name"), QStringLiteral("changed here"));
    expected[10].insert(QStringLiteral("memo"), QStringLiteral("memo 10"));
    // Note 290 was given 2030 bytes of 'e', as 290 % 26 is 4.
    expected[290].insert(QStringLiteral("thumbnail"), QByteArray(290 * 7, char('a' + 290 % 26)));
    many->performAndWait([&] {
        for (int i = 0; i < kNotes; ++i)
            EXPECT_EQ(valuesOf(*bulk[i]), expected[i]) << "note " << i;
    });
    // Note 7 was stored with a memo, as 7 is no multiple of four, so nil here comes from the
    // deletion.
    EXPECT_TRUE(expected[7].value(QStringLiteral("memo")).isNull()) << "the deleted row reads nil";
    EXPECT_EQ(expected[10].value(QStringLiteral("memo")), QVariant(QStringLiteral("memo 10")));
}

TEST_F(LeftOutValuesTest, ObjectsOfOtherContextsAndObjectsMissingNothingAreLeftAlone)
{
    auto reader = newRoot();
    auto other = newRoot();
    QList<std::shared_ptr<ManagedObject>> objects;
    std::shared_ptr<Note> foreign;
    other->performAndWait([&] { foreign = fetchNamesOnly(other).value(3); });
    reader->performAndWait([&] {
        const auto notes = fetchNamesOnly(reader);
        // A list with awkward entries: the same note twice, a null pointer, an object of another
        // context and one from an ordinary fetch. The checks below use positions 0 and 5, so keep
        // the order.
        objects = {notes.value(1), notes.value(1), nullptr, foreign, fetchAll<Note>(reader).value(2)};
        auto inserted = reader->insertNewObject<Note>();
        // The new object has no stored row yet, so the bulk read must leave the memo as set.
        inserted->setMemo(QStringLiteral("unsaved"));
        objects.append(inserted);
        reader->loadLeftOutValues(objects);
    });
    // Changed after the bulk read. Note 1 must keep its earlier memo, and note 3 must show the
    // later one, since its own context had not read it.
    changeStoredNote(1, [](Note &note) { note.setMemo(QStringLiteral("later")); });
    changeStoredNote(3, [](Note &note) { note.setMemo(QStringLiteral("later")); });
    reader->performAndWait([&] {
        EXPECT_EQ(std::static_pointer_cast<Note>(objects[0])->memo(), QStringLiteral("memo 1"));
        EXPECT_EQ(std::static_pointer_cast<Note>(objects[5])->memo(), QStringLiteral("unsaved"));
    });
    other->performAndWait([&] { EXPECT_EQ(foreign->memo(), QStringLiteral("later")) << "another context's object, not read"; });
}

TEST_F(LeftOutValuesTest, ReadingNamedValuesReadsThoseNowAndLeavesTheOthersToFirstUse)
{
    auto reader = newRoot();
    QList<std::shared_ptr<Note>> notes;
    reader->performAndWait([&] {
        notes = fetchNamesOnly(reader);
        ASSERT_EQ(notes.size(), kNotes);
        // Unknown names are ignored; a second read of the same names reads nothing more.
        const QStringList named = {QStringLiteral("name"), QStringLiteral("thumbnail"), QStringLiteral("noSuchAttribute")};
        reader->loadLeftOutValues(QList<std::shared_ptr<ManagedObject>>(notes.begin(), notes.end()), named);
        reader->loadLeftOutValues(QList<std::shared_ptr<ManagedObject>>(notes.begin(), notes.end()), named);
    });
    // Both indices leave 2 when divided by 3, so SetUp gave these notes a name and a thumbnail and
    // the comparisons below are not between nil values.
    for (int i : {5, 200}) {
        // Changes two values that were named in the read and two that were not.
        changeStoredNote(i, [](Note &note) {
            note.setName(QStringLiteral("later"));
            note.setThumbnail(QByteArray("later"));
            note.setMemo(QStringLiteral("later"));
            note.setPagecount(77);
        });
    }
    reader->performAndWait([&] {
        for (int i : {5, 200}) {
            const Note &note = *notes[i];
            EXPECT_EQ(note.name(), QStringLiteral("name %1").arg(i)) << "read when named, note " << i;
            EXPECT_EQ(note.thumbnail(), QByteArray(i * 7, char('a' + i % 26))) << "note " << i;
            // The first use of a value not named reads every value still left out, as after any fetch.
            EXPECT_EQ(note.memo(), QStringLiteral("later")) << "note " << i;
            // Came in with the memo: the read that fetched the one value filled in pagecount as
            // well.
            EXPECT_EQ(note.pagecount(), 77) << "note " << i;
            // Checked again after that second read, which found "later" in the row but must leave
            // a name already held as it is.
            EXPECT_EQ(note.name(), QStringLiteral("name %1").arg(i)) << "not read again, note " << i;
        }
    });
}

}  // namespace

namespace {

// Whether the process maps any of the files themselves (a store reading through a memory map; the
// write-ahead log's index beside each is always mapped).
bool processMaps(const QStringList &paths)
{
    // Linux lists the mappings of the process here. Where the list can't be opened, the answer is
    // false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mapped = maps.readAll();
    // The kernel lists resolved paths at the end of a line, hence the canonical path and the line
    // break: without the break, a file whose name merely starts the same, such as the index ending
    // in -shm, would match too.
    return std::any_of(paths.begin(), paths.end(),
                       [&](const QString &path) { return mapped.contains(QFileInfo(path).canonicalFilePath().toUtf8() + '\n'); });
}

class ManyRowsOnceTest : public StoreTest {
protected:
    // (record name, type, boundy1) of every annotation, in the order of `order`, read in a fresh context.
    QStringList rows(bool readsManyRowsOnce)
    {
        QStringList result;
        auto context = newRoot();
        context->performAndWait([&] {
            FetchRequest<Annotation> request;
            request.sortDescriptors = {{QStringLiteral("order"), true}};
            // Leaves recordName and boundy1 out of the request, although the lines below use them,
            // so building a line also covers values not asked for.
            request.loadedAttributes = {QStringLiteral("type")};
            request.readsManyRowsOnce = readsManyRowsOnce;
            auto fetched = context->execute(request);
            // A failure leaves only the lambda and the result stays empty, which the callers
            // notice by the number of rows.
            ASSERT_TRUE(fetched.ok());
            for (const auto &a : fetched.value())
                result << QStringLiteral("%1 %2 %3").arg(a->recordName(), a->type()).arg(a->boundy1());
        });
        return result;
    }
};

}  // namespace

TEST_F(ManyRowsOnceTest, AFetchReadingManyRowsOnceGivesWhatAnyFetchGivesAndLeavesNoMapBehind)
{
    makeNote(main, QStringLiteral("Many"), 3000);
    for (const auto &a : fetchAll<Annotation>(main)) {
        a->setType(QString(200, QLatin1Char('t')));  // rows over several pages of the file
        // Negating reverses the order, so the annotation with boundy1 0 comes last; the check
        // after the second mapped read relies on that.
        a->setOrder(-a->boundy1());
    }
    // Has to come before the checkpoints, which can move only committed rows into the files.
    ASSERT_TRUE(main->save().ok());
    // The rows go from the write-ahead log into the files, which the map then reads.
    for (PersistentStore *store : {cloud, shared, local})
        ASSERT_EQ(executeSql(store->connection(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")), QString());
    const QStringList ordinary = rows(false);
    // Without this, two empty lists would compare as equal.
    ASSERT_EQ(ordinary.size(), 3000);
    EXPECT_EQ(rows(true), ordinary);
    const QStringList files = {cloud->filePath(), shared->filePath(), local->filePath()};
    EXPECT_FALSE(processMaps(files)) << "the map goes with the fetch";

    // Written after a mapped read, read through the map again: the newest rows.
    auto writer = newRoot();
    // No checkpoint follows this save. SQLite commits to the write-ahead log first, so the mapped
    // read has to take the log into account and not just the file.
    writer->performAndWait([&] {
        fetchAll<Annotation>(writer, QStringLiteral("boundy1 == %@"), {0.0}).first()->setType(QStringLiteral("new"));
        ASSERT_TRUE(writer->save().ok());
    });
    const QStringList again = rows(true);
    ASSERT_EQ(again.size(), 3000);
    // Changing the type leaves `order` alone, so the row keeps its last place and shows the new
    // type there.
    EXPECT_EQ(again.last(), QStringLiteral("Annotation.Many.0 new 0"));
    EXPECT_EQ(again, rows(false));
    // Asked again because the fetch in between has mapped the files once more.
    EXPECT_FALSE(processMaps(files));
}
