/*
 * Has the document render one annotation within the pixel limit and the time budget, then turns
 * the picture by the page's rotation; a failed rendering comes back as a null image.
 */
#include "annotations/pdf/AppearanceImport.h"

#include <QTransform>

namespace annotations {

QImage pdfAnnotationAppearanceImage(const pdf::Document &document, int pageIndex, const pdf::Annotation &annotation,
                                    double scale, int pageRotation, std::chrono::milliseconds budget)
{
    pdf::Result<QImage> picture =
        document.renderAnnotationAppearance(pageIndex, annotation.indexOnPage, scale, kMaximumImportPixels, budget);
    if (!picture)
        return {};
    QImage image = std::move(picture).value();
    if (pageRotation % 360 != 0) {
        image = image.transformed(QTransform().rotate(pageRotation));
        // Set explicitly, so the ratio does not depend on what transformed() carries over.
        image.setDevicePixelRatio(scale);
    }
    return image;
}

}  // namespace annotations
