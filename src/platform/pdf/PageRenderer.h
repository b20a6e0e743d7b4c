#pragma once

#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QImage>

#include <memory>

namespace pdf {

// Which box of a page a picture shows.
enum class PageBox {
    Crop,   // the page as it is shown: its crop box
    Media,  // the whole sheet, parts outside the crop box included (a cover thumbnail, say)
};

// Draws the pages of a PDF into pictures, without their annotations (those are drawn by the
// application's own layers). One renderer is used by one thread at a time; a worker that renders
// in the background loads its own renderer from the same bytes.
class PageRenderer {
public:
    static Result<PageRenderer> fromBytes(const QByteArray &bytes);

    PageRenderer(PageRenderer &&other) noexcept;
    PageRenderer &operator=(PageRenderer &&other) noexcept;
    ~PageRenderer();

    int pageCount() const;

    // The page's crop box, or its media box, as shown (its rotation applied) on white, at scale pixels
    // per point. The picture's devicePixelRatio is the scale, so its size in points is the box's size.
    // Pictures over kMaximumPixels or kMaximumSide pixels are refused rather than allocated.
    // The media box is drawn from the page's content through qpdf (Document::appendRedrawnPage), so
    // form fields are left out with the annotations; a file that qpdf cannot read gives its Error
    // there even when poppler draws its crop box.
    Result<QImage> render(int index, double scale, PageBox box = PageBox::Crop) const;

    static constexpr qint64 kMaximumPixels = qint64(1) << 28;
    static constexpr int kMaximumSide = 32767;

private:
    struct Impl;
    explicit PageRenderer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace pdf
