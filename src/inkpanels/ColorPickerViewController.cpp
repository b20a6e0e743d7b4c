/*
 * Embeds Qt's colour dialog as an ordinary child widget and adds a button of its own that hands
 * the current colour to the delegate.
 */
#include "inkpanels/ColorPickerViewController.h"

#include <QColorDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace inkpanels {

ColorPickerViewController::ColorPickerViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("colorPickerPopover"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_chooser = new QColorDialog(this);
    // A QColorDialog is a window by default; the Widget flag lets it sit in the layout. The
    // options below drop its OK and Cancel buttons and the platform's native dialog, which could
    // not be embedded.
    m_chooser->setWindowFlags(Qt::Widget);
    m_chooser->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    m_chooser->setCurrentColor(QColor(0, 122, 255));
    layout->addWidget(m_chooser, 1);
    auto *add = new QPushButton(QStringLiteral("Add Color"));
    add->setObjectName(QStringLiteral("addPickedColor"));
    add->setDefault(true);
    connect(add, &QPushButton::clicked, this, &ColorPickerViewController::pickCurrentColor);
    layout->addWidget(add);
}

QColor ColorPickerViewController::currentColor() const
{
    return m_chooser->currentColor();
}

void ColorPickerViewController::setCurrentColor(const QColor &color)
{
    m_chooser->setCurrentColor(color);
}

void ColorPickerViewController::pickCurrentColor()
{
    if (delegate)
        delegate->colorPicked(m_chooser->currentColor());
}

}  // namespace inkpanels
