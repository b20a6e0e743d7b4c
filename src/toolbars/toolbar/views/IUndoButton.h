#pragma once

#include "toolbars/toolbar/RepeatPress.h"

#include <QToolButton>

#include <functional>
#include <memory>

namespace toolbars {

// A tool button that acts once per click and, while held, again every half second (undo and redo).
// A release outside the button acts not at all. The press logic is RepeatPress; this only feeds it.
class IUndoButton final : public QToolButton {
    Q_OBJECT
public:
    explicit IUndoButton(QWidget *parent = nullptr);
    // A button over another timer (tests).
    IUndoButton(std::unique_ptr<RepeatTimer> timer, QWidget *parent = nullptr);

    void setTapCallback(std::function<void()> callback) { m_press.setAction(std::move(callback)); }
    void setRepeatable(bool repeatable) { m_press.setRepeatable(repeatable); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    RepeatPress m_press;
};

// The repeat timer of the widgets: a QTimer on the main event loop.
std::unique_ptr<RepeatTimer> makeEventLoopRepeatTimer();

}  // namespace toolbars
