/*
 * Builds a row of equal image buttons and slides a coloured bar under the tapped one.
 * rebuildSegments makes buttons and bar from the public fields; a click goes to
 * buttonActionWithSender, which stores the index, tells the delegate and starts an animation that
 * calls moveSelector. The bar's frame is kept in the control's coordinates, and placeSelector maps
 * it to the widget holding the bar, again whenever event sees the control move or change its
 * parent, visibility or stacking.
 */
#include "ui/components/controls/CustomSegmentedControl.h"

#include "platform/ui/ColorAssets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

#include <QPainter>

namespace components {

// The selector: a bar of one colour at a fractional frame, painted by itself so that style sheets leave
// it alone.
class SegmentSelectorBar : public QWidget {
public:
    SegmentSelectorBar(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
    {
        // The bar overlaps the lower edge of the buttons and would otherwise take clicks meant for
        // them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QColor color() const { return m_color; }
    // The bar's frame in the coordinates of the widget holding it.
    void setFrame(const QRectF &frame)
    {
        m_frame = frame;
        // Widget geometry is in whole pixels, so the widget covers the frame rounded outwards and
        // paintEvent fills the exact part: a frame from x 10.5 to 90.5 gives a widget from 10 to
        // 91, filled from 0.5 on.
        setGeometry(frame.toAlignedRect());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(m_frame.translated(-QPointF(pos())), m_color);
    }

private:
    QColor m_color;
    QRectF m_frame;
};

QColor CustomSegmentedControl::selectorColor() const
{
    return m_selectorView ? m_selectorView->color() : QColor();
}

double segmentWidth(double controlWidth, int count)
{
    return count > 0 ? controlWidth / count : 0.0;
}

QRectF segmentSelectorFrame(const QSizeF &controlSize, int count)
{
    const double s = segmentWidth(controlSize.width(), count);
    // For a control of 300 × 40 with three segments, s is 100 and the frame is 80 × 4 at (10, 38).
    return QRectF(kSegmentSelectorInset, controlSize.height() - 2, s - 2 * kSegmentSelectorInset,
                  kSegmentSelectorHeight);
}

double segmentSelectorX(int index, double controlWidth, int count)
{
    return index * segmentWidth(controlWidth, count) + kSegmentSelectorInset;
}

CustomSegmentedControl::CustomSegmentedControl(QWidget *parent) : QWidget(parent)
{
    const QColor selected = ui::namedColor(QStringLiteral("color_stroke_selected"));
    selectorViewColor = selected;
    selectorTextColor = selected;
}

CustomSegmentedControl::~CustomSegmentedControl()
{
    // A bar held by the control's parent would outlive the control. If the parent has already
    // deleted it, the QPointer is null and this does nothing.
    delete m_selectorView.data();
}

QRectF CustomSegmentedControl::selectorFrame() const
{
    return m_selectorView ? m_selectorFrame : QRectF();
}

QColor CustomSegmentedControl::titleColor(const QAbstractButton *button)
{
    return button->palette().color(QPalette::ButtonText);
}

void CustomSegmentedControl::setTitleColor(QAbstractButton *button, const QColor &color)
{
    QPalette colors = button->palette();
    colors.setColor(QPalette::ButtonText, color);
    button->setPalette(colors);
}

void CustomSegmentedControl::rebuildSegments()
{
    if (m_slide)
        m_slide->stop();
    // A widget accepts no new layout while it still has one, so the old one goes before the
    // QHBoxLayout below is made.
    delete layout();
    delete m_selectorView.data();
    // Deletes at once every direct child widget, not just the buttons, so pointers taken from
    // buttons() before a rebuild must not be used after it.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    m_buttons.clear();
    const int count = static_cast<int>(buttonImages.size());
    if (count == 0)
        return;

    for (const QImage &image : std::as_const(buttonImages)) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(QIcon(QPixmap::fromImage(image)));
        button->setIconSize(image.deviceIndependentSize().toSize());
        // With size hints ignored, the equal stretch alone shares out the width, whatever the
        // images measure; the selector's arithmetic relies on equal segments.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        setTitleColor(button, textColor);
        connect(button, &QToolButton::clicked, this, [this, button] { buttonActionWithSender(button); });
        m_buttons.append(button);
    }
    setTitleColor(m_buttons.first(), selectorTextColor);

    m_selectorFrame = segmentSelectorFrame(QSizeF(size()), count);
    m_selectorView = new SegmentSelectorBar(selectorViewColor, this);
    placeSelector();

    auto *stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (QToolButton *button : std::as_const(m_buttons)) {
        stack->addWidget(button, 1);
        button->show();
        button->raise();
    }
}

void CustomSegmentedControl::moveSelector(double x)
{
    if (!m_selectorView)
        return;
    m_selectorFrame.moveLeft(x);
    placeSelector();
}

void CustomSegmentedControl::placeSelector()
{
    if (!m_selectorView)
        return;
    QWidget *holder = parentWidget() ? parentWidget() : this;
    // setParent hides the widget it moves, so both paths below set the bar's visibility again.
    if (m_selectorView->parentWidget() != holder)
        m_selectorView->setParent(holder);
    if (holder == this) {
        m_selectorView->setFrame(m_selectorFrame);
        m_selectorView->show();
        return;
    }
    m_selectorView->setFrame(m_selectorFrame.translated(QPointF(pos())));
    // Right above the control: under whatever sibling lies above it.
    const QObjectList &siblings = holder->children();
    QWidget *above = nullptr;
    // children() runs from the bottom of the stacking order to the top, so the first widget after
    // this control is its nearest neighbour above. The bar itself and separate windows don't
    // count.
    for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size() && !above; ++i) {
        auto *widget = qobject_cast<QWidget *>(siblings[i]);
        if (widget && widget != m_selectorView && !widget->isWindow())
            above = widget;
    }
    if (above)
        m_selectorView->stackUnder(above);
    else
        m_selectorView->raise();
    // isHidden, not isVisible: while the parent is not yet shown the control is invisible but not
    // hidden, and the bar must then appear together with it.
    m_selectorView->setVisible(!isHidden());
}

bool CustomSegmentedControl::event(QEvent *event)
{
    // The base class goes first, so the bar is placed after the control has dealt with the change
    // itself.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ZOrderChange:
        placeSelector();
        break;
    default:
        break;
    }
    return handled;
}

void CustomSegmentedControl::buttonActionWithSender(QAbstractButton *sender)
{
    int index = -1;
    for (int i = 0; i < m_buttons.size(); ++i) {
        setTitleColor(m_buttons[i], textColor);
        if (m_buttons[i] == sender)
            index = i;
    }
    if (index < 0)
        return;
    const double x = segmentSelectorX(index, width(), static_cast<int>(buttonImages.size()));
    // Set before the delegate is called, so that it already reads the new index.
    selectedIndex = index;
    // The delegate may rebuild the control; the sender then is gone.
    const QPointer<QAbstractButton> tapped(sender);
    if (delegate)
        delegate->segmentChanged(index);
    if (!tapped)
        return;
    if (m_slide)
        m_slide->stop();
    if (m_selectorView) {
        ui::AnimationOptions options;
        options.duration = kSegmentSelectorDuration;
        // Starts from where the bar is now, so a tap in mid-slide carries on without a jump. At
        // 300 wide with three segments, tapping the third from rest at the first slides x from 10
        // to 210.
        m_slide = ui::Animation::animate(this, m_selectorFrame.x(), x, options,
                                         [this](const QVariant &value) { moveSelector(value.toDouble()); });
    }
    setTitleColor(sender, selectorTextColor);
}

}  // namespace components
