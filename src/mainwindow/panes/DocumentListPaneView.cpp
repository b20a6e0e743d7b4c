#include "mainwindow/panes/DocumentListPaneView.h"

#include "library/tree/DocumentListGestures.h"
#include "library/tree/OpenPageActivity.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace mainwindow {

namespace {

// Rows as the style draws them, with the more button ("⋯") at the right end of those that have one, in
// the part of the viewport that shows: a row a pane above covers in part ends where it is covered.
class DocumentRowDelegate : public QStyledItemDelegate {
public:
    explicit DocumentRowDelegate(DocumentListPaneView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem shown(option);
        shown.rect.setRight(std::min(option.rect.right(), m_view->shownRight()));
        if (shown.rect.width() <= 0)
            return;
        QStyledItemDelegate::paint(painter, shown, index);
        if (!index.data(DocumentListPaneView::kHasMoreButtonRole).toBool() || shown.rect.right() < option.rect.right())
            return;
        const QRectF button(option.rect.right() + 1 - librarytree::kMoreButtonWidth, option.rect.top(),
                            librarytree::kMoreButtonWidth, option.rect.height());
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QFont font = option.font;
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.3);
        painter->setFont(font);
        painter->drawText(button, Qt::AlignCenter, QStringLiteral("\u22EF"));
        painter->restore();
    }

protected:
    // The text stops short of the controls strip, where the more button is drawn, or of the edge of what
    // shows when that comes first.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool controls = index.data(DocumentListPaneView::kHasMoreButtonRole).toBool();
        // The row's whole place (painting is handed its shown part): covered, its controls are too.
        const QRect row = m_view->visualRect(index);
        const int shownRight = std::min(row.right(), m_view->shownRight());
        const bool covered = shownRight < row.right();
        if (!controls && !covered)
            return;
        int room = std::max(0, row.width() - option->decorationSize.width() - int(librarytree::kRowControlsWidth) - 16);
        if (covered) {
            // The room the style gives the text in the shown part: a line wider than that it would cut
            // short itself, leaving out the lines below it.
            QStyleOptionViewItem shown(*option);
            shown.rect = QRect(row.left(), row.top(), shownRight - row.left() + 1, row.height());
            const QWidget *widget = option->widget;
            const QStyle *style = widget ? widget->style() : QApplication::style();
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            room = std::max(0, style->subElementRect(QStyle::SE_ItemViewItemText, &shown, widget).width() - 2 * margin);
        }
        // Each line by itself (the delegate has turned the row's line breaks into line separators).
        QStringList lines = option->text.split(QChar::LineSeparator);
        for (QString &line : lines)
            line = option->fontMetrics.elidedText(line, Qt::ElideRight, room);
        option->text = lines.join(QChar::LineSeparator);
    }

private:
    DocumentListPaneView *m_view;
};

}  // namespace

DocumentListPaneView::DocumentListPaneView(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::MoveAction);
    setItemDelegate(new DocumentRowDelegate(this));
}

void DocumentListPaneView::setUncoveredWidth(const QWidget *pane, std::optional<double> width)
{
    if (m_uncovered.set(pane, width))
        viewport()->update();
}

QStringList DocumentListPaneView::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *DocumentListPaneView::mimeData(const QList<QListWidgetItem *> &items) const
{
    QStringList names;
    for (const auto *item : items) {
        const QString name = item->data(kRecordNameRole).toString();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    if (names.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setText(names.join(QLatin1Char('\n')));
    // One note also carries the activity that opens it in a window receiving the drop; rows that drag
    // are never a tag's, so the note opens at its first page.
    if (names.size() == 1)
        mime->setData(QString::fromLatin1(librarytree::kOpenPageActivityMimeType),
                      librarytree::encodeOpenPageActivity(names.first(), 0));
    return mime;
}

void DocumentListPaneView::startDrag(Qt::DropActions supportedActions)
{
    // Not QAbstractItemView's drag: after a move it removes the dragged rows from the widget, while the
    // rows are the store's and follow the move themselves (a folder list loses them, all notes keeps them).
    QList<QListWidgetItem *> items;
    for (QListWidgetItem *item : selectedItems()) {
        if (item->flags() & Qt::ItemIsDragEnabled)
            items << item;
    }
    if (items.isEmpty())
        return;
    QMimeData *mime = mimeData(items);
    if (!mime)
        return;
    m_dragStarted = true;
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QPixmap picture = items.first()->icon().pixmap(iconSize() / 2);
    if (!picture.isNull())
        drag->setPixmap(picture);
    m_draggingRows = true;
    drag->exec(supportedActions, defaultDropAction());
    m_draggingRows = false;
}

DocumentListPaneView::Press DocumentListPaneView::pressAt(const QMouseEvent *event) const
{
    Press press;
    const QPoint at = event->position().toPoint();
    QListWidgetItem *item = itemAt(at);
    if (!item)
        return press;
    press.row = row(item);
    press.plain = event->button() == Qt::LeftButton &&
                  !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier));
    const QRect rect = visualItemRect(item);
    press.onControls = librarytree::rowTapAt(at.x() - rect.left(), rect.width(), false) != librarytree::RowTap::OpensRow;
    return press;
}

void DocumentListPaneView::mousePressEvent(QMouseEvent *event)
{
    m_press = pressAt(event);
    m_dragStarted = false;
    // The controls strip is the row's own: a press there neither selects the row nor drags it.
    if (m_press.plain && m_press.onControls) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void DocumentListPaneView::mouseReleaseEvent(QMouseEvent *event)
{
    const Press pressed = m_press;
    m_press = {};
    const Press released = pressAt(event);
    const bool sameRow = pressed.row >= 0 && pressed.row == released.row && released.plain;
    if (pressed.plain && pressed.onControls) {
        event->accept();
        if (!sameRow || !released.onControls)
            return;
        QListWidgetItem *item = this->item(released.row);
        const QRect rect = visualItemRect(item);
        const QPoint at = event->position().toPoint();
        const bool hasMore = item->data(kHasMoreButtonRole).toBool();
        if (librarytree::rowTapAt(at.x() - rect.left(), rect.width(), hasMore) == librarytree::RowTap::MoreButton &&
            moreButtonClicked)
            moreButtonClicked(released.row, viewport()->mapToGlobal(at));
        return;
    }
    QListWidget::mouseReleaseEvent(event);
    if (pressed.plain && sameRow && !released.onControls && !m_dragStarted && rowTapped)
        rowTapped(released.row);
}

}  // namespace mainwindow
