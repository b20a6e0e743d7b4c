#pragma once

#include "platform/store/ObjectID.h"

#include <QImage>

namespace persistence {
class PersistenceManager;
}

namespace community::screens {

// The first page of a library note as its owner sees it in the library: the PDF page (the paper of a
// notebook) with its watermark and every annotation on it (ink, shapes, text boxes), and a notebook's
// typed text where it lies on the page; `width` pixels wide, its height following the page. Drawn from
// what is saved, as publishing copies it, in a context of its own; the library is not changed. Null
// when the note cannot be read or has no page to draw. Blocks until the page is drawn.
QImage libraryFirstPage(persistence::PersistenceManager &manager, const store::ObjectID &note, int width);

}  // namespace community::screens
