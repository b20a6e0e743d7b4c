/*
 * Runs the folder tree's own drag and drop, drop marks, row cutting and tooltips in place of Qt's
 * defaults. A folder drag starts in startDrag and carries the row's identifier as mime data;
 * dragMoveEvent turns the pointer into a drop line or a lit row, and paintEvent draws it over the
 * rows. dropEvent works out the target again and hands it to the handlers, so the tree moves no
 * rows itself. The delegate, shownRect and isElided share one right edge, shownRight, so a tooltip
 * appears for the names that are drawn cut short.
 */
#include "mainwindow/panes/FolderTreePaneView.h"

#include <QDateTime>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace mainwindow {

namespace {

QString identifierOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, FolderTreePaneView::kIdentifierRole).toString() : QString();
}

// Counts the ancestors: a top-level row is 0, its grandchild 2. The item must not be null.
int levelOf(const QTreeWidgetItem *item)
{
    int level = 0;
    for (auto *parent = item->parent(); parent; parent = parent->parent())
        ++level;
    return level;
}

// Undoes the UTF-8 encoding of startDrag. Missing data gives an empty string, which planFolderDrop
// refuses.
QString draggedFolder(const QMimeData *mime)
{
    return mime ? QString::fromUtf8(mime->data(QString::fromLatin1(FolderTreePaneView::kFolderMimeType))) : QString();
}

// Draws each row only in the part of the viewport that shows, so the style elides its text there.
class ShownPartDelegate : public QStyledItemDelegate {
public:
    explicit ShownPartDelegate(FolderTreePaneView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem shown(option);
        // Only the copy is narrowed: a row reaching to 299 with the shown edge at 179 is laid out
        // up to 179.
        shown.rect.setRight(std::min(option.rect.right(), m_view->shownRight()));
        // A deeply indented row can begin beyond the shown edge; its width is then zero or
        // negative and nothing is painted.
        if (shown.rect.width() > 0)
            QStyledItemDelegate::paint(painter, shown, index);
    }

private:
    FolderTreePaneView *m_view;
};

}  // namespace

FolderTreePaneView::FolderTreePaneView(QWidget *parent) : QTreeWidget(parent)
{
    // The view does not take ownership of a delegate set on it; being the delegate's parent is
    // what frees it.
    setItemDelegate(new ShownPartDelegate(this));
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Qt's indicator stays off because paintEvent draws the drop marks.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

std::vector<librarytree::ShownRow> FolderTreePaneView::shownRows() const
{
    std::vector<librarytree::ShownRow> rows;
    // Going by itemBelow leaves out the children of collapsed rows and keeps the order on screen.
    for (QTreeWidgetItem *item = topLevelItemCount() ? topLevelItem(0) : nullptr; item; item = itemBelow(item)) {
        if (item->isHidden())
            continue;
        rows.push_back({identifierOf(item), levelOf(item), item->parent() ? identifierOf(item->parent()) : QString(),
                        QRectF(visualItemRect(item))});
    }
    return rows;
}

std::optional<librarytree::FolderDropPlan> FolderTreePaneView::planFolderDrop(const QString &dragged,
                                                                              QPointF pointer) const
{
    if (dragged.isEmpty())
        return std::nullopt;
    librarytree::TreeDropPlanner::Input input;
    input.rows = shownRows();
    input.pointer = pointer;
    // With an indentation of 20 the depth origin set next is 10, and -5 once the tree is scrolled
    // 15 pixels sideways, so it moves with the rows.
    input.indentationWidth = indentation();
    // Depth d is chosen with the pointer near where the rows of level d begin.
    input.depthOriginX = indentation() / 2.0 - horizontalOffset();
    // Without a contains handler the answer is false for every row.
    input.draggedFolderContains = [this, dragged](const QString &identifier) {
        return m_handlers.contains && m_handlers.contains(dragged, identifier);
    };
    input.orderOf = m_handlers.orderOf;
    input.now = double(QDateTime::currentSecsSinceEpoch());
    return librarytree::TreeDropPlanner::plan(input);
}

QTreeWidgetItem *FolderTreePaneView::noteDropTarget(QPoint pointer) const
{
    QTreeWidgetItem *item = itemAt(pointer);
    // The notes already show in the open list: dropping them on its row changes nothing.
    if (!item || item->isSelected())
        return nullptr;
    return item;
}

void FolderTreePaneView::startDrag(Qt::DropActions)
{
    QTreeWidgetItem *item = currentItem();
    const QString identifier = identifierOf(item);
    // Top-level rows are never dragged, and without a canDrag handler no row is. The null test
    // also covers a tree with no current item.
    if (!item || !item->parent() || !m_handlers.canDrag || !m_handlers.canDrag(identifier))
        return;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kFolderMimeType), identifier.toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // Blocks until the drag ends, while the drag events below run. The result is not used, because
    // the dropFolder handler makes the move.
    drag->exec(Qt::MoveAction);
    clearDropMarks();
}

