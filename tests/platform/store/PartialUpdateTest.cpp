/*
 * Checks what a save writes when another root has committed its own change to the same row in the
 * meantime. The fixture stores one note with four annotations through main. Each test edits
 * annotations in a writer, lets a second root save first, then saves the writer and reads the rows
 * back through a fresh root. That order creates the conflict: one test merges it, the other
 * expects the save to fail.
 */
#include "TestModel.h"

using namespace store;
using namespace storetest;

namespace {

// A save's updates write the columns their objects changed; the rows must be what writing every column
// gives: the changed values over the row as it is stored (also when another context changed it meanwhile).
class PartialUpdateTest : public StoreTest {
protected:
    // Gives each annotation the same type and linewidth, so a different value in a later check
    // comes from an edit in the test. Boundy1 stays as makeNote set it.
    void SetUp() override
    {
        StoreTest::SetUp();
        auto note = makeNote(main, QStringLiteral("N"), 4);
        for (const auto &annotation : note->groups().first()->annotations()) {
            annotation->setType(QStringLiteral("/Square"));
            annotation->setLinewidth(2);
        }
        ASSERT_TRUE(main->save().ok());
    }

    // Gives null when no annotation has that index. The editing steps use the result unchecked;
    // the final loop of the first test asserts it first.
    static std::shared_ptr<Annotation> annotationNamed(const std::shared_ptr<ManagedObjectContext> &context, int index)
    {
        const auto found = fetchAll<Annotation>(context, QStringLiteral("recordName == %@"),
                                                {QStringLiteral("Annotation.N.%1").arg(index)});
        return found.isEmpty() ? nullptr : found.first();
    }
};

TEST_F(PartialUpdateTest, EveryUpdateWritesItsChangesOverTheStoredRow)
{
    auto writer = newRoot();
    writer->setMergePolicy(MergePolicy::PropertyObjectTrump);
    writer->performAndWait([&] {
        annotationNamed(writer, 0)->setBoundy1(700);
        auto group = writer->insertNewObject<AnnotationGroup>();
        group->setRecordName(QStringLiteral("AnnotationGroup.New"));
        group->setParent(fetchAll<Note>(writer).first());
        auto moved = annotationNamed(writer, 1);
        moved->setParent(group);  // a to-one to an object this save inserts
        moved->setLinewidth(3);
        // An invalid QVariant clears the value. It is expected back as QString(), which also
        // compares equal to an empty string.
        ASSERT_TRUE(annotationNamed(writer, 2)->setValue(QStringLiteral("type"), QVariant()).ok());
        auto setBack = annotationNamed(writer, 3);
        setBack->setBoundy1(999);
        // Back to the value the row already holds, so the detour over 999 must leave no trace in
        // it.
        setBack->setBoundy1(30);
    });
    // Another root changes the first annotation meanwhile: the writer's save finds its row moved on.
    auto other = newRoot();
    other->performAndWait([&] {
        auto annotation = annotationNamed(other, 0);
        annotation->setType(QStringLiteral("/Circle"));
        // Both roots now changed boundy1, but only this one changed type. The merged row must
        // therefore hold 700 from the writer and "/Circle" from here; the 5 is lost.
        annotation->setBoundy1(5);
        ASSERT_TRUE(other->save().ok());
    });
    writer->performAndWait([&] { ASSERT_TRUE(writer->save().ok()); });

    struct Expected {
        QString type;
        double boundy1;
        float linewidth;
        QString group;
    };
    // Indexed by annotation number. Row 1 shows a changed parent and linewidth beside an untouched
    // type and boundy1.
    const Expected expected[] = {
        {QStringLiteral("/Circle"), 700, 2, QStringLiteral("AnnotationGroup.N")},  // the writer's value wins its key
        {QStringLiteral("/Square"), 10, 3, QStringLiteral("AnnotationGroup.New")},
        {QString(), 20, 2, QStringLiteral("AnnotationGroup.N")},
        {QStringLiteral("/Square"), 30, 2, QStringLiteral("AnnotationGroup.N")},
    };
    auto check = newRoot();
    check->performAndWait([&] {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            auto annotation = annotationNamed(check, i);
            ASSERT_TRUE(annotation);
            EXPECT_EQ(annotation->type(), expected[i].type);
            EXPECT_EQ(annotation->boundy1(), expected[i].boundy1);
            EXPECT_EQ(annotation->linewidth(), expected[i].linewidth);
            ASSERT_TRUE(annotation->parent());
            EXPECT_EQ(annotation->parent()->recordName(), expected[i].group);
        }
    });
}

TEST_F(PartialUpdateTest, AConflictUnderTheErrorPolicyStillFailsAndWritesNothing)
{
    auto writer = newRoot();
    writer->performAndWait([&] { annotationNamed(writer, 0)->setBoundy1(700); });
    auto other = newRoot();
    other->performAndWait([&] {
        // A different column from the writer's boundy1: the conflict is over the row, so edits
        // that do not overlap still fail the save.
        annotationNamed(other, 0)->setLinewidth(8);
        ASSERT_TRUE(other->save().ok());
    });
    writer->performAndWait([&] {
        auto saved = writer->save();
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().code, StoreError::Code::MergeConflict);
    });
    auto check = newRoot();
    check->performAndWait([&] {
        auto annotation = annotationNamed(check, 0);
        // The writer's 700 must not have reached the row, while the other root's 8 stays.
        EXPECT_EQ(annotation->boundy1(), 0);
        EXPECT_EQ(annotation->linewidth(), 8);
    });
}

}  // namespace
