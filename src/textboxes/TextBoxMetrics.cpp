#include "textboxes/TextBoxMetrics.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextDocument>

namespace textboxes {

QRectF freeTextArea(const QRectF &box)
{
    const double p = freeTextBoxPadding;
    if (box.height() > 2 * p && box.width() > 2 * p)
        return box.adjusted(p, p, -p, -p);
    return box;
}

void usePointUnits(QTextDocument &document)
{
    // Only its resolution is read; one per thread, as documents are laid out on several.
    thread_local const QImage pointDevice = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(72 / 0.0254));
        image.setDotsPerMeterY(qRound(72 / 0.0254));
        return image;
    }();
    document.documentLayout()->setPaintDevice(const_cast<QImage *>(&pointDevice));
}

}  // namespace textboxes
