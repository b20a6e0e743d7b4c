#pragma once

#include "inkpanels/EraserOptions.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;

namespace inkpanels {

class IEraserOptionCellDelegate {
public:
    virtual ~IEraserOptionCellDelegate() = default;
    virtual void eraserOptionCellClearAll() = 0;
    virtual void eraserOptionCellClearPage() = 0;
};

// The eraser options popover: one switch per kind of object the eraser removes and a row with the two
// clear buttons. The editor makes it once and keeps it, so the switches keep their state for every
// later showing; the eraser reads the choices from `options` while erasing. Nothing is stored.
class IEraserOptionsController : public QWidget, public IEraserOptionCellDelegate {
    Q_OBJECT
public:
    explicit IEraserOptionsController(QWidget *parent = nullptr);

    std::function<void()> _clearEntirecallback;
    std::function<void()> _clearPagecallback;
    // Closes the popover that shows the options (set by whoever presents it).
    std::function<void()> dismissPopover;

    const QList<std::shared_ptr<EraserOption>> &options() const { return m_options; }
    // The choice for a kind, or `fallback` without such an option.
    bool isChecked(EraserOptionsEnum kind, bool fallback) const;

    // The switch and title of a switch row, for the row's option (null for the clear row).
    QCheckBox *switchFor(EraserOptionsEnum kind) const;
    QLabel *titleFor(EraserOptionsEnum kind) const;

    void eraserOptionCellClearAll() override;
    void eraserOptionCellClearPage() override;

    QSize sizeHint() const override { return {300, 420}; }

private:
    void applySnapshot();
    void closeThen(const std::function<void()> &callback);

    QList<std::shared_ptr<EraserOption>> m_options;
    QList<QWidget *> m_rows;
};

}  // namespace inkpanels
