/*
 * Tests timing marks kept as a stack: a push stores a start time, and a pop takes the newest one
 * and formats the label with the elapsed seconds. The first tests pass explicit times to local
 * stacks, while the logging test goes through the shared stack and the real clock, reading the
 * output through a Qt message handler.
 */
#include "platform/foundation/TimingLog.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

using foundation::TimingMarks;

namespace {

TEST(TimingMarksTest, PopsTheNewestMarkAndFormatsFourDecimals)
{
    TimingMarks marks;
    EXPECT_EQ(marks.popLine(QStringLiteral("empty"), 1.0), std::nullopt);

    marks.push(10.0);
    marks.push(12.0);
    // The newest mark is 12.0, so 12.01234 - 12.0 gives 0.0123; the next pop reaches 10.0 and
    // gives 3.5000.
    EXPECT_EQ(marks.popLine(QStringLiteral("inner"), 12.01234), QStringLiteral("inner 0.0123"));
    // A label ending in a blank gives two blanks before the number.
    EXPECT_EQ(marks.popLine(QStringLiteral("allParagraphs speed "), 13.5),
              QStringLiteral("allParagraphs speed  3.5000"));
    EXPECT_EQ(marks.popLine(QStringLiteral("extra"), 14.0), std::nullopt);
    EXPECT_EQ(marks.size(), 0u);
}

TEST(TimingMarksTest, ConcurrentPushesAndPopsBalance)
{
    TimingMarks marks;
    std::vector<std::thread> threads;
    std::atomic<int> lines{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                marks.push(1.0);
                // Every thread pushes before it pops, so a mark is always available and 4 * 500
                // pops yield 2000 lines.
                if (marks.popLine(QStringLiteral("x"), 2.0))
                    ++lines;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(lines, 2000);
    EXPECT_EQ(marks.size(), 0u);
}

// The handler is a plain function and cannot capture locals, so it collects messages here.
QStringList capturedInfo;

void captureInfo(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtInfoMsg)
        capturedInfo.append(message);
}

TEST(TimingLogTest, LogElapsedTimePrintsOneLinePerMarkAndNothingWhenEmpty)
{
    // A mark left on the shared stack would make the "nothing" call print a line.
    ASSERT_EQ(TimingMarks::shared().size(), 0u);
    capturedInfo.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureInfo);
    foundation::logElapsedTime(QStringLiteral("nothing"));
    foundation::pushTimingMark();
    foundation::pushTimingMark();
    foundation::logElapsedTime(QStringLiteral("inner"));
    foundation::logElapsedTime(QStringLiteral("outer"));
    foundation::logElapsedTime(QStringLiteral("extra"));
    // Restored before the assertions, since a failing ASSERT returns at once and would leave the
    // handler installed.
    qInstallMessageHandler(previous);

    ASSERT_EQ(capturedInfo.size(), 2);
    const QRegularExpression inner(QStringLiteral("^inner \\d+\\.\\d{4}$"));
    const QRegularExpression outer(QStringLiteral("^outer \\d+\\.\\d{4}$"));
    EXPECT_TRUE(inner.match(capturedInfo[0]).hasMatch()) << capturedInfo[0].toStdString();
    EXPECT_TRUE(outer.match(capturedInfo[1]).hasMatch()) << capturedInfo[1].toStdString();
    // The outer mark was pushed first and popped last, so its time cannot be shorter.
    EXPECT_GE(capturedInfo[1].section(QLatin1Char(' '), 1).toDouble(),
              capturedInfo[0].section(QLatin1Char(' '), 1).toDouble());
}

TEST(TimingLogTest, MediaTimeIsMonotonicSeconds)
{
    const double first = foundation::mediaTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double second = foundation::mediaTime();
    EXPECT_GE(second - first, 0.019);
    // Also catches a clock in milliseconds, where the 20 ms sleep would read as about 20.
    EXPECT_LT(second - first, 10.0);
}

}  // namespace
