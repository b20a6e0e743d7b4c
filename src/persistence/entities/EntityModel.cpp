/*
 * Builds the process's single store model: the schema is declared on a builder first, then each
 * entity gets its C++ class, then the whole is built and kept.
 */
#include "persistence/entities/EntityModel.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/model/Schema.h"

#include <QDebug>

namespace persistence {

namespace {

// The fold expression repeats the statement for each class in the list, taking the entity from the
// class's own entityName().
template <typename... T> void setClasses(store::ModelBuilder &builder)
{
    (builder.entity(T::entityName()).template objectClass<T>(), ...);
}

}  // namespace

void setEntityClasses(store::ModelBuilder &builder)
{
    setClasses<Folder, FolderGroup, FolderNameMap, ParentTagMap, Note, AnnotationGroup, Annotation, Comment,
               PDFSliceGroup, PDFSlice, HistoryGroup, History, Recording, TBlock, TColumn, TParagraphGroup,
               TParagraph, BrushColor, BrushStyle, FontStyle, CustomStamp, Thumb, DeletedCloudKitObject>(
        builder);
}

std::shared_ptr<const store::Model> persistenceModel()
{
    // The initialiser runs on the first call only, and C++ makes threads that arrive meanwhile
    // wait for it.
    static const std::shared_ptr<const store::Model> model = [] {
        store::ModelBuilder builder;
        declareSchema(builder);
        setEntityClasses(builder);
        auto built = builder.build();
        // qFatal ends the process, so the value below is read only from a successful build.
        if (!built)
            qFatal("The stored schema does not build: %s", qPrintable(built.error().message));
        return built.value();
    }();
    return model;
}

}  // namespace persistence
