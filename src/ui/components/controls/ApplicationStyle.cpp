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

// Draws from a copy of the option whose palette keeps visible edges, when the option's palette needs
// that and the option is of one of the kinds. False when it was not drawn: its palette needs nothing,
// or it is of a kind not known here, and it is to be drawn as it came.
template <typename... Kinds, typename Draw>
bool drawWithVisibleEdges(const QStyleOption &option, const Draw &draw)
{
    const QPalette edges = withVisibleEdges(option.palette);
    return edges != option.palette && (drawWithPalette<Kinds>(option, edges, draw) || ...);
}

}  // namespace

void ApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    if (option && hasEdgeFromWindow(element)
        && drawWithVisibleEdges<QStyleOptionButton, QStyleOptionFrame, QStyleOptionViewItem, QStyleOptionMenuItem>(
            *option, [&](const QStyleOption *drawn) { QProxyStyle::drawPrimitive(element, drawn, painter, widget); }))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ApplicationStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    // The empty part of a progress bar is framed like a text field.
    if (option && element == CE_ProgressBarGroove
        && drawWithVisibleEdges<QStyleOptionProgressBar>(
            *option, [&](const QStyleOption *drawn) { QProxyStyle::drawControl(element, drawn, painter, widget); }))
        return;
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ApplicationStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                          QPainter *painter, const QWidget *widget) const
{
    // A slider's groove, beyond its handle, is framed like a text field.
    if (option && control == CC_Slider
        && drawWithVisibleEdges<QStyleOptionSlider>(*option, [&](const QStyleOption *drawn) {
               QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex *>(drawn), painter,
                                               widget);
           }))
        return;
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace components
