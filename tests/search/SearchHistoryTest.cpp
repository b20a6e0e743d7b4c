/*
 * Covers the stored list of past searches and the rules that decide what submitting a search does.
 * The history tests write through one SearchHistory and read back through a second one, or through
 * the raw defaults value, to show that each change reaches the store. The scope tests call plain
 * functions and need no fixture.
 */
#include "search/SearchHistory.h"
#include "search/SearchScope.h"

#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kHistoryKey = QString::fromLatin1(search::SearchHistory::kDefaultsKey);

class SearchHistoryTest : public ::testing::Test {
public:
    // Must stay above `defaults`, whose initializer uses this folder's path.
    QTemporaryDir dir;
    foundation::UserDefaults defaults{QStringLiteral("history"), dir.path()};
};

TEST_F(SearchHistoryTest, KeepsNewestFirstWithExactDedupe)
{
    search::SearchHistory history(defaults);
    history.add(QStringLiteral("alpha"));
    history.add(QStringLiteral("beta"));
    // Adding "alpha" again moves it to the front instead of listing it twice. "Alpha" differs in
    // case and the single space is not trimmed, so both become entries of their own.
    history.add(QStringLiteral("alpha"));
    history.add(QStringLiteral("Alpha"));
    history.add(QStringLiteral(" "));
    EXPECT_EQ(history.entries(), (QStringList{" ", "Alpha", "alpha", "beta"}));
    EXPECT_EQ(defaults.array(kHistoryKey), (QVariantList{" ", "Alpha", "alpha", "beta"}));
    // A second screen reads what the first stored.
    EXPECT_EQ(search::SearchHistory(defaults).entries(), history.entries());
}

TEST_F(SearchHistoryTest, ALongHistoryIsStoredWhole)
{
    search::SearchHistory history(defaults);
    for (int i = 0; i < 500; ++i)
        history.add(QString::number(i));
    // No entry is cut off: all 500 come back from the store, with the last one added, "499", in
    // front.
    EXPECT_EQ(search::SearchHistory(defaults).entries().size(), 500);
    EXPECT_EQ(history.entries().first(), QStringLiteral("499"));
}

TEST_F(SearchHistoryTest, ClearEmptiesTheListAndTheStoredValue)
{
    search::SearchHistory history(defaults);
    history.add(QStringLiteral("x"));
    history.clear();
    EXPECT_TRUE(history.entries().isEmpty());
    EXPECT_EQ(defaults.array(kHistoryKey), QVariantList{});
}

TEST_F(SearchHistoryTest, AMalformedValueGivesAnEmptyHistory)
{
    // One element that is not a string voids the whole list; the good "ok" before it is not kept.
    defaults.setArray(kHistoryKey, {QStringLiteral("ok"), qint64(3)});
    EXPECT_TRUE(search::SearchHistory(defaults).entries().isEmpty());
    defaults.setString(kHistoryKey, QStringLiteral("not a list"));
    EXPECT_TRUE(search::SearchHistory(defaults).entries().isEmpty());
}

TEST(SearchScopeTest, SubmittingChoosesWhatToDo)
{
    using search::SubmitAction;
    // A missing or empty text closes the search whatever the scope is. A single space counts as
    // text and is searched for.
    EXPECT_EQ(search::submitAction(std::nullopt, true, true), SubmitAction::CloseSearch);
    EXPECT_EQ(search::submitAction(QString(""), false, true), SubmitAction::CloseSearch);
    EXPECT_EQ(search::submitAction(QString(" "), true, true), SubmitAction::SearchDocuments);
    EXPECT_EQ(search::submitAction(QString("x"), false, true), SubmitAction::SearchOpenNote);
    // Scope "the open document" with no open document searches across documents (and finds nothing).
    EXPECT_EQ(search::submitAction(QString("x"), false, false), SubmitAction::SearchDocuments);
}

TEST(SearchScopeTest, TheScopeControlFallsBackToAllDocumentsWithoutAnOpenNote)
{
    EXPECT_EQ(search::applyScopeSegment(1, true), (search::ScopeChoice{1, false}));
    EXPECT_EQ(search::applyScopeSegment(0, true), (search::ScopeChoice{0, true}));
    // Segment 1 needs an open note; without one the choice becomes {0, true}, the same as picking
    // segment 0.
    EXPECT_EQ(search::applyScopeSegment(1, false), (search::ScopeChoice{0, true}));
}

}  // namespace
