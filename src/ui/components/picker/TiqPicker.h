#pragma once

#include "platform/ui/Animation.h"
#include "platform/ui/Popover.h"
#include "ui/components/picker/PickerWheel.h"
#include "ui/components/picker/TiqPickerToolbar.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace components {

class TiqPicker;

// The window a bottom-sheet picker covers: the application's first window. Without one, the line
// "KeyWindow not set. Returning a default window for unit testing." is written and an empty, unshown
// stand-in window is used.
QWidget *tiqPickerAppWindow();

// Hosts a picker inside a popover.
class TiqPickerPopoverViewController : public QWidget {
    Q_OBJECT
public:
    explicit TiqPickerPopoverViewController(QWidget *parent = nullptr);

    // Not owned.
    QPointer<TiqPicker> tiqPicker;

    // Lays the picker out for the popover and puts it into this view.
    void viewDidLoad();
    QSize preferredContentSize() const { return m_preferredContentSize; }

private:
    QSize m_preferredContentSize;
};

// Lets the user choose one string in each of several columns, on a wheel under a toolbar with Cancel and
// Done: as a bottom sheet sliding up over a dimmed window, or inside a popover. Done reports the chosen
// strings keyed by column index.
//
// A shown picker belongs to its window (or popover) and deletes itself once finished, unless an owner
// keeps it (setKeptAfterFinish), as a text field does to show it again.
class TiqPicker : public QWidget, public PickerWheelDataSource, public PickerWheelDelegate {
    Q_OBJECT
public:
    using Selection = QMap<int, QString>;
    using DoneHandler = std::function<void(const Selection &)>;
    using CancelHandler = std::function<void()>;
    using SelectionChangedHandler = std::function<void(const Selection &, int column)>;
    enum class Direction { Shown, Dismissed };

    static constexpr int kSheetHeight = 260;
    static constexpr int kPopoverSide = 260;
    static constexpr int kToolbarHeight = 44;
    static constexpr int kWheelHeight = 216;
    static constexpr double kDefaultDimAlpha = 0.75;
    static constexpr double kSlideDuration = 0.25;

    explicit TiqPicker(QWidget *parent = nullptr);
    // Sets the columns and the default selection, then sets the views up.
    TiqPicker(const QList<QStringList> &pickerData, const Selection &defaultSelection);
    ~TiqPicker() override;

    // Point size of the row labels when no template label is set.
    double fontSize = 25;
    // Alpha of the dimmed window behind the sheet; none means 0.75.
    std::optional<double> backgroundColorAlpha;
    // Template for row labels: alignment, font, text and background colour and word wrap are copied.
    QPointer<QLabel> label;

    std::optional<QColor> toolbarButtonsColor() const { return m_toolbarButtonsColor; }
    void setToolbarButtonsColor(const QColor &color);
    std::optional<QColor> toolbarDoneButtonColor() const { return m_toolbarDoneButtonColor; }
    void setToolbarDoneButtonColor(const QColor &color);
    std::optional<QColor> toolbarCancelButtonColor() const { return m_toolbarCancelButtonColor; }
    void setToolbarCancelButtonColor(const QColor &color);
    std::optional<QFont> toolbarItemsFont() const { return m_toolbarItemsFont; }
    void setToolbarItemsFont(const QFont &font);
    std::optional<QColor> toolbarBarTintColor() const { return m_toolbarBarTintColor; }
    void setToolbarBarTintColor(const QColor &color);
    std::optional<QColor> pickerBackgroundColor() const { return m_pickerBackgroundColor; }
    void setPickerBackgroundColor(const QColor &color);
    // For each column, moves the wheel to the first row of the inner map (with its animate flag) and
    // takes that row's string into the selection. Columns or rows that do not exist are skipped.
    void setPickerSelectRowsForComponents(const QMap<int, QMap<int, bool>> &rows);

    // The dim colour behind the sheet (its alpha is animated); black when unset.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }

    Selection pickerSelection;
    QList<QStringList> pickerData;
    Selection defaultPickerSelection;

