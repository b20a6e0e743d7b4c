#pragma once

#include <QProxyStyle>

namespace components {

// The application's style: the platform's, except that no widget draws a focus ring around itself
// when it has the keyboard.
class NoFocusRingStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

}  // namespace components
