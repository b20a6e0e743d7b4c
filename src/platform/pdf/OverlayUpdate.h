#pragma once

#include "platform/pdf/Document.h"
#include "platform/pdf/VectorDrawing.h"

#include <QByteArray>
#include <QIODevice>

#include <memory>
#include <optional>

namespace pdf {

// A document written once as it stands, and vector drawings laid over its pages afterwards as an
// incremental update of those bytes: the changed page dictionaries and the drawings' forms, with a
// cross-reference section of their own that leads back to the first one. Nothing of the document is
// copied or written again for the drawings, so laying one over each of a thousand pages costs what
// the drawings weigh, and the first writing may run before the drawings exist.
//
// The bytes read as the document with Document::overlayPage(pageIndex, drawing, geometry) applied to
// the same pages in the same order would read, written by Document::writeTo.
//
// The document must stay alive and unchanged while the update is made; it is read on the thread that
// calls overlayPage (one at a time, as Document asks).
class OverlayUpdate {
public:
    // Writes the document. Nothing for a document written otherwise than as one revision with a
    // cross-reference table (a protected document, one whose objects go into object streams) or one the
    // writing fails on: the caller lays its drawings into the document and writes that instead, which
    // meets such documents as it always has.
    static std::optional<OverlayUpdate> write(const Document &document);

    OverlayUpdate(OverlayUpdate &&) noexcept;
    OverlayUpdate &operator=(OverlayUpdate &&) noexcept;
    ~OverlayUpdate();

    // Lays the drawing over the page as Document::overlayPage does, `geometry` being the page's
    // (Document::pageGeometry), at most once a page. PageOutOfRange or InvalidArgument (a drawing without
    // area, a page laid over already) leave the update as it was; Damaged when the page refers to
    // something that was not written, after which the update must not be used.
    Result<void> overlayPage(int pageIndex, const VectorDrawingParts &drawing, const PageGeometry &geometry);

    // The document as first written, then what follows it: the objects laid in since, their
    // cross-reference section and trailer (nothing when none was laid in). WriteFailed when the device
    // does not take the bytes.
    Result<void> writeTo(QIODevice &device) const;

private:
    struct State;
    explicit OverlayUpdate(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
    QByteArray m_written;
};

}  // namespace pdf
