#pragma once

#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QTransform>

#include <memory>

namespace pdf {

// Where a page lies and how it is turned, in points of PDF user space (y grows upwards).
struct PageGeometry {
    // Normalised (left < right, bottom < top). A missing, malformed or empty media box reads as
    // US Letter (612 x 792) at the origin, as PDF viewers show such pages.
    QRectF mediaBox;
    // The crop box clipped to the media box; the media box when there is none or it lies outside.
    QRectF cropBox;
    // Clockwise quarter turns applied when the page is shown: 0, 90, 180 or 270.
    int rotation = 0;

    // The media box's size as the page is shown: width and height exchanged for 90 and 270.
    QSizeF displayedMediaSize() const;
    // Maps page space onto the page as shown: the rotation applied and the media box's lower-left
    // corner moved to the origin, so the media box covers (0, 0) .. displayedMediaSize().
    QTransform uprightTransform() const;
};

// A PDF document held in memory and edited through qpdf. Bytes are the source of truth: open one
// from bytes, change it, write it back to bytes. Not thread-safe, not even for const use (reading
// pages may load objects lazily); use each document on one thread at a time.
class Document {
public:
    // Parses the bytes. Damaged files that qpdf can repair open with warnings(); files it cannot
    // read give Error::Code::Damaged, files that need a password Error::Code::Encrypted.
    static Result<Document> fromBytes(const QByteArray &bytes);
    // A new document without pages.
    static Document createEmpty();

    Document(Document &&other) noexcept;
    Document &operator=(Document &&other) noexcept;
    ~Document();

    int pageCount() const;
    Result<PageGeometry> pageGeometry(int index) const;

    // The whole document as PDF bytes.
    Result<QByteArray> toBytes() const;

    // Appends a page of the given size (points, no rotation) whose content draws the media box of
    // page sourceIndex of source upright, its rotation applied, with the lower-left corner at the
    // new page's origin. The page is drawn through a form XObject of its content; annotations are
    // not part of a page's content and are not carried over. source may be this document.
    Result<void> appendRedrawnPage(const Document &source, int sourceIndex, const QSizeF &pageSize);

    // What qpdf warned about so far (repairs of damaged files, skipped objects); never printed.
    QStringList warnings() const;

private:
    struct Impl;
    explicit Document(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace pdf
