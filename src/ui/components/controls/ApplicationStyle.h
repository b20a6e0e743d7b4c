#pragma once

#include <QProxyStyle>

namespace components {

// The application's style, installed by both programs before their first window: the platform's own,
// except that
// - no widget draws a focus ring around itself when it has the keyboard;
// - check boxes, radio buttons (in menus and lists too), text fields, and the empty part of progress
//   bars and sliders keep a visible edge on a dark window (withVisibleEdges), where the platform
//   style's frame would all but vanish.
// Being the style of the whole application, it needs nothing from the widgets themselves, and it
// follows every change of look, since it reads the palette each control is drawn with.
class ApplicationStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};

}  // namespace components
