/*
 * Shows the model's stamps in a SwatchStrip and turns clicks and menu choices back into model
 * calls. The model's changed callback leads to showStrip, which sets the count and refits the cell
 * width; the cell painter then asks the model for a row's stamp as it draws, so no copy of the
 * list is kept here. The constructor sets changed before setUpStampStrip loads the stamps, so the
 * first load can reach the view.
 */
#include "toolbars/strips/ToolbarStampDataSource.h"

#include "toolbars/pickers/SwatchStrip.h"
#include "platform/ui/MenuFitting.h"
#include "toolbars/strips/PresetStripHost.h"
#include "toolbars/strips/StripWidths.h"

#include "forms/StampPath.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace toolbars {

void paintStampPreview(QPainter &painter, const QRectF &cell, const CustomStampOrg &stamp)
{
    const double fontSize = ToolbarStampCollectCell::kStampFontSize;
    const forms::StampPath outline =
        forms::makeStampPath(stamp.caption, stamp.boxStyle, stamp.capitalized, std::nullopt, fontSize);
    const QRectF bounds = outline.path.boundingRect();
    // An outline without width or height would be a zero divisor in the scale below.
    if (bounds.isEmpty())
        return;
    const QRectF room = cell.adjusted(2, 2, -2, -2);
    // The 1.0 keeps small stamps at their own size. A 112 by 40 cell leaves 108 by 36, so an
    // outline of 216 by 30 is halved: min(1, 0.5, 1.2).
    const double scale = std::min({1.0, room.width() / bounds.width(), room.height() / bounds.height()});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The transforms act on the path in reverse order: its centre goes to the origin, is scaled
    // there, then moves to the middle of the cell, so shrinking stays centred.
    painter.translate(room.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    QColor fill = stamp.color;
    fill.setAlphaF(0.2f);
    painter.setPen(QPen(stamp.color, outline.lineWidth));
    painter.setBrush(fill);
    painter.drawPath(outline.path);
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(int(fontSize));
    painter.setFont(font);
    const QString caption = stamp.capitalized.value_or(true) ? stamp.caption.toUpper() : stamp.caption;
    painter.drawText(bounds, Qt::AlignCenter, caption);
    painter.restore();
}

ToolbarStampDataSource::ToolbarStampDataSource(std::shared_ptr<store::ManagedObjectContext> context,
                                               persistence::EntityFactories &factories, QWidget *parent)
    : QWidget(parent), m_strip(std::move(context), factories)
{
    setObjectName(QStringLiteral("stampStrip"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    collectionView = new SwatchStrip;
    collectionView->setObjectName(QStringLiteral("stampCollectionView"));
    collectionView->setCellGeometry(kCellWidth, kCellSpacing);
    layout->addWidget(collectionView);
    collectionView->setCellPainter([this](QPainter &painter, const QRectF &cell, int row, bool) {
        if (const std::optional<CustomStampOrg> stamp = m_strip.stampAt(row))
            paintStampPreview(painter, cell, *stamp);
    });
    connect(collectionView, &SwatchStrip::rowClicked, this, [this](int row) { (void)m_strip.tap(row); });
    m_strip.changed = [this] { showStrip(); };
}

void ToolbarStampDataSource::setUpStampStrip(ToolbarDataSourceDelegate *host)
{
    m_host = host;
    // m_host is read when a stamp is placed, not now; without a host or an editor nothing is
    // placed.
    m_strip.placeStamp = [this](const CustomStampOrg &stamp) {
        if (PresetStripEditor *editor = m_host ? m_host->stripEditor() : nullptr)
            editor->placeCustomStamp(stamp);
    };
    m_strip.setUp();
}

void ToolbarStampDataSource::showStrip()
{
    collectionView->setCount(m_strip.count());
    // Comes after setCount because fitCells reads the count back from the view.
    fitCells();
    updateGeometry();
    collectionView->update();
}

QMenu *ToolbarStampDataSource::makeStampMenu(int row)
{
    if (row < 0 || row >= m_strip.count())
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("stampMenu"));
    // The row is the one pressed, whatever the list does while the menu is open.
    QAction *remove = menu->addAction(QStringLiteral("Delete"));
    connect(remove, &QAction::triggered, this, [this, row] {
        // Deletion waits for the event loop, so the menu's trigger handling has returned before
        // the list changes. With this as context, the timer is dropped if the strip is destroyed
        // first.
        QTimer::singleShot(0, this, [this, row] { (void)m_strip.deleteStamp(row); });
    });
    return menu;
}

void ToolbarStampDataSource::contextMenuEvent(QContextMenuEvent *event)
{
    // The event's position is in this widget's coordinates, while rowAt takes the list's.
    const QPointF at = collectionView->mapFrom(this, event->pos());
    QMenu *menu = makeStampMenu(collectionView->stripLayout().rowAt(at));
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    ui::fitMenuToItems(*menu);
    menu->popup(event->globalPos());
}

QSize ToolbarStampDataSource::sizeHint() const
{
    // Uses the full cell width, not the fitted one: a hint taken from narrowed cells would keep
    // the strip narrow once room returned.
    return {int(std::ceil(stripCellsWidth(collectionView->count(), kCellWidth, kCellSpacing))), 40};
}

void ToolbarStampDataSource::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitCells();
}

void ToolbarStampDataSource::fitCells()
{
    const StripCells cells =
        fitStripCells(collectionView->count(), width(), kCellWidth, kNarrowestCellWidth, kCellSpacing);
    collectionView->setCellGeometry(cells.cellWidth, kCellSpacing);
}

}  // namespace toolbars
