/*
 * Checks the search for the last row of a sectioned list and the scroll to the end of a list view,
 * both at once and animated. The fixture fills a shown view with far more rows than fit in it, and
 * the scroll tests then judge the outcome by where the last row lies in the viewport. The
 * remaining case makes the same calls with nothing to scroll to.
 */
#include "ui/components/helpers/ScrollHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <gtest/gtest.h>

#include <vector>

namespace components {

namespace {

TEST(LastRowPosition, IsTheLastRowOfTheLastSectionWithRows)
{
    struct Case {
        std::vector<int> rows;
        std::optional<RowPosition> expected;
    };
    // Row counts per section: in {0, 4, 0} the empty last section is skipped, so the answer is
    // section 1, row 3.
    const Case cases[] = {
        {{3, 0, 0}, RowPosition{0, 2}}, {{2, 5}, RowPosition{1, 4}}, {{0, 4, 0}, RowPosition{1, 3}},
        {{0, 0}, std::nullopt},         {{}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lastRowPosition(c.rows), c.expected);
}

class ScrollToBottomTest : public ::testing::Test {
protected:
    ScrollToBottomTest()
    {
        QStringList rows;
        for (int i = 0; i < 100; ++i)
            rows.append(QStringLiteral("row %1").arg(i));
        model.setStringList(rows);
        view.setModel(&model);
        view.resize(200, 120);
        view.show();
        QApplication::processEvents();
    }

    bool lastRowIsAtTheBottom() const
    {
        // The row must end inside the viewport, at most its own height plus one pixel above the
        // lower edge. With a viewport of 118 and rows of 16, bottoms from 101 to 117 pass.
        const QRect last = view.visualRect(model.index(99));
        return last.isValid() && last.bottom() < view.viewport()->height() &&
               last.bottom() >= view.viewport()->height() - last.height() - 1;
    }

    QStringListModel model;
    QListView view;
};

TEST_F(ScrollToBottomTest, AtOnce)
{
    scrollToBottom(&view, false);
    EXPECT_TRUE(lastRowIsAtTheBottom());
}

TEST_F(ScrollToBottomTest, Animated)
{
    scrollToBottom(&view, true);
    QElapsedTimer waited;
    // The animation advances only while events are processed; the limit of 5 s keeps a scroll that
    // never arrives from hanging the test.
    waited.start();
    while (!lastRowIsAtTheBottom() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(lastRowIsAtTheBottom());
}

TEST_F(ScrollToBottomTest, NothingToScrollTo)
{
    QListView noModel;
    scrollToBottom(&noModel, true);
    scrollToBottom(nullptr, false);

    model.setStringList({});
    const int before = view.verticalScrollBar()->value();
    scrollToBottom(&view, false);
    EXPECT_EQ(view.verticalScrollBar()->value(), before);
}

}  // namespace

}  // namespace components
