#pragma once

#include "persistence/entities/AnnotationEntities.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <optional>

class QPainter;

namespace annotations {

class PreparedInk;

struct DrawOptions {
    // Images draw their thumbnail picture.
    bool thumbnail = false;
    // Text fields and buttons keep only their caption (live fields are shown by their own views).
    bool liveFields = false;
    // The thumbnail picture of an image record; when empty the stored thumbnail or image is decoded.
    std::function<QImage(const persistence::Annotation &)> thumbnailSource;
    // The first row a list box shows, as its file set it (read from the file by the caller).
    std::optional<int> listTopIndex;
    // The values of a list box's chosen rows when its file chose several (read from the file by the
    // caller); empty: the row of its value.
    QStringList listSelection{};
    // The record paints with the Multiply blend mode, as its file's appearance did (a highlighter's
    // ink, read from the file by the caller): what lies under it shows through, darkened.
    bool multiply = false;
    // The ink outlines flattened ahead for a drawing of many records (PreparedInk.h); none: each is
    // flattened when drawn.
    PreparedInk *preparedInk = nullptr;
};

// Draws one record into the painter with plain 2-D primitives, turned about its rectangle's origin.
// The record lies at its note-space rectangle: to draw onto one page, map the painter by the page's
// pdf::NoteLayout::noteToPage first.
// Records without a type, of kinds that live elsewhere (markup, links, video) or whose contents do not
// decode draw nothing. The painter's state is as before afterwards. Password fields draw their value
// masked. Reads the record only; runs on the queue of the record's context.
void drawInContext(const persistence::Annotation &annotation, QPainter &painter, const DrawOptions &options);

// What drawInContext draws of the record, with the values it reads read now (on the queue of the
// record's context): the function paints it into any painter, on any thread and as often as asked,
// without the record. Empty for kinds whose drawing reads the record while it paints (draw those with
// drawInContext); the pen's strokes detach.
using DetachedDrawing = std::function<void(QPainter &)>;
DetachedDrawing detachedDrawing(const persistence::Annotation &annotation, const DrawOptions &options);

}  // namespace annotations
