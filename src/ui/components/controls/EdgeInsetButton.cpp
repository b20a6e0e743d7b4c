/*
 * Paints a button's picture and title where buttonContentLayout puts them. Both sizeHint and
 * paintEvent feed that function the icon size, titleSize and the stored insets, so the size asked
 * for matches what is drawn. The stacking insets are computed from the measures of the moment and
 * then kept, not followed.
 */
#include "ui/components/controls/EdgeInsetButton.h"

#include <QFontMetricsF>
#include <QPainter>

namespace components {

EdgeInsetButton::EdgeInsetButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void EdgeInsetButton::setImageEdgeInsets(const EdgeInsets &insets)
{
    m_imageInsets = insets;
    updateGeometry();
    update();
}

void EdgeInsetButton::setTitleEdgeInsets(const EdgeInsets &insets)
{
    m_titleInsets = insets;
    updateGeometry();
    update();
}

void EdgeInsetButton::setImageTint(const std::optional<QColor> &tint)
{
    m_imageTint = tint;
    update();
}

QSizeF EdgeInsetButton::titleSize() const
{
    if (text().isEmpty())
        return {0, 0};
    const QFontMetricsF metrics(font());
    return {metrics.horizontalAdvance(text()), metrics.height()};
}

ButtonContentLayout EdgeInsetButton::contentLayout() const
{
    const QSizeF image = icon().isNull() ? QSizeF(0, 0) : QSizeF(iconSize());
    return buttonContentLayout(QRectF(rect()), image, titleSize(), m_imageInsets, m_titleInsets);
}

QSize EdgeInsetButton::sizeHint() const
{
    const QSizeF image = icon().isNull() ? QSizeF(0, 0) : QSizeF(iconSize());
    const ButtonContentLayout layout =
        buttonContentLayout({}, image, titleSize(), m_imageInsets, m_titleInsets);
    // The layout ran around an empty rectangle, so only the size of the union counts. A 20 × 20
    // picture stacked 6 above a 40 × 14 title gives 40 × 40, and with the margins 56 × 48.
    const QRectF content = layout.image.united(layout.title);
    return content.size().toSize().grownBy({8, 4, 8, 4});
}

void EdgeInsetButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isDown())
        painter.setOpacity(0.5);
    const ButtonContentLayout layout = contentLayout();
    if (!icon().isNull()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        QPixmap pixmap =
            icon().pixmap(iconSize(), devicePixelRatio(), mode, isChecked() ? QIcon::On : QIcon::Off);
        if (m_imageTint && isEnabled()) {
            QPainter tint(&pixmap);
            // SourceIn keeps the picture's transparency and replaces its colours, so the fill
            // takes the picture's shape. A disabled button skips this and shows the icon's
            // disabled look.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(pixmap.rect(), *m_imageTint);
        }
        painter.drawPixmap(layout.image.toRect(), pixmap);
    }
    if (!text().isEmpty()) {
        // Chosen by the enabled state alone, so the title keeps its active colour in an inactive
        // window.
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.setFont(font());
        painter.drawText(layout.title, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}

// Call again after changing the text, font, icon or icon size, since the insets depend on all of
// them.
void stackImageAboveTitle(EdgeInsetButton *button, double spacing)
{
    const QSizeF image = button->icon().isNull() ? QSizeF(0, 0) : QSizeF(button->iconSize());
    const ImageAboveTitleInsets insets = imageAboveTitleInsets(image, button->titleSize(), spacing);
    button->setImageEdgeInsets(insets.image);
    button->setTitleEdgeInsets(insets.title);
}

EdgeInsetButton *makeNavigationBarButton(const QIcon &picture, const QString &title,
                                         std::function<void()> action, QWidget *parent)
{
    auto *button = new EdgeInsetButton(parent);
    button->setIcon(picture);
    button->setText(title);
    QFont font(QStringLiteral("SF Pro Display"));
    font.setPixelSize(14);  // in the button's own units, so picture and title fit its 44 height
    button->setFont(font);
    button->setIconSize(QSize(20, 20));
    button->setImageTint(button->palette().color(QPalette::WindowText));
    button->setFixedSize(110, 44);
    // An empty std::function throws when called, so it is not connected. With the button as
    // context, the connection ends with it.
    if (action)
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [action = std::move(action)] { action(); });
    // Last, because it measures the title and icon set above.
    stackImageAboveTitle(button, 6);
    return button;
}

}  // namespace components
