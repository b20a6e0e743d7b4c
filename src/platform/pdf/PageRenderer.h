#pragma once

#include "platform/pdf/PageText.h"
#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSizeF>

#include <atomic>
#include <chrono>
#include <memory>

namespace pdf {

// Which box of a page a picture shows.
enum class PageBox {
    Crop,   // the page as it is shown: its crop box
    Media,  // the whole sheet, parts outside the crop box included (a cover thumbnail, say)
};

// What a picture is drawn on.
enum class Paper {
    White,
    Transparent,  // what the page leaves unpainted stays transparent
};

// How long one picture may take, and a flag its caller may raise to stop it. Drawing checks both
// while it works; a page that exceeds its budget gives Error::Code::TimedOut, a cancelled one
// Error::Code::Cancelled, and no partial picture.
struct RenderLimits {
    std::chrono::milliseconds budget{15000};
    const std::atomic<bool> *cancelled = nullptr;  // not owned; may be null
};

// Draws the pages of a PDF into pictures, without their annotations and without form fields (those
// are drawn by the application's own layers). One renderer is used by one thread at a time; a worker
// that renders in the background loads its own renderer from the same bytes (RendererPool).
//
// Page numbering follows qpdf, the source of truth for a document's pages: pageCount() is qpdf's
// count whenever qpdf reads the file. When poppler counts differently, every page is drawn from its
// own single-page copy made by qpdf, so page order never shifts; a page poppler still cannot draw
// gives Error::Code::PageUnreadable, for which callers show placeholder().
class PageRenderer {
public:
    // Damaged when neither qpdf nor poppler reads the bytes, Encrypted for a password-protected file.
    static Result<PageRenderer> fromBytes(const QByteArray &bytes);
    // For bytes whose page count as qpdf reads them the caller already knows (it wrote them): while
    // poppler counts the same, qpdf reads the bytes only when a page needs it (PageBox::Media), so
    // opening a long document costs what poppler's own opening costs. Otherwise as fromBytes(bytes).
    // A wrong count that poppler happens to share is believed; pages past the real ones then give
    // PageUnreadable, never another page's picture.
    static Result<PageRenderer> fromBytes(const QByteArray &bytes, int qpdfPageCount);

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
    Result<QImage> render(int index, double scale, PageBox box = PageBox::Crop,
                          const RenderLimits &limits = {}, Paper paper = Paper::White) const;

    // A part of the picture render() gives: `pixels` in that picture's pixel coordinates (y downwards),
    // clipped to the picture, so a tile at the page's edge comes out narrower. Only that part is drawn
    // and allocated: the caps apply to the part, while the whole picture may be larger than they allow
    // (up to kMaximumRegionPageSide pixels a side). The part's devicePixelRatio is the scale; a part
    // that lies wholly outside the page is an InvalidArgument error.
    Result<QImage> renderRegion(int index, double scale, const QRect &pixels, PageBox box = PageBox::Crop,
                                const RenderLimits &limits = {}, Paper paper = Paper::White) const;
    // The size in pixels of the whole picture render() gives at the scale, which tiles divide.
    Result<QSize> pictureSize(int index, double scale, PageBox box = PageBox::Crop) const;

    // The page's text from poppler's words (PageText::build), in the space of render()'s pictures of
    // the crop box. The time budget and cancel flag apply as to a picture. A page without text gives an
    // empty PageText; a page poppler cannot read gives PageUnreadable.
    Result<PageText> text(int index, const RenderLimits &limits = {}) const;

    // The picture shown for a page that cannot be drawn: white with a grey cross, of the page's size in
    // points at the scale (capped like render's pictures; null when even the cap cannot be met).
    static QImage placeholder(const QSizeF &points, double scale);

    static constexpr qint64 kMaximumPixels = qint64(1) << 28;
    static constexpr int kMaximumSide = 32767;
    static constexpr int kMaximumRegionPageSide = 1 << 20;

private:
    struct Impl;
    explicit PageRenderer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace pdf
