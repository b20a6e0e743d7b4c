/*
 * Shows a sheet with a toolbar and a wheel, either sliding up over a dimmed window or inside a
 * popover, and reports the chosen values through handlers. Wheel choices arrive in didSelectRow(),
 * which stores them in pickerSelection, and done() hands that map out. done(), cancel() and
 * popoverDidDismiss() end a presentation once: m_finishing bars a second ending until the next
 * show call clears it. m_isPopoverMode steers sizing, painting and teardown, so both show paths
 * set it before laying out. Both kinds of teardown lead to finish(), which deletes a picker that
 * is neither kept nor held by a parent widget.
 */
#include "ui/components/picker/TiqPicker.h"

#include "platform/ui/GestureEventFilter.h"
#include "platform/ui/Popover.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/components/picker/ApplicationWindow.h"
#include "ui/components/picker/TiqTextField.h"

#include <QEvent>
#include <QPainter>
#include <QToolBar>
#include <QtDebug>

#include <algorithm>

namespace components {

QWidget *tiqPickerAppWindow()
{
    if (QWidget *window = firstApplicationWindow())
        return window;
    qInfo() << "KeyWindow not set. Returning a default window for unit testing.";
    // One stand-in for the whole process, so that repeated calls do not pile up windows.
    static QPointer<QWidget> standIn;
    if (!standIn)
        standIn = new QWidget;
    return standIn;
}

// ---------------------------------------------------------------------------------------------------

TiqPickerPopoverViewController::TiqPickerPopoverViewController(QWidget *parent) : QWidget(parent)
{
}

// Needs tiqPicker set and its m_isPopoverMode already true, since sizeViews() takes the size from
// that flag.
void TiqPickerPopoverViewController::viewDidLoad()
{
    if (!tiqPicker) {
        qWarning("TiqPickerPopoverViewController: the picker is gone");
        return;
    }
    tiqPicker->sizeViews();
    tiqPicker->setParent(this);
    tiqPicker->move(0, 0);
    // Reparenting hides a widget, so it must be shown again; the picker's own show() overloads
    // hide the base one, hence the qualified call.
    tiqPicker->QWidget::show();
    m_preferredContentSize = QSize(TiqPicker::kPopoverSide, TiqPicker::kPopoverSide);
    resize(m_preferredContentSize);
}

// ---------------------------------------------------------------------------------------------------

TiqPicker::TiqPicker(QWidget *parent) : QWidget(parent)
{
    m_backgroundView = new QWidget(this);
    m_toolbar = new TiqPickerToolbar(m_backgroundView);
    m_picker = new PickerWheel(m_backgroundView);
}

TiqPicker::TiqPicker(const QList<QStringList> &data, const Selection &defaultSelection) : TiqPicker()
{
    // setUpViews() makes the wheel read its counts from pickerData, so the data comes first.
    pickerData = data;
    defaultPickerSelection = defaultSelection;
    setUpViews();
}

TiqPicker::~TiqPicker()
{
    if (m_popover) {
        // The handler set in showAsPopover() captures this picker and must not run once it is
        // gone.
        m_popover->setDismissHandler(nullptr);
        m_popover->deleteLater();
    }
}

QWidget *TiqPicker::appWindow()
{
    // The window is looked up once and kept until show() clears it, so a later sheet can open in
    // another window.
    if (!m_window)
        m_window = tiqPickerAppWindow();
    return m_window;
}

// Stored as well as applied, so that applyToolbarItemStyles() can give it to items set later. It
// also recolours the Done and Cancel items, so their own colours are set after this one.
void TiqPicker::setToolbarButtonsColor(const QColor &color)
{
    m_toolbarButtonsColor = color;
    for (TiqPickerBarButtonItem *item : m_toolbar->items())
        item->setTintColor(color);
}

void TiqPicker::setToolbarDoneButtonColor(const QColor &color)
{
    m_toolbarDoneButtonColor = color;
    for (TiqPickerBarButtonItem *item : m_toolbar->items()) {
        if (item->itemAction() == TiqPickerBarButtonItem::ItemAction::Done)
            item->setTintColor(color);
    }
}

void TiqPicker::setToolbarCancelButtonColor(const QColor &color)
{
    m_toolbarCancelButtonColor = color;
    for (TiqPickerBarButtonItem *item : m_toolbar->items()) {
        if (item->itemAction() == TiqPickerBarButtonItem::ItemAction::Cancel)
            item->setTintColor(color);
    }
}

void TiqPicker::setToolbarItemsFont(const QFont &font)
{
    m_toolbarItemsFont = font;
    for (TiqPickerBarButtonItem *item : m_toolbar->items())
        item->setTitleFont(font);
}

void TiqPicker::setToolbarBarTintColor(const QColor &color)
{
    m_toolbarBarTintColor = color;
    m_toolbar->setBarTintColor(color);
}

void TiqPicker::setPickerBackgroundColor(const QColor &color)
{
    m_pickerBackgroundColor = color;
    m_picker->setBackgroundColor(color);
}

// Maps a column to a row and whether to animate the move: {1: {3: true}} turns column 1 to row 3
// with animation. Only the lowest row key of a column counts, since QMap keeps its keys sorted.
void TiqPicker::setPickerSelectRowsForComponents(const QMap<int, QMap<int, bool>> &rows)
{
    for (auto column = rows.cbegin(); column != rows.cend(); ++column) {
        if (column.value().isEmpty())
            continue;
        const int component = column.key();
        const int row = column.value().firstKey();
        if (component < 0 || component >= pickerData.size() || row < 0 ||
            row >= pickerData[component].size()) {
            qWarning("TiqPicker: no row %d in column %d", row, component);
            continue;
        }
        // PickerWheel::selectRow() does not call the delegate, so the selection is written here,
        // and selectionChangedHandler is not called.
        pickerSelection[component] = pickerData[component][row];
        m_picker->selectRow(row, component, column.value().first());
    }
}

void TiqPicker::setToolbarItems(const QList<TiqPickerBarButtonItem *> &items)
{
    // Items without a parent are adopted and so deleted with the picker; items that have one stay
    // with their owner. An item listed twice is adopted once.
    for (TiqPickerBarButtonItem *item : items) {
        if (item && !item->parent())
            item->setParent(this);
    }
    m_toolbar->setItems(items);
    applyToolbarItemStyles();
}

// The order matters: the common colour goes first so that the Done and Cancel colours override it.
// With blue for all and red for Done, Done ends red.
void TiqPicker::applyToolbarItemStyles()
{
    const QList<TiqPickerBarButtonItem *> items = m_toolbar->items();
    if (m_toolbarButtonsColor) {
        for (TiqPickerBarButtonItem *item : items)
            item->setTintColor(*m_toolbarButtonsColor);
    }
    if (m_toolbarDoneButtonColor) {
        for (TiqPickerBarButtonItem *item : items) {
            if (item->itemAction() == TiqPickerBarButtonItem::ItemAction::Done)
                item->setTintColor(*m_toolbarDoneButtonColor);
        }
    }
    if (m_toolbarCancelButtonColor) {
        for (TiqPickerBarButtonItem *item : items) {
            if (item->itemAction() == TiqPickerBarButtonItem::ItemAction::Cancel)
                item->setTintColor(*m_toolbarCancelButtonColor);
        }
    }
    if (m_toolbarItemsFont) {
        for (TiqPickerBarButtonItem *item : items)
            item->setTitleFont(*m_toolbarItemsFont);
    }
}

// Can run again: the recognizer is installed once, while the toolbar items and the wheel's columns
// are set up afresh and the selection goes back to the default.
void TiqPicker::setUpViews()
{
    if (!m_hasTapRecognizer) {
        m_hasTapRecognizer = true;
        auto *filter = new ui::GestureEventFilter(this);
        auto tap = std::make_unique<ui::TapGestureRecognizer>();
        ui::GestureRecognizer::Delegate tapDelegate;
        // Only presses on the dimmed area itself, not on the sheet, its toolbar or the wheel.
        tapDelegate.shouldReceiveTouch = [this](const ui::GestureRecognizer &, const ui::TouchInput &input) {
            return childAt(input.position.toPoint()) == nullptr;
        };
        tap->setDelegate(tapDelegate);
        tap->addAction([this](ui::GestureRecognizer &recognizer) {
            if (recognizer.state() == ui::kGestureRecognized)
                cancel();
        });
        filter->addRecognizer(std::move(tap));
    }

    // The same margin item stands at both ends; its width is 2% of the window's, 20 for a window
    // 1000 wide.
    auto *margin = TiqPickerBarButtonItem::fixedSpaceItem(appWindow()->width() * 0.02);
    auto *cancelItem = TiqPickerBarButtonItem::cancelItem(this, std::nullopt);
    auto *doneItem = TiqPickerBarButtonItem::doneItem(this, std::nullopt);
    setToolbarItems({margin, cancelItem, TiqPickerBarButtonItem::flexibleSpaceItem(), doneItem, margin});

    m_backgroundView->setAutoFillBackground(true);
    QPalette sheetColors = m_backgroundView->palette();
    sheetColors.setColor(QPalette::Window, palette().color(QPalette::Base));
    m_backgroundView->setPalette(sheetColors);

    m_picker->setDataSource(this);
    m_picker->setDelegate(this);
    // This creates the wheel's columns from pickerData; selectRow() ignores columns and rows that
    // do not exist yet, so the default is applied after it.
    m_picker->reloadAllComponents();
    sizeViews();

    // The wheel moves silently in this loop, so didSelectRow() does not write to the map while it
    // is being walked.
    pickerSelection = defaultPickerSelection;
    for (auto it = pickerSelection.cbegin(); it != pickerSelection.cend(); ++it) {
        const int component = it.key();
        if (component < 0 || component >= pickerData.size()) {
            qWarning("TiqPicker: the default selection names column %d, which does not exist", component);
            continue;
        }
        const qsizetype row = pickerData[component].indexOf(it.value());
        if (row >= 0)
            m_picker->selectRow(static_cast<int>(row), component, false);
    }
}

void TiqPicker::showModeBackground()
{
    // In a popover the bubble is the sheet: its colour and rounded corners show through.
    m_backgroundView->setAutoFillBackground(!m_isPopoverMode);
    m_toolbar->setBackgroundShown(!m_isPopoverMode);
}

// The picker is resized first because the sheet's place and width are taken from it. As a sheet it
// rests on the bottom edge of the window; in a popover it starts at the top.
void TiqPicker::sizeViews()
{
    if (m_isPopoverMode) {
        setGeometry(0, 0, kPopoverSide, kPopoverSide);
    } else {
        const QSize window = appWindow()->size();
        setGeometry(0, 0, window.width(), window.height());
    }
    m_backgroundView->setGeometry(0, m_isPopoverMode ? 0 : height() - kSheetHeight, width(), kSheetHeight);
    m_toolbar->setGeometry(0, 0, m_backgroundView->width(), kToolbarHeight);
    m_picker->setGeometry(0, m_toolbar->height(), m_backgroundView->width(), kWheelHeight);
}

void TiqPicker::animateViews(Direction direction)
{
    QWidget *window = appWindow();
    const int windowHeight = window->height();
    QColor dim = m_backgroundColor.isValid() ? m_backgroundColor : QColor(Qt::black);
    if (m_slide)
        m_slide->stop();
    ui::AnimationOptions options;
    options.duration = kSlideDuration;

    if (direction == Direction::Shown) {
        // The sheet goes below the bottom edge and the dimming to clear before the picker is
        // shown, so neither flashes in its final state.
        QRect frame = m_backgroundView->geometry();
        dim.setAlphaF(0);
        m_dimColor = dim;
        frame.moveTop(windowHeight);
        m_backgroundView->setGeometry(frame);
        setParent(window);
        QWidget::show();
        raise();
        const double alpha = backgroundColorAlpha.value_or(kDefaultDimAlpha);
        const int fromY = windowHeight;
        const int toY = windowHeight - m_backgroundView->height();
        m_slide = ui::Animation::animate(this, 0.0, 1.0, options, [=, this](const QVariant &value) {
            // In a window 800 high with a sheet 250 high, t = 0.5 puts the sheet's top at 800 +
            // (550 - 800) * 0.5 = 675, with half of the full dimming.
            const double t = value.toDouble();
            QColor shade = dim;
            shade.setAlphaF(static_cast<float>(alpha * t));
            m_dimColor = shade;
            m_backgroundView->move(0, static_cast<int>(fromY + (toY - fromY) * t));
            update();
        });
        return;
    }

    // Starting from the present dimming and position lets a dismissal that interrupts the opening
    // slide go on without a jump.
    const double fromAlpha = m_dimColor.alphaF();
    const int fromY = m_backgroundView->y();
    m_slide = ui::Animation::animate(
        this, 0.0, 1.0, options,
        [=, this](const QVariant &value) {
            const double t = value.toDouble();
            QColor shade = m_dimColor;
            shade.setAlphaF(static_cast<float>(fromAlpha * (1 - t)));
            m_dimColor = shade;
            m_backgroundView->move(0, static_cast<int>(fromY + (windowHeight - fromY) * t));
            update();
        },
        [this](bool finished) {
            if (!finished)
                return;
            hide();
            // The parent is cleared first, as finish() does not delete a picker that has one.
            setParent(nullptr);
            finish();
        });
}

// A picker whose closing slide still runs has a parent but is m_finishing, so it may be shown
// again.
void TiqPicker::show(DoneHandler done, CancelHandler cancel, SelectionChangedHandler changed)
{
    if (parentWidget() && !m_finishing)
        return;  // already shown
    doneHandler = done ? std::move(done) : DoneHandler([](const Selection &) {});
    cancelHandler = std::move(cancel);
    selectionChangedHandler = std::move(changed);
    m_isPopoverMode = false;
    m_finishing = false;
    // Clearing the cached window makes sizeViews() look up the current one before any geometry is
    // set.
    m_window = nullptr;
    showModeBackground();
    sizeViews();
    animateViews(Direction::Shown);
}

// Anchors to sourceView when given; otherwise to the first visible button or widget of
// barButtonItem, then to fromViewController, then to the application window. sourceRect counts
// only with sourceView.
void TiqPicker::showAsPopover(QWidget *fromViewController, QWidget *sourceView,
                              const std::optional<QRect> &sourceRect, QAction *barButtonItem,
                              DoneHandler done, CancelHandler cancel, SelectionChangedHandler changed)
{
    if (!sourceView && !barButtonItem)
        qFatal("You must set at least 'sourceView' or 'barButtonItem'");
    if (m_popover && !m_finishing)
        return;  // already shown
    m_isPopoverMode = true;
    m_finishing = false;
    doneHandler = done ? std::move(done) : DoneHandler([](const Selection &) {});
    cancelHandler = std::move(cancel);
    selectionChangedHandler = std::move(changed);

    QWidget *anchor = sourceView;
    QRect anchorRect;
    if (anchor) {
        // An empty rectangle stands for the whole view; a point keeps its place.
        anchorRect = sourceRect
                         ? (sourceRect->isEmpty() ? QRect(sourceRect->topLeft(), QSize(1, 1)) : *sourceRect)
                         : QRect();
    } else {
        for (QObject *object : barButtonItem->associatedObjects()) {
            if (auto *bar = qobject_cast<QToolBar *>(object)) {
                if (QWidget *button = bar->widgetForAction(barButtonItem); button && button->isVisible()) {
                    anchor = button;
                    break;
                }
            } else if (auto *widget = qobject_cast<QWidget *>(object); widget && widget->isVisible()) {
                anchor = widget;
                break;
            }
        }
        if (!anchor)
            anchor = fromViewController;
        if (!anchor) {
            qWarning("TiqPicker: the bar button item is shown nowhere and no presenting view was given");
            anchor = appWindow();
        }
    }

    showModeBackground();
    auto *host = new TiqPickerPopoverViewController;
    host->tiqPicker = this;
    m_host = host;
    m_popover = new ui::Popover(host, fromViewController ? fromViewController : anchor->window());
    // This moves the picker into the host and sets the preferred size, which is read next.
    host->viewDidLoad();
    m_popover->setPreferredContentSize(host->preferredContentSize());
    m_popover->setSourceView(anchor);
    m_popover->setSourceRect(anchorRect);
    m_popover->setDismissHandler([this] { popoverDidDismiss(); });
    m_popover->present();
}

// The caller does not own the picker: after closing, finish() deletes it unless it is marked as
// kept, so the returned pointer is good only until then.
TiqPicker *TiqPicker::show(const QList<QStringList> &data, const Selection &defaultSelection,
                           DoneHandler done, CancelHandler cancel, SelectionChangedHandler changed)
{
    auto *picker = new TiqPicker(data, defaultSelection);
    picker->show(std::move(done), std::move(cancel), std::move(changed));
    return picker;
}

TiqPicker *TiqPicker::showAsPopover(const QList<QStringList> &data, const Selection &defaultSelection,
                                    QWidget *fromViewController, QWidget *sourceView,
                                    const std::optional<QRect> &sourceRect, QAction *barButtonItem,
                                    DoneHandler done, CancelHandler cancel, SelectionChangedHandler changed)
{
    auto *picker = new TiqPicker(data, defaultSelection);
    picker->showAsPopover(fromViewController, sourceView, sourceRect, barButtonItem, std::move(done),
                          std::move(cancel), std::move(changed));
    return picker;
}

void TiqPicker::done()
{
    if (m_finishing)
        return;
    // Set before the handler runs, so a handler that calls done() or cancel() does not end the
    // presentation a second time.
    m_finishing = true;
    // A copy is called, since the handler may assign doneHandler and would otherwise destroy the
    // function it runs in.
    const DoneHandler handler = doneHandler;
    if (handler)
        handler(pickerSelection);
    if (m_isPopoverMode)
        tearDownPopover();
    else
        animateViews(Direction::Dismissed);
}

void TiqPicker::cancel()
{
    if (m_finishing)
        return;
    reportCancel();
    if (m_isPopoverMode)
        tearDownPopover();
    else
        animateViews(Direction::Dismissed);
}

// Handles a popover closed by other means than done() or cancel(), and counts as a cancel.
void TiqPicker::popoverDidDismiss()
{
    if (m_finishing)
        return;
    reportCancel();
    tearDownPopover();
}

void TiqPicker::reportCancel()
{
    m_finishing = true;
    const CancelHandler handler = cancelHandler;
    if (handler)
        handler();
}

void TiqPicker::tearDownPopover()
{
    if (m_popover) {
        // Removed first so that dismiss() cannot come back through popoverDidDismiss().
        m_popover->setDismissHandler(nullptr);
        m_popover->dismiss();
        // A kept picker leaves the popover before the popover (and its host) go away.
        if (m_keptAfterFinish) {
            hide();
            setParent(nullptr);
        }
        m_popover->deleteLater();
    }
    m_popover = nullptr;
    m_host = nullptr;
    // A picker that is not kept still has the host as its parent, so finish() leaves its deletion
    // to the host.
    finish();
}

// A picker with a parent is deleted by that parent, and a kept one stays for another show(). The
// deletion is deferred because this can run inside one of the picker's own animation callbacks.
void TiqPicker::finish()
{
    if (!m_keptAfterFinish && !parentWidget())
        deleteLater();
}

// Returning false keeps the line edit from editing, and the picker opens instead with the field's
// own handlers; a null or ordinary field gives true.
bool TiqPicker::textFieldShouldBeginEditing(QLineEdit *field)
{
    auto *pickerField = qobject_cast<TiqTextField *>(field);
    if (!pickerField)
        return true;
    if (pickerField->textFieldWillBeginEditingHandler)
        pickerField->textFieldWillBeginEditingHandler(pickerSelection);
    show(pickerField->doneHandler, pickerField->cancelHandler, pickerField->selectionChangedHandler);
    return false;
}

int TiqPicker::numberOfComponents(const PickerWheel &) const
{
    return static_cast<int>(pickerData.size());
}

int TiqPicker::numberOfRows(const PickerWheel &, int component) const
{
    return component >= 0 && component < pickerData.size() ? static_cast<int>(pickerData[component].size())
                                                           : 0;
}

// A reused label gets only new text, so a changed `label` or fontSize shows only in labels made
// later, as after a reload. A new label has no parent and passes to the wheel's slot. Indexes out
// of range give an empty text through value().
QWidget *TiqPicker::viewForRow(PickerWheel &, int row, int component, QWidget *reusing)
{
    const QString text = pickerData.value(component).value(row);
    if (auto *existing = qobject_cast<QLabel *>(reusing)) {
        existing->setText(text);
        return existing;
    }
    auto *rowLabel = new QLabel;
    if (label) {
        rowLabel->setAlignment(label->alignment());
        rowLabel->setFont(label->font());
        rowLabel->setWordWrap(label->wordWrap());
        QPalette colors = rowLabel->palette();
        colors.setColor(QPalette::WindowText, label->palette().color(QPalette::WindowText));
        colors.setColor(QPalette::Window, label->palette().color(QPalette::Window));
        rowLabel->setPalette(colors);
        rowLabel->setAutoFillBackground(label->autoFillBackground());
    } else {
        rowLabel->setAlignment(Qt::AlignCenter);
        QFont rowFont = font();
        // QFont wants a pixel size above 0, so a fontSize of 0.5, cut to 0, becomes 1.
        rowFont.setPixelSize(std::max(1, static_cast<int>(fontSize)));
        rowLabel->setFont(rowFont);
    }
    rowLabel->setText(text);
    return rowLabel;
}

// Reached through PickerWheel::userSelectRow(). The map is updated first, so the handler gets the
// new value together with its column.
void TiqPicker::didSelectRow(PickerWheel &, int row, int component)
{
    if (component < 0 || component >= pickerData.size() || pickerData[component].isEmpty())
        return;
    if (row < 0 || row >= pickerData[component].size())
        return;
    pickerSelection[component] = pickerData[component][row];
    if (selectionChangedHandler)
        selectionChangedHandler(pickerSelection, component);
}

void TiqPicker::paintEvent(QPaintEvent *)
{
    if (m_isPopoverMode || m_dimColor.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_dimColor);
}

void TiqPicker::watchWindow(QWidget *window)
{
    if (m_watchedWindow == window)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window;
    if (m_watchedWindow)
        m_watchedWindow->installEventFilter(this);
}

bool TiqPicker::event(QEvent *event)
{
    // A change of parent can change the window, so the resize filter moves with it, and a picker
    // without a parent watches none.
    if (event->type() == QEvent::ParentChange)
        watchWindow(parentWidget() ? window() : nullptr);
    return QWidget::event(event);
}

bool TiqPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
        // A slide under way ends first (its last frame would put the sheet where the old size wanted
        // it), then a sheet still shown rests on the new bottom edge.
        if (!m_isPopoverMode && m_slide)
            m_slide->finish();
        // Ending a closing slide can take the picker out of the window, so the parent is checked
        // after it. The window already has its new size when the event arrives, so sizeViews()
        // lays out for that.
        if (parentWidget())
            sizeViews();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace components
