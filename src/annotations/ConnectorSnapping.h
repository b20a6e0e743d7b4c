#pragma once

#include "persistence/entities/AnnotationEntities.h"

#include <QPointF>

#include <memory>

namespace annotations {

// What snapping a dragged connector end asks of the selection view, which implements it. Both calls
// come on the main thread, from updateConnectorEnds.
class ConnectorSnapping {
public:
    virtual ~ConnectorSnapping() = default;

    // The record a connector end at `point` snaps to: among the visible records, `connector` itself and
    // the kinds that never take connectors left out, the one with an outline point nearest to `point`,
    // provided that point lies within `tolerance`; nothing otherwise.
    virtual std::shared_ptr<persistence::Annotation>
    attachedConnectors(const persistence::Annotation *connector, const QPointF &point, double tolerance) = 0;
    // Shows the marker of a fitting connector end at `point`, or hides it.
    virtual void showConnectorFitIndicator(const QPointF &point, bool hidden) = 0;
};

}  // namespace annotations
