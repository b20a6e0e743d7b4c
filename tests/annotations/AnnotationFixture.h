/*
 * Gives annotation tests one note with a container group, inserted into the context the base
 * fixture provides, and helpers that add further named records to the same context. SetUp has to
 * run before make or annotation, since both insert into that context and annotation falls back on
 * the container as parent. The helpers only insert and set values; a test that needs an empty
 * change list saves the context itself.
 */
#pragma once

#include "RealStoresFixture.h"
#include "annotations/AnnotationKinds.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/EntityModel.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/model/StoreLoader.h"
#include "platform/foundation/RecordName.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The stores of the real schema in a temporary folder, a main-queue context, and one note with a
// container group to put annotations in.
class AnnotationFixture : public RealStoresFixture {
public:
    void SetUp() override
    {
        RealStoresFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // inserts below would run on stores that were not set up.
        if (HasFatalFailure())
            return;
        note = make<persistence::Note>();
        container = make<persistence::AnnotationGroup>();
        container->setIsGroup(false);
        container->setParent(note);
    }

    template <typename T> std::shared_ptr<T> make()
    {
        auto object = context->insertNewObject<T>();
        object->setRecordName(foundation::newRecordName(T::entityName()));
        return object;
    }

    std::shared_ptr<persistence::Annotation> annotation(const QString &type, const QRectF &bounds,
                                                        double order = 0,
                                                        std::shared_ptr<persistence::AnnotationGroup> group = {})
    {
        auto a = make<persistence::Annotation>();
        a->setType(type);
        // The bounds are stored in single precision: whole numbers come back exactly, while 0.1
        // comes back as the nearest float.
        a->setBoundx1(float(bounds.x()));
        a->setBoundy1(float(bounds.y()));
        a->setBoundw(float(bounds.width()));
        a->setBoundh(float(bounds.height()));
        a->setOrder(order);
        a->setParent(group ? group : container);
        return a;
    }

    QString noteName() const { return note->recordName().value_or(QString()); }

    std::shared_ptr<persistence::Note> note;
    std::shared_ptr<persistence::AnnotationGroup> container;
};
