/*
 * Builds the picker's Done, Cancel and space items and shows them in a bar. An item is an action,
 * and its factory connects its trigger to the picker's done() or cancel(). The bar turns a list of
 * items into tool buttons and layout gaps, and finds a button again through a map keyed by item.
 * Later tint or font changes reach the button through the action's changed signal, which leads
 * back to styleButton.
 */
#include "ui/components/picker/TiqPickerToolbar.h"

#include "platform/ui/ColorAssets.h"
#include "ui/components/picker/TiqPicker.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace components {

TiqPickerBarButtonItem::TiqPickerBarButtonItem(SystemItem systemItem, ItemAction action, QObject *parent)
    : QAction(parent), m_systemItem(systemItem), m_itemAction(action)
{
}

// The picker is both the parent of the item and the context of the connection, so both end with
// it. systemItem picks only the default text: doneItem with SystemItem::Cancel and no title reads
// "Cancel" but still calls done(). With a null picker the item has no parent and triggers nothing.
TiqPickerBarButtonItem *TiqPickerBarButtonItem::doneItem(TiqPicker *picker,
                                                         const std::optional<QString> &title,
                                                         SystemItem systemItem)
{
    auto *item = new TiqPickerBarButtonItem(systemItem, ItemAction::Done, picker);
    if (title) {
        item->setText(*title);
    } else {
        item->setText(systemItem == SystemItem::Cancel ? QObject::tr("Cancel") : QObject::tr("Done"));
        // Only the built-in Done text is made bold; a custom title keeps the action's normal font.
        if (systemItem == SystemItem::Done) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
    if (picker)
        QObject::connect(item, &QAction::triggered, picker, [picker] { picker->done(); });
    return item;
}

TiqPickerBarButtonItem *TiqPickerBarButtonItem::cancelItem(TiqPicker *picker,
                                                           const std::optional<QString> &title,
                                                           SystemItem systemItem)
{
    auto *item = new TiqPickerBarButtonItem(systemItem, ItemAction::Cancel, picker);
    if (title) {
        item->setText(*title);
    } else {
        item->setText(systemItem == SystemItem::Done ? QObject::tr("Done") : QObject::tr("Cancel"));
    }
    if (picker)
        QObject::connect(item, &QAction::triggered, picker, [picker] { picker->cancel(); });
    return item;
}

// Space items get no parent, and the bar keeps only weak pointers to them, so their lifetime is up
// to the caller.
TiqPickerBarButtonItem *TiqPickerBarButtonItem::flexibleSpaceItem()
{
    return new TiqPickerBarButtonItem(SystemItem::FlexibleSpace, ItemAction::None, nullptr);
}

TiqPickerBarButtonItem *TiqPickerBarButtonItem::fixedSpaceItem(double width)
{
    auto *item = new TiqPickerBarButtonItem(SystemItem::FixedSpace, ItemAction::None, nullptr);
    item->m_width = width;
    return item;
}

void TiqPickerBarButtonItem::setTintColor(const QColor &color)
{
    // Stored before the signal, because styleButton reads the tint back while changed is being
    // emitted.
    m_tintColor = color;
    emit changed();
}

void TiqPickerBarButtonItem::setTitleFont(const QFont &font)
{
    // Must be set before setFont, whose changed signal makes the bar read titleFont at once.
    m_titleFont = font;
    setFont(font);
}

// ---------------------------------------------------------------------------------------------------

TiqPickerToolbar::TiqPickerToolbar(QWidget *parent) : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
}

// Items destroyed since setItems are left out, so the list can be shorter than the one that was
// set.
QList<TiqPickerBarButtonItem *> TiqPickerToolbar::items() const
{
    QList<TiqPickerBarButtonItem *> items;
    for (const auto &item : m_items) {
        if (item)
            items.append(item);
    }
    return items;
}

void TiqPickerToolbar::setItems(const QList<TiqPickerBarButtonItem *> &items)
{
    // takeAt hands over the layout item but not its widget, so both are deleted. Spaces have no
    // widget, and deleting null does nothing.
    while (QLayoutItem *old = m_layout->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    // An item may be set again, and a leftover connection would then restyle its button twice per
    // change. Only connections to this bar are cut; the one to the picker stays.
    for (const auto &item : std::as_const(m_items)) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    m_items.clear();
    m_buttons.clear();
    for (TiqPickerBarButtonItem *item : items) {
        if (!item)
            continue;
        // Spaces are recorded here too but get no entry in m_buttons, which is why widgetForItem
        // returns null for them.
        m_items.append(item);
        switch (item->systemItem()) {
        case TiqPickerBarButtonItem::SystemItem::FlexibleSpace:
            m_layout->addStretch(1);
            continue;
        case TiqPickerBarButtonItem::SystemItem::FixedSpace:
            // The fraction is cut off, so a width of 10.9 gives a gap of 10 pixels.
            m_layout->addSpacing(static_cast<int>(item->width()));
            continue;
        default:
            break;
        }
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setDefaultAction(item);
        button->setMinimumHeight(32);
        m_layout->addWidget(button);
        m_buttons.insert(item, button);
        // The first styling is done by hand, since the connection below only reacts to later
        // changes.
        styleButton(item);
        connect(item, &QAction::changed, this, [this, item] { styleButton(item); });
    }
}

QToolButton *TiqPickerToolbar::widgetForItem(const TiqPickerBarButtonItem *item) const
{
    return m_buttons.value(item, nullptr);
}

void TiqPickerToolbar::styleButton(const TiqPickerBarButtonItem *item)
{
    QToolButton *button = widgetForItem(item);
    if (!button)
        return;
    QPalette colors = button->palette();
    const QColor tint =
        item->tintColor().isValid() ? item->tintColor() : ui::namedColor(QStringLiteral("color_blue"));
    colors.setColor(QPalette::ButtonText, tint);
    button->setPalette(colors);
    if (item->titleFont())
        button->setFont(*item->titleFont());
}

void TiqPickerToolbar::setBarTintColor(const QColor &color)
{
    m_barTintColor = color;
    update();
}

void TiqPickerToolbar::setBackgroundShown(bool shown)
{
    m_backgroundShown = shown;
    update();
}

void TiqPickerToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A valid tint is painted even when the background is switched off; the flag matters only
    // without a tint.
    if (m_barTintColor.isValid())
        painter.fillRect(rect(), m_barTintColor);
    else if (m_backgroundShown)
        painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    // The separator lies on the last pixel row inside the bar, such as y = 43 at a height of 44.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace components
