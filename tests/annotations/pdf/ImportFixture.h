#pragma once

#include "annotations/AnnotationFixture.h"
#include "platform/pdf/AnnotationFixtures.h"
#include "platform/pdf/DocumentHelpers.h"

#include "annotations/pdf/PageAnnotationImport.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/pdf/Document.h"

// The record fixture with the factories the importing callers use.
class ImportFixture : public AnnotationFixture {
public:
    void SetUp() override
    {
        AnnotationFixture::SetUp();
        factories = std::make_unique<persistence::EntityFactories>(stores.cloud, stores.local);
    }

    static pdf::Document open(const QByteArray &bytes) { return fixtures::openDocument(bytes); }

    // Imports page pageIndex placed at the top and offset; fails the test when the page cannot be read.
    annotations::PageImport importPage(pdf::Document &document, int pageIndex = 0,
                                       annotations::NotePagePlacement placement = {})
    {
        pdf::Result<annotations::PageImport> imported = annotations::importPageAnnotations(
            document, pageIndex, placement, note, *context, *factories, false);
        if (!imported) {
            ADD_FAILURE() << imported.error().message.toStdString();
            return {};
        }
        return imported.value();
    }

    // A new record of the note, for importing one annotation directly.
    std::shared_ptr<persistence::Annotation> newRecord()
    {
        return factories->createAnnotation(factories->availableAnnotationGroup(note, *context, false, false, false),
                                           *context, false);
    }

    std::unique_ptr<persistence::EntityFactories> factories;
};
