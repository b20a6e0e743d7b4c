#pragma once

#include "platform/ui/ColorAssets.h"
#include "platform/ui/PopoverPlacement.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {

class ClipPathEffect;

// The bubble's colour when its owner sets none: white on light, a raised dark grey on dark.
QColor defaultPopoverColor(Appearance appearance);

// A popup bubble with an arrow pointing at a rectangle of a source view. It closes when the user clicks
// outside it, presses Escape, or its owner calls dismiss(); the dismissal handler then runs once.
// On the desktop a popover always stays a popover: it never adapts into a full-window sheet, however
// small the window (its content shrinks to fit instead).
//
// The bubble is drawn with antialiased edges, a hairline border and a soft shadow, in the colours of the
// current appearance; the content is cut to the bubble's rounded corners. Where a compositor runs
// (translucentWindowsAvailable), the window is translucent around the bubble. Without one, the window
// is opaque and shows, around the bubble, a picture of what lay below it when it was presented (the
// screen on X11, else the source window), so that no black corners appear.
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
    // An invalid colour (the default) stands for defaultPopoverColor of the popover's palette.
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const;
    void setGeometryOptions(const PopoverGeometry &geometry) { m_geometry = geometry; }

    void setDismissHandler(std::function<void()> handler) { m_dismissHandler = std::move(handler); }

    // Shows the popover next to its anchor. Presenting without a source view is a programming error.
    void present();
    void dismiss();
    bool isPresented() const { return m_presented; }
    // Where the last present() put the popover, in global coordinates.
    const PopoverPlacement &placement() const { return m_placement; }
    // Whether the last present() made a translucent window (a compositor runs) or an opaque one.
    bool isTranslucent() const { return testAttribute(Qt::WA_TranslucentBackground); }
    // The bubble and its arrow, in the popover's own coordinates.
    QPainterPath bubblePath() const;

    // Room kept around the bubble for its shadow, in points.
    static constexpr double kShadowMargin = 14.0;

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void useTranslucency(bool translucent);
    void takeBackdrop(QWidget *window);
    void paintShadow(QPainter &painter, const QPainterPath &bubble) const;
    void paintBorder(QPainter &painter, const QPainterPath &bubble) const;
    void notifyDismissed();

    QWidget *m_content;
    QPointer<QWidget> m_sourceView;
    QRect m_sourceRect;
    PopoverArrowDirections m_permitted = kAnyPopoverArrowDirection;
    QSize m_preferredContentSize;
    QColor m_backgroundColor;
    PopoverGeometry m_geometry;
    PopoverPlacement m_placement;
    QRectF m_frame;
    // Opaque popovers only: what lies under the window, in its own coordinates.
    QImage m_backdrop;
    ClipPathEffect *m_contentClip = nullptr;
    std::function<void()> m_dismissHandler;
    bool m_presented = false;
};

}  // namespace ui
