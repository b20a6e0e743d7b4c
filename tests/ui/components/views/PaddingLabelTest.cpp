/*
 * Tests how a label adds padding to its text geometry and when it draws a placeholder instead of
 * its text. The free geometry functions are checked with plain numbers first. The widget tests
 * then render a label into an image and look at the inked rows, or at the text and colour recorded
 * by that paint. Placeholder results therefore need a render after each change and before the
 * checks.
 */
#include "ui/components/views/PaddingLabel.h"

#include "support/Screenshot.h"

#include <QFontMetricsF>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace components;

namespace {

// Gives a preset answer and counts the questions, so a test can check both what the label drew and
// how often it consulted the delegate.
struct FixedDelegate : PaddingLabelDelegate {
    bool answer = true;
    int asked = 0;
    bool shouldShowPlaceholder() override
    {
        ++asked;
        return answer;
    }
};

// Has a QObject base, unlike FixedDelegate, so that its destruction can be noticed from outside.
class PaddingLabelObjectDelegate : public QObject, public PaddingLabelDelegate {
public:
    bool shouldShowPlaceholder() override { return true; }
};

QImage renderLabel(PaddingLabel &label)
{
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // DrawChildren without DrawWindowBackground leaves the widget's window background out, so the
    // white fill stays and non-white pixels come from what the label draws.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The first row, from the top, holding a pixel that is not white; -1 when there is none.
int firstInkedRow(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return y;
        }
    }
    return -1;
}

TEST(PaddingLabel, textRectKeepsTheInsetsOnEverySide)
{
    QFont font;
    font.setPixelSize(16);
    const QString text = QStringLiteral("Invoice number");
    const QRectF bounds(5, 7, 300, 100);
    const QRectF plain = labelTextRect(text, font, bounds, 1);
    EXPECT_EQ(paddedTextRect(text, font, bounds, 1, QMarginsF()), plain);

    const QMarginsF insets(10, 4, 20, 6);  // left, top, right, bottom
    const QRectF padded = paddedTextRect(text, font, bounds, 1, insets);
    // The origin stays at that of the bounds, while the size grows by both insets of each axis: 10
    // + 20 = 30 in width and 4 + 6 = 10 in height.
    EXPECT_EQ(padded.topLeft(), bounds.topLeft());
    EXPECT_EQ(padded.width(), plain.width() + 30);
    EXPECT_EQ(padded.height(), plain.height() + 10);

    // Narrow bounds wrap the text within the room left by the insets.
    const QRectF wrapped =
        paddedTextRect(QStringLiteral("one two three four five six"), font, QRectF(0, 0, 80, 400), 0, insets);
    EXPECT_LE(wrapped.width(), 80);
    // A height above two line spacings plus the 10 of vertical insets proves that the text
    // wrapped.
    EXPECT_GT(wrapped.height(), QFontMetricsF(font).lineSpacing() * 2 + 10);

    // No text takes only the insets.
    EXPECT_EQ(paddedTextRect(QString(), font, bounds, 1, insets).size(), QSizeF(30, 10));
}

TEST(PaddingLabel, paddingChangesTheIntrinsicSizeByTheDifference)
{
    PaddingLabel label;
    label.setText(QStringLiteral("Amount"));
    const QSize before = label.sizeHint();
    label.setPaddingLeft(12);
    EXPECT_EQ(label.sizeHint().width(), before.width() + 12);
    EXPECT_EQ(label.property("paddingLeft").toReal(), 12);
    label.setProperty("paddingTop", 3.0);
    label.setPaddingBottom(5);
    // Top 3 and bottom 5 add 8 to the height. One was set through the property and the other
    // through the setter, and both must feed the same insets.
    EXPECT_EQ(label.sizeHint().height(), before.height() + 8);
    EXPECT_EQ(label.textEdgeInsets(), QMarginsF(12, 3, 0, 5));
}

