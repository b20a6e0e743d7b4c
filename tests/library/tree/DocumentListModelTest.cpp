#include "TreeFixture.h"

#include "library/tree/DocumentListModel.h"

using librarytree::DocumentListModel;

namespace {

QStringList rows(const DocumentListModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.noteAt(row)->name().value_or(QString());
    return names;
}

}  // namespace

class DocumentListModelTest : public TreeFixture {};

TEST_F(DocumentListModelTest, ListsAFolderOrEverythingOutsideTheTrashNewestFirst)
{
    auto work = namedFolder(QStringLiteral("Work"));
    auto sub = namedFolder(QStringLiteral("Sub"), work);
    auto trash = namedFolder(QStringLiteral("Trash"));
    trash->setRecordName(QString::fromLatin1(persistence::kTrashRecordName));
    namedNote(QStringLiteral("loose"));
    namedNote(QStringLiteral("w1"), work);
    namedNote(QStringLiteral("deep"), sub);
    namedNote(QStringLiteral("w2"), work);
    namedNote(QStringLiteral("binned"), trash);
    ASSERT_TRUE(save());

    DocumentListModel model(context);
    EXPECT_EQ(model.rowCount(), 0);
    model.openFolder(QString());
    EXPECT_EQ(rows(model), (QStringList{QStringLiteral("w2"), QStringLiteral("deep"), QStringLiteral("w1"), QStringLiteral("loose")}));
    model.openFolder(work->recordName().value());
    EXPECT_EQ(rows(model), (QStringList{QStringLiteral("w2"), QStringLiteral("w1")}));
    EXPECT_FALSE(model.isTrash());
    model.openFolder(QString::fromLatin1(persistence::kTrashRecordName));
    EXPECT_EQ(rows(model), QStringList{QStringLiteral("binned")});
    EXPECT_TRUE(model.isTrash());
}

TEST_F(DocumentListModelTest, RowsFollowTheStore)
{
    auto first = namedNote(QStringLiteral("first"));
    ASSERT_TRUE(save());
    DocumentListModel model(context);
    int rowsChanged = 0;
    QList<int> refilled;
    QStringList deleted;
    model.setObserver({[&] { ++rowsChanged; }, [&](int row) { refilled << row; },
                       [&](const QString &name) { deleted << name; }});
    model.openFolder(QString());

    namedNote(QStringLiteral("second"));
    namedNote(QStringLiteral("third"));
    ASSERT_TRUE(save());
    ASSERT_TRUE(spinUntil([&] { return model.rowCount() == 3; }));
    EXPECT_EQ(rowsChanged, 1);
    EXPECT_EQ(rows(model), (QStringList{QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")}));

    // The document's token refills the row; another change does not.
    first->setPdftoken(QStringLiteral("token-2"));
    ASSERT_TRUE(save());
    EXPECT_EQ(refilled, QList<int>{2});
    first->setName(QStringLiteral("renamed"));
    ASSERT_TRUE(save());
    EXPECT_EQ(refilled, QList<int>{2});

    const QString name = first->recordName().value();
    context->deleteObject(first);
    ASSERT_TRUE(save());
    EXPECT_EQ(deleted, QStringList{name});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(rowsChanged, 2);
}

TEST_F(DocumentListModelTest, TheOpenNoteIsSelectedAgainAfterAReload)
{
    auto a = namedNote(QStringLiteral("a"));
    auto b = namedNote(QStringLiteral("b"));
    ASSERT_TRUE(save());
    DocumentListModel model(context);
    model.openFolder(QString());
    const auto nameA = a->recordName();
    const auto nameB = b->recordName();
    struct Case {
        std::optional<QString> selected, open;
        std::optional<int> row;
    };
    const Case cases[] = {
        {nameA, nameA, 1},             // the selected row is the open note
        {nameB, nameA, 1},             // another row was selected: the open note's row wins
        {std::nullopt, nameA, std::nullopt},  // nothing selected before: nothing after
        {nameA, std::nullopt, std::nullopt},  // no note open
        {nameA, QStringLiteral("Note.elsewhere"), std::nullopt},  // open note not listed
    };
    for (const auto &c : cases)
        EXPECT_EQ(model.rowToSelectAfterReload(c.selected, c.open), c.row);
}
