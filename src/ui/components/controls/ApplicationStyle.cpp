#include "ui/components/controls/ApplicationStyle.h"

#include "ui/components/controls/VisibleEdges.h"

#include <QStyleOption>

namespace components {

namespace {

// The elements whose frame the platform style derives from the window colour.
bool hasEdgeFromWindow(QStyle::PrimitiveElement element)
{
    switch (element) {
    case QStyle::PE_IndicatorCheckBox:
    case QStyle::PE_IndicatorRadioButton:
    case QStyle::PE_FrameLineEdit:
        return true;
    default:
        return false;
    }
}

// Draws from a copy of the option, if it is of kind T, whose palette is `palette`; the option's kind (a
// button's, a frame's) is kept, since the base style reads its fields. False when it is of another kind.
template <typename T, typename Draw>
bool drawWithPalette(const QStyleOption &option, const QPalette &palette, const Draw &draw)
{
    const auto *typed = qstyleoption_cast<const T *>(&option);
    if (!typed)
        return false;
    T copy(*typed);
    copy.palette = palette;
    draw(&copy);
    return true;
}

}  // namespace

void ApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    if (option && hasEdgeFromWindow(element)) {
        const QPalette edges = withVisibleEdges(option->palette);
        const auto draw = [&](const QStyleOption *drawn) {
            QProxyStyle::drawPrimitive(element, drawn, painter, widget);
        };
        // An option of a kind not known here is drawn as it came.
        if (edges != option->palette
            && (drawWithPalette<QStyleOptionButton>(*option, edges, draw)
                || drawWithPalette<QStyleOptionFrame>(*option, edges, draw)
                || drawWithPalette<QStyleOptionViewItem>(*option, edges, draw)
                || drawWithPalette<QStyleOptionMenuItem>(*option, edges, draw)))
            return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ApplicationStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    // The empty part of a progress bar is framed like a text field.
    if (option && element == CE_ProgressBarGroove) {
        const QPalette edges = withVisibleEdges(option->palette);
        if (edges != option->palette
            && drawWithPalette<QStyleOptionProgressBar>(*option, edges, [&](const QStyleOption *drawn) {
                   QProxyStyle::drawControl(element, drawn, painter, widget);
               }))
            return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ApplicationStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                          QPainter *painter, const QWidget *widget) const
{
    // A slider's groove, beyond its handle, is framed like a text field.
    if (option && control == CC_Slider) {
        const QPalette edges = withVisibleEdges(option->palette);
        if (edges != option->palette
            && drawWithPalette<QStyleOptionSlider>(*option, edges, [&](const QStyleOption *drawn) {
                   QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex *>(drawn),
                                                   painter, widget);
               }))
            return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace components