TEST(PaddingLabel, drawingRectStartsAtTheTopOnlyForUnlimitedLines)
{
    const QMarginsF insets(2, 3, 4, 5);
    // With zero lines the height comes from the third argument: 30 - 3 - 5 = 22. With one line the
    // full bounds count instead: 100 - 3 - 5 = 92. The width is 200 - 2 - 4 = 194 in both.
    EXPECT_EQ(paddedDrawingRect(QRectF(0, 0, 200, 100), 0, 30, insets), QRectF(2, 3, 194, 22));
    EXPECT_EQ(paddedDrawingRect(QRectF(0, 0, 200, 100), 1, 30, insets), QRectF(2, 3, 194, 92));

    PaddingLabel label;
    label.resize(200, 100);
    label.setText(QStringLiteral("Notes"));
    const int centredTop = firstInkedRow(renderLabel(label));
    label.setNumberOfLines(0);
    const int topTop = firstInkedRow(renderLabel(label));
    // A blank render gives -1, which would pass the upper limit on topTop below, so it is ruled
    // out first.
    ASSERT_GE(centredTop, 0);
    ASSERT_GE(topTop, 0);
    EXPECT_LT(topTop, 10);
    EXPECT_GT(centredTop, 30);
}

TEST(PaddingLabel, placeholderIsDrawnOnlyWhenTheDelegateAsksAndLeavesTheLabelAsItWas)
{
    PaddingLabel label;
    label.resize(200, 40);
    label.setText(QStringLiteral("42.00"));
    label.setTextColor(Qt::darkBlue);
    label.placeHolder = QStringLiteral("Total");

    // No delegate: never the placeholder, whatever the fields hold.
    label.showPlacholder = true;
    renderLabel(label);
    EXPECT_EQ(label.drawnText(), QStringLiteral("42.00"));

    FixedDelegate delegate;
    label.setDelegate(&delegate);
    renderLabel(label);
    // Setting the delegate and painting once must add up to a single question.
    EXPECT_EQ(delegate.asked, 1);
    EXPECT_EQ(label.drawnText(), QStringLiteral("Total"));
    EXPECT_EQ(label.drawnColor(), label.palette().color(QPalette::PlaceholderText));
    EXPECT_EQ(label.text(), QStringLiteral("42.00"));
    EXPECT_EQ(label.textColor(), QColor(Qt::darkBlue));

    delegate.answer = false;
    renderLabel(label);
    EXPECT_EQ(label.drawnText(), QStringLiteral("42.00"));
    EXPECT_EQ(label.drawnColor(), QColor(Qt::darkBlue));

    // A delegate that goes away is forgotten.
    auto owner = std::make_unique<PaddingLabelObjectDelegate>();
    label.setDelegate(owner.get());
    owner.reset();
    EXPECT_EQ(label.delegate(), nullptr);
    // With the pointer cleared, painting must take the path without a delegate and draw the
    // label's own text.
    renderLabel(label);
    EXPECT_EQ(label.drawnText(), QStringLiteral("42.00"));
}

TEST(PaddingLabel, screenshotWithTextAndPlaceholder)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        QWidget panel;
        panel.setStyleSheet(QStringLiteral("QWidget { background: palette(base); }"));
        auto *layout = new QVBoxLayout(&panel);
        FixedDelegate showPlaceholder;
        const auto addLabel = [&](const QString &text, bool placeholder, int lines) {
            auto *label = new PaddingLabel;
            label->setStyleSheet(
                QStringLiteral("background: palette(alternate-base); border: 1px solid #1e88e5;"));
            label->setText(text);
            label->placeHolder = QStringLiteral("Name of the applicant");
            label->setPaddingLeft(8);
            label->setPaddingRight(8);
            label->setNumberOfLines(lines);
            label->setFixedSize(260, lines == 0 ? 70 : 32);
            if (placeholder)
                label->setDelegate(&showPlaceholder);
            // The label is created without a parent; adding it to the layout makes it a child of
            // the panel, which then deletes it.
            layout->addWidget(label);
        };
        addLabel(QStringLiteral("Jane Example"), false, 1);
        addLabel(QString(), true, 1);
        addLabel(QStringLiteral("A longer value that wraps onto more lines, drawn from the top"), false, 0);
        panel.adjustSize();
        EXPECT_FALSE(testsupport::saveScreenshot(&panel, QStringLiteral("padding_label_") + theme).isEmpty());
    });
}

}  // namespace
