#pragma once

#include "annotations/OverlayFetch.h"
#include "annotations/layers/IAnnotLayer.h"
#include "overlay/HostLayers.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QGraphicsItem;

namespace persistence {
class Annotation;
class AnnotationGroup;
}  // namespace persistence

namespace annotations {
class DeferredPath;
}

namespace overlay {

// Takes a layer's items out of their scene (the layer object deletes them), so no host holds them meanwhile.
void detachFromScene(annotations::IAnnotLayer &layer);

// The layer registry: one IAnnotLayer per shown record, under its record name, with its items placed in
// the host item its kind and brush call for (a flash card's records on their side of the card). Items are placed by item transforms from the record (no
// animation). Records the layers refuse (markup, no type) and records without a record name get no
// entry. Main thread only.
class SceneLayers {
public:
    SceneLayers(HostLayers &hosts, annotations::LayerEnvironment environment, double contentsScale = 1);
    ~SceneLayers();

    // Which records may have a layer now (the rest get none from add and reconcile); every record when
    // none is set.
    using Admission = std::function<bool(const annotations::Moveable &)>;
    void setAdmission(Admission admission) { m_admission = std::move(admission); }
    // Called after each record's layer is registered by add (the replay prepares its drawing then).
    using Registered = std::function<void(const annotations::Moveable &)>;
    void setRegistered(Registered registered) { m_registered = std::move(registered); }

    int size() const { return int(m_layers.size()); }
    QList<QString> names() const { return m_layers.keys(); }
    bool contains(const QString &recordName) const { return m_layers.contains(recordName); }
    annotations::IAnnotLayer *layer(const QString &recordName) const;

    // Builds, places and registers the layer of one record (replacing an entry of the same name).
    // False when the record gets no layer (refused by its kind or by the admission).
    bool add(const annotations::Moveable &record);
    // Gives an existing entry the newer object of its record; false when there is none.
    bool rebind(const QString &recordName, const annotations::Moveable &record);
    void remove(const QString &recordName);
    void removeAll();
    // Removes entries whose record is not among `records` and adds the missing ones the admission lets
    // in; existing entries are kept as they are (not rebuilt). Their outlines are then built ahead.
    void reconcile(const QList<annotations::Moveable> &records);
    // Starts building, on workers, the outlines of the layers added since the last call, which are made
    // only when first painted otherwise (see annotations::DeferredPath): for layers about to be drawn.
    void buildOutlinesAhead();

    // Re-applies the record's place, size and turn to its items.
    void reapplyGeometry(const QString &recordName);
    // Fills the content again from the record (strokes, shapes, text boxes, form fields).
    void refreshContent(const QString &recordName);
    // Puts the record's items at their drawing order within their host.
    void setOrder(const QString &recordName, double order);

    // How many times content was built (adding a layer or refreshing it); for tests and the log.
    int contentBuilds() const { return m_contentBuilds; }
    int reconciliations() const { return m_reconciliations; }

private:
    void place(annotations::IAnnotLayer &layer, const annotations::Moveable &record);
    // The side of its flash card an annotation lies on, when it is on a card whose view is built.
    QGraphicsItem *cardSideOf(const persistence::Annotation &annotation) const;
    void placeCardMembers(const persistence::AnnotationGroup &card);

    HostLayers *m_hosts;
    annotations::LayerEnvironment m_environment;
    double m_contentsScale;
    Admission m_admission;
    Registered m_registered;
    QHash<QString, std::shared_ptr<annotations::IAnnotLayer>> m_layers;
    // Outlines of layers added since the last buildOutlinesAhead, in the order they were added.
    QList<std::shared_ptr<annotations::DeferredPath>> m_ahead;
    int m_contentBuilds = 0;
    int m_reconciliations = 0;
};

}  // namespace overlay
