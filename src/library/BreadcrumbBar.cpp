/*
 * Builds a row of path buttons with arrows between them and reports clicks by index. The last path
 * and open location are kept, so a palette change can rebuild the row without the caller. Buttons
 * and arrows are thrown away on each rebuild, while the single cloud label is reused and its
 * picture drawn only when needed.
 */
#include "library/BreadcrumbBar.h"

#include "platform/ui/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QToolButton>

namespace library {

BreadcrumbBar::BreadcrumbBar(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this)), m_cloud(new QLabel(this))
{
    // A narrow pane clips the path rather than widening the grid.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    // The cloud is drawn when a sync first shows it: most sessions never run one.
    m_cloud->hide();
}

void BreadcrumbBar::drawCloud()
{
    m_cloud->setPixmap(ui::SymbolIcons::icon(QStringLiteral("icloud"), 16, palette().color(QPalette::PlaceholderText)).pixmap(16, 16));
}

void BreadcrumbBar::setPathItems(const QList<PathItem> &items, const QString &openLocation)
{
    m_items = items;
    m_openLocation = openLocation;
    rebuild();
}

void BreadcrumbBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // Clearing a hidden cloud makes setSyncBusy() draw it in the new colour when next shown.
        // isHidden() asks about the label itself, whereas isVisible() would also be false under a
        // parent not yet shown.
        if (m_cloud->isHidden())
            m_cloud->clear();
        else
            drawCloud();
        // The button colours and arrow pictures are fixed when built, so new ones are needed.
        rebuild();
    }
}

void BreadcrumbBar::rebuild()
{
    const auto &items = m_items;
    const auto &openLocation = m_openLocation;
    while (auto *child = m_layout->takeAt(0)) {
        if (child->widget() && child->widget() != m_cloud) {
            // Hidden now: until it is deleted it would still be drawn, under the entry that replaces it.
            child->widget()->hide();
            // Deletion is deferred because a handler of entryClicked may set a new path while the
            // clicked button is still emitting.
            child->widget()->deleteLater();
        }
        // Frees only the layout item; the cloud label survives and is added again below.
        delete child;
    }
    const QColor grey(144, 144, 144);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setText(items[i].title);
        button->setObjectName(QStringLiteral("breadcrumb%1").arg(i));
        // A null QString equals an empty one, so an entry without a folder is the open one when
        // openLocation is empty.
        const bool open = (items[i].folder ? items[i].parentName : QString()) == openLocation;
        QFont font = button->font();
        font.setPointSizeF(font.pointSizeF() * 1.35);
        font.setBold(true);
        button->setFont(font);
        QPalette colors = button->palette();
        colors.setColor(QPalette::ButtonText, open ? palette().color(QPalette::WindowText) : grey);
        button->setPalette(colors);
        // The index refers to the list of the latest setPathItems() call.
        connect(button, &QToolButton::clicked, this, [this, i] { emit entryClicked(i); });
        m_layout->addWidget(button);
        if (i == 0)
            m_layout->addWidget(m_cloud);
        if (i + 1 < items.size()) {
            auto *arrow = new QLabel(this);
            arrow->setPixmap(ui::SymbolIcons::icon(QStringLiteral("chevron.right"), 14, grey).pixmap(14, 14));
            m_layout->addWidget(arrow);
        }
    }
    m_layout->addStretch(1);
}

void BreadcrumbBar::setSyncBusy(bool busy)
{
    // A null pixmap means never drawn, or cleared by a palette change while hidden.
    if (busy && m_cloud->pixmap().isNull())
        drawCloud();
    m_cloud->setVisible(busy);
}

}  // namespace library
