// A child saving rows its parent (a root) never loaded: the parent takes the child's values where the
// store still holds the row the child read, and must decide conflicts exactly as if it had read the row.
#include "TestModel.h"

using namespace store;
using namespace storetest;

namespace {

// What happens to the note between the child's read and its save.
enum class Meanwhile {
    Nothing,
    OtherRootChangedIt,      // name "Theirs", pagecount 5, saved by another root
    OtherRootDeletedIt,      // deleted and saved by another root
    ParentDraftRolledBack,   // the child read the parent's unsaved name "Draft", which the parent then dropped
    EarlierSaveRolledBack,   // the child saved the name "Earlier" into the parent, which the parent then dropped
};

struct ChildBaseCase {
    const char *name;
    Meanwhile meanwhile;
    MergePolicy policy;
    bool childSaves;
    // The stored note once the parent saved (or, when the child's save failed, as it is): nothing when gone.
    const char *storedName;
    int storedPagecount;
};

class ChildSaveBaseTest : public StoreTest, public ::testing::WithParamInterface<ChildBaseCase> {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        parent = newRoot();
        parent->performAndWait([&] {
            auto note = makeNote(parent, QStringLiteral("Note.base"));
            note->setPagecount(2);
            ASSERT_TRUE(parent->save().ok());
            noteID = note->objectID();
        });
    }

    // The note as a new root reads it from the stores.
    std::shared_ptr<Note> storedNote()
    {
        auto reader = newRoot();
        std::shared_ptr<Note> found;
        reader->performAndWait([&] {
            const auto notes = fetchAll<Note>(reader);
            if (!notes.isEmpty())
                found = notes.first();
        });
        return found;
    }

    std::shared_ptr<ManagedObjectContext> parent;
    ObjectID noteID;
};

TEST_P(ChildSaveBaseTest, TheParentDecidesAsIfItHadReadTheRow)
{
    const ChildBaseCase &c = GetParam();
    if (c.meanwhile == Meanwhile::ParentDraftRolledBack) {
        parent->performAndWait([&] { fetchAll<Note>(parent).first()->setName(QStringLiteral("Draft")); });
    }
    auto child = newPrivateChild(parent);
    child->setMergePolicy(c.policy);
    std::shared_ptr<Note> note;
    child->performAndWait([&] { note = fetchAll<Note>(child).first(); });

    switch (c.meanwhile) {
    case Meanwhile::Nothing:
        break;
    case Meanwhile::OtherRootChangedIt: {
        auto other = newRoot();
        other->performAndWait([&] {
            auto same = fetchAll<Note>(other).first();
            same->setName(QStringLiteral("Theirs"));
            same->setPagecount(5);
            ASSERT_TRUE(other->save().ok());
        });
        break;
    }
    case Meanwhile::OtherRootDeletedIt: {
        auto other = newRoot();
        other->performAndWait([&] {
            other->deleteObject(fetchAll<Note>(other).first());
            ASSERT_TRUE(other->save().ok());
        });
        break;
    }
    case Meanwhile::ParentDraftRolledBack:
        child->performAndWait([&] { EXPECT_EQ(note->name(), QStringLiteral("Draft")) << "the parent's unsaved value"; });
        parent->performAndWait([&] { parent->rollback(); });
        break;
    case Meanwhile::EarlierSaveRolledBack:
        child->performAndWait([&] {
            note->setName(QStringLiteral("Earlier"));
            ASSERT_TRUE(child->save().ok());
        });
        parent->performAndWait([&] { parent->rollback(); });
        break;
    }
    ASSERT_TRUE(drain(parent));  // the notice of a child's save holds the parent's objects until it ran
    parent->performAndWait([&] {
        ASSERT_FALSE(parent->objectRegisteredForID(noteID)) << "the parent never holds the note before the save";
    });

    child->performAndWait([&] {
        note->setName(QStringLiteral("Mine"));
        auto saved = child->save();
        EXPECT_EQ(saved.ok(), c.childSaves);
        if (!saved.ok()) {
            EXPECT_EQ(saved.error().code, StoreError::Code::MergeConflict);
            EXPECT_TRUE(child->hasChanges()) << "a failed save keeps the child's changes";
        }
    });
    parent->performAndWait([&] {
        if (c.childSaves)
            ASSERT_TRUE(parent->save().ok()) << "the parent's row version is the store's";
        else
            EXPECT_FALSE(parent->hasChanges());
    });
    auto stored = storedNote();
    if (!c.storedName) {
        EXPECT_FALSE(stored);
        return;
    }
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name(), QString::fromLatin1(c.storedName));
    EXPECT_EQ(stored->pagecount(), c.storedPagecount);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChildSaveBaseTest,
    ::testing::Values(
        ChildBaseCase{"UntouchedRowSaves", Meanwhile::Nothing, MergePolicy::Error, true, "Mine", 2},
        ChildBaseCase{"ChangedRowIsAConflict", Meanwhile::OtherRootChangedIt, MergePolicy::Error, false, "Theirs", 5},
        ChildBaseCase{"ChangedRowInMemoryWinsKeepsTheirOtherValue", Meanwhile::OtherRootChangedIt,
                      MergePolicy::PropertyObjectTrump, true, "Mine", 5},
        ChildBaseCase{"ChangedRowStoreWins", Meanwhile::OtherRootChangedIt, MergePolicy::PropertyStoreTrump, true,
                      "Theirs", 5},
        ChildBaseCase{"DeletedRowIsAConflict", Meanwhile::OtherRootDeletedIt, MergePolicy::Error, false, nullptr, 0},
        ChildBaseCase{"DeletedRowStaysDeleted", Meanwhile::OtherRootDeletedIt, MergePolicy::PropertyObjectTrump, true,
                      nullptr, 0},
        // Same row version as the child's, but the child's values were the parent's draft, never stored.
        ChildBaseCase{"DroppedDraftIsAConflict", Meanwhile::ParentDraftRolledBack, MergePolicy::Error, false,
                      "Note.base", 2},
        ChildBaseCase{"DroppedDraftStoreWins", Meanwhile::ParentDraftRolledBack, MergePolicy::PropertyStoreTrump, true,
                      "Note.base", 2},
        ChildBaseCase{"DroppedDraftInMemoryWins", Meanwhile::ParentDraftRolledBack, MergePolicy::PropertyObjectTrump,
                      true, "Mine", 2},
        // The same after the child's own earlier save: its values became the parent's, never stored.
        ChildBaseCase{"DroppedEarlierSaveIsAConflict", Meanwhile::EarlierSaveRolledBack, MergePolicy::Error, false,
                      "Note.base", 2},
        ChildBaseCase{"DroppedEarlierSaveStoreWins", Meanwhile::EarlierSaveRolledBack, MergePolicy::PropertyStoreTrump,
                      true, "Note.base", 2}),
    [](const auto &info) { return std::string(info.param.name); });

