#pragma once

#include "annotations/pdf/AnnotationImport.h"

#include "persistence/entities/Note.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"

#include <memory>
#include <vector>

namespace annotations {

// Where a page of a PDF sits in the note's page space: the y of its top edge and how far it is moved
// right (pages are centred on the widest one).
struct NotePagePlacement {
    double top = 0;
    double horizontalOffset = 0;

    // Page index of the layout.
    static NotePagePlacement of(const pdf::NoteLayout &layout, int index);
};

// The pieces one PDF annotation is taken over as, in the annotation's page space as the page shows.
// A text markup (Highlight, Underline, StrikeOut, Link) with quadrilaterals becomes one piece per
// quadrilateral, on its bounding box, as the system keeps one markup record per line of text; an Ink
// annotation becomes one piece per non-empty path, on the path's box grown by half the line width.
// Everything else is one piece, the annotation itself.
std::vector<pdf::Annotation> importPieces(const pdf::Annotation &annotation);

// The annotation with its rectangle and points mapped by the page's upright transform, from the page's
// stored space into the space of the page as it shows (rotation applied, lower-left corner at 0, 0).
pdf::Annotation uprightAnnotation(const pdf::Annotation &annotation, const pdf::PageGeometry &geometry);

struct PageImport {
    std::vector<std::shared_ptr<persistence::Annotation>> records;  // made and kept, in page order
    std::vector<int> takenOver;  // /Annots positions of the annotations taken over (removed from the page)
};

// Takes the annotations of page pageIndex over into records of the note: each piece of each annotation
// becomes a record (createAnnotation under availableAnnotationGroup) filled by importPDFAnnotation,
// then moved right by the horizontal offset (setBounds, free line ends following). When every piece of
// an annotation imports, its records stay and the annotation is removed from the page; otherwise its
// records are deleted and the annotation stays on the page untouched. Annotations without area or
// lying wholly off the page are left alone. Runs on the context's queue; saves nothing. A page without
// annotations imports nothing, even when its geometry cannot be read. Fails, with nothing changed, when
// the page (holding annotations) or its annotations cannot be read.
pdf::Result<PageImport> importPageAnnotations(pdf::Document &document, int pageIndex,
                                              const NotePagePlacement &placement,
                                              const std::shared_ptr<persistence::Note> &note,
                                              store::ManagedObjectContext &context,
                                              persistence::EntityFactories &factories, bool isPublic,
                                              const std::weak_ptr<store::ManagedObjectContext> &mainContext = {});

}  // namespace annotations
