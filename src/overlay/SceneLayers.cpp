#include "overlay/SceneLayers.h"

#include "annotations/AnnotationValues.h"
#include "annotations/layers/IFlashCardView.h"
#include "annotations/layers/ShapeLayerItem.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsWidget>
#include <QSet>
#include <QThread>

#include <cmath>

namespace overlay {

namespace {

void setOrderOf(annotations::IAnnotLayer &layer, double order)
{
    const double z = std::isfinite(order) ? order : 0;
    if (layer.layer())
        layer.layer()->setZValue(z);
    if (layer.view())
        layer.view()->setZValue(z);
    // Just behind its own layer, in front of records drawn earlier.
    if (layer.backlayer())
        layer.backlayer()->setZValue(z - 1e-6);
}

// Reconciling runs while a frame is being made (a note opening, the view moving): its console line is
// written once the event loop turns again, after that frame, since formatting a line and writing it to
// the console costs about as much as building a few layers. Queued calls run in the order made, so the
// lines keep their order. Without the main event loop (no application object, or a call from another
// thread) it is written now.
void logReconciled(double seconds)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        qInfo("AddremoveSublayersAuto %g", seconds);
        return;
    }
    QMetaObject::invokeMethod(
        application, [seconds] { qInfo("AddremoveSublayersAuto %g", seconds); }, Qt::QueuedConnection);
}

QString nameOf(const annotations::Moveable &record)
{
    return record ? record->recordName().value_or(QString()) : QString();
}

void setParentOf(annotations::IAnnotLayer &layer, QGraphicsItem *drawn, QGraphicsItem *view)
{
    if (layer.layer())
        layer.layer()->setParentItem(drawn);
    if (layer.backlayer())
        layer.backlayer()->setParentItem(drawn);
    if (layer.view())
        layer.view()->setParentItem(view);
}

}  // namespace

void detachFromScene(annotations::IAnnotLayer &layer)
{
    // The layer object owns its items and deletes them; taking them out of the scene first keeps a
    // host from holding them meanwhile.
    auto drop = [](QGraphicsItem *item) {
        if (item && item->scene())
            item->scene()->removeItem(item);
    };
    drop(layer.layer());
    drop(layer.view());
    drop(layer.backlayer());
    if (layer.viewForFlashCard())
        drop(layer.viewForFlashCard()->item());
}

SceneLayers::SceneLayers(HostLayers &hosts, annotations::LayerEnvironment environment, double contentsScale)
    : m_hosts(&hosts), m_environment(environment), m_contentsScale(contentsScale)
{
}

SceneLayers::~SceneLayers()
{
    removeAll();
}

annotations::IAnnotLayer *SceneLayers::layer(const QString &recordName) const
{
    return m_layers.value(recordName).get();
}

bool SceneLayers::add(const annotations::Moveable &record)
{
    const QString name = nameOf(record);
    if (name.isEmpty() || (m_admission && !m_admission(record)))
        return false;
    auto layer = std::make_shared<annotations::IAnnotLayer>(m_environment);
    if (!layer->attachMediaOrCoverView(record, false, m_contentsScale))
        return false;
    ++m_contentBuilds;
    remove(name);
    place(*layer, record);
    if (auto *shape = dynamic_cast<annotations::ShapeLayerItem *>(layer->layer()))
        if (auto deferred = shape->deferredPath())
            m_ahead.append(std::move(deferred));
    m_layers.insert(name, layer);
    // Records already shown on a card built only now go onto it.
    if (auto group = std::dynamic_pointer_cast<persistence::AnnotationGroup>(record); group && group->isFlashCard())
        placeCardMembers(*group);
    if (m_registered)
        m_registered(record);
    return true;
}

QGraphicsItem *SceneLayers::cardSideOf(const persistence::Annotation &annotation) const
{
    const auto group = annotation.parent();
    if (!group || !group->isFlashCard())
        return nullptr;
    const annotations::IAnnotLayer *card = layer(group->recordName().value_or(QString()));
    auto *cardView = card ? dynamic_cast<annotations::IFlashCardView *>(card->viewForFlashCard()) : nullptr;
    if (!cardView)
        return nullptr;
    annotations::IFlashCardOneView *side =
        annotation.isFrontOrBack().value_or(false) ? cardView->frontView() : cardView->backView();
    return side ? side->displayView() : nullptr;
}