class ChildSaveHandOverTest : public StoreTest {};

// The parent holds what a read would give: committed values are the stored ones (transient values at
// their defaults), changed values only what the child changed, and deletions of untouched rows.
TEST_F(ChildSaveHandOverTest, TheParentHoldsTheStoredRowAsCommittedAndTheChildsChangesOnTop)
{
    auto parent = newRoot();
    parent->performAndWait([&] {
        makeNote(parent, QStringLiteral("Note.a"), 3)->setThumbnail(QByteArray("stored picture"));
        makeNote(parent, QStringLiteral("Note.b"), 0, shared);
        ASSERT_TRUE(parent->save().ok());
    });
    auto child = newPrivateChild(parent);
    child->performAndWait([&] {
        for (const auto &note : fetchAll<Note>(child)) {
            note->setScratch(QStringLiteral("transient"));
            note->setName(note->name() + QStringLiteral(" (renamed)"));
        }
        const auto annotations = fetchAll<Annotation>(child, QStringLiteral("recordName ENDSWITH '.0'"));
        ASSERT_EQ(annotations.size(), 1);
        child->deleteObject(annotations.first());
        ASSERT_TRUE(child->save().ok());
    });
    parent->performAndWait([&] {
        const auto notes = fetchAll<Note>(parent, QStringLiteral("TRUEPREDICATE"));
        ASSERT_EQ(notes.size(), 2);
        for (const auto &note : notes) {
            const QString original = note->recordName();
            EXPECT_EQ(note->name(), original + QStringLiteral(" (renamed)"));
            const QVariantMap committed =
                note->committedValuesForKeys({QStringLiteral("name"), QStringLiteral("scratch"), QStringLiteral("thumbnail")});
            EXPECT_EQ(committed.value(QStringLiteral("name")).toString(), original);
            EXPECT_EQ(committed.value(QStringLiteral("scratch")).toString(), QString()) << "transient: as a read gives it";
            const QStringList changed = note->changedValues().keys();
            EXPECT_TRUE(changed.contains(QStringLiteral("name")));
            EXPECT_FALSE(changed.contains(QStringLiteral("pagecount")));
            if (original == QStringLiteral("Note.a")) {
                EXPECT_EQ(note->thumbnail(), QByteArray("stored picture"));
            }
        }
        EXPECT_EQ(parent->deletedObjects().size(), 1);
        ASSERT_TRUE(parent->save().ok());
    });
    auto reader = newRoot();
    reader->performAndWait([&] {
        EXPECT_EQ(countOf(reader, QStringLiteral("Annotation")), 2);
        EXPECT_EQ(countOf(reader, QStringLiteral("Note"), QStringLiteral("name ENDSWITH ' (renamed)'")), 2);
        EXPECT_EQ(fetchAll<Note>(reader, QStringLiteral("recordName = 'Note.a'")).first()->thumbnail(),
                  QByteArray("stored picture"));
    });
}

// A value the child's fetch left in the store is read when the child first changes the object; if the row
// moved on before that, the child's values are no longer one stored row and the parent must read it.
TEST_F(ChildSaveHandOverTest, AValueLoadedAfterTheRowMovedOnMakesTheParentReadTheRow)
{
    auto parent = newRoot();
    parent->performAndWait([&] {
        makeNote(parent, QStringLiteral("Note.lazy"))->setThumbnail(QByteArray("old picture"));
        ASSERT_TRUE(parent->save().ok());
    });
    auto child = newPrivateChild(parent);
    std::shared_ptr<Note> note;
    child->performAndWait([&] { note = fetchAll<Note>(child).first(); });
    auto other = newRoot();
    other->performAndWait([&] {
        fetchAll<Note>(other).first()->setThumbnail(QByteArray("new picture"));
        ASSERT_TRUE(other->save().ok());
    });
    child->performAndWait([&] {
        note->setName(QStringLiteral("Renamed"));
        EXPECT_EQ(note->thumbnail(), QByteArray("new picture"));
        ASSERT_TRUE(child->save().ok()) << "the child's values match the stored row";
    });
    parent->performAndWait([&] { ASSERT_TRUE(parent->save().ok()) << "the parent has the row's current version"; });
    auto reader = newRoot();
    reader->performAndWait([&] {
        auto stored = fetchAll<Note>(reader).first();
        EXPECT_EQ(stored->name(), QStringLiteral("Renamed"));
        EXPECT_EQ(stored->thumbnail(), QByteArray("new picture"));
    });
}

}  // namespace