void FolderTreePaneView::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    // Judges the format only; whether the place under the pointer will do is decided on each move.
    if (mime->hasFormat(QString::fromLatin1(kFolderMimeType)) || mime->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void FolderTreePaneView::dragMoveEvent(QDragMoveEvent *event)
{
    // Starting from no marks keeps the line and the lit row from showing together.
    clearDropMarks();
    const QMimeData *mime = event->mimeData();
    bool accepted = false;
    // The folder format is tested first, so a drag that also carries text is never taken for
    // notes, even when its plan is refused.
    if (mime->hasFormat(QString::fromLatin1(kFolderMimeType))) {
        if (const auto plan = planFolderDrop(draggedFolder(mime), event->position())) {
            m_indicator = plan->indicator;
            accepted = true;
        }
    } else if (mime->hasText()) {
        m_highlighted = noteDropTarget(event->position().toPoint());
        accepted = m_highlighted != nullptr;
    }
    viewport()->update();
    if (accepted) {
        // The source may propose another action, so Move is set before accepting.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FolderTreePaneView::dragLeaveEvent(QDragLeaveEvent *event)
{
    clearDropMarks();
    QTreeWidget::dragLeaveEvent(event);
}

void FolderTreePaneView::dropEvent(QDropEvent *event)
{
    // Must come before the handlers: they may rebuild the rows, and m_highlighted would then point
    // to a deleted item.
    clearDropMarks();
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(QString::fromLatin1(kFolderMimeType))) {
        const QString dragged = draggedFolder(mime);
        // Planned afresh from the drop point, since the marks of the last move are already gone.
        const auto plan = planFolderDrop(dragged, event->position());
        if (!plan || !m_handlers.dropFolder) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        m_handlers.dropFolder(dragged, *plan);
        return;
    }
    QTreeWidgetItem *target = mime->hasText() ? noteDropTarget(event->position().toPoint()) : nullptr;
    if (!target || !m_handlers.dropNotes) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Blank lines are dropped, so "a\n\nb" gives two names. The identifier is read before the
    // handler runs, and the target is not touched afterwards.
    m_handlers.dropNotes(mime->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts), identifierOf(target));
}

void FolderTreePaneView::paintEvent(QPaintEvent *event)
{
    // The rows are painted first so that the marks lie on top of them.
    QTreeWidget::paintEvent(event);
    if (!m_indicator && !m_highlighted)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    if (m_highlighted) {
        QColor fill = accent;
        fill.setAlphaF(0.3f);
        painter.fillRect(visualItemRect(m_highlighted), fill);
    }
    if (m_indicator) {
        painter.setPen(QPen(accent, 2));
        painter.setBrush(accent);
        // With the indicator's left at 40 and an indentation of 20, the dot is centred at 50 and
        // the line runs from there to the right edge.
        const QPointF start(m_indicator->left() + indentation() / 2.0, m_indicator->center().y());
        painter.drawEllipse(start, 3, 3);
        painter.drawLine(start, QPointF(m_indicator->right(), start.y()));
    }
}

void FolderTreePaneView::setUncoveredWidth(const QWidget *pane, std::optional<double> width)
{
    if (m_uncovered.set(pane, width))
        viewport()->update();
}

int FolderTreePaneView::shownRight() const
{
    return m_uncovered.shownRight(*viewport());
}

QRect FolderTreePaneView::shownRect(const QModelIndex &index) const
{
    QRect rect = visualRect(index);
    rect.setRight(std::min(rect.right(), shownRight()));
    return rect;
}

// Rebuilds the option the row would be painted with, asks the style for the text's rectangle and
// compares it with the measured text. It has to match what the delegate paints, or tooltips and
// ellipses would disagree.
bool FolderTreePaneView::isElided(const QTreeWidgetItem *row, int column) const
{
    const QModelIndex index = indexFromItem(row, column);
    if (!index.isValid())
        return false;
    // The text's place as the style lays the row out: after the icon, inside the text margins.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = shownRect(index);
    option.index = index;
    option.text = row->text(column);
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (const QVariant font = index.data(Qt::FontRole); font.isValid()) {  // the section rows are bold
        // The row's font settings win and the rest come from the view. The metrics do not follow
        // the font by themselves, and bold text measured with the plain ones would come out too
        // narrow.
        option.font = font.value<QFont>().resolve(option.font);
        option.fontMetrics = QFontMetrics(option.font);
    }
    if (!row->icon(column).isNull()) {
        // Without this flag the style would leave no room for the icon and the text's place would
        // come out too wide.
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = row->icon(column);
    }
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    // The margin counts on both sides: with a style metric of 2 it is 3, so a place 100 wide holds
    // 94, and text 95 wide counts as elided.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return option.fontMetrics.horizontalAdvance(option.text) > text.width() - 2 * margin;
}

QString FolderTreePaneView::toolTipAt(QPoint pointer) const
{
    const QTreeWidgetItem *row = itemAt(pointer);
    return row && isElided(row, 0) ? row->text(0) : QString();
}

bool FolderTreePaneView::viewportEvent(QEvent *event)
{
    // Tooltip events stop here, so the base class never shows a tip of its own; an empty tip hides
    // one left from another row.
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    if (const QString tip = toolTipAt(help->pos()); !tip.isEmpty())
        QToolTip::showText(help->globalPos(), tip, viewport());
    else
        QToolTip::hideText();
    return true;
}

void FolderTreePaneView::clearDropMarks()
{
    // dragMoveEvent calls this on every move, so nothing is repainted when no mark was set.
    if (!m_indicator && !m_highlighted)
        return;
    m_indicator.reset();
    m_highlighted = nullptr;
    viewport()->update();
}

}  // namespace mainwindow
