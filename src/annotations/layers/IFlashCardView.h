#pragma once

#include "annotations/layers/FlashCardView.h"
#include "annotations/layers/PageCurl.h"
#include "annotations/layers/IAnnotLayer.h"

#include <QGraphicsObject>
#include <QPainterPath>
#include <QPen>
#include <QPointer>
#include <QVariantAnimation>

#include <functional>
#include <optional>
#include <memory>


class QGraphicsPixmapItem;
class QGraphicsRectItem;

namespace persistence {
class AnnotationGroup;
}

namespace annotations {

class FreeTextHostItem;
class FreeTextBoxItem;

// Where the parts of a card side lie in a side of `size`: the placeholder picture of an empty side
// (centred, 1 point above the middle) and the flip symbol (10 points in from the bottom-right corner).
QRectF flashCardPlaceholderRect(const QSizeF &size);
QRectF flashCardFlipSymbolRect(const QSizeF &size);

// The page that follows a side in the page curl: the other side, then an empty page; none for any
// other page. Sides are 0 (front) and 1 (back), the empty page 2.
std::optional<int> flashCardPageAfter(int page, bool isFrontShowing);

// One side of a flash card: its colour, its text (a free-text box over the whole side), the host of the
// annotations lying on it (above the text), the placeholder picture and the flip symbol.
class IFlashCardOneView : public QGraphicsObject {
public:
    explicit IFlashCardOneView(QGraphicsItem *parent = nullptr);

    void setupSide(bool isFront, const QColor &color, const QRectF &cardRect);
    void hideBackDecorations();
    void layoutSide(const QRectF &rect);
    void setColor(const QColor &color);

    bool isFront() const { return m_isFront; }
    FreeTextBoxItem *textView() const;
    QGraphicsItem *displayView() const { return m_display; }
    QGraphicsPixmapItem *backLayer() const { return m_backLayer; }
    QGraphicsPixmapItem *buttonLayer() const { return m_buttonLayer; }
    QColor color() const { return m_color; }

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), m_size); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    bool m_isFront = true;
    QSizeF m_size;
    QColor m_color;
    FreeTextHostItem *m_text = nullptr;
    QGraphicsItem *m_display = nullptr;
    QGraphicsPixmapItem *m_backLayer = nullptr;
    QGraphicsPixmapItem *m_buttonLayer = nullptr;
};

// The item of a whole card: its frame (the highlight border) around the two sides.
class FlashCardItem : public QGraphicsObject {
public:
    explicit FlashCardItem(QGraphicsItem *parent = nullptr) : QGraphicsObject(parent) {}
    QRectF rect() const { return m_rect; }
    void setRect(const QRectF &rect);
    QPen pen() const { return m_pen; }
    void setPen(const QPen &pen);
    void setBrush(const QBrush &brush);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // While a page curl folds the card: the part still flat (the sides are cut to it) and the part
    // turned over, drawn in the colour of the card's other side.
    void setCurl(const QRectF &flat, const QRectF &flap, const QColor &flapColor);
    void clearCurl();
    QPainterPath shape() const override;

private:
    QRectF m_rect;
    std::optional<QRectF> m_flat;
    QRectF m_flap;
    QColor m_flapColor;
    QPen m_pen = Qt::NoPen;
    QBrush m_brush = Qt::NoBrush;
};

// A flash card on the overlay: both sides, one showing, the animated flip, the peel-off (a completed
// curl hides the card and the object it covers), the highlight border, and the sides' texts stored when
// their boxes ask (each store one step of the layers' record editor, with history, written in the host's
// background context when there is one, so that the stores land in the order asked). The overlay makes
// one per flash-card group, binds it once and places its item. Main thread only.
class IFlashCardView final : public FlashCardView {
public:
    explicit IFlashCardView(LayerEnvironment environment);
    ~IFlashCardView() override;

    // FlashCardView
    QGraphicsItem *item() override;
    void setBackgroundColor(const QColor &color) override;
    void layoutCard(const QRectF &frame, bool animated) override;
    // The flip symbol of the side, while that side is on the page and shows it.
    std::optional<QRectF> flipButtonFrame(bool front) const override;
    bool beginCurl(const QPointF &point, double zoom) override;
    void moveCurl(const QPointF &point) override;
    void endCurl() override;
    bool isCurling() const override { return m_curl.has_value(); }

    void setAnnotationGroup(const std::shared_ptr<persistence::AnnotationGroup> &group);
    const std::shared_ptr<persistence::AnnotationGroup> &annotationGroup() const { return m_group; }
    // Begins or ends the typing in the side that shows; an end stores the side's text when it changed
    // since its last store.
    void setTextEditing(bool editing);
    // The side's text box being typed in; null while neither side is.
    FreeTextBoxItem *editingTextView() const;
    // 1: a thin red border; 2: a thick border in "color_stroke_selected"; anything else: none.
    void setHighlightState(int state);
    int highlightState() const { return m_highlight; }
    void setPagingHidden(bool hidden);
    bool isPagingHidden() const { return m_pagingHidden; }
    void updateStickyColors();
    void showSide(bool front);
    // The animated flip (0.7 s); nothing when that side shows, when peeled off or when paging is hidden.
    void flipToSide(bool front) override;
    bool isFlipping() const { return m_flip != nullptr; }
    // Which side is on the page; nothing while peeled off.
    std::optional<bool> shownSide() const;
    // The end of a page curl: nothing when it did not complete; otherwise the card is peeled off, the
    // object it covers hidden, and both stored as one step.
    void finishCurl(bool completed);
    void saveFrontText();
    void saveBackText();

    IFlashCardOneView *frontView() const { return m_front; }
    IFlashCardOneView *backView() const { return m_back; }
    // Called when either side's text box ends editing (the editor goes back to waiting).
    std::function<void()> endEditingCallback;

private:
    void saveSide(bool front);
    void place(const QRectF &frame);
    QColor sideColor(bool front) const;

    LayerEnvironment m_environment;
    std::shared_ptr<persistence::AnnotationGroup> m_group;
    QPointer<FlashCardItem> m_card;  // deleted here unless its scene deleted it first
    IFlashCardOneView *m_front = nullptr;
    IFlashCardOneView *m_back = nullptr;
    bool m_frontOnPage = true;
    bool m_pagingHidden = false;
    int m_highlight = 0;
    QPointer<QVariantAnimation> m_flip;
    std::optional<PageCurl> m_curl;
};

}  // namespace annotations
