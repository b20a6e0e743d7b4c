/*
 * Covers a placeholder that the text view paints itself, along with the caret that goes with it.
 * The free functions in placeholder_text are tested first with plain values: which attributes the
 * placeholder gets, the rectangle it uses and the caret edge taken from that rectangle. The widget
 * tests then check that the view feeds its font, colour, alignment and direction into the same
 * results. Painting is checked by counting pixels in a rendered image, so those tests depend on
 * the colours and insets the view reports.
 */
#include "TextViewTestFont.h"

#include "support/Screenshot.h"
#include "ui/components/textviews/QorPlaceholderTextView.h"
#include "ui/components/textviews/TextContainerLayout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

using namespace components;

using text::AttributedString;
using text::TextAttributes;

namespace {

std::unique_ptr<QorPlaceholderTextView> makePlaceholderView()
{
    auto view = std::make_unique<QorPlaceholderTextView>();
    view->setFont(textViewTestFont());
    view->resize(240, 80);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

// The image is filled first because a new QImage holds undefined pixels, and anything the widget
// leaves unpainted would otherwise upset the counts.
QImage renderOnWhite(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// Pixels of the placeholder grey in the image.
int greyPixels(const QImage &image, const QColor &grey)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // For a grey of 153 this accepts neutral pixels from 114 to 192, which takes in part
            // of the antialiased glyph edges. The cap of 230 only matters for greys above 190,
            // where it keeps near-white background out.
            if (qAbs(c.red() - grey.red()) < 40 && c.red() == c.green() && c.green() == c.blue() &&
                c.red() < 230)
                ++count;
        }
    }
    return count;
}

}  // namespace

TEST(PlaceholderText, attributesFillOnlyWhatTypingAttributesLack)
{
    const QFont viewFont = textViewTestFont(14);
    const QFont typingFont = textViewTestFont(20);
    const QColor grey(153, 153, 153);

    // With empty typing attributes the font, alignment and wrap mode must all come from the view's
    // values passed here.
    const TextAttributes plain =
        placeholder_text::placeholderAttributes({}, viewFont, Qt::AlignHCenter, QTextOption::WordWrap, grey);
    EXPECT_EQ(plain.font, text::Font::fromQFont(viewFont));
    ASSERT_TRUE(plain.paragraphStyle);
    EXPECT_EQ(plain.paragraphStyle->alignment, text::TextAlignment::Center);
    EXPECT_EQ(plain.paragraphStyle->wrapMode, text::WrapMode::WordBoundary);
    EXPECT_EQ(plain.foregroundColor, grey);

    TextAttributes typing;
    typing.font = text::Font::fromQFont(typingFont);
    typing.foregroundColor = QColor(Qt::red);
    text::ParagraphStyle right;
    right.alignment = text::TextAlignment::Right;
    typing.paragraphStyle = right;
    // The view's alignment is left and its font is 14, so the right alignment and the size 20 font
    // below can only have come from the typing attributes.
    const TextAttributes styled =
        placeholder_text::placeholderAttributes(typing, viewFont, Qt::AlignLeft, QTextOption::WordWrap, grey);
    EXPECT_EQ(styled.font, text::Font::fromQFont(typingFont));
    EXPECT_EQ(styled.paragraphStyle->alignment, text::TextAlignment::Right);
    EXPECT_EQ(styled.foregroundColor, grey) << "the colour never comes from the typing attributes";
}

TEST(PlaceholderText, caretSitsAtThePlaceholdersStartEdge)
{
    const QFont font = textViewTestFont();
    const double width = 200;
    const double padding = 5;
    const QString text = QStringLiteral("Say something");
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    // Alignment places the text and direction only picks the edge: the left one for left-to-right,
    // the right one for right-to-left. With a text 80 wide, the rows give 5, 5 + (190 - 80) / 2 =
    // 60, 200 - 5 - 80 = 115, 195 and 85.
    const struct {
        Qt::Alignment alignment;
        Qt::LayoutDirection direction;
        double expected;
    } table[] = {
        {Qt::AlignLeft, Qt::LeftToRight, padding},
        {Qt::AlignHCenter, Qt::LeftToRight, padding + (width - 2 * padding - textWidth) / 2},
        {Qt::AlignRight, Qt::LeftToRight, width - padding - textWidth},
        {Qt::AlignRight, Qt::RightToLeft, width - padding},
        {Qt::AlignLeft, Qt::RightToLeft, padding + textWidth},
    };
    for (const auto &row : table) {
        // No font is set on the attributes, so the measurement has to fall back on the font
        // argument, the same one textWidth was measured with.
        TextAttributes attributes;
        text::ParagraphStyle style;
        style.alignment = text::textAlignment(row.alignment);
        attributes.paragraphStyle = style;
        const QRectF used =
            placeholder_text::placeholderUsedRect(AttributedString(text, attributes), width, padding, font);
        EXPECT_NEAR(placeholder_text::placeholderCaretX(used, padding, row.direction), row.expected, 1.0)
            << int(row.alignment) << " " << int(row.direction);
    }
}

