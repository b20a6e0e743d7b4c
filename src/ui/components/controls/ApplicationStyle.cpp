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

// Draws `element` from a copy of the option, if it is of kind T, with its palette replaced; the
// option's kind (a button's, a frame's) is kept, since the base style reads its fields.
template <typename T>
bool drawWithPalette(const QProxyStyle &style, QStyle::PrimitiveElement element, const QStyleOption &option,
                     const QPalette &palette, QPainter *painter, const QWidget *widget)
{
    const auto *typed = qstyleoption_cast<const T *>(&option);
    if (!typed)
        return false;
    T copy(*typed);
    copy.palette = palette;
    style.QProxyStyle::drawPrimitive(element, &copy, painter, widget);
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
        // An option of a kind not known here is drawn as it came.
        if (edges != option->palette
            && (drawWithPalette<QStyleOptionButton>(*this, element, *option, edges, painter, widget)
                || drawWithPalette<QStyleOptionFrame>(*this, element, *option, edges, painter, widget)
                || drawWithPalette<QStyleOptionViewItem>(*this, element, *option, edges, painter, widget)
                || drawWithPalette<QStyleOptionMenuItem>(*this, element, *option, edges, painter, widget)))
            return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace components
