#include "ui/components/controls/MenuToolButton.h"

#include "support/Screenshot.h"

#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <gtest/gtest.h>

#include <optional>

namespace components {

namespace {

// The first and last columns in which two pictures of one size differ.
struct Columns {
    int first = 0;
    int last = 0;
};
// The clear columns between the text and the arrow.
constexpr int kGap = 3;

std::optional<Columns> differingColumns(const QImage &a, const QImage &b)
{
    std::optional<Columns> columns;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                columns = Columns{columns ? columns->first : x, x};
                break;
            }
    return columns;
}

QImage drawn(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The button as a toolbar holds it: its menu opens on a press, at the size it asks for. Its text and its
// arrow are found apart by drawing it again without the text, and then without the menu too.
TEST(MenuToolButton, ShowsItsWholeTextBesideTheMenusArrowInBothLooks)
{
    const struct {
        const char *text;
        Qt::LayoutDirection direction;
    } cases[] = {
        {"Draw Tools", Qt::LeftToRight},
        {"W", Qt::LeftToRight},  // a wide last letter, alone
        {"Draw Tools", Qt::RightToLeft},
    };
    testsupport::forEachTheme([&](testsupport::Theme, const QString &look) {
        for (const auto &c : cases) {
            const QString text = QString::fromLatin1(c.text);
            SCOPED_TRACE(text.toStdString() + " " + look.toStdString() +
                         (c.direction == Qt::RightToLeft ? " right to left" : ""));
            MenuToolButton button;
            button.setLayoutDirection(c.direction);
            QMenu menu;
            menu.addAction(QStringLiteral("New Draw Tool…"));
            button.setMenu(&menu);
            button.setPopupMode(QToolButton::InstantPopup);
            button.setText(text);
            button.setFixedSize(button.sizeHint());
            const QImage whole = drawn(button);
            button.setText(QString());
            const QImage face = drawn(button);
            button.setMenu(nullptr);
            const QImage bare = drawn(button);

            const auto letters = differingColumns(whole, face);
            const auto arrow = differingColumns(face, bare);
            ASSERT_TRUE(letters) << "no text drawn";
            ASSERT_TRUE(arrow) << "no arrow drawn";
            // Apart, not touching: a letter against the arrow reads as one shape with it.
            const int gap = c.direction == Qt::LeftToRight ? arrow->first - letters->last - 1
                                                           : letters->first - arrow->last - 1;
            EXPECT_GE(gap, kGap) << "text " << letters->first << ".." << letters->last << ", arrow "
                                 << arrow->first << ".." << arrow->last;
            // Every letter is drawn, none cut at the button's edge or shortened.
            const int inkWidth = QFontMetrics(button.font()).tightBoundingRect(text).width();
            EXPECT_GE(letters->last - letters->first + 1, inkWidth);
            EXPECT_GT(letters->first, 0);
            EXPECT_LT(letters->last, button.width() - 1);
        }
    });
}

// Only a text with an arrow over it asks for more room: other tool buttons keep their size.
TEST(MenuToolButton, AsksForRoomOnlyWhenTheArrowWouldCoverTheText)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::black);
    const struct {
        const char *what;
        bool menu;
        QToolButton::ToolButtonPopupMode mode;
        Qt::ToolButtonStyle style;
        bool widened;
    } cases[] = {
        {"menu on a press", true, QToolButton::InstantPopup, Qt::ToolButtonTextOnly, true},
        {"menu on a held press", true, QToolButton::DelayedPopup, Qt::ToolButtonTextOnly, true},
        {"menu in a part of its own", true, QToolButton::MenuButtonPopup, Qt::ToolButtonTextOnly, false},
        {"no menu", false, QToolButton::InstantPopup, Qt::ToolButtonTextOnly, false},
        {"a picture only", true, QToolButton::InstantPopup, Qt::ToolButtonIconOnly, false},
    };
    for (const auto &c : cases) {
        QMenu menu;
        MenuToolButton button;
        QToolButton plain;
        for (QToolButton *each : {static_cast<QToolButton *>(&button), &plain}) {
            each->setText(QStringLiteral("Draw Tools"));
            each->setIcon(QIcon(picture));
            each->setToolButtonStyle(c.style);
            each->setPopupMode(c.mode);
            if (c.menu)
                each->setMenu(&menu);
        }
        EXPECT_EQ(button.arrowRoom() > 0, c.widened) << c.what;
        EXPECT_EQ(button.sizeHint().width() - plain.sizeHint().width(), button.arrowRoom()) << c.what;
        EXPECT_EQ(button.minimumSizeHint().width() - plain.minimumSizeHint().width(), button.arrowRoom()) << c.what;
        EXPECT_EQ(button.sizeHint().height(), plain.sizeHint().height()) << c.what;
    }
}

}  // namespace

}  // namespace components
