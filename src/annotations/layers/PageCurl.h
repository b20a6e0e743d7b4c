#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

namespace annotations {

// The page curl that peels a flash card off, as plain geometry. It starts at the card's right edge
// (the corner strip `kGrabWidth` view pixels wide) and only goes forward, to the left: the dragged
// edge follows the pointer, the card folds along the line half way between its right edge and the
// dragged edge, and the part beyond the fold lies turned over between them, showing its other side.
// Released past half the card's width it completes; otherwise the card lies flat again.
class PageCurl {
public:
    static constexpr double kGrabWidth = 24;

    // A curl of `card` (card coordinates) grabbed at `point`, when the point lies in its corner strip at
    // `zoom` (view pixels per card unit).
    static std::optional<PageCurl> grab(const QRectF &card, const QPointF &point, double zoom);

    void moveTo(const QPointF &point) { m_x = point.x(); }
    // How far the dragged edge has come, as a share of the card's width (0 … 1).
    double progress() const;
    bool completes() const { return progress() >= 0.5; }
    // Where the card folds, and the turned-over part (between the dragged edge and the fold); none
    // before the pointer moved left.
    double foldX() const;
    QRectF flap() const;
    // The part of the card still lying flat.
    QRectF flat() const;

private:
    PageCurl(const QRectF &card, double pressX) : m_card(card), m_pressX(pressX), m_x(pressX) {}

    QRectF m_card;
    double m_pressX = 0;
    double m_x = 0;
};

}  // namespace annotations
