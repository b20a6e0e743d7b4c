/*
 * Shows a short list of text options in a popover and reports the one picked. The constructor puts
 * the options in a string model, shows them in a list view drawn by a custom delegate, and hands
 * that view to the popover. A mouse click and the Return or Enter key both end in didSelectRow,
 * which moves the current row and then calls the delegate. The option list is held twice, in
 * m_options and in the model, and setOptions is what keeps the two in step.
 */
#include "ui/components/controls/PopupController.h"

#include "platform/ui/ColorAssets.h"
#include "platform/ui/Popover.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStringListModel>
#include <QStyledItemDelegate>

namespace components {

double optionsPopoverSize()
{
    static const double size = 179;
    return size;
}

namespace {

// A plain table row: the option's text at the leading edge, a hairline separator below.
class OptionCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), OptionsController::kRowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view uses one painter for all its rows, so the pen and font set here must be undone
        // by the matching restore.
        painter->save();
        const bool dark = ui::currentAppearance() == ui::Appearance::Dark;
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, dark ? QColor(72, 72, 74) : QColor(209, 209, 214));
        painter->setPen(option.palette.color(QPalette::Text));
        QFont font = option.font;
        font.setPixelSize(17);
        painter->setFont(font);
        // The 16 point margin on both sides also limits the text: a row 179 wide leaves 147, and
        // longer text is cut with an ellipsis.
        const QRect text = option.rect.adjusted(16, 0, -16, 0);
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        // The last row gets no separator: with three rows, row 2 fails the test because 2 + 1 is
        // not below 3.
        if (index.row() + 1 < index.model()->rowCount()) {
            painter->setPen(dark ? QColor(84, 84, 88) : QColor(198, 198, 200));
            painter->drawLine(option.rect.left() + 16, option.rect.bottom(), option.rect.right(),
                              option.rect.bottom());
        }
        painter->restore();
    }
};

// Return and Enter pick the current row, as a click does.
class OptionsTableView : public QListView {
public:
    std::function<void(int)> picked;

protected:
    // A pick is consumed here and does not reach QListView. Without a current row, Return and
    // Enter get the view's usual handling, as the other keys do.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
            if (picked)
                picked(currentIndex().row());
            return;
        }
        QListView::keyPressEvent(event);
    }
};

}  // namespace

OptionsController::OptionsController(QWidget *sourceView, const QRect &sourceRect, QObject *parent)
    : QObject(parent), m_options{QStringLiteral("First option"), QStringLiteral("Second option"),
                                 QStringLiteral("Third option")}
{
    auto *table = new OptionsTableView;
    table->picked = [this](int row) { didSelectRow(row); };
    m_tableView = table;
    // The model and the item delegate are children of the table, so they are destroyed with it.
    m_model = new QStringListModel(m_options, m_tableView);
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(new OptionCellDelegate(m_tableView));
    // Lets the view measure one row and reuse the result, which holds because sizeHint gives every
    // row the same height.
    m_tableView->setUniformItemSizes(true);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setFrameShape(QFrame::NoFrame);
    // Like a popover's table, it scrolls without showing bars.
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_tableView, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { didSelectRow(index.row()); });

    m_popover = std::make_unique<ui::Popover>(m_tableView);
    const int side = int(optionsPopoverSize());
    m_popover->setPreferredContentSize(QSize(side, side));
    // The bubble takes the colours of the appearance: white on light, as popovers are.
    m_popover->setPermittedArrowDirections(ui::kAnyPopoverArrowDirection);
    m_popover->setSourceView(sourceView);
    m_popover->setSourceRect(sourceRect);
    m_tableView->resize(side, side);
}

// Defined here rather than in the header because the unique_ptr needs the complete ui::Popover
// type to delete it, and the header only forward-declares that class.
OptionsController::~OptionsController() = default;

OptionsControllerDelegate *OptionsController::delegate() const
{
    return m_delegate.get();
}

void OptionsController::setDelegate(OptionsControllerDelegate *delegate)
{
    m_delegate = delegate;
}

void OptionsController::setOptions(const QStringList &options)
{
    m_options = options;
    // Setting the list resets the model, so the view loses its current row and selection. The
    // delegate is not told.
    m_model->setStringList(m_options);
}

QString OptionsController::textForRow(int row) const
{
    return row >= 0 && row < m_options.size() ? m_options.at(row) : QString();
}

void OptionsController::didSelectRow(int row)
{
    if (row < 0 || row >= m_options.size())
        return;
    // A mouse click has usually made the row current already, while a direct call has not. Picking
    // the current row again still notifies the delegate.
    const QModelIndex index = m_model->index(row);
    if (m_tableView->currentIndex() != index)
        m_tableView->setCurrentIndex(index);
    // Taken as a copy so that the text stays valid even if the delegate replaces the options
    // during the call.
    const QString option = m_options.at(row);
    if (OptionsControllerDelegate *d = delegate())
        d->didSelectOption(option);
}

void OptionsController::present()
{
    m_popover->present();
}

void OptionsController::dismiss()
{
    m_popover->dismiss();
}

}  // namespace components
