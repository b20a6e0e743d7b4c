#pragma once

#include "platform/foundation/WeakDelegate.h"

#include <QObject>
#include <QRect>
#include <QStringList>

#include <memory>

class QListView;
class QStringListModel;
class QWidget;

namespace ui {
class Popover;
}

namespace components {

// Width and height of the options popover, in points.
double optionsPopoverSize();

// Told which option the user picked.
class OptionsControllerDelegate {
public:
    virtual ~OptionsControllerDelegate() = default;
    virtual void didSelectOption(const QString &option) = 0;
};

// A small popover listing a few text options, one per row, next to the control that opened it. It
// reports the option the user picks to its delegate and never dismisses itself: the owner does.
class OptionsController : public QObject {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;
    static inline const QString kCellIdentifier = QStringLiteral("CellIdentifier");

    // Ready to present next to `sourceRect` (in the source view's coordinates) of `sourceView`.
    OptionsController(QWidget *sourceView, const QRect &sourceRect, QObject *parent = nullptr);
    ~OptionsController() override;

    // Not owned; when the delegate is a QObject, the controller forgets it once it is destroyed.
    OptionsControllerDelegate *delegate() const;
    void setDelegate(OptionsControllerDelegate *delegate);

    QStringList options() const { return m_options; }
    void setOptions(const QStringList &options);

    // The table: one section, a row per option.
    int numberOfRows() const { return int(m_options.size()); }
    QString textForRow(int row) const;
    // The user picked `row`: the row becomes selected and the delegate hears of its option. A row that
    // does not exist does nothing.
    void didSelectRow(int row);

    QListView *tableView() const { return m_tableView; }
    ui::Popover *popover() const { return m_popover.get(); }
    void present();
    void dismiss();

private:
    std::unique_ptr<ui::Popover> m_popover;
    QListView *m_tableView = nullptr;
    QStringListModel *m_model = nullptr;
    QStringList m_options;
    foundation::WeakDelegate<OptionsControllerDelegate> m_delegate;
};

}  // namespace components
