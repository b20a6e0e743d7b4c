#include "TreeFixture.h"

#include "library/tree/DocumentListModel.h"
#include "library/tree/DocumentRowMenu.h"
#include "library/tree/NoteDuplication.h"

using namespace librarytree;
using persistence::SharingState;

namespace {

QStringList titles(const QList<RowMenuEntry> &entries)
{
    QStringList texts;
    for (const auto &entry : entries)
        texts << entry.title + (entry.destructive ? QStringLiteral("!") : QString());
    return texts;
}

}  // namespace

TEST(DocumentRowMenuTest, EachEntryShowsWhenItsRuleHolds)
{
    struct Case {
        const char *why;
        RowMenuInputs inputs;
        QStringList expected;  // "!" marks the destructive style
    };
    const Case cases[] = {
        {"a plain note, nothing attached", {SharingState::NotShared, false, false, false},
         {QStringLiteral("Duplicate"), QStringLiteral("Delete!")}},
        {"the Trash recovers instead of duplicating", {SharingState::NotShared, true, false, false},
         {QStringLiteral("Recover"), QStringLiteral("Delete!")}},
        {"every service attached, the user's own share",
         {SharingState::OwnedShareRoot, false, true, true},
         {QStringLiteral("Add People"), QStringLiteral("Stop Sharing!"), QStringLiteral("Upload"),
          QStringLiteral("Duplicate"), QStringLiteral("Delete!")}},
        {"Add People for a note that is not shared", {SharingState::NotShared, false, true, false},
         {QStringLiteral("Add People"), QStringLiteral("Duplicate"), QStringLiteral("Delete!")}},
        {"a share joined from another user cannot be stopped", {SharingState::JoinedShareRoot, false, true, false},
         {QStringLiteral("Add People"), QStringLiteral("Duplicate"), QStringLiteral("Delete!")}},
        {"a note inside a share cannot be stopped", {SharingState::InsideShare, false, true, false},
         {QStringLiteral("Add People"), QStringLiteral("Duplicate"), QStringLiteral("Delete!")}},
        {"the own share in the Trash", {SharingState::OwnedShareRoot, true, true, true},
         {QStringLiteral("Add People"), QStringLiteral("Stop Sharing!"), QStringLiteral("Upload"),
          QStringLiteral("Recover"), QStringLiteral("Delete!")}},
        {"no sharing service: neither sharing entry", {SharingState::OwnedShareRoot, false, false, true},
         {QStringLiteral("Upload"), QStringLiteral("Duplicate"), QStringLiteral("Delete!")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(titles(documentRowMenu(c.inputs)), c.expected) << c.why;
}

class NoteDuplicationTest : public TreeFixture {};

TEST_F(NoteDuplicationTest, DuplicatesLandInTheNotesFolderUnderDifferentNames)
{
    auto work = namedFolder(QStringLiteral("Work"));
    auto original = namedNote(QStringLiteral("Minutes"), work);
    namedNote(QStringLiteral("elsewhere"));
    ASSERT_TRUE(save());
    const QString name = *original->recordName();

    DocumentListModel list(context);
    list.openFolder(*work->recordName());
    ASSERT_EQ(list.rowCount(), 1);

    std::optional<bool> firstSaved;
    const auto first = duplicateNote(*manager, original->objectID(), [&](bool ok) { firstSaved = ok; });
    const auto second = duplicateNote(*manager, original->objectID());
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    for (const QString &copy : {*first, *second}) {
        EXPECT_TRUE(copy.startsWith(name + QStringLiteral("_"))) << copy.toStdString();
        EXPECT_EQ(copy.size(), name.size() + 1 + 36) << "a suffix of \"_\" and a UUID";
    }
    ASSERT_TRUE(spinUntil([&] { return list.rowCount() == 3 && manager->pendingSaves() == 0; }));
    EXPECT_EQ(firstSaved, true);
    for (const QString &copyName : {*first, *second}) {
        auto copy = persistence::fetchObjectByRecordName<persistence::Note>(copyName, *context);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->name(), QStringLiteral("Minutes"));
        EXPECT_EQ(copy->parenttag(), work->recordName()) << "listed and counted in the same folder";
        EXPECT_EQ(copy->logicalParent(), work);
    }
    EXPECT_TRUE(persistence::fetchObjectByRecordName<persistence::Note>(name, *context)) << "the original stays";
}

TEST_F(NoteDuplicationTest, ANoteThatIsGoneIsNotDuplicated)
{
    auto gone = namedNote(QStringLiteral("gone"));
    ASSERT_TRUE(save());
    const auto id = gone->objectID();
    context->deleteObject(gone);
    ASSERT_TRUE(save());

    EXPECT_FALSE(duplicateNote(*manager, id));
    EXPECT_EQ(manager->pendingSaves(), 0);
}
