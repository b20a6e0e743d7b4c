#pragma once

#include "platform/ui/AnimationCurve.h"
#include "ui/components/carousel/CarouselGeometry.h"

#include <QPointer>
#include <QWidget>

namespace ui {
class Animation;
}

namespace components {

// The holder of one carousel item view. The item view is its child and keeps its own size; the
// container shows it moved, scaled and faded as its visual state says, drawing it rather than letting
// it draw itself, so that the row can scale items as a layer transform would. The container takes no
// mouse input: the carousel's content view handles all of it.
class CircularCarouselItemContainer : public QWidget {
    Q_OBJECT
public:
    struct VisualState {
        double opacity = 0;
        QPointF centre;
        CarouselItemTransform transform;
        bool hidden = false;

        bool operator==(const VisualState &other) const;
    };

    CircularCarouselItemContainer(QWidget *itemView, const QSizeF &size, QWidget *parent = nullptr);
    ~CircularCarouselItemContainer() override;

    QWidget *itemView() const { return m_itemView; }
    // The container's own size before its transform: the slot width by the item view's height.
    QSizeF size() const { return m_size; }

    const VisualState &state() const { return m_state; }
    // Applies a new state. With `transition`, the change shows moving from what is on screen now.
    void setState(const VisualState &state, const ui::AnimationOptions *transition = nullptr);
    void setOpacity(double opacity, const ui::AnimationOptions *transition = nullptr);
    // What is on screen at this moment (the state, or a step of a transition towards it).
    const VisualState &presentedState() const { return m_presented; }

    // Only the current item's container would take touches of its own.
    bool isInteractive() const { return m_interactive; }
    void setInteractive(bool interactive) { m_interactive = interactive; }

    // The area that counts as a hit on the item, in the content view's coordinates.
    QRectF hitRect() const;
    bool hitTest(const QPointF &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void present(const VisualState &state);
    void placeItemView();

    QPointer<QWidget> m_itemView;
    QSizeF m_size;
    VisualState m_state;
    VisualState m_presented;
    QPointer<ui::Animation> m_transition;
    bool m_interactive = false;
};

}  // namespace components
