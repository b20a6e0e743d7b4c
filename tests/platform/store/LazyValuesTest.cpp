#include "TestModel.h"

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
        reader = newRoot();
    }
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
        QList<std::shared_ptr<ManagedObject>> objects{note, note};
        reader->sortObjects(objects, {{QStringLiteral("pagecount"), true}, {QStringLiteral("parent.name"), true}});
        reader->sortObjects(objects, {{QStringLiteral("pagecount"), false}}, {1});
        EXPECT_TRUE(reader->evaluatePredicate(makePredicate(QStringLiteral("pagecount > 1 AND parent != nil")).value(), note));
        EXPECT_EQ(reader->valueForKeyPath(note, QStringLiteral("pagecount")), QVariant(7));
        replaceStoredThumbnail(QByteArray("newer"));
        EXPECT_EQ(note->thumbnail(), QByteArray("newer")) << "sorting and evaluating by other values left it in the store";
    });
    auto other = newRoot();
    other->performAndWait([&] {
        auto note = fetchAll<Note>(other).first();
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
        EXPECT_EQ(note->committedValuesForKeys({QStringLiteral("thumbnail")}).value(QStringLiteral("thumbnail")).toByteArray(),
                  kPicture);
        ASSERT_TRUE(reader->save().ok());
    });
    auto check = newRoot();
    check->performAndWait([&] {
        auto note = fetchAll<Note>(check).first();
        EXPECT_EQ(note->name(), QStringLiteral("renamed"));
        EXPECT_EQ(note->thumbnail(), kPicture);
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
    reader->performAndWait([&] { held = fetchAll<Note>(reader).first(); });
    auto child = newPrivateChild(reader);
    child->performAndWait([&] {
        auto note = std::static_pointer_cast<Note>(child->existingObjectWithID(held->objectID()).value());
        EXPECT_EQ(note->thumbnail(), kPicture) << "a child's copy of an object its parent did not complete";
        note->setPagecount(8);
        ASSERT_TRUE(child->save().ok());
    });
    reader->performAndWait([&] {
        EXPECT_EQ(held->pagecount(), 8);
        EXPECT_EQ(held->thumbnail(), kPicture);
        EXPECT_EQ(fetchAll<Note>(reader, QStringLiteral("thumbnail = %@"), {kPicture}).size(), 1);
        EXPECT_TRUE(reader->evaluatePredicate(makePredicate(QStringLiteral("thumbnail = %@"), {kPicture}).value(), held));
    });

    auto merging = newRoot();
    merging->setAutomaticallyMergesChangesFromParent(true);
    std::shared_ptr<Note> merged;
    merging->performAndWait([&] { merged = fetchAll<Note>(merging).first(); });
    reader->performAndWait([&] { ASSERT_TRUE(reader->save().ok()); });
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
        ASSERT_TRUE(fetched.ok() && fetched.value().size() == 1);
        const auto note = fetched.value().first();
        EXPECT_EQ(note->pagecount(), 7);
        EXPECT_EQ(note->name(), QStringLiteral("N")) << "named by the predicate";
        // What the fetch left out is read from the store when first asked for.
        auto writer = newRoot();
        writer->performAndWait([&] {
            auto stored = fetchAll<Note>(writer).first();
            stored->setIsNotebook(true);
            stored->setPagecount(9);
            ASSERT_TRUE(writer->save().ok());
        });
        EXPECT_TRUE(note->isNotebook()) << "left out, so read now";
        EXPECT_EQ(note->pagecount(), 7) << "loaded by the fetch, kept";
        EXPECT_EQ(note->thumbnail(), kPicture);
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
    for (const QStringList &loaded : choices) {
        auto context = newRoot();
        context->performAndWait([&] {
            FetchRequest<Note> request;
            request.loadedAttributes = loaded;
            auto fetched = context->execute(request);
            ASSERT_TRUE(fetched.ok() && fetched.value().size() == 1) << loaded.join(u',').toStdString();
            const auto note = fetched.value().first();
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
        replaceStoredThumbnail(QByteArray("newer"));
        EXPECT_EQ(notes.value().first()->thumbnail(), kPicture) << "read with the row, before the change";
    });
}

// Note.memo is read on demand: a small value that object fetches leave out like the thumbnail.
TEST_F(LazyValuesTest, AValueReadOnDemandIsReadWhenFirstAskedForAndSavedWithItsObject)
{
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
        EXPECT_EQ(fetchAll<Note>(reader, QStringLiteral("memo = %@"), {QStringLiteral("second")}).size(), 1);
        EXPECT_TRUE(fetchAll<Note>(reader, QStringLiteral("memo = %@"), {QStringLiteral("first")}).isEmpty());
    });
    auto changer = newRoot();
    changer->performAndWait([&] {
        auto note = fetchAll<Note>(changer).first();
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
    EXPECT_FALSE(builder.build().ok());
    ModelBuilder stored;
    stored.entity(QStringLiteral("Thing")).attribute(QStringLiteral("memo"), AttributeType::String).readOnDemand();
    const auto model = stored.build();
    ASSERT_TRUE(model.ok());
    EXPECT_EQ(model.value()->entity(QStringLiteral("Thing"))->lazySlots(), quint64(1));
}

}  // namespace