void SceneLayers::place(annotations::IAnnotLayer &layer, const annotations::Moveable &record)
{
    if (auto group = std::dynamic_pointer_cast<persistence::AnnotationGroup>(record)) {
        // Groups show only a flash-card view or a cover picture, above every annotation.
        if (layer.viewForFlashCard() && layer.viewForFlashCard()->item())
            layer.viewForFlashCard()->item()->setParentItem(m_hosts->flashCards());
        if (layer.layer())
            layer.layer()->setParentItem(m_hosts->flashCards());
        return;
    }
    auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(record);
    if (!annotation)
        return;
    const annotations::AnnotationKind kind = annotations::annotationKind(*annotation);
    // A record on a flash card lies on the side it belongs to, in the card's coordinates (its layer
    // places it so), and turns over with it. Until the card's view is there it waits on its host.
    if (QGraphicsItem *side = cardSideOf(*annotation)) {
        setParentOf(layer, side, kind == annotations::AnnotationKind::BeautyInk ? nullptr : side);
        setOrderOf(layer, annotation->order());
        return;
    }
    const HostLayer drawnHost = layerHostFor(kind, annotations::brushName(*annotation));
    if (layer.layer())
        layer.layer()->setParentItem(m_hosts->host(drawnHost));
    if (kind != annotations::AnnotationKind::BeautyInk) {
        if (layer.backlayer())
            layer.backlayer()->setParentItem(m_hosts->host(drawnHost));
        if (layer.view())
            layer.view()->setParentItem(m_hosts->host(viewHostFor(kind)));
    }
    setOrderOf(layer, annotation->order());
}

void SceneLayers::placeCardMembers(const persistence::AnnotationGroup &card)
{
    for (const auto &member : card.annotations())
        if (annotations::IAnnotLayer *memberLayer = member ? layer(nameOf(member)) : nullptr)
            place(*memberLayer, memberLayer->annotation());
}

bool SceneLayers::rebind(const QString &recordName, const annotations::Moveable &record)
{
    auto *layer = this->layer(recordName);
    if (!layer)
        return false;
    layer->setAnnotation(record);
    return true;
}

void SceneLayers::remove(const QString &recordName)
{
    auto layer = m_layers.take(recordName);
    if (layer)
        detachFromScene(*layer);
}

void SceneLayers::buildOutlinesAhead()
{
    annotations::buildPathsAhead(std::exchange(m_ahead, {}));
}

void SceneLayers::removeAll()
{
    m_ahead.clear();
    for (const auto &layer : std::as_const(m_layers))
        detachFromScene(*layer);
    m_layers.clear();
}

void SceneLayers::reconcile(const QList<annotations::Moveable> &records)
{
    QElapsedTimer timer;
    timer.start();
    ++m_reconciliations;
    QSet<QString> names;
    for (const auto &record : records)
        if (const QString name = nameOf(record); !name.isEmpty())
            names.insert(name);
    for (const QString &name : m_layers.keys())
        if (!names.contains(name))
            remove(name);
    for (const auto &record : records)
        if (const QString name = nameOf(record); !name.isEmpty() && !m_layers.contains(name))
            add(record);
    buildOutlinesAhead();
    logReconciled(double(timer.nsecsElapsed()) / 1e9);
}

void SceneLayers::reapplyGeometry(const QString &recordName)
{
    auto *layer = this->layer(recordName);
    if (!layer)
        return;
    // A record moved onto a card, off it or to its other side changes host too.
    auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(layer->annotation());
    if (annotation && layer->layer()) {
        QGraphicsItem *side = cardSideOf(*annotation);
        QGraphicsItem *wanted =
            side ? side : m_hosts->host(layerHostFor(annotations::annotationKind(*annotation), annotations::brushName(*annotation)));
        if (layer->layer()->parentItem() != wanted)
            place(*layer, annotation);
    }
    layer->update(false);
}

void SceneLayers::refreshContent(const QString &recordName)
{
    if (auto *layer = this->layer(recordName)) {
        ++m_contentBuilds;
        layer->reload(true, false);
    }
}

void SceneLayers::setOrder(const QString &recordName, double order)
{
    if (auto *layer = this->layer(recordName))
        setOrderOf(*layer, order);
}

}  // namespace overlay
