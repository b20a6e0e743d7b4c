#pragma once

#include "annotations/AnnotationKinds.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/store/ManagedObjectContext.h"

#include <QList>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace annotations {

// What the overlay asks for; the integers are what callers pass.
enum class MoveableScope {
    FetchedResults = 0,
    VisibleInDrawingOrder = 1,
    Visible = 2,
    VisibleAnnotations = 3,
    TopLevel = 4,
    TopLevelOnCurrentPage = 5,
};

// An annotation or a group, handled alike by the overlay.
using Moveable = std::shared_ptr<persistence::CoreObject>;
QString moveableType(const Moveable &moveable);
// The kind of an annotation or a group, read from its type.
AnnotationKind moveableKind(const Moveable &moveable);

// The overlay's side of a fetch: its context, the open note and its fetched-results lists. Without an
// open note (`noteRecordName` empty) every scope yields nothing.
struct OverlayFetchSource {
    store::ManagedObjectContext *context = nullptr;
    QString noteRecordName;
    QList<std::shared_ptr<persistence::AnnotationGroup>> fetchedGroups;
    QList<std::shared_ptr<persistence::Annotation>> fetchedAnnotations;
    // The frame of the current page in stacked page space (scope 5).
    std::function<QRectF()> currentPageFrame;
};

// The objects of the open note for a scope, on the context's queue. Scope 0 takes the fetched lists
// (groups, then annotations); 1 is in drawing order; 4 and 5 list annotations before groups.
QList<Moveable> fetchMoveables(const OverlayFetchSource &source, MoveableScope scope);

// A stable sort by drawing class, then order (0 when missing).
void sortByDrawingOrder(QList<std::shared_ptr<persistence::Annotation>> &annotations);

}  // namespace annotations
