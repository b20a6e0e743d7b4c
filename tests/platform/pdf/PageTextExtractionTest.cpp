#include "platform/pdf/PageTextExtraction.h"

#include "TextFixtures.h"

#include <gtest/gtest.h>

namespace {

// Lines from the top of an upright A4 page to near its bottom: on a turned page, the lines beyond the
// turned page's height are the ones a read clipped to the unturned page would lose.
fixtures::TextPage pageOfLinesTopToBottom(int rotation)
{
    fixtures::TextPage page;
    page.rotation = rotation;
    for (int line = 0; line < 40; ++line)
        page.lines.push_back({QPointF(40, 30 + line * 20), QStringLiteral("line%1 word").arg(line, 2, 10, QLatin1Char('0'))});
    return page;
}

QStringList sortedLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

TEST(PageTextExtraction, TheTextWithoutBoxesHoldsTheLinesOfTheTextWithBoxesOnPagesTurnedEveryWay)
{
    for (const int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        const QByteArray pdf = fixtures::makeTextPdf({pageOfLinesTopToBottom(rotation)});
        ASSERT_FALSE(pdf.isEmpty());
        const auto plain = pdf::extractPageTexts(pdf, pdf::CharacterBoxes::Omit);
        const auto boxed = pdf::extractPageText(pdf, 0);
        ASSERT_TRUE(plain.ok());
        ASSERT_TRUE(boxed.ok());
        ASSERT_EQ(plain.value().size(), 1u);
        // The same lines; on a page turned three quarters poppler gives them in the other order.
        EXPECT_EQ(sortedLines(plain.value()[0].text), sortedLines(boxed.value().text));
        for (int line = 0; line < 40; ++line) {
            const QString words = QStringLiteral("line%1 word").arg(line, 2, 10, QLatin1Char('0'));
            EXPECT_TRUE(plain.value()[0].text.contains(words)) << qPrintable(words);
        }
    }
}

}  // namespace
