/*
 * Shows that NoFocusRingStyle leaves out the focus ring and passes another primitive on unchanged,
 * by painting each into a small white image and comparing pixels.
 */
#include "ui/components/controls/NoFocusRingStyle.h"

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <gtest/gtest.h>

namespace components {

namespace {

QImage paintPrimitive(const QStyle &style, QStyle::PrimitiveElement element)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionFocusRect option;
    option.rect = QRect(2, 2, 36, 16);
    // Fusion draws its focus ring only when the keyboard focus flag is set as well, so
    // State_HasFocus alone would leave the image blank.
    option.state = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange | QStyle::State_Enabled;
    option.palette.setColor(QPalette::Window, Qt::white);
    style.drawPrimitive(element, &option, &painter);
    return image;
}

TEST(NoFocusRingStyle, DrawsNoFocusRingButEverythingElse)
{
    const QString base = QStringLiteral("Fusion");
    QStyle *plain = QStyleFactory::create(base);
    ASSERT_TRUE(plain);
    QImage blank(40, 20, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    // Without this check, a base style that drew nothing here would let the next comparison pass
    // for no reason.
    ASSERT_NE(paintPrimitive(*plain, QStyle::PE_FrameFocusRect), blank) << "the base style draws a ring";

    // The wrapper gets a base instance of its own, since the test deletes plain itself.
    NoFocusRingStyle style(QStyleFactory::create(base));
    EXPECT_EQ(paintPrimitive(style, QStyle::PE_FrameFocusRect), blank);
    EXPECT_EQ(paintPrimitive(style, QStyle::PE_FrameLineEdit),
              paintPrimitive(*plain, QStyle::PE_FrameLineEdit));
    delete plain;
}

}  // namespace

}  // namespace components
