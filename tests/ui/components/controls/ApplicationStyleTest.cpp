#include "ui/components/controls/ApplicationStyle.h"

#include "platform/ui/ColorAssets.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace components {

namespace {

// The platform style the application's style is tested over; Fusion is the one every Qt has.
std::unique_ptr<QStyle> platformStyle()
{
    return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
}

QImage paintPrimitive(const QStyle &style, QStyle::PrimitiveElement element)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionFocusRect option;
    option.rect = QRect(2, 2, 36, 16);
    option.state = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange | QStyle::State_Enabled;
    option.palette.setColor(QPalette::Window, Qt::white);
    style.drawPrimitive(element, &option, &painter);
    return image;
}

TEST(ApplicationStyle, DrawsNoFocusRingButEverythingElse)
{
    const std::unique_ptr<QStyle> plain = platformStyle();
    ASSERT_TRUE(plain);
    QImage blank(40, 20, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    ASSERT_NE(paintPrimitive(*plain, QStyle::PE_FrameFocusRect), blank) << "the base style draws a ring";

    ApplicationStyle style(platformStyle().release());
    EXPECT_EQ(paintPrimitive(style, QStyle::PE_FrameFocusRect), blank);
    EXPECT_EQ(paintPrimitive(style, QStyle::PE_FrameLineEdit), paintPrimitive(*plain, QStyle::PE_FrameLineEdit));
}

// The dark look as the desktop's colour scheme gives it: its Light and Dark roles are taken from the
// button colour the other way round, so the Dark role is the lighter one.
QPalette desktopDarkPalette()
{
    QPalette palette = ui::builtPalette(ui::Appearance::Dark);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, QColor(35, 35, 38));
        palette.setColor(group, QPalette::Button, QColor(58, 58, 62));
        palette.setColor(group, QPalette::Dark, QColor(116, 116, 124));
        palette.setColor(group, QPalette::Light, QColor(29, 29, 31));
    }
    return palette;
}

struct Look {
    const char *name;
    std::function<QPalette()> palette;
};

// A control drawn unchecked and empty, and where on it its indicator (or its frame) is.
struct Control {
    const char *name;
    std::function<QWidget *(QWidget *parent)> make;
    std::function<QRect(QWidget *)> indicator;
};

QRect buttonIndicator(QWidget *widget, QStyle::SubElement element)
{
    QStyleOptionButton option;
    option.initFrom(widget);
    return widget->style()->subElementRect(element, &option, widget);
}

const Control kControls[] = {
    {"check box", [](QWidget *parent) { return new QCheckBox(QStringLiteral("Private account"), parent); },
     [](QWidget *widget) { return buttonIndicator(widget, QStyle::SE_CheckBoxIndicator); }},
    {"radio button", [](QWidget *parent) { return new QRadioButton(QStringLiteral("Every page"), parent); },
     [](QWidget *widget) { return buttonIndicator(widget, QStyle::SE_RadioButtonIndicator); }},
    {"text field", [](QWidget *parent) { return new QLineEdit(parent); },
     [](QWidget *widget) { return widget->rect(); }},
    {"empty progress bar",
     [](QWidget *parent) {
         auto *bar = new QProgressBar(parent);
         bar->setValue(0);
         bar->setTextVisible(false);
         return bar;
     },
     [](QWidget *widget) { return widget->rect(); }},
    // The groove beyond the handle, where it is not filled with the highlight.
    {"slider's groove",
     [](QWidget *parent) {
         auto *slider = new QSlider(Qt::Horizontal, parent);
         slider->setValue(slider->minimum());
         return slider;
     },
     [](QWidget *widget) { return widget->rect().adjusted(widget->width() / 2, 0, 0, 0); }},
};

const Look kLooks[] = {
    {"light", [] { return platformStyle()->standardPalette(); }},
    {"light built", [] { return ui::builtPalette(ui::Appearance::Light); }},
    {"dark built", [] { return ui::builtPalette(ui::Appearance::Dark); }},
    {"dark desktop", desktopDarkPalette},
};

// The control shown on a window of that palette, drawn with `style`.
QImage drawn(const Control &control, const QPalette &palette, QStyle *style, QRect *indicator)
{
    QWidget window;
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&window);
    QWidget *widget = control.make(&window);
    widget->setStyle(style);
    layout->addWidget(widget);
    window.resize(240, 60);
    window.ensurePolished();
    layout->activate();
    *indicator = control.indicator(widget).translated(widget->mapTo(&window, QPoint()));
    return window.grab().toImage();
}

// How far the greys inside `rect` reach from the window colour around them.
int contrastWithWindow(const QImage &image, const QRect &rect, const QColor &window)
{
    const qreal ratio = image.devicePixelRatio();
    int most = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            most = std::max(most, std::abs(image.pixelColor((QPointF(x, y) * ratio).toPoint()).lightness()
                                           - window.lightness()));
    return most;
}

// The least reach from the window colour at which an edge is plainly seen.
constexpr int kVisibleEdge = 40;

// Every unchecked indicator and empty field keeps a visible edge on the window in both looks, and the
// light look is drawn exactly as the platform style draws it.
TEST(ApplicationStyle, UncheckedIndicatorsAndEmptyFieldsKeepAVisibleEdgeInEveryLook)
{
    const std::unique_ptr<QStyle> plain = platformStyle();
    ApplicationStyle style(platformStyle().release());
    for (const Look &look : kLooks) {
        const QPalette palette = look.palette();
        const bool dark = ui::appearanceForPalette(palette) == ui::Appearance::Dark;
        for (const Control &control : kControls) {
            SCOPED_TRACE(std::string(control.name) + " in " + look.name);
            QRect indicator;
            const QImage shown = drawn(control, palette, &style, &indicator);
            ASSERT_FALSE(indicator.isEmpty());
            EXPECT_GE(contrastWithWindow(shown, indicator, palette.color(QPalette::Window)), kVisibleEdge)
                << "the edge is hard to see";
            if (!dark) {
                QRect plainIndicator;
                EXPECT_EQ(shown, drawn(control, palette, plain.get(), &plainIndicator));
            }
        }
    }
}

// A check box in a list row (as a checkable list item draws it) keeps its edge on the dark list too.
TEST(ApplicationStyle, AListRowsCheckBoxKeepsItsEdgeOnADarkList)
{
    ApplicationStyle style(platformStyle().release());
    const QPalette palette = ui::builtPalette(ui::Appearance::Dark);
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(palette.color(QPalette::Base));
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(4, 4, 16, 16);
    option.palette = palette;
    option.state = QStyle::State_Enabled | QStyle::State_Off;
    style.drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter);
    painter.end();
    EXPECT_GE(contrastWithWindow(image, option.rect, palette.color(QPalette::Base)), kVisibleEdge);
}

}  // namespace

}  // namespace components
