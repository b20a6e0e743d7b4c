#include "overlay/ReplayTempLayers.h"

#include "annotations/AnnotationValues.h"
#include "annotations/layers/IFlashCardView.h"
#include "annotations/layers/RecordAccess.h"
#include "overlay/SceneLayers.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QGraphicsScene>

namespace overlay {

namespace {

// Read on the record's own queue: the replay may hand in records of any context.
QString tempRecordName(const annotations::Moveable &record)
{
    // A null record and one without a name both give an empty string, which install skips and
    // never registers.
    QString name;
    if (record)
        annotations::performOnRecordQueue(*record, [&] { name = record->recordName().value_or(QString()); });
    return name;
}

bool isMoveable(const annotations::Moveable &record)
{
    return std::dynamic_pointer_cast<persistence::Annotation>(record) ||
           std::dynamic_pointer_cast<persistence::AnnotationGroup>(record);
}


// Whether the rectangle holds the point, its far edges excluded.
bool rectHolds(const QRectF &rect, const QPointF &point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

}  // namespace

TempLayerPlace tempLayerPlace(const annotations::Moveable &record)
{
    TempLayerPlace place = TempLayerPlace::Shape;
    if (!record)
        return place;
    annotations::performOnRecordQueue(*record, [&] {
        // A group that is not a flash card keeps the default, Shape, as does a null record.
        if (auto group = std::dynamic_pointer_cast<persistence::AnnotationGroup>(record)) {
            if (group->isFlashCard())
                place = TempLayerPlace::FlashCard;
        } else if (auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(record)) {
            // The parent is tested before the kind, so a stroke on a flash card goes to the card's
            // side and not to the draw or highlight host.
            const auto parent = annotation->parent();
            if (parent && parent->isFlashCard())
                place = TempLayerPlace::CardSide;
            else if (annotations::annotationKind(*annotation) == annotations::AnnotationKind::BeautyInk)
                place = annotations::brushName(*annotation) == values::BrushName::HighlighterMarker
                            ? TempLayerPlace::Highlight
                            : TempLayerPlace::Draw;
        }
    });
    return place;
}

// The hosts are kept by address and must outlive the calls that place or look up layers.
ReplayTempLayers::ReplayTempLayers(HostLayers &hosts, annotations::LayerEnvironment environment)
    : m_hosts(&hosts), m_environment(environment)
{
}

ReplayTempLayers::~ReplayTempLayers()
{
    removeAll();
}

annotations::IAnnotLayer *ReplayTempLayers::layer(const QString &recordName) const
{
    // The pointer is borrowed: it is good only while the registry keeps that entry, so not past
    // removeAll, the next install or a later record of the same name.
    return m_layers.value(recordName).get();
}

void ReplayTempLayers::removeAll()
{
    // Items are detached while the registry still holds their layers; clearing it first could
    // destroy the layers before their items were taken out.
    for (const auto &layer : std::as_const(m_layers))
        detachFromScene(*layer);
    m_layers.clear();
}

void ReplayTempLayers::install(const QList<ReplayTempAnnotation> &pending, double contentsScale,
                               const SceneLayers &shown)
{
    // The replay removes the layers before it installs them again; any left over would otherwise stay
    // on the canvas with nothing to remove them.
    removeAll();
    for (const ReplayTempAnnotation &entry : pending) {
        const annotations::Moveable &record = entry.object;
        if (!isMoveable(record))
            continue;
        auto layer = std::make_shared<annotations::IAnnotLayer>(m_environment);
        // Layers built earlier in the list stay registered and shown when this ends the loop.
        if (!layer->attachMediaOrCoverView(record, false, contentsScale))
            return;
        const QString name = tempRecordName(record);
        if (name.isEmpty())
            continue;
        // Faint, and under the records shown already within the same host.
        if (layer->view())
            layer->view()->setOpacity(kTempLayerOpacity);
        if (layer->layer()) {
            layer->layer()->setOpacity(kTempLayerOpacity);
            // Just above the back layer's 0, so a layer covers its own back layer when both share
            // a parent.
            layer->layer()->setZValue(0.0001);
        }
        if (layer->backlayer())
            layer->backlayer()->setZValue(0);
        // Placing comes after the fading, because placeOnCardSide divides the opacity already set
        // on the items.
        place(*layer, record, shown);
        // When a name occurs twice in the list, the later record wins and the earlier one's items
        // leave the scene.
        if (auto previous = m_layers.take(name))
            detachFromScene(*previous);
        m_layers.insert(name, layer);
    }
}

void ReplayTempLayers::place(annotations::IAnnotLayer &layer, const annotations::Moveable &record,
                             const SceneLayers &shown)
{
    switch (tempLayerPlace(record)) {
    case TempLayerPlace::FlashCard:
        // The fading in install covers only the layer and the view, so the card's item gets its
        // opacity here. Members placed later read it back.
        if (annotations::FlashCardView *card = layer.viewForFlashCard(); card && card->item()) {
            card->item()->setOpacity(kTempLayerOpacity);
            card->item()->setParentItem(m_hosts->flashCards());
        }
        return;
    case TempLayerPlace::CardSide:
        placeOnCardSide(layer, record, shown);
        return;
    case TempLayerPlace::Highlight:
        if (layer.layer())
            layer.layer()->setParentItem(m_hosts->host(HostLayer::Highlight));
        return;
    case TempLayerPlace::Draw:
        if (layer.layer())
            layer.layer()->setParentItem(m_hosts->host(HostLayer::Draw));
        return;
    case TempLayerPlace::Shape:
        if (layer.layer())
            layer.layer()->setParentItem(m_hosts->host(HostLayer::Shape));
        // The view has a different parent from the drawn layer, so the two are stacked by their
        // hosts and not by their own Z values.
        if (layer.view())
            layer.view()->setParentItem(m_hosts->host(HostLayer::Video));
        if (layer.backlayer()) {
            layer.backlayer()->setParentItem(m_hosts->host(HostLayer::Shape));
            layer.backlayer()->setZValue(0);
        }
        return;
    }
}

void ReplayTempLayers::placeOnCardSide(annotations::IAnnotLayer &layer, const annotations::Moveable &record,
                                       const SceneLayers &shown)
{
    auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(record);
    if (!annotation)
        return;
    QString cardName;
    bool front = false;
    annotations::performOnRecordQueue(*annotation, [&] {
        if (const auto parent = annotation->parent())
            cardName = parent->recordName().value_or(QString());
        // A record with no side stored counts as lying on the back.
        front = annotation->isFrontOrBack().value_or(false);
    });
    annotations::FlashCardView *card = nullptr;
    // A temporary card is found only if it came earlier in the list than its member. An empty card
    // name finds nothing, as no layer is registered under one.
    if (annotations::IAnnotLayer *temporary = this->layer(cardName))
        card = temporary->viewForFlashCard();
    if (!card)
        if (annotations::IAnnotLayer *cardLayer = shown.layer(cardName))
            card = cardLayer->viewForFlashCard();

    // The card's own faintness applies to what lies on it: the record ends at the same faintness
    // overall as every other temporary layer.
    const double cardAlpha = card && card->item() ? card->item()->opacity() : 1;
    // Qt multiplies an item's opacity by its parent's. On a temporary card at 0.2 the member
    // becomes 0.2 / 0.2 = 1 and shows at 0.2; on a card at 0.5 it becomes 0.4, again 0.2 overall.
    // A card fainter than 0.2 would need more than 1, hence the cap, and a card at 0 is left out
    // to avoid dividing by zero.
    if (cardAlpha > 0) {
        if (layer.layer())
            layer.layer()->setOpacity(std::min(1.0, layer.layer()->opacity() / cardAlpha));
        if (layer.view())
            layer.view()->setOpacity(std::min(1.0, layer.view()->opacity() / cardAlpha));
    }
    // A null card passes through the cast as null, so a missing card and a missing side both end
    // at the check below.
    auto *cardView = dynamic_cast<annotations::IFlashCardView *>(card);
    annotations::IFlashCardOneView *side =
        cardView ? (front ? cardView->frontView() : cardView->backView()) : nullptr;
    if (!side || !side->displayView())
        return;
    // The layer objects place a card's members in the card's own coordinates.
    QGraphicsItem *display = side->displayView();
    if (layer.layer())
        layer.layer()->setParentItem(display);
    if (layer.view())
        layer.view()->setParentItem(display);
    if (layer.backlayer())
        layer.backlayer()->setParentItem(display);
    side->hideBackDecorations();
}

std::optional<double> ReplayTempLayers::layerAtPoint(const QPointF &point,
                                                     const QList<ReplayTempAnnotation> &pending) const
{
    const QGraphicsItem *root = m_hosts->root();
    if (!root)
        return std::nullopt;
    for (auto it = m_layers.cbegin(); it != m_layers.cend(); ++it) {
        const annotations::LayerItem *item = it.value()->layer();
        // A layer that was registered but given no parent has no scene, and its position means
        // nothing in overlay coordinates.
        if (!item || !item->scene())
            continue;
        // Mapping a turned item gives the upright rectangle around it, so points near its corners
        // can hit although they lie outside the drawn shape.
        if (!rectHolds(root->mapRectFromItem(item, item->layerBounds()), point))
            continue;
        for (const ReplayTempAnnotation &entry : pending)
            if (tempRecordName(entry.object) == it.key())
                return entry.time;
        // The first layer found to hold the point settles the answer; others beneath it are not
        // tried when its record is no longer pending.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace overlay
