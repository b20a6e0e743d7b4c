/*
 * Lays a drawing over a page by making it a form XObject of the document and adding operators that
 * paint it after the page's own content. The entry points obtain the page's geometry, or take the
 * caller's, and get the form either from the drawing's bytes or from its vector parts. Both ways
 * end in placeForm, which names the form in the page's resources, works out its matrix and wraps
 * the page's content.
 */
#include "platform/pdf/Document.h"
#include "platform/pdf/DocumentImpl_p.h"
#include "platform/pdf/FormXObject_p.h"
#include "platform/pdf/PageResources_p.h"

#include <cmath>
#include <exception>
#include <optional>

namespace pdf {

Result<void> Document::overlayPage(int pageIndex, const QByteArray &drawing)
{
    return overlayPageAt(pageIndex, drawing, std::nullopt);
}

Result<void> Document::overlayPage(int pageIndex, const QByteArray &drawing, const QRectF &rect)
{
    // Negated so that a NaN width or height, which fails every comparison, is refused too.
    if (!(rect.width() > 0 && rect.height() > 0) || !std::isfinite(rect.left()) || !std::isfinite(rect.top()) ||
        !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return Error{Error::Code::InvalidArgument, QStringLiteral("The drawing needs a finite rectangle with area.")};
    return overlayPageAt(pageIndex, drawing, rect);
}

Result<void> Document::overlayPage(int pageIndex, const VectorDrawingParts &drawing)
{
    Result<PageGeometry> geometry = pageGeometry(pageIndex);
    if (!geometry)
        return geometry.error();
    return overlayPage(pageIndex, drawing, geometry.value());
}

// Spares reading the geometry again; it decides where the drawing lands, so it must be that of
// this very page.
Result<void> Document::overlayPage(int pageIndex, const VectorDrawingParts &drawing, const PageGeometry &geometry)
{
    // Checked here because placeForm indexes the page list without a check of its own.
    if (pageIndex < 0 || pageIndex >= pageCount())
        return pageOutOfRange(pageIndex);
    Result<detail::ImportedForm> form = detail::drawingForm(m_impl->qpdf, drawing);
    if (!form)
        return form.error();
    return placeForm(pageIndex, geometry, form.value(), std::nullopt);
}

Result<void> Document::overlayPageAt(int pageIndex, const QByteArray &drawing, const std::optional<QRectF> &rect)
{
    Result<PageGeometry> geometry = pageGeometry(pageIndex);
    if (!geometry)
        return geometry.error();
    Result<detail::ImportedForm> imported = detail::importDrawing(m_impl->qpdf, drawing);
    if (!imported)
        return imported.error();
    return placeForm(pageIndex, geometry.value(), imported.value(), rect);
}

Result<void> Document::placeForm(int pageIndex, const PageGeometry &geometry, const detail::ImportedForm &form,
                                 const std::optional<QRectF> &rect)
{
    try {
        QPDFPageObjectHelper &page = m_impl->pages[size_t(pageIndex)];
        // The new name is added to this page's resources only.
        QPDFObjectHandle resources = ownPageResources(page);
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary()) {
            xobjects = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
        } else {
            // Several pages may refer to one XObject dictionary; adding the name to a copy keeps
            // it out of the others.
            xobjects = xobjects.shallowCopy();
            resources.replaceKey("/XObject", xobjects);
        }
        int suffix = 0;
        // Takes the first free name from /Ov0 on, so a second drawing gets /Ov1 and does not
        // replace the first.
        const std::string name = resources.getUniqueResourceName("/Ov", suffix);
        xobjects.replaceKey(name, form.form);

        // The drawing's media box lands on the page as shown: scaled to the displayed size, then turned
        // back into the page's own space.
        const QRectF box = form.mediaBox;
        // Qt applies the leftmost transform first. A 200 by 100 box at the origin, put into a 100
        // by 50 rectangle at (50, 60), is halved and its far corner lands on (150, 110).
        QTransform placement =
            rect ? QTransform::fromTranslate(-box.left(), -box.top()) *
                       QTransform::fromScale(rect->width() / box.width(), rect->height() / box.height()) *
                       QTransform::fromTranslate(rect->left(), rect->top())
                 : detail::wholePagePlacement(box, geometry);
        // The page's own content is closed in q/Q so that a graphics state it leaves behind does not
        // move the drawing.
        page.addPageContents(m_impl->sharedContentStream("q\n"), true);
        // The first Q answers the q put before the page's content, so neither stream may be added
        // without the other.
        std::string content = "Q\nq ";
        content += detail::pdfMatrix(placement) + " " + name + " Do Q\n";
        page.addPageContents(m_impl->sharedContentStream(content), false);
        m_impl->collectWarnings();
        return {};
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return damagedDocument(exception, m_impl->ownCopy, &m_impl->qpdf);
    }
}

}  // namespace pdf