TEST(QorPlaceholderTextView, placeholderFollowsItsSources)
{
    auto view = makePlaceholderView();
    EXPECT_FALSE(view->placeholder());
    // 0.6 * 255 is 153, the same grey the attribute test passes in by hand.
    EXPECT_EQ(view->placeholderColor(), QColor::fromRgbF(0.6f, 0.6f, 0.6f));

    // Font and colour changes while no placeholder is set create none.
    view->setFont(textViewTestFont(18));
    // The colour is stored even though there is nothing to rebuild yet, and the placeholder set
    // next picks it up.
    view->setPlaceholderColor(Qt::blue);
    EXPECT_FALSE(view->attributedPlaceholder());

    view->setPlaceholder(QStringLiteral("Comment"));
    ASSERT_TRUE(view->attributedPlaceholder());
    EXPECT_EQ(view->attributedPlaceholder()->attributesAt(0).foregroundColor, QColor(Qt::blue));

    // A caller's own attributes last until the next rebuild, which starts again from the plain string.
    TextAttributes custom;
    custom.foregroundColor = QColor(Qt::green);
    // This replaces the plain string as well as the attributes. The font change below therefore
    // rebuilds from "Custom", and the green gives way to the view's stored blue.
    view->setAttributedPlaceholder(AttributedString(QStringLiteral("Custom"), custom));
    EXPECT_EQ(view->placeholder(), QStringLiteral("Custom"));
    view->setFont(textViewTestFont(12));
    EXPECT_EQ(view->attributedPlaceholder()->attributesAt(0).foregroundColor, QColor(Qt::blue));
    EXPECT_EQ(view->attributedPlaceholder()->attributesAt(0).font, textViewTestTextFont(12));

    view->setTextAlignment(Qt::AlignHCenter);
    EXPECT_EQ(view->attributedPlaceholder()->attributesAt(0).paragraphStyle->alignment,
              text::TextAlignment::Center);

    // Removing the plain string removes the attributed one with it, so the two never disagree
    // about whether a placeholder exists.
    view->setPlaceholder(std::nullopt);
    EXPECT_FALSE(view->attributedPlaceholder());
}

TEST(QorPlaceholderTextView, attributedTextComesBackAsItWasSet)
{
    auto view = makePlaceholderView();
    text::ParagraphStyle centred;
    centred.alignment = text::TextAlignment::Center;
    centred.lineSpacing = 3;
    text::ParagraphStyle right;
    right.alignment = text::TextAlignment::Right;
    TextAttributes first;
    first.font = textViewTestTextFont();
    first.foregroundColor = QColor(Qt::darkRed);
    first.paragraphStyle = centred;
    // This run has no colour. The comparison with the original covers the whole string, so reading
    // it back must not fill in one from the palette.
    TextAttributes second;
    second.font = textViewTestTextFont(18);
    second.paragraphStyle = right;
    // The seven letters take positions 0 to 6, the line break is 7 and "right" starts at 8, which
    // are the positions checked below.
    AttributedString text(QStringLiteral("Centred\n"), first);
    text.append(AttributedString(QStringLiteral("right"), second));

    view->setAttributedText(text);
    const AttributedString back = view->attributedText();
    EXPECT_EQ(back, text);
    // The line break belongs to the paragraph it ends, in that paragraph's style and colour.
    EXPECT_EQ(back.attributesAt(7).paragraphStyle, centred);
    EXPECT_EQ(back.attributesAt(7).foregroundColor, QColor(Qt::darkRed));
    EXPECT_EQ(back.attributesAt(8).paragraphStyle, right);
}

