#include "ui/components/controls/MenuToolButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

namespace components {

namespace {
// The part of a menu indicator's room that lies in the text's margin from the button's edge.
constexpr int kEdgeMargin = 4;
}  // namespace

int MenuToolButton::arrowRoom() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return arrowRoom(option);
}

int MenuToolButton::arrowRoom(const QStyleOptionToolButton &option) const
{
    // The style draws the arrow over the label only for a menu without a part of its own, and only a
    // label with text fills the button up to that corner.
    const bool arrowOverLabel = (option.features & QStyleOptionToolButton::HasMenu) &&
                                !(option.features & QStyleOptionToolButton::MenuButtonPopup);
    if (!arrowOverLabel || option.text.isEmpty() || option.toolButtonStyle == Qt::ToolButtonIconOnly)
        return 0;
    // The style's room for a menu indicator, whose outer part lies in the margin the text keeps from the
    // button's edge anyway: the arrow needs the rest.
    return std::max(0, style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this) - kEdgeMargin);
}

QSize MenuToolButton::sizeHint() const
{
    return QToolButton::sizeHint() + QSize(arrowRoom(), 0);
}

void MenuToolButton::paintEvent(QPaintEvent *event)
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const int room = arrowRoom(option);
    if (room == 0) {
        QToolButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    // The button's face and the arrow, as the style draws them, without the label...
    QStyleOptionToolButton face = option;
    face.text.clear();
    face.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, face);
    // ...which then takes the room the arrow leaves, inside the button's frame.
    QStyleOptionToolButton label = option;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    const QRect inside = style()
                             ->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this)
                             .adjusted(frame, frame, -frame, -frame);
    label.rect = QStyle::visualRect(option.direction, inside, inside.adjusted(0, 0, -room, 0));
    painter.drawControl(QStyle::CE_ToolButtonLabel, label);
}

}  // namespace components
