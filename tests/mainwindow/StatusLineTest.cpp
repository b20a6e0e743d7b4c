/*
 * Drives a StatusLine directly, calling its expiry by hand instead of waiting for a timer. Waits
 * nest and cover a report; when the last one ends, the report shows again unless it expired
 * meanwhile.
 */
#include "mainwindow/StatusLine.h"

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

TEST(StatusLineTest, AWaitStaysUntilItsLastWorkEndsAndShowsOverAReport)
{
    StatusLine line;
    EXPECT_FALSE(line.shown());
    // Made before the waits so that they have something to cover; reportExpired() is not called in
    // this test, so the report outlasts them.
    EXPECT_TRUE(line.report({QStringLiteral("Cannot open 'a.pdf': not found.")}));
    line.waitStarted(QStringLiteral("Book"));
    line.waitStarted(QString());  // a second wait for the same document keeps the text
    EXPECT_EQ(line.text(), QStringLiteral("Adding the pages of \u201cBook\u201d\u2026"));
    // Two starts need two ends: after this one, one wait is still open.
    line.waitEnded();
    EXPECT_TRUE(line.waiting());
    EXPECT_EQ(line.text(), QStringLiteral("Adding the pages of \u201cBook\u201d\u2026"));
    line.waitEnded();
    EXPECT_EQ(line.text(), QStringLiteral("Cannot open 'a.pdf': not found.")) << "the report is still in its time";
    line.waitEnded();  // one end too many changes nothing
    EXPECT_FALSE(line.waiting());
}

TEST(StatusLineTest, AReportGoesWhenItsTimeIsUpAndDoesNotComeBackAfterAWait)
{
    StatusLine line;
    EXPECT_TRUE(line.report({QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(line.text(), QStringLiteral("one\ntwo"));
    line.waitStarted(QStringLiteral("Book"));
    // Expires while the wait's text covers the report, so ending the wait leaves nothing to show.
    line.reportExpired();
    line.waitEnded();
    EXPECT_FALSE(line.shown());
    EXPECT_TRUE(line.report({QStringLiteral("again")}));
    EXPECT_FALSE(line.report({})) << "an empty report clears the line and needs no timer";
    EXPECT_FALSE(line.shown());
}

}  // namespace
}  // namespace mainwindow
