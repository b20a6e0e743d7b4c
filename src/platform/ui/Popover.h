#pragma once

#include "platform/ui/PopoverPlacement.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {

// A popup bubble with an arrow pointing at a rectangle of a source view. It closes when the user clicks
// outside it, presses Escape, or its owner calls dismiss(); the dismissal handler then runs once.
// On the desktop a popover always stays a popover: it never adapts into a full-window sheet, however
// small the window (its content shrinks to fit instead).
class Popover : public QWidget {
    Q_OBJECT
public:
    explicit Popover(QWidget *content, QWidget *parent = nullptr);
    ~Popover() override;

    QWidget *contentWidget() const { return m_content; }

    void setSourceView(QWidget *view) { m_sourceView = view; }
    QWidget *sourceView() const { return m_sourceView; }
    // In the source view's coordinates; an empty rectangle stands for the view's whole bounds.
    void setSourceRect(const QRect &rect) { m_sourceRect = rect; }
    void setPermittedArrowDirections(PopoverArrowDirections directions) { m_permitted = directions; }
    PopoverArrowDirections permittedArrowDirections() const { return m_permitted; }
    void setPreferredContentSize(const QSize &size) { m_preferredContentSize = size; }
    QSize preferredContentSize() const { return m_preferredContentSize; }
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setGeometryOptions(const PopoverGeometry &geometry) { m_geometry = geometry; }

    void setDismissHandler(std::function<void()> handler) { m_dismissHandler = std::move(handler); }

    // Shows the popover next to its anchor. Presenting without a source view is a programming error.
    void present();
    void dismiss();
    bool isPresented() const { return m_presented; }
    // Where the last present() put the popover, in global coordinates.
    const PopoverPlacement &placement() const { return m_placement; }

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPainterPath bubblePath() const;
    void notifyDismissed();

    QWidget *m_content;
    QPointer<QWidget> m_sourceView;
    QRect m_sourceRect;
    PopoverArrowDirections m_permitted = kAnyPopoverArrowDirection;
    QSize m_preferredContentSize;
    QColor m_backgroundColor = Qt::white;
    PopoverGeometry m_geometry;
    PopoverPlacement m_placement;
    QRectF m_frame;
    std::function<void()> m_dismissHandler;
    bool m_presented = false;
};

}  // namespace ui
