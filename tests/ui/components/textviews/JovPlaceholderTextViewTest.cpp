/*
 * Exercises the label that a text view lays over its viewport as a placeholder. The constraint
 * arithmetic is tested on its own first, with plain margins in and a frame out. The widget tests
 * then change one source at a time, such as text, insets, font or colour, and read the outcome
 * from the label rather than from the view's setters. Tests that depend on the theme build their
 * view inside the forEachTheme callback, so no view outlives the pass it was made in.
 */
#include "TextViewTestFont.h"

#include "support/Screenshot.h"
#include "ui/components/textviews/JovPlaceholderTextView.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace components;

namespace {

// Returns a view that is already shown and has had its pending events delivered, so geometry read
// from the viewport is settled. The fixed width of 220 also decides where long placeholders wrap.
std::unique_ptr<JovPlaceholderTextView> makeJovView()
{
    auto view = std::make_unique<JovPlaceholderTextView>();
    view->setFont(textViewTestFont());
    view->resize(220, 90);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

}  // namespace

TEST(PlaceholderLabelConstraints, followTheContainerInsetAndPadding)
{
    // Left is 0 + 5, top is 8, and the width given up is 0 + 0 + 2 * 5 = 10, so a view 200 wide
    // leaves 190.
    const PlaceholderLabelConstraints c = PlaceholderLabelConstraints::forInsets(QMarginsF(0, 8, 0, 8), 5);
    EXPECT_EQ(c, (PlaceholderLabelConstraints{5, 8, 10}));
    EXPECT_EQ(c.frame(200, 30), QRectF(5, 8, 190, 30));
    // Uneven margins show which side goes where: left 3 + 4 = 7, width given up 3 + 7 + 2 * 4 =
    // 18. A view 10 wide would come to -8, which is held at 0.
    const PlaceholderLabelConstraints wide = PlaceholderLabelConstraints::forInsets(QMarginsF(3, 2, 7, 0), 4);
    EXPECT_EQ(wide, (PlaceholderLabelConstraints{7, 2, 18}));
    EXPECT_EQ(wide.frame(10, 5).width(), 0) << "a tiny view gives the label no negative width";
}

TEST(JovPlaceholderTextView, labelShowsOnlyWhileTheTextIsEmpty)
{
    auto view = makeJovView();
    QLabel *label = view->placeholderLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->parentWidget(), view->viewport());
    // isHidden reports the label's own state, whereas isVisible would also depend on its ancestors
    // being shown.
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), QString());
    EXPECT_EQ(label->palette().color(QPalette::WindowText),
              JovPlaceholderTextView::defaultPlaceholderColor());

    view->setPlaceholder(QStringLiteral("Tell people about yourself"));
    EXPECT_EQ(label->text(), "Tell people about yourself");
    view->setPlainText(QStringLiteral("Hello"));
    EXPECT_TRUE(label->isHidden());
    view->setPlainText(QString());
    EXPECT_FALSE(label->isHidden());
    // Inserting edits the existing document instead of replacing it, so the label has to react to
    // both kinds of change.
    view->insertPlainText(QStringLiteral("typed"));
    EXPECT_TRUE(label->isHidden());

    // Another view's text changes leave this one's label following its own text.
    JovPlaceholderTextView other;
    other.setPlainText(QStringLiteral("x"));
    view->clear();
    other.clear();
    EXPECT_FALSE(label->isHidden());
}

TEST(JovPlaceholderTextView, labelSitsAtTheTextStartAndWraps)
{
    auto view = makeJovView();
    view->setTextContainerInset(QMarginsF(0, 8, 0, 8));
    view->setLineFragmentPadding(5);
    // The inset write above ran before the padding became 5, so it is repeated to bring that
    // padding into the label's position.
    view->setTextContainerInset(QMarginsF(0, 8, 0, 8));
    QLabel *label = view->placeholderLabel();
    EXPECT_EQ(label->geometry().topLeft(), QPoint(5, 8));
    EXPECT_EQ(label->width(), view->viewport()->width() - 10);

    // Padding changes alone do not move the label; the next inset write does.
    view->setLineFragmentPadding(9);
    EXPECT_EQ(label->x(), 5);
    view->setTextContainerInset(QMarginsF(2, 4, 2, 4));
    // Left is 2 + 9 = 11, and the width given up is 2 + 2 + 2 * 9 = 22.
    EXPECT_EQ(label->geometry().topLeft(), QPoint(11, 4));
    EXPECT_EQ(label->width(), view->viewport()->width() - 22);

    // Taken while the placeholder is still empty. No events are processed before the next height
    // is read, so setPlaceholder must resize the label itself.
    const int oneLine = label->height();
    view->setPlaceholder(QStringLiteral("A long placeholder that needs several lines to be read in full"));
    EXPECT_GT(label->height(), 2 * oneLine);
}

TEST(JovPlaceholderTextView, labelFontFollowsTheViewUnlessSet)
{
    auto view = makeJovView();
    QLabel *label = view->placeholderLabel();
    EXPECT_EQ(label->font(), view->font());
    view->setPlaceholderFont(textViewTestFont(20));
    // Changed while the label has a font of its own: it must not show now, yet must be the one
    // used once that font is removed, not the font the view started with.
    view->setFont(textViewTestFont(11));
    EXPECT_EQ(label->font(), textViewTestFont(20));
    view->setPlaceholderFont(std::nullopt);
    EXPECT_EQ(label->font(), textViewTestFont(11));
    view->setTextAlignment(Qt::AlignRight);
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    view->setPlaceholderColor(Qt::red);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST(JovPlaceholderTextView, defaultPlaceholderStaysFaintButVisibleInEitherTheme)
{
    testsupport::forEachTheme([](testsupport::Theme theme, const QString &) {
        const QColor color = JovPlaceholderTextView::defaultPlaceholderColor();
        if (theme == testsupport::Theme::light) {
            // QColor compares 16-bit channels, so the expected value is built from fractions too.
            // An alpha of 0.22 is stored as 14418, while the nearest 8-bit alpha, 56, would be
            // stored as 14392.
            EXPECT_EQ(color, QColor::fromRgbF(0.0f, 0.0f, 0.0980392f, 0.22f));
        } else {
            EXPECT_GT(color.lightness(), 200);
            EXPECT_LT(color.alphaF(), 0.5f);
        }
        auto view = makeJovView();
        EXPECT_EQ(view->placeholderLabel()->palette().color(QPalette::WindowText), color);
    });
}

TEST(JovPlaceholderTextView, screenshot)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        auto view = makeJovView();
        view->setPlaceholder(QStringLiteral("Describe your notebook so others know what is inside"));
        // Only a non-empty result is required; no reference image is compared. The theme name in
        // the file name keeps the passes from overwriting each other.
        EXPECT_FALSE(
            testsupport::saveScreenshot(view.get(), QStringLiteral("placeholder_label_text_view_") + theme)
                .isEmpty());
    });
}
