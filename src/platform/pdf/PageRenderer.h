#pragma once

#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QImage>

#include <memory>

namespace pdf {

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

    // The page's crop box as shown (its rotation applied) on white, at scale pixels per point. The
    // picture's devicePixelRatio is the scale, so its size in points is the page's size. Pictures
    // over kMaximumPixels or kMaximumSide pixels are refused rather than allocated.
    Result<QImage> render(int index, double scale) const;

    static constexpr qint64 kMaximumPixels = qint64(1) << 28;
    static constexpr int kMaximumSide = 32767;

private:
    struct Impl;
    explicit PageRenderer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace pdf
