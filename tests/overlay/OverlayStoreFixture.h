/*
 * Gives overlay tests a database they can fill: the base fixture makes the stores, the manager and
 * one note, and this class adds a record editor over that manager. Helpers put annotations and
 * groups into the main context, and a fetch by the note's record name reads annotations back. The
 * helpers do not call save themselves, so a test that needs rows in the store saves after using
 * them.
 */
#pragma once

#include "NoteStoresFixture.h"
#include "WaitHelpers.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/manager/RecordEditor.h"
#include "platform/store/ManagedObjectContext.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Fresh stores through the persistence manager with undo history, one saved note with a container group,
// and the overlay's record editor.
class OverlayStoreFixture : public NoteStoresFixture {
public:
    void SetUp() override
    {
        NoteStoresFixture::SetUp();
        // A fatal assertion in the base only returns from the base, so without this check the next
        // line could dereference a manager that was not made.
        if (HasFatalFailure())
            return;
        editor = std::make_unique<persistence::RecordEditor>(*manager);
    }
    void TearDown() override
    {
        settle();
        // The editor was built on a reference to the manager, so it goes before the base tears its
        // objects down.
        editor.reset();
        NoteStoresFixture::TearDown();
    }

    std::shared_ptr<persistence::Annotation> annotation(const QString &type, const QRectF &bounds,
                                                        std::shared_ptr<persistence::AnnotationGroup> in = {})
    {
        // Without a group given, the annotation lands in the note's container group.
        auto a = manager->factories().createAnnotation(in ? in : group, *main(), false);
        a->setType(type);
        annotations::writeBounds(*a, bounds);
        return a;
    }
    std::shared_ptr<persistence::AnnotationGroup> userGroup(const QRectF &bounds)
    {
        auto g = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
        // Bounds are stored as floats, so a double with more digits comes back rounded.
        g->setBoundx1(float(bounds.x()));
        g->setBoundy1(float(bounds.y()));
        g->setBoundw(float(bounds.width()));
        g->setBoundh(float(bounds.height()));
        return g;
    }

    QList<std::shared_ptr<persistence::Annotation>> notesAnnotations()
    {
        QList<std::shared_ptr<persistence::Annotation>> result;
        for (const auto &object : persistence::fetchObjects(
                 QStringLiteral("Annotation"),
                 persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@"), {noteName()}), *main()))
            if (auto a = std::dynamic_pointer_cast<persistence::Annotation>(object))
                result.append(a);
        return result;
    }

    std::unique_ptr<persistence::RecordEditor> editor;
};
