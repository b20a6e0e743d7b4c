/*
 * Follows objects from insertion in a context, through a save, to another context that reads them
 * back, and checks that values, IDs, relationships and store placement hold at each stage. The
 * tests share the fixture's main context and its stores cloud, shared and local. Separate reader
 * contexts are used where the result must come from what was saved and not from objects still in
 * memory. Other tests set values by key, checking which are refused and in which single type an
 * accepted value is kept.
 */
#include "TestModel.h"

#include "platform/store/AttributeValue.h"

#include <QTimeZone>

using namespace store;
using namespace storetest;

namespace {

class ObjectsAndIdsTest : public StoreTest {};

TEST_F(ObjectsAndIdsTest, EveryAttributeTypeSurvivesASaveAndAFreshCoordinator)
{
    // The odd 123 milliseconds show whether the stored date keeps its fraction of a second.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    const QUuid token = QUuid::createUuid();
    auto note = makeNote(main, QStringLiteral("Note.A"), 1);
    note->setLastUpdate(when);
    note->setPagecount(2'000'000'000);
    note->setIsNotebook(true);
    // The length is given because the data starts with a zero byte: built from the literal alone,
    // the array would end there and be empty.
    note->setThumbnail(QByteArray("\x00\x01\xff", 3));
    note->setToken(token);
    note->setScratch(QStringLiteral("never stored"));
    auto annotation = note->groups().first()->annotations().first();
    // These values expose a lossy round trip. 0.1f has no exact binary form, 0.1 + 0.2 is a double
    // slightly above 0.3, -32768 is the lowest 16-bit integer, and the largest qint64 would be
    // rounded if it passed through a double.
    annotation->setLinewidth(0.1f);
    annotation->setBoundy1(0.1 + 0.2);
    annotation->setSmall(-32768);
    annotation->setBig(std::numeric_limits<qint64>::max());
    annotation->setType(QStringLiteral("ünïcödé 🖋"));
    ASSERT_TRUE(main->save().ok());

    // The context goes first, then the coordinator it was created on. Opening a new coordinator
    // means the fetches below can't be answered from state the old pair held.
    main.reset();
    coordinator.reset();
    coordinator = openCoordinator();
    main = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::MainQueue, coordinator);
    auto notes = fetchAll<Note>(main);
    ASSERT_EQ(notes.size(), 1);
    const auto &loaded = notes.first();
    EXPECT_EQ(loaded->lastUpdate(), when);
    EXPECT_EQ(loaded->pagecount(), 2'000'000'000);
    EXPECT_TRUE(loaded->isNotebook());
    EXPECT_EQ(loaded->thumbnail(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(loaded->token(), token);
    EXPECT_TRUE(loaded->scratch().isEmpty()) << "transient attributes are never stored";
    EXPECT_FALSE(loaded->deletedDate().has_value());
    EXPECT_EQ(loaded->parent()->recordName(), QStringLiteral("Folder.Note.A"));
    auto annotations = fetchAll<Annotation>(main);
    ASSERT_EQ(annotations.size(), 1);
    // Exact equality is intended, with no tolerance: the float and the double must come back bit
    // for bit.
    EXPECT_EQ(annotations.first()->linewidth(), 0.1f);
    EXPECT_EQ(annotations.first()->boundy1(), 0.1 + 0.2);
    EXPECT_EQ(annotations.first()->small(), -32768);
    EXPECT_EQ(annotations.first()->big(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(annotations.first()->type(), QStringLiteral("ünïcödé 🖋"));
    EXPECT_EQ(annotations.first()->parent()->parent()->recordName(), QStringLiteral("Note.A"));
}

TEST_F(ObjectsAndIdsTest, ValuesNeverSetReadAsTheirTypesDefaultBeforeAndAfterASave)
{
    auto note = makeNote(main, QStringLiteral("Note.A"), 1);
    auto annotation = note->groups().first()->annotations().first();
    auto expectDefaults = [](const Annotation &a) {
        EXPECT_EQ(a.linewidth(), 0.0f);
        EXPECT_EQ(a.boundy1(), 0.0);
        EXPECT_EQ(a.order(), 0.0);
        EXPECT_TRUE(a.type().isNull());
        EXPECT_EQ(a.small(), 0);
        // The typed getter and the generic one differ here: linewidth() gives 0.0f for a missing
        // value, while value() gives an invalid QVariant. A maintainer who needs to tell nil from
        // zero has to use the latter.
        EXPECT_FALSE(a.value(QStringLiteral("linewidth")).isValid()) << "nil, not a stored zero";
    };
    expectDefaults(*annotation);
    EXPECT_TRUE(note->thumbnail().isNull());
    ASSERT_TRUE(main->save().ok());
    auto reader = newRoot();
    // The reader's objects are touched inside performAndWait, which returns after the block has
    // run, so capturing locals by reference is fine. An ASSERT in the block leaves the lambda
    // only; the test function itself goes on.
    reader->performAndWait([&] {
        const auto annotations = fetchAll<Annotation>(reader);
        ASSERT_EQ(annotations.size(), 1);
        expectDefaults(*annotations.first());
        EXPECT_TRUE(fetchAll<Note>(reader).first()->thumbnail().isNull());
    });
}

TEST_F(ObjectsAndIdsTest, IdsAreTemporaryUntilSavedAndThenPermanentEverywhere)
{
    auto note = makeNote(main, QStringLiteral("Note.B"));
    // A copy, taken before the save replaces the note's ID. A temporary ID names no store because
    // nothing has been placed yet.
    const ObjectID temporary = note->objectID();
    EXPECT_TRUE(temporary.isTemporaryID());
    EXPECT_EQ(temporary.persistentStore(), nullptr);
    ASSERT_TRUE(main->save().ok());
    const ObjectID permanent = note->objectID();
    EXPECT_FALSE(permanent.isTemporaryID());
    EXPECT_EQ(permanent.persistentStore(), cloud);
    EXPECT_EQ(permanent.persistentStore()->configurationName(), QStringLiteral("Cloud"));
    EXPECT_EQ(note->parent()->objectID().persistentStore(), cloud) << "relationships follow the new IDs";

    // The ID is a value another context on another thread resolves.
    auto worker = newRoot();
    QString name;
    // The join comes before name is read, so the thread's write is finished and visible and no
    // lock is needed.
    std::thread([&] {
        worker->performAndWait([&] {
            auto found = worker->existingObjectWithID(permanent);
            ASSERT_TRUE(found.ok());
            // The downcast is unchecked; it holds because the ID was taken from a Note.
            name = std::static_pointer_cast<Note>(found.value())->name();
        });
    }).join();
    EXPECT_EQ(name, QStringLiteral("Note.B"));
}

TEST_F(ObjectsAndIdsTest, InsertedObjectsRelatedToEachOtherKeepTheirPartnersThroughTheSave)
{
    auto note = makeNote(main, QStringLiteral("Note.R"));
    auto first = main->insertNewObject<AnnotationGroup>();
    auto second = main->insertNewObject<AnnotationGroup>();
    first->setRecordName(QStringLiteral("Group.1"));
    second->setRecordName(QStringLiteral("Group.2"));
    first->setParent(note);
    second->setParent(note);
    // Parents alternate, so each row's parent differs from the previous row's now and then.
    const QList<std::pair<QString, std::shared_ptr<AnnotationGroup>>> cases = {
        {QStringLiteral("A"), first}, {QStringLiteral("B"), second}, {QStringLiteral("C"), first},
        {QStringLiteral("D"), first}, {QStringLiteral("E"), second},
    };
    QList<std::shared_ptr<Annotation>> annotations;
    for (const auto &[name, group] : cases) {
        auto annotation = main->insertNewObject<Annotation>();
        annotation->setRecordName(name);
        annotation->setParent(group);
        annotations << annotation;
    }
    // Reading the set here matters: its members are known under temporary IDs at this point, and
    // the checks after the save show that an already loaded set is brought over to the permanent
    // ones too.
    ASSERT_EQ(first->annotations().size(), 3) << "the set is loaded before the save";

    ASSERT_TRUE(main->save().ok());
    for (int i = 0; i < cases.size(); ++i) {
        // The generic getter returns a to-one relationship as the partner's ID, not as an object,
        // so a leftover temporary ID shows up directly.
        const ObjectID parentID = annotations[i]->value(QStringLiteral("parent")).value<ObjectID>();
        EXPECT_FALSE(parentID.isTemporaryID()) << cases[i].first.toStdString();
        EXPECT_EQ(parentID, cases[i].second->objectID()) << cases[i].first.toStdString();
    }
    const QList<ObjectID> members = first->relatedObjectIDs(QStringLiteral("annotations"));
    EXPECT_EQ(members.size(), 3);
    for (const ObjectID &member : members)
        EXPECT_FALSE(member.isTemporaryID());
    EXPECT_EQ(note->groups().size(), 3) << "the group makeNote made and the two above";

    // The checks so far looked at the objects in memory. This reader compares the parents by
    // record name as they were written, which would reveal a row saved with the wrong parent.
    auto reader = newRoot();
    reader->performAndWait([&] {
        for (const auto &[name, group] : cases) {
            auto stored = fetchAll<Annotation>(reader, QStringLiteral("recordName = %@"), {name});
            ASSERT_EQ(stored.size(), 1);
            EXPECT_EQ(stored.first()->parent()->recordName(), group->recordName()) << name.toStdString();
        }
    });
}

TEST_F(ObjectsAndIdsTest, ObtainPermanentIdsBeforeSavingKeepsThemThroughTheSave)
{
    auto note = makeNote(main, QStringLiteral("Note.C"));
    // The ID becomes permanent while the note is still unsaved. The save must then reuse it and
    // not hand out another, or an ID passed on in between would lead nowhere.
    ASSERT_TRUE(main->obtainPermanentIDs({note}).ok());
    const ObjectID early = note->objectID();
    EXPECT_FALSE(early.isTemporaryID());
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(note->objectID(), early);
    auto reader = newRoot();
    reader->performAndWait([&] { EXPECT_TRUE(reader->existingObjectWithID(early).ok()); });
}

TEST_F(ObjectsAndIdsTest, PlacementFollowsAssignmentThenParentThenFirstConfiguration)
{
    auto sharedNote = makeNote(main, QStringLiteral("Note.S"), 1, shared);  // folder assigned to Shared
    auto cloudNote = makeNote(main, QStringLiteral("Note.P"), 1);           // nothing assigned
    auto setting = main->insertNewObject<Setting>();
    EXPECT_EQ(main->storeForObject(sharedNote), shared);
    // The annotation is never assigned; its store is found by following parents from annotation to
    // group to note to the assigned folder.
    EXPECT_EQ(main->storeForObject(sharedNote->groups().first()->annotations().first()), shared);
    EXPECT_EQ(main->storeForObject(cloudNote), cloud);
    // A Setting has neither assignment nor parent. It can't be placed in cloud, as a later test
    // shows, so it ends up in local, while the equally unassigned note goes to cloud.
    EXPECT_EQ(main->storeForObject(setting), local);
    ASSERT_TRUE(main->save().ok());
    // Before the save storeForObject gave a forecast; the store in the permanent ID now confirms
    // it.
    EXPECT_EQ(sharedNote->groups().first()->annotations().first()->objectID().persistentStore(), shared);
    EXPECT_EQ(setting->objectID().persistentStore(), local);

    FetchRequest<Note> onlyShared;
    // Limits the fetch to one store. Both notes are saved, so Note.P has to be left out because of
    // its store and not for lack of a row.
    onlyShared.affectedStores = {shared};
    auto found = main->execute(onlyShared);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(recordNames(found.value()), QStringList{QStringLiteral("Note.S")});
}

TEST_F(ObjectsAndIdsTest, AnObjectReportsItsSavedStoreElseItsAssignedStoreElseNone)
{
    auto assigned = makeNote(main, QStringLiteral("Note.assigned"), 0, shared);  // folder assigned to Shared
    auto folder = assigned->parent();
    auto unassigned = main->insertNewObject<Folder>();
    // Two questions are kept apart here. The ID's store reports a fact, a save or an explicit
    // assignment, and is null without one; storeForObject works out where a save would put the
    // object, so it has an answer even for the unassigned folder.
    EXPECT_EQ(folder->objectID().persistentStore(), shared) << "assigned, not saved";
    EXPECT_EQ(assigned->objectID().persistentStore(), nullptr) << "placed by its parent, but never assigned";
    EXPECT_EQ(unassigned->objectID().persistentStore(), nullptr);
    EXPECT_EQ(main->storeForObject(assigned), shared) << "where the save will put it";
    EXPECT_EQ(main->storeForObject(unassigned), cloud);

    // A child sees the assignment made in its parent, and its own saves carry it up.
    auto child = newPrivateChild(main);
    // Inserted after the child was created and never saved, so the child can learn of the folder
    // and its assignment only from its parent context.
    auto inChild = main->insertNewObject<Folder>();
    ASSERT_TRUE(main->assignObject(inChild, shared).ok());
    child->performAndWait([&] {
        auto fetched = child->existingObjectWithID(inChild->objectID());
        ASSERT_TRUE(fetched.ok());
        EXPECT_EQ(fetched.value()->objectID().persistentStore(), shared);
        auto made = child->insertNewObject<Folder>();
        made->setRecordName(QStringLiteral("Folder.child"));
        ASSERT_TRUE(child->assignObject(made, shared).ok());
        // This save goes up one level, into main. The fetch below finds the folder there with its
        // assignment intact, and main's own save later writes it to the store.
        ASSERT_TRUE(child->save().ok());
    });
    auto copied = fetchAll<Folder>(main, QStringLiteral("recordName = %@"), {QStringLiteral("Folder.child")});
    ASSERT_EQ(copied.size(), 1);
    EXPECT_EQ(copied.first()->objectID().persistentStore(), shared);

    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(assigned->objectID().persistentStore(), shared) << "saved where its parent is";
    EXPECT_EQ(unassigned->objectID().persistentStore(), cloud);
    EXPECT_EQ(copied.first()->objectID().persistentStore(), shared);
}

TEST_F(ObjectsAndIdsTest, FetchesLimitedToAStoreFindTheParentsUnsavedObjectsPlacedThere)
{
    auto savedFolder = main->insertNewObject<Folder>();
    savedFolder->setRecordName(QStringLiteral("Folder.saved"));
    ASSERT_TRUE(main->assignObject(savedFolder, shared).ok());
    // Saved before the notes exist, so one parent folder has a permanent ID and the other a
    // temporary one, while the notes stay unsaved. Placement has to work through both kinds of
    // parent.
    ASSERT_TRUE(main->save().ok());
    auto newFolder = main->insertNewObject<Folder>();
    newFolder->setRecordName(QStringLiteral("Folder.new"));
    ASSERT_TRUE(main->assignObject(newFolder, shared).ok());
    for (const auto &parent : {savedFolder, newFolder}) {
        auto note = main->insertNewObject<Note>();  // not assigned: it follows its folder
        note->setRecordName(QStringLiteral("Note.in.") + parent->recordName());
        note->setParent(parent);
    }
    // No folder and no assignment, so it falls to cloud and serves as the object that the shared
    // fetch must leave out.
    auto cloudNote = main->insertNewObject<Note>();
    cloudNote->setRecordName(QStringLiteral("Note.cloud"));

    auto child = newPrivateChild(main);
    child->performAndWait([&] {
        // No note has been saved, so looking in the stores alone would find none. The expected
        // names are in alphabetical order, new before saved, although the notes were inserted the
        // other way round.
        for (const auto &[store, expected] :
             {std::pair{shared, QStringList{QStringLiteral("Note.in.Folder.new"), QStringLiteral("Note.in.Folder.saved")}},
              std::pair{cloud, QStringList{QStringLiteral("Note.cloud")}}}) {
            SCOPED_TRACE(store->configurationName().toStdString());
            FetchRequest<Note> request;
            request.affectedStores = {store};
            auto found = child->execute(request);
            ASSERT_TRUE(found.ok());
            EXPECT_EQ(recordNames(found.value()), expected);
            // Counting has to include the same unsaved objects as fetching: 2 for shared and 1 for
            // cloud.
            auto counted = child->count(request);
            ASSERT_TRUE(counted.ok());
            EXPECT_EQ(counted.value(), expected.size());
        }
    });
}

TEST_F(ObjectsAndIdsTest, AssigningToAStoreWithoutTheEntityIsAnError)
{
    auto setting = main->insertNewObject<Setting>();
    EXPECT_EQ(main->assignObject(setting, cloud).error().code, StoreError::Code::InvalidStoreAssignment);
    auto note = makeNote(main, QStringLiteral("Note.D"));
    // The same assignment is allowed for inserted objects elsewhere; the save is what makes it an
    // error, since the note already belongs to a store.
    ASSERT_TRUE(main->save().ok());
    EXPECT_FALSE(main->assignObject(note, shared).ok()) << "only inserted objects can be assigned";
}

TEST_F(ObjectsAndIdsTest, ARelationshipAcrossStoresFailsTheSaveAndChangesNothing)
{
    auto inShared = makeNote(main, QStringLiteral("Note.S"), 0, shared);
    ASSERT_TRUE(main->save().ok());
    auto folder = main->insertNewObject<Folder>();
    folder->setRecordName(QStringLiteral("Folder.Cloud"));
    ASSERT_TRUE(main->assignObject(folder, cloud).ok());
    // Valid on its own and bound for another store than the offending pair. It shows that one bad
    // relationship holds back the whole save, not just the objects involved.
    auto extra = main->insertNewObject<Setting>();
    extra->setKey(QStringLiteral("k"));
    inShared->setParent(folder);

    auto saved = main->save();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().code, StoreError::Code::CrossStoreRelationship);
    // The failed save keeps the edits pending in main, so the caller can correct the relationship
    // and save again.
    EXPECT_TRUE(main->hasChanges());
    auto reader = newRoot();
    reader->performAndWait([&] {
        EXPECT_EQ(countOf(reader, QStringLiteral("Folder"), QStringLiteral("recordName = %@"), {QStringLiteral("Folder.Cloud")}), 0);
        EXPECT_EQ(countOf(reader, QStringLiteral("Setting")), 0);
        auto notes = fetchAll<Note>(reader);
        ASSERT_EQ(notes.size(), 1);
        // The stored note still has the folder it was first saved with; the new parent exists in
        // main only.
        EXPECT_EQ(notes.first()->parent()->recordName(), QStringLiteral("Folder.Note.S"));
    });
}

TEST_F(ObjectsAndIdsTest, BadKeysAndValuesAreErrorsNotCrashes)
{
    auto note = main->insertNewObject<Note>();
    auto folder = main->insertNewObject<Folder>();
    struct Case {
        const char *key;
        QVariant value;
        StoreError::Code code;
    };
    // The refusals follow a few rules. Text is not parsed into numbers or dates, 3.5 is not cut to
    // an integer, 2 is no boolean, and 2 to the power of 40 is beyond pagecount's 32 bits. A
    // parent needs an ID of the right entity, so the note's own ID fails although its type is
    // right, and the to-many groups can't be set from a list this way.
    const Case cases[] = {
        {"noSuchKey", QStringLiteral("x"), StoreError::Code::UnknownKey},
        {"pagecount", QStringLiteral("12"), StoreError::Code::WrongValueType},
        {"pagecount", 3.5, StoreError::Code::WrongValueType},
        {"pagecount", qint64(1) << 40, StoreError::Code::WrongValueType},
        {"isNotebook", 2, StoreError::Code::WrongValueType},
        {"name", 42, StoreError::Code::WrongValueType},
        {"lastUpdate", QStringLiteral("yesterday"), StoreError::Code::WrongValueType},
        {"token", QStringLiteral("not-a-uuid"), StoreError::Code::WrongValueType},
        {"parent", QStringLiteral("Folder.1"), StoreError::Code::WrongValueType},
        {"parent", QVariant::fromValue(note->objectID()), StoreError::Code::WrongValueType},
        {"groups", QVariantList(), StoreError::Code::WrongValueType},
    };
    for (const Case &c : cases) {
        auto result = note->setValue(QString::fromLatin1(c.key), c.value);
        ASSERT_FALSE(result.ok()) << c.key;
        EXPECT_EQ(result.error().code, c.code) << c.key;
    }
    EXPECT_EQ(note->pagecount(), 1) << "failed sets leave the default";
    EXPECT_TRUE(note->setValue(QStringLiteral("isNotebook"), 1).ok()) << "0 and 1 are booleans";
    // A to-one relationship may be set by key from an ID; reading it back gives the very object
    // the context already holds for that ID.
    EXPECT_TRUE(note->setValue(QStringLiteral("parent"), QVariant::fromValue(folder->objectID())).ok());
    EXPECT_EQ(note->parent(), folder);
    EXPECT_FALSE(main->insertNewObject(QStringLiteral("Nope")).ok());
    EXPECT_FALSE(note->setRelated(QStringLiteral("parent"), note).ok()) << "wrong destination entity";
}

TEST_F(ObjectsAndIdsTest, SetValueFindsTheAttributeByNameWhateverBufferTheKeyLivesIn)
{
    // The same key buffer rewritten in place, and the same literal used on two entities, must each reach
    // the attribute they name.
    auto note = main->insertNewObject<Note>();
    auto folder = main->insertNewObject<Folder>();
    QString key = QStringLiteral("name");
    // Gives the string a buffer of its own. A string literal's data is shared and read-only, so
    // writing to key[0] without this would allocate a new buffer, and the rewrite in place would
    // not happen.
    key.detach();
    const QChar *buffer = key.constData();
    ASSERT_TRUE(note->setValue(key, QStringLiteral("first")).ok());
    key[0] = QLatin1Char('N');
    // Confirms the premise: the address is unchanged while the text is now "Name". Keys are
    // case-sensitive, so a lookup that went by address would wrongly accept it as the earlier
    // "name".
    ASSERT_EQ(key.constData(), buffer);
    EXPECT_EQ(note->setValue(key, QStringLiteral("x")).error().code, StoreError::Code::UnknownKey);
    key = QStringLiteral("scratch");
    ASSERT_TRUE(note->setValue(key, QStringLiteral("kept")).ok());
    EXPECT_EQ(note->name(), QStringLiteral("first"));
    EXPECT_EQ(note->scratch(), QStringLiteral("kept"));

    // Note and Folder both have a recordName. The second round repeats each lookup after the other
    // entity has used the same key, so an attribute found for one must not be applied to the
    // other.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(note->setValue(QStringLiteral("recordName"), QStringLiteral("Note.%1").arg(round)).ok());
        ASSERT_TRUE(folder->setValue(QStringLiteral("recordName"), QStringLiteral("Folder.%1").arg(round)).ok());
        EXPECT_EQ(note->recordName(), QStringLiteral("Note.%1").arg(round));
        EXPECT_EQ(folder->recordName(), QStringLiteral("Folder.%1").arg(round));
    }
}

TEST_F(ObjectsAndIdsTest, SetValueKeepsTheCanonicalFormWhateverFormTheValueComesIn)
{
    auto note = main->insertNewObject<Note>();
    auto annotation = main->insertNewObject<Annotation>();
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    struct Case {
        std::shared_ptr<ManagedObject> object;
        const char *key;
        QVariant input;
        QVariant expected;  // invalid: nil
    };
    // Integers are read back as qint64 whatever width they had, a double given to linewidth comes
    // back as float, and 0 becomes false. 0.25 is exact in both floating types, so narrowing
    // doesn't alter it. A null string or byte array still reads as a valid QVariant of its type,
    // but a null date reads as nil, and since it follows two real dates it also shows that setting
    // it clears the old value.
    const Case cases[] = {
        {annotation, "big", QVariant::fromValue<qint64>(-5), QVariant::fromValue<qint64>(-5)},
        {annotation, "big", 7, QVariant::fromValue<qint64>(7)},
        {annotation, "small", QVariant::fromValue<qint64>(-32768), QVariant::fromValue<qint64>(-32768)},
        {annotation, "boundy1", 2.5, 2.5},
        {annotation, "boundy1", 3, 3.0},
        {annotation, "linewidth", 0.5f, 0.5f},
        {annotation, "linewidth", 0.25, 0.25f},
        {annotation, "type", QStringLiteral("/Ink"), QStringLiteral("/Ink")},
        {annotation, "type", QString(), QString()},
        {note, "isNotebook", true, true},
        {note, "isNotebook", 0, false},
        {note, "thumbnail", QByteArray("\x01", 1), QByteArray("\x01", 1)},
        {note, "thumbnail", QByteArray(), QByteArray()},
        {note, "lastUpdate", instant, instant},
        {note, "lastUpdate", instant.toTimeZone(QTimeZone(-5 * 3600)), instant},
        {note, "lastUpdate", QDateTime(), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << qPrintable(c.input.toString()));
        ASSERT_TRUE(c.object->setValue(QString::fromLatin1(c.key), c.input).ok());
        const QVariant read = c.object->value(QString::fromLatin1(c.key));
        EXPECT_EQ(read.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            // Compared separately because QVariant equality converts between number types: an int
            // 7 equals a qint64 7, so a wrong type would slip through the value check alone.
            EXPECT_EQ(read.metaType(), c.expected.metaType());
            EXPECT_EQ(read, c.expected);
        }
    }
    ASSERT_TRUE(note->setValue(QStringLiteral("lastUpdate"), instant.toTimeZone(QTimeZone(3600))).ok());
    // QDateTime equality compares instants and ignores the zone, so the table above can't tell
    // whether the value was converted. Here the input is one hour ahead of UTC and the stored form
    // must be UTC itself.
    EXPECT_EQ(note->value(QStringLiteral("lastUpdate")).toDateTime().timeSpec(), Qt::UTC);
}

// Needs no context or store: the conversion is a plain function from an attribute type and a value
// to a canonical value or an error.
TEST(AttributeValueTest, CanonicalValuesPerType)
{
    struct Case {
        AttributeType type;
        QVariant input;
        QVariant expected;  // invalid with ok=false means an error
        bool ok;
    };
    const QDateTime withMicros = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
    // Borders of the conversion: 32767 is the last value that fits 16 bits and 32768 the first
    // that doesn't; 2.0 passes as an integer because nothing is lost; ~0ull is larger than any
    // qint64. The text "1" is refused for a double, yet a well-formed UUID text is parsed. An
    // invalid QVariant is accepted and stays nil.
    const Case cases[] = {
        {AttributeType::Integer16, 32767, QVariant::fromValue<qint64>(32767), true},
        {AttributeType::Integer16, 32768, {}, false},
        {AttributeType::Integer32, 2.0, QVariant::fromValue<qint64>(2), true},
        {AttributeType::Integer64, QVariant::fromValue<qulonglong>(~0ull), {}, false},
        {AttributeType::Float, 1, QVariant::fromValue<float>(1.0f), true},
        {AttributeType::Double, QStringLiteral("1"), {}, false},
        {AttributeType::Boolean, 0, QVariant::fromValue<bool>(false), true},
        {AttributeType::String, QVariant(), QVariant(), true},
        {AttributeType::Binary, QStringLiteral("text"), {}, false},
        {AttributeType::Date, withMicros.toLocalTime(), QVariant::fromValue(withMicros), true},
        {AttributeType::Uuid, QStringLiteral("{00000000-0000-0000-0000-000000000001}"),
         QVariant::fromValue(QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}"))), true},
    };
    for (const Case &c : cases) {
        auto result = canonicalAttributeValue(c.type, c.input);
        EXPECT_EQ(result.ok(), c.ok) << c.input.toString().toStdString();
        // The value is read only when a result exists and one was expected; a mismatch between the
        // two has already been reported above.
        if (result && c.ok) {
            EXPECT_EQ(result.value(), c.expected) << c.input.toString().toStdString();
            EXPECT_EQ(result.value().metaType(), c.expected.metaType());
        }
    }
}

}  // namespace
