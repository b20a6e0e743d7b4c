#include "ui/components/controls/CustomSegmentedControl.h"

#include "platform/ui/ColorAssets.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

#include <QPainter>

#include <cmath>

namespace components {

namespace {

// The selector: a bar of one colour, painted by itself so that style sheets leave it alone.
class SelectorBar : public QWidget {
public:
    SelectorBar(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color) {}
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_color);
    }

private:
    QColor m_color;
};

}  // namespace

QColor CustomSegmentedControl::selectorColor() const
{
    const auto *bar = dynamic_cast<const SelectorBar *>(m_selectorView);
    return bar ? bar->color() : QColor();
}

double segmentWidth(double controlWidth, int count)
{
    return count > 0 ? controlWidth / count : 0.0;
}

QRectF segmentSelectorFrame(const QSizeF &controlSize, int count)
{
    const double s = segmentWidth(controlSize.width(), count);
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
    delete layout();
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    m_buttons.clear();
    m_selectorView = nullptr;
    const int count = static_cast<int>(buttonImages.size());
    if (count == 0)
        return;

    for (const QImage &image : std::as_const(buttonImages)) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(QIcon(QPixmap::fromImage(image)));
        button->setIconSize(image.deviceIndependentSize().toSize());
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        setTitleColor(button, textColor);
        connect(button, &QToolButton::clicked, this, [this, button] { buttonActionWithSender(button); });
        m_buttons.append(button);
    }
    setTitleColor(m_buttons.first(), selectorTextColor);

    m_selectorView = new SelectorBar(selectorViewColor, this);
    m_selectorView->setGeometry(segmentSelectorFrame(QSizeF(size()), count).toRect());
    m_selectorView->show();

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
    m_selectorView->move(static_cast<int>(std::lround(x)), m_selectorView->y());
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
        m_slide = ui::Animation::animate(this, double(m_selectorView->x()), x, options,
                                         [this](const QVariant &value) { moveSelector(value.toDouble()); });
    }
    setTitleColor(sender, selectorTextColor);
}

}  // namespace components