    PickerWheel *picker() const { return m_picker; }
    QWidget *backgroundView() const { return m_backgroundView; }
    TiqPickerToolbar *toolbar() const { return m_toolbar; }
    bool isPopoverMode() const { return m_isPopoverMode; }
    TiqPickerPopoverViewController *tiqPickerPopoverViewController() const { return m_host; }
    ui::Popover *popover() const { return m_popover; }
    // The dim colour as painted now.
    QColor currentDimColor() const { return m_dimColor; }

    DoneHandler doneHandler = [](const Selection &) {};
    CancelHandler cancelHandler;
    SelectionChangedHandler selectionChangedHandler;

    void setKeptAfterFinish(bool kept) { m_keptAfterFinish = kept; }

    // Builds a picker from columns and a default selection and shows it; the picker is returned.
    static TiqPicker *show(const QList<QStringList> &data, const Selection &defaultSelection,
                           DoneHandler done, CancelHandler cancel = {}, SelectionChangedHandler changed = {});
    static TiqPicker *showAsPopover(const QList<QStringList> &data, const Selection &defaultSelection,
                                    QWidget *fromViewController, QWidget *sourceView,
                                    const std::optional<QRect> &sourceRect, QAction *barButtonItem,
                                    DoneHandler done, CancelHandler cancel = {},
                                    SelectionChangedHandler changed = {});
    using QWidget::show;
    // Shows the bottom sheet.
    void show(DoneHandler done, CancelHandler cancel = {}, SelectionChangedHandler changed = {});
    // Shows the picker in a popover anchored to `sourceView` (at `sourceRect`, else its bounds) or, when no
    // view is given, to the toolbar button of `barButtonItem`. Giving neither ends the process.
    void showAsPopover(QWidget *fromViewController, QWidget *sourceView,
                       const std::optional<QRect> &sourceRect, QAction *barButtonItem, DoneHandler done,
                       CancelHandler cancel = {}, SelectionChangedHandler changed = {});

    virtual void setToolbarItems(const QList<TiqPickerBarButtonItem *> &items);
    virtual void sizeViews();
    virtual void animateViews(Direction direction);
    virtual void done();
    virtual void cancel();
    virtual void setUpViews();
    virtual void applyToolbarItemStyles();

    // Asked by a text field whose delegate this picker is: a picker field opens the picker instead of
    // the keyboard (false); any other field edits normally (true).
    bool textFieldShouldBeginEditing(QLineEdit *field);
    // The popover was closed from outside (a click elsewhere, Escape).
    void popoverDidDismiss();

    // Wheel data source and delegate.
    int numberOfComponents(const PickerWheel &wheel) const override;
    int numberOfRows(const PickerWheel &wheel, int component) const override;
    QWidget *viewForRow(PickerWheel &wheel, int row, int component, QWidget *reusing) override;
    void didSelectRow(PickerWheel &wheel, int row, int component) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *appWindow();
    void showModeBackground();
    void finish();
    void tearDownPopover();
    // Marks the picker as finishing and tells the owner it was cancelled; each showing reports once.
    void reportCancel();
    void watchWindow(QWidget *window);

    std::optional<QColor> m_toolbarButtonsColor;
    std::optional<QColor> m_toolbarDoneButtonColor;
    std::optional<QColor> m_toolbarCancelButtonColor;
    std::optional<QFont> m_toolbarItemsFont;
    std::optional<QColor> m_toolbarBarTintColor;
    std::optional<QColor> m_pickerBackgroundColor;
    QColor m_backgroundColor;
    QColor m_dimColor = Qt::transparent;

    PickerWheel *m_picker = nullptr;
    QWidget *m_backgroundView = nullptr;
    TiqPickerToolbar *m_toolbar = nullptr;
    bool m_isPopoverMode = false;
    QPointer<TiqPickerPopoverViewController> m_host;
    QPointer<ui::Popover> m_popover;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_watchedWindow;
    QPointer<ui::Animation> m_slide;
    bool m_hasTapRecognizer = false;
    bool m_finishing = false;
    bool m_keptAfterFinish = false;
};

}  // namespace components