TEST(QorPlaceholderTextView, drawnOnlyWhileTheTextIsEmpty)
{
    auto view = makePlaceholderView();
    const QColor grey = view->placeholderColor();
    // Counts whatever neutral grey the view paints without a placeholder, so that only the
    // increase is credited to the text.
    const int before = greyPixels(renderOnWhite(*view), grey);
    view->setPlaceholder(QStringLiteral("Write here"));
    const int shown = greyPixels(renderOnWhite(*view), grey);
    EXPECT_GT(shown, before + 20);

    view->setPlainText(QStringLiteral("x"));
    // Not compared with the first count, because the antialiased edges of the typed letter can
    // fall within the grey range too.
    EXPECT_LT(greyPixels(renderOnWhite(*view), grey), shown / 2);
    view->setPlainText(QString());
    // An exact match is possible because the same text is painted again at the same place; a shift
    // in the insets would change the edge pixels.
    EXPECT_EQ(greyPixels(renderOnWhite(*view), grey), shown);

    EXPECT_GE(view->caretRect().y(), 8) << "replacing the text keeps the insets";
    // Inside the insets: nothing grey above the top inset or left of the padding.
    const QImage image = renderOnWhite(*view);
    const QMarginsF insets = view->placeholderInsets();
    EXPECT_EQ(insets, QMarginsF(5, 8, 5, 8));
    // With these insets the scan looks at rows 0 to 6 and columns 0 to 3. Both white and the
    // palette's base colour count as background.
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // One pixel of antialiasing may reach past the edge.
            if ((y < insets.top() - 1 || x < insets.left() - 1) && image.pixelColor(x, y) != Qt::white &&
                image.pixelColor(x, y) != view->palette().color(QPalette::Base))
                ++outside;
        }
    }
    EXPECT_EQ(outside, 0);
}

TEST(QorPlaceholderTextView, caretFollowsThePlaceholderOnlyWhileItShows)
{
    auto view = makePlaceholderView();
    view->setTextAlignment(Qt::AlignHCenter);
    // Measured with the alignment already centred, so any later difference comes from the
    // placeholder and not from the alignment.
    const QRect base = view->caretRect();

    // An empty string is a placeholder that is set but has no text, unlike std::nullopt further
    // down; neither may move the caret.
    view->setPlaceholder(QString());
    EXPECT_EQ(view->caretRect(), base) << "an empty placeholder leaves the caret to the base view";

    view->setPlaceholder(QStringLiteral("Centred"));
    const QRect moved = view->caretRect();
    const double textWidth = QFontMetricsF(view->font()).horizontalAdvance(QStringLiteral("Centred"));
    const double container = view->textContainerWidth();
    // In a container 240 wide, a text 50 wide starts at 5 + (230 - 50) / 2 = 95. The tolerance of
    // 1 allows for the caret rectangle holding whole pixels.
    EXPECT_NEAR(moved.x(), 5 + (container - 10 - textWidth) / 2, 1.0);
    EXPECT_EQ(moved.y(), 8) << "on the first line, below the top inset";
    EXPECT_EQ(moved.height(), int(std::ceil(QFontMetricsF(view->font()).height())));

    view->setLayoutDirection(Qt::RightToLeft);
    // The text stays centred, but the caret moves to its right edge, one text width further on: 95
    // + 50 = 145 with the numbers above.
    EXPECT_NEAR(view->caretRect().x(), 5 + (container - 10 - textWidth) / 2 + textWidth, 1.0);

    view->setPlaceholder(std::nullopt);
    // Only a difference is asserted, since the view is right-to-left by now while base was
    // measured left-to-right.
    EXPECT_NE(view->caretRect().x(), moved.x());
}

TEST(QorPlaceholderTextView, screenshotsEmptyAndFilled)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        auto view = makePlaceholderView();
        view->setPlaceholder(QStringLiteral("Add a comment…"));
        EXPECT_FALSE(
            testsupport::saveScreenshot(view.get(), QStringLiteral("placeholder_text_view_empty_") + theme)
                .isEmpty());
        // The placeholder is still set here, so the second image also shows that typed text alone
        // is enough to suppress it.
        view->setPlainText(QStringLiteral("A comment that has been typed in."));
        EXPECT_FALSE(
            testsupport::saveScreenshot(view.get(), QStringLiteral("placeholder_text_view_filled_") + theme)
                .isEmpty());
    });
}
